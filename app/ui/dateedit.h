#pragma once

#include <QDateEdit>

// A date edit as every window shows dates: "yyyy/mm/dd", a calendar to pick from, and blank
// for no date (the minimum date, which the field binder reads as empty).
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
};
