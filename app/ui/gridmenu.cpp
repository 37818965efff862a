/*
 * Builds a DataGrid's context menu and runs its four commands. The menu pops up at the
 * right-clicked point, mapped from viewport to global coordinates. Copying and saving work on the
 * grid's selection through the exportadores functions. Printing fetches every row and lays the
 * whole grid out with GridPrint in a print preview. Printing and saving need the grid's Dialogs
 * and do nothing without it.
 */
#include "gridmenu.h"

#include "datagrid.h"
#include "dialogs.h"
#include "exportadores.h"
#include "gridprint.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTableView>

#include <algorithm>

GridMenu::GridMenu(DataGrid *grid) : QObject(grid), m_grid(grid), m_menu(new QMenu(grid)) {
    m_copy = m_menu->addAction(QStringLiteral("&Copiar"), this, &GridMenu::copiar);
    m_selectAll =
        m_menu->addAction(QStringLiteral("Se&lecccionar todo"), this, &GridMenu::seleccionarTodo);
    m_print = m_menu->addAction(QStringLiteral("&Imprimir"), this, &GridMenu::imprimir);
    m_save = m_menu->addAction(QStringLiteral("&Guardar selección"), this,
                               [this] { guardarSeleccion(); });
    QTableView *view = grid->view();
    // CustomContextMenu makes the view emit customContextMenuRequested instead of showing its own
    // menu.
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &pos) { m_menu->popup(view->viewport()->mapToGlobal(pos)); });
}

QStringList GridMenu::saveFilters() {
    return {QStringLiteral("Archivos de texto (*.txt)"),
            QStringLiteral("Valores separados por comas (*.csv)"),
            QStringLiteral("Página HTML (*.htm)"),
            QStringLiteral("Formato de texto enriquecido (*.rtf)"),
            QStringLiteral("Libro de Excel (*.xlsx)")};
}

void GridMenu::copiar() {
    QGuiApplication::clipboard()->setText(exportadores::tabSeparated(m_grid->selection(), false));
}

void GridMenu::seleccionarTodo() {
    m_grid->selectAllRows();
}

void GridMenu::imprimir() {
    Dialogs *dialogs = m_grid->dialogs();
    if (!dialogs)
        return;
    // The whole grid is printed, so every row is fetched first.
    m_grid->fetchAllRows();
    QList<int> rows;
    // Rows are counted after fetchAllRows, so the list includes the rows just fetched.
    for (int r = 0; r < m_grid->model()->rowCount(); ++r)
        rows << r;
    const GridPrint print(m_grid->exportTable(rows), printTitle, pageTemplate);
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, m_grid->window());
    preview.setWindowTitle(printTitle);
    // The preview calls this each time it needs its pages, and the template receives today's date.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&print](QPrinter *p) { print.print(p, QDate::currentDate()); });
    dialogs->showModal(&preview);
}

bool GridMenu::guardarSeleccion() {
    Dialogs *dialogs = m_grid->dialogs();
    if (!dialogs)
        return false;
    int filter = 0;
    QString path =
        dialogs->saveFile(QStringLiteral("Guardar selección"), fileName, saveFilters(), &filter);
    if (path.isEmpty())
        return false;
    // The filter index maps to ExportFormat in saveFilters order, and an index outside that range
    // is clamped, so -1 gives the first format.
    const auto format = ExportFormat(std::clamp(filter, 0, int(ExportFormat::Spreadsheet)));
    path = exportadores::withExtension(path, format);
    const QByteArray bytes = exportadores::write(format, m_grid->selection());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    // An empty export, a failed open, a short write and a failed commit all end in the same error
    // message.
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        dialogs->error(QStringLiteral("No fue posible grabar el archivo ") + path);
        return false;
    }
    return true;
}
