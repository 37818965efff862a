#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DataGrid;
class QAction;
class QMenu;

// The context menu of result grids: "&Copiar" (the selected rows to the clipboard, separated by
// tabs), "Se&lecccionar todo", "&Imprimir" (a print preview of the grid under the window's
// title) and "&Guardar selección" (the selected rows to a text, CSV, HTML, RTF or spreadsheet
// file). A child of its grid; the window sets its title and proposed file name.
class GridMenu : public QObject {
    Q_OBJECT
public:
    explicit GridMenu(DataGrid *grid);

    QString printTitle;                                         // above the printed grid
    QString pageTemplate = QStringLiteral("Impreso: %[Today]"); // below it
    QString fileName;                                           // proposed by "Guardar selección"

    QMenu *menu() const { return m_menu; }
    QAction *copyAction() const { return m_copy; }
    QAction *selectAllAction() const { return m_selectAll; }
    QAction *printAction() const { return m_print; }
    QAction *saveAction() const { return m_save; }

    // The filters of the save dialog, in the order of ExportFormat.
    static QStringList saveFilters();

    void copiar();
    void seleccionarTodo();
    void imprimir();
    // True when a file was written.
    bool guardarSeleccion();

private:
    DataGrid *m_grid;
    QMenu *m_menu;
    QAction *m_copy;
    QAction *m_selectAll;
    QAction *m_print;
    QAction *m_save;
};
