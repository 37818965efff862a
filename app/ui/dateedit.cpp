#include "dateedit.h"

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
    setSpecialValueText(QStringLiteral(" "));
    setDate(QDate::currentDate());
}
