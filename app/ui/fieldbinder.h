#pragma once

#include "db/clientdataset.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

#include <functional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// Ties an edit widget to a field of a client dataset, both ways. The widget shows the current
// record's value; what the user finishes typing goes through Field::setValue, exactly as when code
// assigns the field, so the field's onChange handler runs the same way. A binder belongs to its
// widget and dies with it.
class FieldBinder : public QObject {
    Q_OBJECT
public:
    db::Field *field() const { return m_dataSet ? m_field : nullptr; }
    QWidget *widget() const { return m_widget; }

    // Errors of a value the user entered (refused text, an onChange handler that gave up); the
    // widget then shows the field's value again. An error box of Dialogs::byDefault() when unset.
    std::function<void(const db::DataSetError &)> onError;

    // Shows the field's value of the current record.
    void refresh();

    // The name users know the field by: the label of the widget (its buddy, or its row in a
    // form), else the field's label.
    QString caption() const;
    // Tells the user why a value was not taken: onError, else an error box.
    void report(const db::DataSetError &error);

protected:
    FieldBinder(db::Field &field, QWidget *widget);

    virtual void show(const db::Value &value) = 0;
    virtual void setReadOnly(bool readOnly) = 0;
    // Puts the dataset in edit when browsing and sets the field; true when the value was taken.
    bool commit(const std::function<db::Value()> &value);
    // The field's value for the user's text; text that does not fit is refused naming caption().
    db::Value parse(const QString &text) const;
    bool showing() const { return m_showing; }

private:
    db::Field *m_field;
    QPointer<db::ClientDataSet> m_dataSet;
    QWidget *m_widget;
    bool m_showing = false;
    bool m_committing = false;
};

// Text of the field in a line edit; written on Enter or when the edit loses focus.
class LineEditBinder : public FieldBinder {
    Q_OBJECT
public:
    LineEditBinder(QLineEdit *edit, db::Field &field);

    // Finished text that another handler takes over instead of the field (a code picker's "?"
    // search): when it returns true the text is not written.
    std::function<bool(const QString &text)> intercept;

protected:
    void show(const db::Value &value) override;
    void setReadOnly(bool readOnly) override;

private:
    void finished();
    QLineEdit *m_edit;
};

// A combo box is either editable (its text is the value) or a list whose items carry the code as
// item data and show the name; a list without item data stores the item text.
class ComboBoxBinder : public FieldBinder {
    Q_OBJECT
public:
    ComboBoxBinder(QComboBox *combo, db::Field &field);
    // Replaces the items by code/name pairs.
    void setItems(const QList<QPair<QString, QString>> &codeNames);

protected:
    void show(const db::Value &value) override;
    void setReadOnly(bool readOnly) override;

private:
    void chosen(int index);
    void editFinished();
    QComboBox *m_combo;
};

// A date edit in "yyyy/MM/dd"; an empty field shows blank (the widget's minimum date).
class DateEditBinder : public FieldBinder {
    Q_OBJECT
public:
    DateEditBinder(QDateEdit *edit, db::Field &field);

protected:
    void show(const db::Value &value) override;
    void setReadOnly(bool readOnly) override;

private:
    void changed();
    QDateEdit *m_edit;
};

// A text box; written when it loses focus.
class PlainTextEditBinder : public FieldBinder {
    Q_OBJECT
public:
    PlainTextEditBinder(QPlainTextEdit *edit, db::Field &field);

protected:
    void show(const db::Value &value) override;
    void setReadOnly(bool readOnly) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_edit;
};

// Binds a widget to a field; the binder is a child of the widget.
LineEditBinder *bindField(QLineEdit *edit, db::Field &field);
ComboBoxBinder *bindField(QComboBox *combo, db::Field &field);
DateEditBinder *bindField(QDateEdit *edit, db::Field &field);
PlainTextEditBinder *bindField(QPlainTextEdit *edit, db::Field &field);
