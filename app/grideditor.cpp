/*
 * Builds a small editing window around one dataset: a grid, an optional navigator above it, and a
 * row of buttons below it. The constructor wires these and can install a beforePost check. The
 * window must call start once its datasets exist, which prepares them and then does the first read
 * through reload. grabar writes the cached changes and closes the window only when all of them
 * were written.
 */
#include "grideditor.h"

#include "dm.h"
#include "ui/datagrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;

GridEditor::GridEditor(const Config &config, QWidget *parent)
    : VentanaDatos(config.name, config.caption, parent),
      m_dataSet(dataset(config.dataSet, config.commandText)),
      m_dropWhenEmpty(config.dropWhenEmpty) {
    resize(config.size);
    m_grid = vista(new DataGrid(*m_dataSet, this));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(config.readOnly);
    m_grid->setColumns(config.columns);
    m_grid->setDialogs(&fdm->dialogs());
    poner_foco_inicial(m_grid->view());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    if (config.navigator) {
        m_navigator = vista(new DataNavigator(*m_dataSet, this));
        m_navigator->setVisibleButtons(config.navigator);
        // Navigator errors are reported through the data module with the window as sender and no
        // dataset.
        m_navigator->onError = [this](const db::DataSetError &e) {
            fdm->ManejarError(this, nullptr, e);
        };
        layout->addWidget(m_navigator);
    }
    layout->addWidget(m_grid, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);

    if (!m_dropWhenEmpty.isEmpty()) {
        // If any listed field is blank after trimming, the edit is cancelled and the post is
        // aborted without a message. For example, with {"NOMBRE"}, a row whose NOMBRE holds only
        // spaces is discarded. Cancelling first drops the row instead of leaving it in edit.
        m_dataSet->beforePost = [this](ClientDataSet &ds) {
            for (const QString &name : m_dropWhenEmpty)
                if (ds.field(name).asString().trimmed().isEmpty()) {
                    ds.cancel();
                    throw db::AbortOperation{};
                }
        };
    }
}

QPushButton *GridEditor::addButton(const QString &caption, int key, std::function<void()> action) {
    return boton(m_buttons, caption, key, std::move(action));
}

QPushButton *GridEditor::button(const QString &caption) const {
    // Searches every descendant button, not only those added by addButton, and returns the first
    // one whose text matches exactly.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

bool GridEditor::start() {
    preparar();
    return reload();
}

bool GridEditor::reload() {
    // Coming back from a window opened on a row finds that row again.
    const bool conFila =
        m_dataSet->isActive() && !m_dataSet->isEmpty() && m_dataSet->fieldCount() > 0;
    // The first field's name and value are kept only when there is a current row. Otherwise the
    // value stays null and no locate happens.
    const QString campo = conFila ? m_dataSet->field(0).name() : QString();
    const db::Value actual = conFila ? m_dataSet->field(0).value() : db::Value();
    return intentar([&] {
        // Closing and then opening forces a fresh read instead of keeping the cached rows.
        m_dataSet->close();
        m_dataSet->open();
        if (!actual.isNull())
            m_dataSet->locate(campo, actual);
    });
}

bool GridEditor::grabar(int maxErrors) {
    // On failure the window stays open with the unwritten changes still cached.
    if (!guardar(*m_dataSet, maxErrors))
        return false;
    terminar(true);
    return true;
}
