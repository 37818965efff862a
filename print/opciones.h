#pragma once

#include "trabajo.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace impresion {

// The options a print window allows its user.
struct Permitidos {
    bool copias = true, intercalar = true, duplex = true;
    bool vista = true, impresora = true, archivo = true, configurar = true;
};

// `nombre` with ".extension" added when the file name itself, not its folder, has no dot.
QString nombre_con_extension(const QString &nombre, const QString &extension);

// "Opciones de impresión": destination (printer, preview or file with its format), copies,
// collation and duplex of a print job; from the preview, the pages. OK writes the choices
// into the job; "Cancelar" marks it abandoned.
class TdtSetupForm : public QDialog {
    Q_OBJECT
public:
    // With `ultima` > 0 the dialog asks for the pages of a document of that many pages.
    TdtSetupForm(Trabajo &trabajo, const Permitidos &permitidos, int ultima = 0,
                 QWidget *parent = nullptr);

    QLabel *LImpresora;
    QPushButton *BConfigurar;
    QLineEdit *ECopias;
    QCheckBox *CHIntercalar;
    QCheckBox *CHDuplex;
    QRadioButton *RBImpresora;
    QRadioButton *RBVista;
    QRadioButton *RBArchivo;
    QLineEdit *EArchivo;
    QPushButton *BBuscar;
    QComboBox *CBFormato;
    QGroupBox *GRango;
    QRadioButton *RBTodo;
    QRadioButton *RBSeleccion;
    QRadioButton *RBPaginas;
    QLineEdit *ESeleccion;
    QLineEdit *EDesde;
    QLineEdit *EHasta;
    QPushButton *BOK;
    QPushButton *BCancelar;

    void BOKClick();
    void BCancelarClick();
    void BConfigurarClick();
    void BBuscarClick();

private:
    void destino_cambiado();
    void mostrar_impresora();
    Trabajo &m_trabajo;
    Permitidos m_permitidos;
    bool m_hay_impresora;
    bool m_rango;
    QString m_impresora;
};

// Shows the dialog over the active window; false when the user abandoned the job.
bool opciones_impresion(Trabajo &trabajo, const Permitidos &permitidos = {}, int ultima = 0);

} // namespace impresion
