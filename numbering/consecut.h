#pragma once

#include "db/clientdataset.h"
#include "ventanadatos.h"

#include <QHash>
#include <QString>

class DataGrid;
class DataNavigator;
class QComboBox;
class QPushButton;

// "Registro de consecutivos": the numbering series of the cash document types. The series of
// every type stay in the window's cache until F2 applies them all in one transaction.
class TFConsecut : public VentanaDatos {
    Q_OBJECT
public:
    explicit TFConsecut(QWidget *parent = nullptr);

    db::ClientDataSet *TTipodoc; // cash document types, by long name
    db::ClientDataSet *TPrefijo; // series of the current type, nested in TTipodoc
    db::ClientDataSet *CAgencias;
    db::ClientDataSet *CTiposcomp;

    QComboBox *CBDocumento;
    DataGrid *DBGPrefijos;
    DataNavigator *DNPrefijos;
    QPushButton *SBGrabar;
    QPushButton *SBCancelar;

    void SBGrabarClick();
    void SBCancelarClick();
    void CBDocumentoChange(const QString &nombre);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void FormCreate();
    void TPrefijoNewRecord(db::ClientDataSet &ds);
    void TPrefijoBeforePost(db::ClientDataSet &ds);
    QHash<QString, QString> cargar_lista(db::ClientDataSet &ds, const QString &codigo,
                                         const QString &nombre);
    void configurar_columnas();
    // Writes what the grid's open cell editor holds into the row.
    void tomar_editor();

    QHash<QString, QString> m_agencias;
    QHash<QString, QString> m_tiposcomp;
    bool m_cambiando = false;
};
