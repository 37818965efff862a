#pragma once

#include "db/clientdataset.h"
#include "ventanadatos.h"

class DataGrid;
class QCheckBox;
class QComboBox;
class QPushButton;
class QLineEdit;

// "Definición de formatos documentos": the designer of one print format, its header, its data
// items ("Datos a imprimir") and its texts, lines, boxes and pictures, saved in one
// transaction. A save that fails keeps the window open with the design, to correct and save
// again. Shared by the new-format and the modify-format windows.
class DisenoFormato : public VentanaDatos {
    Q_OBJECT
public:
    db::ClientDataSet *CFormatos;
    db::ClientDataSet *CDatos;
    db::ClientDataSet *CLineas;

    QComboBox *CBImpresora;
    QLineEdit *EFORM_NROITEMS;
    QCheckBox *CHFORM_PAGINAS;
    QLineEdit *EFORM_ENTRELINEA;
    QComboBox *CBFORM_FONT;
    QLineEdit *EFORM_FSIZE;
    QLineEdit *EFORM_PAPELAN;
    QLineEdit *EFORM_PAPELAL;
    DataGrid *GDatos;
    DataGrid *GLineas;
    QWidget *PGrafico;
    QPushButton *IGrafico;

    // False when the window closed itself while opening (it said why).
    bool abierta() const { return m_abierta; }

    // F2: writes the format with its rows; closes only when everything was written.
    bool SBGrabarClick();
    virtual void SBCancelarClick() = 0;
    // Double-click on a picture row: shows its picture in the "Gráfico" panel.
    void mostrar_grafico();
    // A click on the picture: loads a bitmap file into the current picture row.
    void cargar_grafico();

protected:
    DisenoFormato(const char *nombre, const QString &titulo_lineas, QWidget *parent);
    // Opens the format's datasets; false when the read failed (reported).
    bool abrir(int tipo, const QString &prefijo);
    // Lays out the window with the document and prefix controls of the subclass.
    void construir(QWidget *documento, QWidget *prefijo);

    bool m_abierta = true;

private:
    void mostrar_encabezado();
    QString m_titulo_lineas;
};

// The new-format window: the document type (module "CAJA") and a prefix of it without a
// format yet.
class Tfnvoformato : public DisenoFormato {
    Q_OBJECT
public:
    explicit Tfnvoformato(QWidget *parent = nullptr);

    QComboBox *CBTipo;
    QComboBox *CBPrefijo;

    void tipo_elegido(int indice);
    void prefijo_elegido(const QString &prefijo);
    void SBCancelarClick() override;
};

// The modify-format window, on the format chosen in the list (formato_tipo_sel,
// formato_prefijo_sel).
class Tfmodformato : public DisenoFormato {
    Q_OBJECT
public:
    explicit Tfmodformato(QWidget *parent = nullptr);

    QLineEdit *ETipo;
    QLineEdit *EPrefijo;

    void SBCancelarClick() override;
};
