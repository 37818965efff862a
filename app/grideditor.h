#pragma once

#include "db/clientdataset.h"
#include "ui/datanavigator.h"
#include "ui/datasetmodel.h"
#include "ventanadatos.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class DataGrid;
class QHBoxLayout;
class QPushButton;

// The small grid windows of the cash master data: the data-window base configured with one
// table in a grid, a navigator and a row of buttons with their keys. What differs lives in the
// window's own handlers.
class GridEditor : public VentanaDatos {
    Q_OBJECT
public:
    struct Config {
        const char *name;    // object name of the window ("fcajeros")
        QString caption;     // window title
        QSize size;          // outer size
        const char *dataSet; // object name of the dataset ("CCajeros"), which names its table
        QString commandText;
        std::vector<DataSetModel::Column> columns = {};
        DataNavigator::Buttons navigator = {}; // none: no navigator
        bool readOnly = false;
        // Fields whose emptiness drops a posted row without a word.
        QStringList dropWhenEmpty = {};
    };

    explicit GridEditor(const Config &config, QWidget *parent = nullptr);

    db::ClientDataSet &dataSet() const { return *m_dataSet; }
    DataGrid *grid() const { return m_grid; }
    DataNavigator *navigator() const { return m_navigator; }
    // The button with that caption; null when there is none.
    QPushButton *button(const QString &caption) const;

    // "F2: Grabar": saves every cached change, stopping after maxErrors failures (each
    // reported). Closes the window when everything was written; otherwise it stays with the
    // failed changes pending. True when it closed.
    bool grabar(int maxErrors = 0);

protected:
    // A button at the end of the row; a key other than 0 runs the same action.
    QPushButton *addButton(const QString &caption, int key, std::function<void()> action);
    // Configures the datasets the window owns (packets, busy message, errors) and opens the
    // grid's; call once the window created its datasets. False when the read failed.
    bool start();
    // Reads the rows again; false when the read failed (reported).
    bool reload();

private:
    db::ClientDataSet *m_dataSet;
    DataGrid *m_grid;
    DataNavigator *m_navigator = nullptr;
    QHBoxLayout *m_buttons;
    QStringList m_dropWhenEmpty;
};
