/*
 * Describes how a returned cheque prints and opens its print window. The descriptor holds the
 * cheque's header data names plus the shared posting names except two. The source ties that
 * descriptor to type 77, the table devolucion_cheques and the procedure impr_devcheque, and reads
 * the posting section through impr_contabilizacion. The window reads the document for the id it
 * took from slot 77 of the bank data module when it was built, and the constructor empties that
 * slot.
 */
#include "cuadrodevcheque.h"

#include "recibo.h"

#include "dm.h"
#include "receivables/dmbnc.h"
#include "ventanas.h"

namespace impresion {

namespace {
constexpr int kTipo = 77;
}

const Descriptor &descriptor_devcheque() {
    // Built once, on the first call; being a function-local static, it outlives every caller, so
    // fuente_devcheque can keep a plain pointer to it.
    static const Descriptor d = [] {
        Descriptor r;
        r.una_pasada = true;
        r.secciones = {{kSeccionContable, 1}};
        r.datos = {
            enc("PREFIJO", "PREFIJO"),
            enc("NUMERO", "NUMERO"),
            enc("FECHA", "FECHA", Clase::Fecha),
            enc("FECHA LETRAS", "FECHA", Clase::Fecha),
            enc("CONCEPTO", "CONCEPTO"),
            enc("MONTO", "DVCH_MONTO", Clase::Monto),
            enc("COD CUENTA", "CUBA_COD"),
            enc("BANCO", "DVCH_BANCO"),
            enc("NRO CHEQUE", "DVCH_NROCH"),
            enc("CTA CHEQUE", "DVCH_CUENTA"),
            enc("CARTERA", "DVCH_CARTERA"),
            enc("COD BANCO", "BANC_COD"),
            enc("NRO CUENTA", "CUBA_NUMERO"),
            enc("TERCERO NIT", "TERC_NIT"),
            enc("TERCERO NOMBRE", "TERC_NOM"),
            enc("NOMBRE USUARIO", "NOMBRE_USUARIO"),
            enc("CODIGO USUARIO", "USUARIO"),
            enc("HORA REGISTRO", "HORA_REGISTRO"),
            enc("USUARIO REGISTRO", "USUARIO_REGISTRO"),
            enc("NOMBRE COMPANIA", "COM_NOMBRE"),
            enc("DIR COMPANIA", "COMP_DIR"),
            enc("TELS COMPANIA", "COMP_TELS"),
            enc("NIT COMPANIA", "COMP_NIT"),
            enc("ENCABEZA COMPANIA", "COMP_ENCABEZADO"),
            enc("LOGO COMPANIA", "COMP_LOGO", Clase::Imagen),
        };
        // The shared posting names are appended after the header names, except the account-name
        // and third-party-name entries, so a format for this document cannot offer those two.
        for (const DefinicionDato &dato : datos_contables())
            if (dato.nombre != QLatin1String("NOMBRE CUENTA CONTABLE") &&
                dato.nombre != QLatin1String("NOMBRE TERCERO CONTABLE"))
                r.datos.push_back(dato);
        return r;
    }();
    return d;
}

const FuenteDocumento &fuente_devcheque() {
    static const FuenteDocumento f = [] {
        FuenteDocumento r;
        r.tipo = kTipo;
        // A pointer to the static descriptor above, valid for the rest of the program.
        r.descriptor = &descriptor_devcheque();
        r.titulo = QStringLiteral("Devolución No. ");
        r.tabla = "devolucion_cheques";
        r.columna_id = "dvch_id";
        r.columna_anulado = "dvch_anulado";
        r.procedimiento = "impr_devcheque";
        // The document's one row carries no lines: its posting section is read on its own.
        r.columna_item = "";
        r.secciones = {{kSeccionContable, "impr_contabilizacion"}};
        return r;
    }();
    return f;
}

} // namespace impresion

// The reader lambda reads m_id when a print is requested, not here; by then the initializer below
// has copied the slot's id.
Tfcuadrodevcheque::Tfcuadrodevcheque(QWidget *parent)
    : VentanaImpresion(
          {"fcuadrodevcheque", QStringLiteral("Imprimir dev cheques"),
           QStringLiteral("Prepare la impresora y presione Imprimir para generar la "
                          "devolución"),
           [this] { return impresion::leer_documento(impresion::fuente_devcheque(), m_id); },
           nullptr},
          parent),
      m_id(fdmbnc->id_encontrado[77].toInt()) {
    // Emptied after the copy so the next print window opened from this slot does not pick up the
    // same cheque again.
    fdmbnc->id_encontrado[77].clear();
}

void imprimir_devolucion_cheque() {
    // The window lives on the stack and is destroyed when showModal returns.
    Tfcuadrodevcheque ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
