/*
 * Builds a bar of eight tool buttons from the Botones table and keeps it in step with a
 * ClientDataSet. Each button is stored at the bit position of its flag, so button() and
 * setVisibleButtons find it from the flag alone. A click goes through press, which may ask before
 * deleting, runs the dataset action under db::reportFailures and hands errors to onError.
 * updateButtons runs on the dataset's state, reset, move, append and removal signals and after
 * each press that reaches the action, so the enabled states follow the dataset.
 */
#include "datanavigator.h"

#include "db/dataseterror.h"
#include "dialogs.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include <bit>

using db::ClientDataSet;
using db::DataSetError;

namespace {

struct ButtonInfo {
    DataNavigator::Button button;
    QStyle::StandardPixmap icon;
    const char *hint;
};

const ButtonInfo Botones[8] = {
    {DataNavigator::First, QStyle::SP_MediaSkipBackward, "Primer registro"},
    {DataNavigator::Prior, QStyle::SP_MediaSeekBackward, "Registro anterior"},
    {DataNavigator::Next, QStyle::SP_MediaSeekForward, "Siguiente registro"},
    {DataNavigator::Last, QStyle::SP_MediaSkipForward, "Último registro"},
    {DataNavigator::Insert, QStyle::SP_FileDialogNewFolder, "Insertar registro"},
    {DataNavigator::Delete, QStyle::SP_TrashIcon, "Borrar registro"},
    {DataNavigator::Post, QStyle::SP_DialogApplyButton, "Grabar cambios"},
    {DataNavigator::Cancel, QStyle::SP_DialogCancelButton, "Cancelar cambios"},
};

// Each Button is a single bit, so the count of trailing zeros gives its slot in m_buttons: First
// (0x01) is 0, Insert (0x10) is 4, Cancel (0x80) is 7.
int slot(DataNavigator::Button b) {
    return std::countr_zero(unsigned(b));
}

} // namespace

DataNavigator::DataNavigator(ClientDataSet &dataSet, QWidget *parent)
    : QWidget(parent), m_dataSet(&dataSet) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const ButtonInfo &info : Botones) {
        auto *b = new QToolButton(this);
        b->setIcon(style()->standardIcon(info.icon));
        b->setToolTip(QString::fromUtf8(info.hint));
        b->setAutoRaise(true);
        // Without focus a click leaves keyboard focus where it was, such as in a grid being
        // edited.
        b->setFocusPolicy(Qt::NoFocus);
        const Button which = info.button;
        connect(b, &QToolButton::clicked, this, [this, which] { press(which); });
        layout->addWidget(b);
        m_buttons[slot(which)] = b;
    }
    layout->addStretch();

    onError = [](const DataSetError &e) {
        if (Dialogs *d = Dialogs::byDefault())
            d->error(e.message());
    };
    for (auto signal : {&ClientDataSet::stateChanged, &ClientDataSet::modelReset})
        connect(&dataSet, signal, this, &DataNavigator::updateButtons);
    connect(&dataSet, &ClientDataSet::currentChanged, this, &DataNavigator::updateButtons);
    connect(&dataSet, &ClientDataSet::rowsAppended, this, &DataNavigator::updateButtons);
    connect(&dataSet, &ClientDataSet::rowRemoved, this, &DataNavigator::updateButtons);
    updateButtons();
}

QToolButton *DataNavigator::button(Button which) const {
    return m_buttons[slot(which)];
}

void DataNavigator::setVisibleButtons(Buttons buttons) {
    m_visible = buttons;
    for (const ButtonInfo &info : Botones)
        button(info.button)->setVisible(buttons.testFlag(info.button));
}

void DataNavigator::press(Button which) {
    // m_dataSet is a QPointer, so a press after the dataset is destroyed does nothing.
    if (!m_dataSet)
        return;
    ClientDataSet &ds = *m_dataSet;
    // Deleting from an empty dataset skips the question, and with no Dialogs service the delete
    // runs without asking; a refused confirmation returns before the action.
    if (which == Delete && !ds.isEmpty())
        if (Dialogs *d = Dialogs::byDefault(); d && !d->confirmNo(kBorrarRegistro))
            return;
    const auto act = [&] {
        switch (which) {
        case First:
            ds.first();
            break;
        case Prior:
            ds.prior();
            break;
        case Next:
            ds.next();
            break;
        case Last:
            ds.last();
            break;
        case Insert:
            ds.insert();
            break;
        case Delete:
            ds.remove();
            break;
        case Post:
            ds.post();
            break;
        case Cancel:
            ds.cancel();
            break;
        default:
            break;
        }
    };
    // Failures of the action go to onError when one is set; with onError cleared they are dropped.
    db::reportFailures(&ds, act, [this](const DataSetError &e) {
        if (onError)
            onError(e);
    });
    updateButtons();
}

void DataNavigator::updateButtons() {
    const bool active = m_dataSet && m_dataSet->isActive();
    const bool editing = active && (m_dataSet->state() == ClientDataSet::State::Edit ||
                                    m_dataSet->state() == ClientDataSet::State::Insert);
    // With no active dataset every flag below comes out false or at an edge, so all eight buttons
    // end up disabled.
    const int row = active ? m_dataSet->recNo() : -1;
    const bool atStart = !active || row <= 0;
    // A last row only counts as the end once the dataset is fully fetched: with 10 rows loaded,
    // recNo 9 and more to fetch, Next and Last stay enabled.
    const bool atEnd = !active || m_dataSet->isEmpty() ||
                       (row >= m_dataSet->recordCount() - 1 && m_dataSet->isFullyFetched());
    // While editing, First and Last stay enabled even at the edges; Prior and Next do not.
    button(First)->setEnabled(!atStart || editing);
    button(Prior)->setEnabled(!atStart);
    button(Next)->setEnabled(!atEnd);
    button(Last)->setEnabled(!atEnd || editing);
    button(Insert)->setEnabled(active);
    button(Delete)->setEnabled(active && !m_dataSet->isEmpty());
    button(Post)->setEnabled(editing);
    button(Cancel)->setEnabled(editing);
}
