#pragma once

#include "ejecucion.h"
#include "print/informe.h"
#include "print/trabajo.h"

#include <QSize>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The family of report windows: a small parameter window whose "F2:Imprimir" previews, prints or
// writes its report and "F4:Exportar" exports the same rows, configured per report by what it
// checks, its default title, its statement and its layout. Reading and writing show "Generando
// informe. espere un momento..." with a progress bar and "Cancelar", and never stop the window
// from answering. The window serves one run: it closes after it, except when a check fails or
// the user cancels the print options or the save dialog, when it stays with its parameters.
class VentanaInforme : public QWidget {
    Q_OBJECT
public:
    // What an empty result does.
    enum class Vacio {
        Imprime, // the report is printed or exported all the same
        Cierra,  // nothing is printed and the window closes
        Avisa,   // "No hay datos que cumplan con los rangos especificados." and it closes
    };
    struct Config {
        const char *nombre;      // object name: the class of the window
        QString titulo;          // caption
        QSize tamano;            // outer size
        QString titulo_opciones; // caption of the print options
        QString titulo_vista;    // caption of the preview
        QString archivo;         // proposed export file name
        Vacio vacio;
        bool agencias = true; // offers "Agencias:" to a user without a branch
    };

    VentanaInforme(const Config &config, QWidget *parent = nullptr);

    void SBImprimirClick();
    void SBExportarClick();
    bool modo_exportar() const { return m_exportar; }
    // The branch argument: the user's branch, else the one chosen ("Todas": 0).
    int sucursal() const;

    QLineEdit *ETitulo;
    QWidget *PAgencias;
    QComboBox *CBAgencias;
    QPushButton *BImprimir;
    QPushButton *BSalir;
    QPushButton *BExportar;
    QWidget *PAviso;
    QLabel *LAviso;
    QProgressBar *PBAvance;
    QPushButton *BCancelar;

    // The checks (completing empty fields on the way): the message of the first that fails.
    virtual QString complete() = 0;
    virtual QString titulo_defecto() const = 0;
    virtual Consulta consulta() const = 0;
    virtual informes::Definicion definicion() const = 0;

protected:
    // Where a report puts its controls, above "Título:".
    QVBoxLayout *cuerpo() const { return m_cuerpo; }
    // While a run reads or writes, closing the window cancels the run instead.
    void closeEvent(QCloseEvent *evento) override;

private:
    void ejecutar();
    void imprimir(std::unique_ptr<LecturaInforme> lectura);
    void exportar(std::unique_ptr<LecturaInforme> lectura);
    // Reads what is left with the progress shown; false when the user cancelled.
    bool leer_todo(LecturaInforme &lectura,
                   const std::function<void(std::vector<db::Value> &&)> &fila);
    // Lays out and writes a PDF file as the rows come; false when cancelled or not written.
    bool pdf(LecturaInforme &lectura, const informes::Definicion &definicion, const QString &ruta);
    void aviso(bool visible);
    informes::Encabezado encabezado() const;

    Config m_config;
    QVBoxLayout *m_cuerpo;
    bool m_exportar = false;
    bool m_cancelado = false;
    bool m_corriendo = false;
};

// The save dialog's formats of "F4:Exportar", in the order of ExportFormat.
QStringList filtros_exportar();
