#pragma once

#include "fieldbinder.h"

#include <QComboBox>
#include <QList>
#include <QPair>

class QStandardItemModel;

// A look-up combo box: shows the name of the chosen code; typing filters the list to the codes
// and names that contain the text, ignoring case. Finishing the edit on an exact code or name,
// or on the only one left, chooses it; other text goes back to the chosen name.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    // Replaces the items by code/name pairs, shown in this order.
    void setItems(const QList<QPair<QString, QString>> &codeNames);
    // The code of the chosen item; empty when none is.
    QString code() const;
    // Chooses the item of the code; an unknown or empty code leaves none chosen.
    void setCode(const QString &code);

signals:
    // The user chose another item (or none).
    void codeChosen(const QString &code);

private:
    void finishEdit();
    void choose(int row);
    QStandardItemModel *m_items;
    QString m_code; // the field's code, shown when the list has it
};

// Ties a look-up combo box to a field holding the code.
class LookupComboBinder : public FieldBinder {
    Q_OBJECT
public:
    LookupComboBinder(LookupCombo *combo, db::Field &field);

protected:
    void show(const db::Value &value) override;
    void setReadOnly(bool readOnly) override;

private:
    LookupCombo *m_combo;
};

LookupComboBinder *bindField(LookupCombo *combo, db::Field &field);
