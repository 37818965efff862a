#pragma once

#include "ui/fieldbinder.h"

#include <QList>
#include <QPair>
#include <QString>

class QAbstractButton;
class QCheckBox;

// A check box over a Yes/No field: ticked is "S", unticked "N".
class CheckBoxBinder : public FieldBinder {
    Q_OBJECT
public:
    CheckBoxBinder(QCheckBox *box, db::Field &field);

protected:
    void show(const db::Value &value) override;
    void setReadOnly(bool readOnly) override;

private:
    QCheckBox *m_box;
};

// Radio buttons over a field: each button stands for one value. Sits on the buttons' frame.
class RadioGroupBinder : public FieldBinder {
    Q_OBJECT
public:
    RadioGroupBinder(QWidget *frame, const QList<QPair<QAbstractButton *, QString>> &buttons,
                     db::Field &field);

protected:
    void show(const db::Value &value) override;
    void setReadOnly(bool readOnly) override;

private:
    QList<QPair<QAbstractButton *, QString>> m_buttons;
};
