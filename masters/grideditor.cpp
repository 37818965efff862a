/*
 * Base for the master windows that edit one table in a grid. The constructor builds the dataset,
 * the grid, an optional navigator and a row of buttons from a Config. Subclasses add their buttons
 * and keys, then call start() to configure the providers and open the dataset. grabar() posts the
 * row being edited and applies the cached updates before closing the window; cancelar() discards
 * them and closes. When Config lists dropWhenEmpty fields, a beforePost drops any row in which one
 * of them is blank.
 */
#include "grideditor.h"

#include "comunes.h"
#include "dm.h"
#include "teclas.h"
#include "ui/datagrid.h"
#include "ventanas.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using db::ClientDataSet;

GridEditor::GridEditor(const Config &config, QWidget *parent)
    : QWidget(parent), m_dataSet(new ClientDataSet(this, QLatin1String(config.dataSet))),
      m_keys(new Teclas(this)), m_dropWhenEmpty(config.dropWhenEmpty)
{
    setObjectName(QLatin1String(config.name));
    setWindowTitle(config.caption);
    resize(config.size);
    // Every grid window reads and writes through the shared Talmera connection.
    m_dataSet->setConnection(&fdm->Talmera);
    m_dataSet->setCommandText(config.commandText);

    m_grid = new DataGrid(*m_dataSet, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setReadOnly(config.readOnly);
    m_grid->setColumns(config.columns);
    m_grid->setDialogs(&fdm->dialogs());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    // config.navigator is a set of buttons; zero means no navigator, and m_navigator stays unset.
    if (config.navigator) {
        m_navigator = new DataNavigator(*m_dataSet, this);
        m_navigator->setVisibleButtons(config.navigator);
        m_navigator->onError = [this](const db::DataSetError &e) { maestros::reportar(this, e); };
        layout->addWidget(m_navigator);
    }
    layout->addWidget(m_grid, 1);
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);

    if (!m_dropWhenEmpty.isEmpty()) {
        // A blank required field cancels the row's edit and aborts the post, so an empty new row
        // disappears instead of being refused.
        m_dataSet->beforePost = [this](ClientDataSet &ds) {
            for (const QString &name : m_dropWhenEmpty)
                if (ds.field(name).asString().trimmed().isEmpty()) {
                    ds.cancel();
                    // AbortOperation is the quiet path: reload and grabar catch it without
                    // reporting anything.
                    throw db::AbortOperation{};
                }
        };
    }
}

GridEditor::~GridEditor()
{
    // The grid goes before its dataset: children die in creation order, and a grid whose
    // dataset is already gone would still answer the dataset's last signals.
    delete m_grid;
}

// The same action runs from a click and from the given key; key 0 adds the button with no key.
QPushButton *GridEditor::addButton(const QString &caption, int key, std::function<void()> action)
{
    auto *b = new QPushButton(caption, this);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus); // the grid keeps the focus, and its edit, while clicking
    // The lambda holds its own copy of action, so the caller's std::function need not outlive the
    // button.
    connect(b, &QPushButton::clicked, this, [action] { action(); });
    m_buttons->addWidget(b);
    if (key)
        m_keys->al(key, action);
    return b;
}

void GridEditor::addKey(int key, std::function<void()> action)
{
    m_keys->al(key, std::move(action));
}

QPushButton *GridEditor::button(const QString &caption) const
{
    // The caption must match exactly, key prefix included, such as "F2: Grabar"; the first match
    // wins, and nullptr means none.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

bool GridEditor::start()
{
    // The providers are configured before the first open, which runs through reload.
    fdm->ConfigurarProviders(this);
    return reload();
}

bool GridEditor::reload()
{
    // A failure is reported and gives false; a quiet abort gives false with no message.
    try {
        m_dataSet->close();
        m_dataSet->open();
        return true;
    } catch (const std::exception &e) {
        maestros::reportar(this, e);
    } catch (const db::AbortOperation &) {
    }
    return false;
}

bool GridEditor::grabar(int maxErrors)
{
    maestros::confirmar_edicion(this);
    try {
        // checkBrowseMode posts a pending insert or edit, which runs beforePost.
        m_dataSet->checkBrowseMode();
    } catch (const db::AbortOperation &) {
        // A refused row was reported; a dropped one leaves the dataset browsing.
        if (m_dataSet->state() != ClientDataSet::State::Browse)
            return false;
    } catch (const std::exception &e) {
        maestros::reportar(this, e);
        return false;
    }
    int errors = 0;
    try {
        errors = m_dataSet->applyUpdates(maxErrors);
    } catch (const std::exception &e) {
        maestros::reportar(this, e);
        return false;
    }
    // If any row is refused, the window stays open so that the user can correct it and save again.
    if (errors > 0)
        return false;
    ventanas::cerrar(this);
    return true;
}

void GridEditor::cancelar()
{
    // Only an open dataset has an edit to cancel and updates to discard; the window closes in
    // either case.
    if (m_dataSet->isActive()) {
        m_dataSet->cancel();
        m_dataSet->cancelUpdates();
    }
    ventanas::cerrar(this);
}
