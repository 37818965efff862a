/*
 * Shows dates as yyyy/MM/dd with a calendar popup and lets a date typed from its start be read
 * whole. keyPressEvent sends Alt+Down and F4 to abrir_calendario, which fakes a click on the
 * style's arrow. Home, or a digit in the first section, starts a session in m_escribiendo and
 * m_escrito, in which keys edit a plain text buffer. terminar_escritura ends the session on
 * another key or on focus out.
 */
#include "dateedit.h"

#include "db/dates.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionComboBox>

DateEdit::DateEdit(QWidget *parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
    // Qt shows this text instead of a date when the value is the minimum date, so no date shows
    // blank.
    setSpecialValueText(QStringLiteral(" "));
    setDate(QDate::currentDate());
}

void DateEdit::abrir_calendario() {
    if (isReadOnly())
        return;
    // The arrow's place depends on the style; a press at its centre opens the popup as a real
    // click does.
    QStyleOptionComboBox opcion;
    opcion.initFrom(this);
    opcion.editable = true;
    opcion.subControls = QStyle::SC_All;
    const QPointF flecha =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxArrow, this)
            .center();
    QMouseEvent clic(QEvent::MouseButtonPress, flecha, mapToGlobal(flecha), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&clic);
}

void DateEdit::keyPressEvent(QKeyEvent *event) {
    // Only Ctrl, Alt and Shift count, so the keypad flag does not stop a match.
    const auto modificadores =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if ((event->key() == Qt::Key_Down && modificadores == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && modificadores == Qt::NoModifier)) {
        abrir_calendario();
        event->accept();
        return;
    }
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Home && modificadores == Qt::NoModifier) {
        m_escribiendo = true;
        m_escrito.clear();
        lineEdit()->selectAll();
        event->accept();
        return;
    }
    const QString texto = event->text();
    const bool parte = texto.size() == 1 && (texto.at(0).isDigit() || texto == QLatin1String("/") ||
                                             texto == QLatin1String("-"));
    // A date typed from its start is read whole; a section the user moved to is Qt's own.
    if (parte && !m_escribiendo && currentSectionIndex() == 0 && texto.at(0).isDigit()) {
        m_escribiendo = true;
        m_escrito.clear();
    }
    if (m_escribiendo) {
        // Ten characters fit 2026/12/31, and more are dropped; any other key ends the session and
        // then gets Qt's handling.
        if (parte && m_escrito.size() < 10) {
            m_escrito += texto;
        } else if (event->key() == Qt::Key_Backspace) {
            m_escrito.chop(1);
        } else if (!parte) {
            terminar_escritura();
            QDateEdit::keyPressEvent(event);
            return;
        }
        lineEdit()->setText(m_escrito);
        lineEdit()->setCursorPosition(int(m_escrito.size()));
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent *event) {
    terminar_escritura();
    QDateEdit::focusOutEvent(event);
}

void DateEdit::terminar_escritura() {
    if (!m_escribiendo)
        return;
    m_escribiendo = false;
    const QDate fecha = dates::fromUserText(m_escrito);
    m_escrito.clear();
    // If the date did not change, setDate left the typed text on screen, so it is rewritten from
    // the held date; 20261331 shows the old date again.
    const QDate antes = date();
    if (fecha.isValid() && fecha >= minimumDate() && fecha <= maximumDate())
        setDate(fecha);
    // The edit shows the date it holds, typed or kept.
    if (date() == antes)
        lineEdit()->setText(textFromDateTime(QDateTime(date(), QTime())));
}
