#pragma once

#include "anulacion.h"
#include "catalogo.h"
#include "ventanalista.h"

class QPlainTextEdit;
class QPushButton;

// The document searches: a list window of the saved documents of one type, narrowed by text
// typed over one column, from which a document is consulted, voided with a reason or, once
// voided, deleted by an administrator. Every member is this window configured by a descriptor.
class VentanaBusquedaDocumento : public VentanaLista {
    Q_OBJECT
public:
    struct Descriptor {
        const char *nombre;  // object name ("fbuscegreso")
        QString titulo;      // caption
        const char *dataset; // the list's dataset ("CBusccomp")
        TablaDocumento tabla;
        // "select ... from <table> <alias> ..." with outer joins only, so that every saved
        // document is listed; the branch's series join in when the user has a branch.
        QString sql;
        const char *alias;
        // Columns of the header, as the list names them (upper case).
        const char *campo_prefijo;
        const char *campo_numero;
        const char *campo_fecha;
        std::vector<ColumnaBuscada> busqueda;
        bool ordenar_por_busqueda; // "&Buscar" orders by the column searched, else by date
        std::vector<DataSetModel::Column> columnas;
        bool pie; // a footer with the sums of the summed columns
        OpcionAcceso acceso_anular;
        bool cerrar_sin_acceso;       // the refusal of "F3: Anular" closes the window
        QString documento;            // words of the questions: "el EGRESO "
        const char *consulta;         // routine of the consultation ("consulta_egreso")
        bool documento_banco = false; // asks about reusing the cheque or withdrawal number
        // As a picker: the rows it offers (a condition without values); empty: no picker.
        QString condicion_seleccion = {};
    };

    VentanaBusquedaDocumento(const Descriptor &descriptor, Modo modo = Modo::Lista,
                             QWidget *parent = nullptr);

    const Descriptor &descriptor() const { return m_b; }

    // "F4: Consultar" and a double click: the consultation of the current document.
    void SBConsultarClick();
    // "F3: Anular": voids the current document, or deletes a voided one (administrators), after
    // asking for the reason when the company requires one.
    void SBAnularClick();
    // "F5:Continuar" of the reason panel.
    void SBContinuarClick();

    QPushButton *SBConsultar;
    QPushButton *SBAnular;
    QWidget *PRazon;
    QPlainTextEdit *MRazon;
    QPushButton *SBContinuar;

protected:
    void consultar() override { SBConsultarClick(); }
    std::optional<CondicionLista> condicion_busqueda() const override;

private:
    static VentanaLista::Descriptor descriptor_lista(const Descriptor &d, Modo modo);
    // The current row's document; id 0 when there is none to act on.
    struct Documento {
        int id = 0;
        bool anulado = false;
        QString nombre; // "0000-000120"
    };
    Documento actual() const;
    // The cancel step: voids a valid document, deletes a voided one.
    void anule(const QString &razon);
    void ocultar_razon();
    // Reads the list with the activation's order, keeping the current document.
    void recomponer();

    Descriptor m_b;
    QString m_orden; // the activation's order
    bool m_activando = false;
};

// The members of the family.
VentanaBusquedaDocumento::Descriptor descriptor_buscegreso();
VentanaBusquedaDocumento::Descriptor descriptor_buscrecicaja();
VentanaBusquedaDocumento::Descriptor descriptor_busctraslado();
VentanaBusquedaDocumento::Descriptor descriptor_busccambdocu();
VentanaBusquedaDocumento::Descriptor descriptor_buscreciprov();
VentanaBusquedaDocumento::Descriptor descriptor_busconsigna();

class Tfbuscegreso : public VentanaBusquedaDocumento {
    Q_OBJECT
public:
    explicit Tfbuscegreso(QWidget *parent = nullptr)
        : VentanaBusquedaDocumento(descriptor_buscegreso(), Modo::Lista, parent) {}
};

class Tfbuscrecicaja : public VentanaBusquedaDocumento {
    Q_OBJECT
public:
    explicit Tfbuscrecicaja(QWidget *parent = nullptr)
        : VentanaBusquedaDocumento(descriptor_buscrecicaja(), Modo::Lista, parent) {}
};

class Tfbusctraslado : public VentanaBusquedaDocumento {
    Q_OBJECT
public:
    explicit Tfbusctraslado(QWidget *parent = nullptr)
        : VentanaBusquedaDocumento(descriptor_busctraslado(), Modo::Lista, parent) {}
};

// "Búsqueda de cambios de documento".
class Tfbusccambdocu : public VentanaBusquedaDocumento {
    Q_OBJECT
public:
    explicit Tfbusccambdocu(QWidget *parent = nullptr)
        : VentanaBusquedaDocumento(descriptor_busccambdocu(), Modo::Lista, parent) {}
};

// Also the cash receipt's picker of the provisional receipts it may settle (valid and not yet
// crossed): the prefix followed by the number of the one chosen.
class Tfbuscreciprov : public VentanaBusquedaDocumento {
    Q_OBJECT
public:
    // The rows of the ones not crossed yet are drawn in red.
    explicit Tfbuscreciprov(Modo modo = Modo::Lista, QWidget *parent = nullptr);

    static std::optional<QString> elegir_provisional();
};

class Tfbusconsigna : public VentanaBusquedaDocumento {
    Q_OBJECT
public:
    explicit Tfbusconsigna(QWidget *parent = nullptr)
        : VentanaBusquedaDocumento(descriptor_busconsigna(), Modo::Lista, parent) {}
};
