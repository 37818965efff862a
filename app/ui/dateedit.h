#pragma once

#include <QDateEdit>

// A date edit as every window shows dates: "yyyy/mm/dd", a calendar to pick from (also with
// Alt+Down or F4), and blank for no date (the minimum date, which the field binder reads as
// empty). A date typed from its start (after entering the field or Home) is read whole when it
// is left, in the forms users type: 2026/12/31, 20261231 or 31/12/2026.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // Opens the calendar, as a click on its arrow does.
    void abrir_calendario();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Takes the date typed, if any: a valid one becomes the date, anything else shows the date
    // again as it was.
    void terminar_escritura();

    bool m_escribiendo = false;
    QString m_escrito;
};
