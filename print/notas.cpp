/*
 * Builds, once each and on first use, the print descriptions of the seven customer and supplier
 * notes, advances and the customer application. datos_nota picks their fields by side and kind,
 * una_pasada wraps them with an optional posting section, and fuente binds the result to its
 * window, table, columns and procedure. fuente_nota finds a description by type. Tfimprnota takes
 * the document id from that type's slot in the receivables or payables module when it is built and
 * then clears the slot, so the slot must be filled before imprimir_nota shows the window.
 */
#include "notas.h"

#include "recibo.h"

#include "dm.h"
#include "receivables/dmcar.h"
#include "receivables/dmcxp.h"
#include "ventanas.h"

namespace impresion {

namespace {

// Chooses the customer or the supplier field set in datos_nota.
enum Lado { Cliente, Proveedor };

// The shared names, the party (customer notes name it "TERC ..."), the amounts, and the names
// of the member's side. One pass, its posting lines on their own.
// "CARTERA PROV", what the company owes the supplier, is "CARTERA" on the supplier debit note.
std::vector<DefinicionDato> datos_nota(Lado lado, bool anticipo,
                                       const char *cartera = "CARTERA PROV") {
    // Only customer notes, not customer advances, use the "TERC" names for NIT, cellphone and
    // email. Supplier documents and customer advances keep the bare names.
    const bool terc = lado == Cliente && !anticipo;
    // Starts from the shared fields and appends the ones below in this order.
    std::vector<DefinicionDato> r = datos_comunes();
    // Only the supplier members and the disbursement print when the document was recorded.
    if (lado == Cliente)
        std::erase_if(
            r, [](const DefinicionDato &d) { return d.nombre == QLatin1String("FECHA REGISTRO"); });
    // In each enc the first argument is the printed field name and the second the column it reads.
    // The class, when given, formats the value, as MontoMoneda for amounts.
    for (const DefinicionDato &d : {
             enc(terc ? "TERC NIT" : "NIT", "NIT"),
             enc("TERC NOMBRE", "NOMBRE"),
             enc("TERC DIRECCION", "DIR"),
             enc("TERC CIUDAD", "CIU"),
             enc("TERC TELEFONO", "TEL"),
             enc("TERC CONTACTO", "CONTACTO"),
             enc("TERC FAX", "FAX"),
             enc(terc ? "TERC CELULAR" : "CELULAR", "CEL"),
             enc(terc ? "TERC EMAIL" : "EMAIL", "EMAIL"),
             enc("MONTO", "MONTO", Clase::MontoMoneda),
             enc("IVA MONTO", "IVAMONTO", Clase::MontoMoneda),
             enc("RETEFUENTE MONTO", "RTFTEMONTO", Clase::MontoMoneda),
             enc("RETEIVA MONTO", "RTIVAMONTO", Clase::MontoMoneda),
             enc("RETEICA MONTO", "RTICAMONTO", Clase::MontoMoneda),
             enc("IVA PORC", "IVAPORC", Clase::Monto),
             enc("RETEFUENTE PORC", "RTFTEPORC", Clase::Monto),
             enc("RETEIVA PORC", "RTIVAPORC", Clase::Monto),
             enc("RETEICA PORC", "RTICAPORC", Clase::Monto),
         })
        r.push_back(d);
    // Advances get no totals. Notes get TOTAL and NETO twice from the same column, once as an
    // amount and once in words (Letras).
    if (!anticipo)
        for (const DefinicionDato &d : {
                 enc("TOTAL", "TOTAL", Clase::MontoMoneda),
                 enc("NETO", "TOTALPAGAR", Clase::MontoMoneda),
                 enc("TOTAL LETRAS", "TOTAL", Clase::Letras),
                 enc("NETO LETRAS", "TOTALPAGAR", Clase::Letras),
             })
            r.push_back(d);
    // Customer documents carry the customer, zone and collector codes. The observation is added
    // only for notes, so customer advances print none.
    if (lado == Cliente) {
        for (const DefinicionDato &d : {
                 enc("COD CLIENTE", "CLIE_COD"),
                 enc("COD ZONA", "ZONA_COD"),
                 enc("COD COBRADOR", "COBR_COD"),
                 enc("NOM COBRADOR", "COBR_NOM"),
             })
            r.push_back(d);
        if (!anticipo)
            r.push_back(enc("OBSERVACION", "OBS"));
    } else {
        // Every supplier document, advances included, carries the observation and the PROV_CARTERA
        // balance under the name in `cartera`: "CARTERA" for the debit note (51), "CARTERA PROV"
        // for the others.
        for (const DefinicionDato &d : {
                 enc("OBSERVACION", "OBS"),
                 enc("COD PROVEEDOR", "PROV_COD"),
                 enc("COD INTERNO", "PROV_CODIGOINT"),
                 enc(cartera, "PROV_CARTERA", Clase::MontoMoneda),
             })
            r.push_back(d);
    }
    return r;
}

// Due date and discount fields, appended only to the two debit notes (41 and 51).
std::vector<DefinicionDato> datos_debito() {
    return {
        enc("DIAS VENCE", "VENCE", Clase::Fecha),
        enc("DTO FECHA", "DTOFECHA", Clase::Fecha),
        enc("DTO PORC", "DTOPORC", Clase::Monto),
        enc("DTO MONTO", "DTOMONTO", Clase::MontoMoneda),
    };
}

// A single-pass member: its header, then the posting lines where it has them, whose counter
// starts at 1 and after a page break goes on from `tras_salto`.
Descriptor una_pasada(std::vector<DefinicionDato> datos, bool contable, int tras_salto) {
    // Builds a single-pass descriptor around the given fields.
    Descriptor r;
    r.una_pasada = true;
    r.datos = std::move(datos);
    if (contable) {
        // One posting section whose counter starts at 1. Customer notes continue from 1 after a
        // page break and supplier notes from 0.
        r.secciones = {{kSeccionContable, 1, tras_salto}};
        // The posting fields come after the header fields, and only together with the section, so
        // advances (contable false) carry neither.
        const std::vector<DefinicionDato> contables = datos_contables();
        r.datos.insert(r.datos.end(), contables.begin(), contables.end());
    }
    return r;
}

// Concatenates the lists in argument order with a fold expression. Each list is taken by value,
// and no arguments give an empty vector.
template <typename... Listas> std::vector<DefinicionDato> unir(Listas... listas) {
    std::vector<DefinicionDato> r;
    (r.insert(r.end(), listas.begin(), listas.end()), ...);
    return r;
}

// The member's table and columns: by series and number, by id, its voided flag.
struct Tabla {
    // The braced lists below fill these in declaration order: table, id column, number column,
    // voided column.
    const char *nombre, *id, *numero, *anulado;
};

// The descriptor is stored by address, so `d` must outlive the result. The function-local static
// descriptors below do.
FuenteDocumento fuente(int tipo, const Descriptor &d, const char *ventana, const char *caption,
                       const char *ranura, const char *titulo, Tabla tabla,
                       const char *procedimiento) {
    FuenteDocumento r;
    r.tipo = tipo;
    r.descriptor = &d;
    r.ventana = ventana;
    r.caption = QString::fromUtf8(caption);
    r.ranura = ranura;
    r.titulo = QString::fromUtf8(titulo);
    r.tabla = tabla.nombre;
    r.columna_numero = tabla.numero;
    r.columna_id = tabla.id;
    r.columna_anulado = tabla.anulado;
    r.procedimiento = procedimiento;
    // The document's one row carries no lines.
    r.columna_item = "";
    // When the descriptor has a posting section, its rows come from the impr_contabilizacion
    // procedure. Descriptors without sections get no section source.
    if (!d.secciones.empty())
        r.secciones = {{kSeccionContable, "impr_contabilizacion"}};
    return r;
}

} // namespace

// Type 41. The descriptor static is built before the FuenteDocumento that points at it, and both
// live for the rest of the program.
const FuenteDocumento &fuente_notadbcl() {
    static const Descriptor d =
        una_pasada(unir(datos_nota(Cliente, false), datos_debito()), true, 1);
    static const FuenteDocumento f = fuente(
        41, d, "Tfimprimenotadebitocar", "Imprimir Nota débito", "id_encontrado",
        "Nota débito No. ", {"notas_debito_clientes", "ndcl_id", "ndcl_numero", "ndcl_anulado"},
        "impr_notadbcl");
    return f;
}

// Type 42: the customer note fields plus the document the note was applied to, without the due
// date and discount fields.
const FuenteDocumento &fuente_notacrcl() {
    static const Descriptor d =
        una_pasada(unir(datos_nota(Cliente, false),
                        std::vector<DefinicionDato>{enc("APLICADO A", "DOCAPLICADO")}),
                   true, 1);
    static const FuenteDocumento f = fuente(
        42, d, "Tfimprimenotacreditocar", "Imprimir Nota crédito", "id_encontrado",
        "Nota crédito No. ", {"notas_credito_clientes", "nccl_id", "nccl_numero", "nccl_anulado"},
        "impr_notacrcl");
    return f;
}

// Type 45: no posting section. Its id comes from the module's own advance slot, not from
// id_encontrado.
const FuenteDocumento &fuente_anticlie() {
    static const Descriptor d = una_pasada(datos_nota(Cliente, true), false, 0);
    // This member sets no job title.
    static const FuenteDocumento f = fuente(
        45, d, "Tfimprimeanticiposcar", "Imprimir Anticipo Cliente", "id_imprimir_anticipocli", "",
        {"anticipos_cliente", "ancl_id", "ancl_numero", "ancl_anulado"}, "impr_anticlie");
    return f;
}

// Type 51: the balance prints as "CARTERA", and after a page break the posting counter continues
// from 0.
const FuenteDocumento &fuente_notadbpr() {
    static const Descriptor d =
        una_pasada(unir(datos_nota(Proveedor, false, "CARTERA"), datos_debito()), true, 0);
    static const FuenteDocumento f = fuente(
        51, d, "Tfimprnotadbp", "Imprimir Cargos a Cuenta", "id_encontrado", "Cargo acreedor No. ",
        {"notas_debito_proveedor", "ndpr_id", "ndpr_numero", "ndpr_anulado"}, "impr_notadbpr");
    return f;
}

// Type 52: the supplier note fields with the balance as "CARTERA PROV" and no due date or discount
// fields.
const FuenteDocumento &fuente_notacrpr() {
    static const Descriptor d = una_pasada(datos_nota(Proveedor, false), true, 0);
    static const FuenteDocumento f = fuente(
        52, d, "Tfimprnotacrp", "Imprimir descuento Cuenta", "id_encontrado",
        "Descuento acreedor No. ",
        {"notas_credito_proveedor", "ncpr_id", "ncpr_numero", "ncpr_anulado"}, "impr_notacrpr");
    return f;
}

// Type 55: no posting section. Its id comes from the payables module's advance slot.
const FuenteDocumento &fuente_antiprov() {
    static const Descriptor d = una_pasada(datos_nota(Proveedor, true), false, 0);
    static const FuenteDocumento f =
        fuente(55, d, "Tfimpranticipoprv", "Imprimir Anticipo Proveedor",
               "id_imprimir_anticipoprov", "Anticipo proveedor No. ",
               {"anticipos_proveedor", "anpr_id", "anpr_numero", "anpr_anulado"}, "impr_antiprov");
    return f;
}

// The application prints its applied documents, FORM_NROITEMS a page, and moves its closing
// items below the last one.
const FuenteDocumento &fuente_apliclie() {
    // Built without una_pasada, so nothing here sets it as single-pass. Its one section is the
    // applied documents, whose fields are declared with sec under that same section name.
    static const Descriptor d = [] {
        const QString &s = kSeccionAplicados;
        Descriptor r;
        r.secciones = {{s, 0}};
        r.datos = datos_comunes();
        // As with the customer notes, the recording date is dropped.
        std::erase_if(r.datos, [](const DefinicionDato &x) {
            return x.nombre == QLatin1String("FECHA REGISTRO");
        });
        // Here NIT keeps its bare name. NUMERO PAGINA has no column and prints the page number
        // (Clase::Pagina).
        for (const DefinicionDato &x : {
                 enc("NIT", "NIT"),
                 enc("TERC NOMBRE", "NOMBRE"),
                 enc("TERC DIRECCION", "DIR"),
                 enc("TERC CIUDAD", "CIU"),
                 enc("TERC TELEFONO", "TEL"),
                 enc("TERC CONTACTO", "CONTACTO"),
                 enc("TERC FAX", "FAX"),
                 enc("OBSERVACION", "OBS"),
                 enc("COD CLIENTE", "CLIE_COD"),
                 enc("COD COBRADOR", "COBR_COD"),
                 enc("NOM COBRADOR", "COBR_NOM"),
                 enc("NUMERO PAGINA", "", Clase::Pagina),
                 sec(s, "PREFDOC", "PREFDOC"),
                 sec(s, "NUMDOC", "NUMDOC"),
                 sec(s, "TIPODOC", "TIPODOC"),
                 sec(s, "ITEM", "ITEM", Clase::Monto),
                 sec(s, "ABONO", "ABONO", Clase::MontoMoneda),
                 sec(s, "RETEFUENTE", "RTFTEMONTO", Clase::MontoMoneda),
                 sec(s, "RETEIVA", "RTIVAMONTO", Clase::MontoMoneda),
                 sec(s, "RETEICA", "RTICAMONTO", Clase::MontoMoneda),
             })
            r.datos.push_back(x);
        return r;
    }();
    // fuente leaves columna_item empty, and because this descriptor has a section it also adds the
    // posting section source. Both are undone here: ITEM becomes the item column, and the posting
    // source is dropped.
    static const FuenteDocumento f = [] {
        FuenteDocumento r =
            fuente(43, d, "Tfimprimeplicacion", "Imprimir Aplicación", "id_encontrado",
                   "Aplicación de créditos No. ",
                   {"aplicaciones_cliente_impresas", "docu_id", "docu_numero", "docu_anulado"},
                   "impr_apliclie");
        r.columna_item = "ITEM";
        r.secciones.clear();
        return r;
    }();
    return f;
}

} // namespace impresion

