#pragma once

#include "ventanadatos.h"

class DateEdit;
class LookupCombo;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace db {
class Field;
}

// What both "Notas de clientes" windows share: a note of NOTAS_CLIENTES with its type, the
// customer, the message, the reminder and the date; "F2: Grabar" writes it and closes (a
// refused write leaves the note on screen), "ESC:Cancelar" drops it.
class VentanaNotaCliente : public VentanaDatos {
    Q_OBJECT
public:
    void SBGrabarClick();
    void SBCancelarClick() { cancelar(); }

    db::ClientDataSet *CNotas, *CTipos;
    LookupCombo *CBTipoNota;
    QLineEdit *ECliente, *ENombre, *EMensaje;
    DateEdit *ERecordar, *EFecha;
    QPushButton *SBGrabar, *SBCancelar;

protected:
    VentanaNotaCliente(const char *nombre, QWidget *parent);
    db::Field &campo(const char *nombre) const;
    // The controls in `rejilla`, rows from 0; the documents' row goes in between when the
    // window has one (`fila_documento`).
    void crear_controles(QGridLayout *rejilla, int fila_documento);
    void crear_pie(QGridLayout *rejilla, int fila);
    void mostrar_cliente(const QString &nit);
};

// "Notas de clientes", a new note. Opened from the portfolio (nota_documento) it is a note on
// the document the portfolio handed over, by its own type and id; otherwise its type says
// whether it is about a document, which the number box (or the portfolio, through its search
// button) names.
class Tfnotacliente : public VentanaNotaCliente {
    Q_OBJECT
public:
    explicit Tfnotacliente(QWidget *parent = nullptr);

    // Leaving the number box: the document of the type and number typed, or none.
    void valide_documento();
    void SBBuscarClick();

    QComboBox *CBTipoDoc;
    QLineEdit *ENumDoc;
    QPushButton *SBBuscar;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void tipo_nota_cambiado();
    // The document slots the portfolio filled, taken once.
    void tomar_documento();
};
