#pragma once

#include "db/clientdataset.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class Dialogs;
class QToolButton;

// The navigator bar of a dataset: first, prior, next, last, insert, delete, post and cancel,
// each shown or hidden per window and enabled as the dataset's state allows.
class DataNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First = 0x01,
        Prior = 0x02,
        Next = 0x04,
        Last = 0x08,
        Insert = 0x10,
        Delete = 0x20,
        Post = 0x40,
        Cancel = 0x80,
        AllButtons = 0xFF,
    };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit DataNavigator(db::ClientDataSet &dataSet, QWidget *parent = nullptr);

    void setVisibleButtons(Buttons buttons);
    Buttons visibleButtons() const { return m_visible; }
    QToolButton *button(Button which) const;
    // What a press of the button does; errors go to onError, a silent abort ends quietly.
    void press(Button which);

    // Errors of the actions; by default an error box through Dialogs::byDefault().
    std::function<void(const db::DataSetError &)> onError;

private:
    void updateButtons();

    QPointer<db::ClientDataSet> m_dataSet;
    Buttons m_visible = AllButtons;
    QToolButton *m_buttons[8] = {};
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataNavigator::Buttons)