using namespace impresion;

// Linear search over the seven members, which builds all their statics on the first call. An
// unknown type returns nullptr.
const FuenteDocumento *fuente_nota(int tipo) {
    for (const FuenteDocumento *f :
         {&fuente_notadbcl(), &fuente_notacrcl(), &fuente_apliclie(), &fuente_anticlie(),
          &fuente_notadbpr(), &fuente_notacrpr(), &fuente_antiprov()})
        if (f->tipo == tipo)
            return f;
    return nullptr;
}

namespace {

// The slot the member of the type reads.
QString &ranura_nota(int tipo) {
    // Returns a reference so the constructor can both read and clear the slot. Types 41 to 43
    // index the receivables module's id_encontrado by type, and every other type, unknown ones
    // included, indexes the payables module's.
    switch (tipo) {
    case 45:
        return fdmcar->id_imprimir_anticipocli;
    case 55:
        return fdmcxp->id_imprimir_anticipoprov;
    case 41:
    case 42:
    case 43:
        return fdmcar->id_encontrado[tipo];
    default:
        return fdmcxp->id_encontrado[tipo];
    }
}

} // namespace

// The id is read in the initializer list before the body clears the slot. The reader lambda reads
// m_fuente and m_id when it is called, not when it captures `this`.
Tfimprnota::Tfimprnota(const FuenteDocumento &fuente, QWidget *parent)
    : VentanaImpresion(
          {fuente.ventana, fuente.caption,
           QStringLiteral("Prepare la impresora y presione Imprimir para generar el documento"),
           [this] { return leer_documento(m_fuente, m_id); }, nullptr},
          parent),
      m_fuente(fuente), m_id(ranura_nota(fuente.tipo).toInt()) {
    ranura_nota(fuente.tipo).clear();
}

// An unknown type shows nothing. Otherwise the window is a local, centred over the active window
// and shown modally.
void imprimir_nota(int tipo) {
    const FuenteDocumento *f = fuente_nota(tipo);
    if (!f)
        return;
    Tfimprnota ventana(*f, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
