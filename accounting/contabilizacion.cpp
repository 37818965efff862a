/*
 * Drives the posting of documents into accounting vouchers. A FamiliaInterfaz names the table of
 * posting interfaces for one kind of document, and a Contabilizador names the stored procedure and
 * the document type that post it. The usual path is abre_interfaz to pick an interface, llame to
 * run the procedure, and finalice to make the voucher, open the review through the revision hook,
 * or report the document as pending. contabilice_en does the posting inside a caller's transaction
 * for a document and the derived documents in consolidado_faltantes, and concluya completes those
 * postings once that transaction is over. The revision and editor_comprobantes hooks stay empty
 * until other modules install them.
 */
#include "contabilizacion.h"

#include "catalogo.h"
#include "db/clientdataset.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcnt.h"
#include "numbering/numeracion.h"
#include "preginterfaz.h"
#include "ventanas.h"

#include <QDialog>

namespace interfaces {
// Each family gives the interface table, its id column and its name column, which are spliced into
// the queries below. Only bancos and compras set the extra flags.
const FamiliaInterfaz caja{"INTERFAZ_CAJA", "INCJ_ID", "INCJ_NOMBRE"};
const FamiliaInterfaz cartera{"INTERFAZ_CARTERA", "INCA_ID", "INCA_NOMBRE"};
const FamiliaInterfaz cxpagar{"INTERFAZ_CXPAGAR", "INCP_ID", "INCP_NOMBRE"};
const FamiliaInterfaz bancos{"INTERFAZ_BANCOS", "INBA_ID", "INBA_NOMBRE", true};
const FamiliaInterfaz ventas{"INTERFAZ_VENTAS", "INVE_ID", "INVE_NOMBRE"};
const FamiliaInterfaz compras{"INTERFAZ_COMPRAS", "INCO_ID", "INCO_NOMBRE", false, true};
const FamiliaInterfaz inventario{"INTERFAZ_INVENTARIO", "ININ_ID", "ININ_NOMBRE"};
} // namespace interfaces

namespace contabilizadores {
// Each pairs the procedure called with (document id, interface id) and the document type used in
// the error lookup and in the messages.
const Contabilizador recibo{"contabil_recicaja", 61};
const Contabilizador egreso{"contabil_egreso", 62};
const Contabilizador trascaja{"contabil_traslacaja", 66};
const Contabilizador consignatj{"contabil_consignatar", 64};
const Contabilizador consigna{"CONTABIL_CONSIGNA", 71};
const Contabilizador cheque{"contabil_cheque", 72};
const Contabilizador retiro{"CONTABIL_RETIRO", 73};
const Contabilizador notadebito_banco{"CONTABIL_NOTADBBC", 74};
const Contabilizador notacredito_banco{"CONTABIL_NOTACRBC", 75};
const Contabilizador traslacuenta{"CONTABIL_TRASCUENTA", 76};
const Contabilizador devolcheq{"CONTABIL_DEVOLCHEQ", 77};
const Contabilizador notadb_cliente{"contabil_notadbcl", 41};
const Contabilizador notacr_cliente{"contabil_notacrcl", 42};
const Contabilizador notadb_proveedor{"contabil_notadbpr", 51};
const Contabilizador notacr_proveedor{"contabil_notacrpr", 52};
} // namespace contabilizadores

namespace contabilizacion {

// Empty until installed (contabiliza::instalar sets revision). Callers test the hooks before
// calling them.
std::function<bool(int, int)> revision;
std::function<void()> editor_comprobantes;

namespace {

const QString sinContabilizar = q("El documento quedó sin contabilizar: ");
const QString accesoNegado =
    q("Acceso no permitido. comuníquese con el administrador del sistema.");

// "RECCAJA CE01000123" for the user; the internal id when the document has no number.
QString documento(int tipo, int id) {
    // When the numbering gives nothing, document 57 shows as "id 57".
    QString numero = numeracion::numero_a_la_vista(tipo, id);
    if (numero.isEmpty())
        numero = q("id %1").arg(id);
    return fdm->nombre_tipo(tipo) + QLatin1Char(' ') + numero;
}

void errores(const Contabilizador &c, int id) {
    // Joins the error rows the posting procedure wrote for this document, in item order. Rows (E1,
    // x) and (E2, y) give "...: E1:x E2:y ".
    QString texto = q("Se presentaron los siguientes errores en la contabilización: ");
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, q("select erro_codigo, erro_cadena from errores where erro_tipodoc = "
                           ":tipo and erro_iddoc = :id order by erro_item"));
    st.bind(q("tipo"), c.tipo).bind(q("id"), id).execute();
    while (st.next())
        texto +=
            st.value(0).toString() + QLatin1Char(':') + st.value(1).toString() + QLatin1Char(' ');
    tr.commit();
    fdm->dialogs().information(texto);
}

void lea_interfaces(db::ClientDataSet &lista, const FamiliaInterfaz &familia, int tipo,
                    const QString &prefijo, std::optional<int> cuentaBanco, bool avisar = true) {
    // Returned cheques find their interfaces by account only when their numbering is per
    // account.
    const bool porCuenta =
        familia.porCuenta &&
        (tipo != 77 || fdm->configuracion(conf::consecutivos_por_cuenta) == QLatin1String("SI"));
    lista.setConnection(&fdm->Talmera);
    // Table and column names are spliced into the text; only the values are bound. With porCuenta
    // the account condition is added after the type condition.
    lista.setCommandText(
        q("select %1 ID, %2 NOMBRE from %3 where tido_cod = :tipo%4 and pref_pre = :prefijo "
          "order by %1")
            .arg(q(familia.id), q(familia.nombre), q(familia.tabla),
                 porCuenta ? q(" and cuba_cod = :cuenta") : QString()));
    lista.setParam(q("tipo"), tipo);
    lista.setParam(q("prefijo"), prefijo);
    if (porCuenta)
        lista.setParam(q("cuenta"), cuentaBanco.value_or(0));
    lista.open();
    // The whole list is loaded, so that isEmpty and recordCount cover every interface.
    lista.fetchAll();
    if (avisar && lista.isEmpty())
        fdm->dialogs().information(q("No se han definido interfaces para el documento. No podrá "
                                     "grabar hasta no definirla."));
}

} // namespace

std::vector<int> interfaces_de(const FamiliaInterfaz &familia, int tipo, const QString &prefijo,
                               bool avisar, std::optional<int> cuentaBanco) {
    std::vector<int> ids;
    // Any failure is reported and stops the loop. The ids read so far are returned, possibly none.
    try {
        db::ClientDataSet lista(nullptr, q("CInterfaces"));
        lea_interfaces(lista, familia, tipo, prefijo, cuentaBanco, avisar);
        for (lista.first(); !lista.eof(); lista.next())
            ids.push_back(lista.field(q("ID")).asInteger());
    } catch (const std::exception &e) {
        fdm->ENoManejada(nullptr, e);
    }
    return ids;
}

int abre_interfaz(const FamiliaInterfaz &familia, int tipo, const QString &prefijo, bool preguntar,
                  std::optional<int> cuentaBanco) {
    try {
        db::ClientDataSet lista(nullptr, q("CInterfaces"));
        lea_interfaces(lista, familia, tipo, prefijo, cuentaBanco);
        // 0 is the "no interface" result throughout. The empty case was already announced by
        // lea_interfaces.
        if (lista.isEmpty())
            return 0;
        if (!preguntar)
            return 0;
        // With one interface there is no question, and the current row is that interface. With two
        // or more, the chooser runs over the list, and the ID is read from its current row once
        // accepted.
        if (lista.recordCount() >= 2) {
            Tfpreginterfaz chooser(lista, ventanas::activa());
            if (fdm->dialogs().showModal(&chooser) != QDialog::Accepted)
                return 0;
        }
        const int id = lista.field(q("ID")).asInteger();
        // For families with revisaId, an id of 0 is refused, because 0 already means "no
        // interface".
        if (familia.revisaId && id == 0) {
            fdm->dialogs().information(
                q("La interfaz contable para este documento es incorrecta (ID=0)."));
            return 0;
        }
        return id;
    } catch (const std::exception &e) {
        fdm->ENoManejada(nullptr, e);
        return 0;
    }
}

std::optional<Resultado> llame(const Contabilizador &c, int id, int interfaz, bool finalizar) {
    // Cleared first so that a failure leaves it false; it is set from the result at the end.
    fdm->ver_contabilizacion = false;
    Resultado r;
    try {
        // The procedure writes the pending posting and its errors: a read-write transaction,
        // committed before the errors are shown.
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, q("select * from %1(:id, :interfaz)").arg(q(c.procedimiento)));
        st.bind(q("id"), id).bind(q("interfaz"), interfaz).execute();
        // If the procedure returns no row, r keeps its default value.
        if (st.next())
            r = Resultado{st.value(0).toInt(), st.value(1).toString().trimmed() == q("S"),
                          st.value(2).toInt()};
        st.close();
        // Only a clean result, with no errors, not flagged "S" for review and with a posting id,
        // becomes a voucher here. It happens in the same transaction, so both commit together.
        if (finalizar && r.errores == 0 && !r.revisar && r.idcnt != 0) {
            tr.execute(q("execute procedure contabiliza_pendiente(:idcnt)"),
                       {{q("IDCNT"), r.idcnt}});
            r.finalizado = true;
        }
        tr.commit();
        // Read after the commit, in the read-only transaction of errores.
        if (r.errores > 0)
            errores(c, id);
    } catch (const std::exception &e) {
        fdm->ENoManejada(nullptr, e);
        return std::nullopt;
    }
    fdm->ver_contabilizacion = r.revisar;
    return r;
}

int contabilice(const Contabilizador &c, int id, int interfaz) {
    const std::optional<Resultado> r = llame(c, id, interfaz);
    // Never finalizes; gives the posting id, or 0 when the call failed.
    return r ? r->idcnt : 0;
}

bool contabiliza_pendiente(int idcnt) {
    try {
        // Runs directly on the connection, not inside a transaction opened here.
        fdm->Talmera.execute(q("execute procedure contabiliza_pendiente(:idcnt)"),
                             {{q("IDCNT"), idcnt}});
        return true;
    } catch (const std::exception &e) {
        fdm->ENoManejada(nullptr, e);
        return false;
    }
}

namespace {

// What follows a posting call once its transaction ended: the voucher made, the review asked
// for, or the document told pending.
bool finalice(const Contabilizador &c, int id, const Resultado &r) {
    // Checked in order: voucher made, no posting, errors, review requested; otherwise the voucher
    // is made now.
    if (r.finalizado)
        return true;
    const QString doc = documento(c.tipo, id);
    if (r.idcnt == 0) {
        fdm->dialogs().information(sinContabilizar + doc + q(" no produjo contabilización."));
        return false;
    }
    if (r.errores > 0) {
        fdm->dialogs().information(
            sinContabilizar + doc +
            q(" tiene errores de contabilización y queda pendiente; corríjalos y contabilícelo "
              "desde Mantenimiento, \"Pendientes de contabilizar\"."));
        return false;
    }
    if (r.revisar) {
        // The review window reads these fields; they are zeroed again whatever the hook returns.
        fdm->tipo_contabiliza = c.tipo;
        fdm->id_contabiliza = id;
        const bool disponible = bool(revision);
        const bool grabada = disponible && revision(c.tipo, id);
        fdm->tipo_contabiliza = 0;
        fdm->id_contabiliza = 0;
        if (!grabada) {
            fdm->dialogs().information(
                sinContabilizar + doc +
                (disponible ? q(" la revisión no se grabó; la contabilización queda pendiente.")
                            : q(" la revisión de la contabilización aún no está disponible; la "
                                "contabilización queda pendiente y no se pierde.")));
            return false;
        }
        return true; // the review's save made the voucher
    }
    // Reached for clean results that were not finalized, such as the rows contabilice_en marks 0.
    return contabiliza_pendiente(r.idcnt);
}

} // namespace

bool contabilice_documento(const Contabilizador &c, int id, int interfaz) {
    const std::optional<Resultado> r = llame(c, id, interfaz, true);
    // Without a result the database refused; already reported.
    return r && finalice(c, id, *r);
}

namespace {

// One posting inside a block, under the savepoint of its own BEGIN ... WHEN: the document in
// DOC with the interface in INTER; sets ERRORES, REVISAR, IDCNT and FINALIZADO (1: voucher
// made, 0: left for after the commit, -1: failed and undone).
QString posteo(const Contabilizador &c) {
    // A failure inside the inner block is caught by its WHEN and marks -1 instead of failing the
    // whole block. "is distinct from 'S'" also treats a null revisar as no review.
    return q("finalizado = 0; "
             "begin "
             "  select first 1 errores, revisar, idcnt from %1(:doc, :inter) "
             "    into :errores, :revisar, :idcnt; "
             "  if (errores = 0 and revisar is distinct from 'S' and idcnt <> 0) then "
             "  begin "
             "    execute procedure contabiliza_pendiente(:idcnt); "
             "    finalizado = 1; "
             "  end "
             "  when any do finalizado = -1; "
             "end ")
        .arg(q(c.procedimiento));
}

// Posts the derived document in TIPO, DOC, LISTA, UNIDAD when its family has one interface.
QString posteo_derivado(const PosteoDerivado &d) {
    const FamiliaInterfaz &f = *d.familia;
    // Counts the interfaces of the derived type's family for its prefix (unidad), and for its
    // account (lista) when the family is per account. With exactly one, that id is used and the
    // document is posted. With none or several, inter becomes null and finalizado stays null, so
    // the user is asked later.
    return q("if (tipo = %1) then "
             "begin "
             "  select count(*), min(%2) from %3 where tido_cod = :tipo and pref_pre = :unidad%4 "
             "    into :n, :inter; "
             "  if (n = 1) then begin %5 end else inter = null; "
             "end ")
        .arg(QString::number(d.tipo), q(f.id), q(f.tabla),
             f.porCuenta ? q(" and cuba_cod = :lista") : QString(), posteo(*d.contabilizador));
}

// The origin type is spliced in as a number, and the origin id is bound as :id.
const QString derivadosDe = q("select cofa_tipodes, cofa_iddes, cofa_lista, cofa_unidad from "
                              "consolidado_faltantes where cofa_tipoori = %1 and cofa_idori = %2 "
                              "order by cofa_tipodes, cofa_iddes");

// Returns the first entry for the type, or null when the type is not posted here.
const PosteoDerivado *posteo_de(const std::vector<PosteoDerivado> &derivados, int tipo) {
    for (const PosteoDerivado &d : derivados)
        if (d.tipo == tipo)
            return &d;
    return nullptr;
}

} // namespace

std::vector<EnTransaccion> contabilice_en(db::Transaction &tr, const Contabilizador &c, int id,
                                          int interfaz,
                                          const std::vector<PosteoDerivado> &derivados) {
    // The first suspend returns the main document's row; the loop below adds one row for each
    // derived document.
    QString bloque =
        q("execute block (id integer = :id, interfaz integer = :interfaz) returns (tipo integer, "
          "doc integer, inter integer, lista integer, unidad varchar(4), errores integer, "
          "revisar varchar(1), idcnt integer, finalizado smallint) as "
          "declare n integer; "
          "begin "
          "  tipo = %1; doc = id; inter = interfaz; ")
            .arg(c.tipo) +
        posteo(c) + q("suspend; ");
    if (!derivados.empty()) {
        // The outputs are reset on each pass so a derived row cannot carry the previous row's
        // results.
        bloque += q("for ") + derivadosDe.arg(QString::number(c.tipo), q(":id")) +
                  q(" into :tipo, :doc, :lista, :unidad do begin "
                    "  inter = null; errores = null; revisar = null; idcnt = null; "
                    "  finalizado = null; ");
        for (const PosteoDerivado &d : derivados)
            bloque += posteo_derivado(d);
        bloque += q("  suspend; end ");
    }
    bloque += q("end");

    std::vector<EnTransaccion> hechas;
    const auto fila = [&](const db::Statement &st) {
        // Columns come in block order: tipo, doc, inter, lista, unidad.
        EnTransaccion e{st.value(0).toInt(),
                        st.value(1).toInt(),
                        st.value(2).toInt(),
                        st.value(3).toInt(),
                        st.value(4).toString().trimmed(),
                        std::nullopt};
        const db::Value &finalizado = st.value(8);
        // finalizado 1 or 0 gives a result, with or without the voucher made. -1 gives none, so
        // concluya reposts the document. Null means no posting was tried, and the interface is
        // zeroed so that concluya asks for one.
        if (!finalizado.isNull() && finalizado.toInt() >= 0)
            e.resultado = Resultado{st.value(5).toInt(), st.value(6).toString().trimmed() == q("S"),
                                    st.value(7).toInt(), finalizado.toInt() == 1};
        if (finalizado.isNull())
            e.interfaz = 0;
        hechas.push_back(e);
    };
    try {
        db::Statement st(tr, bloque);
        st.bind(q("id"), id).bind(q("interfaz"), interfaz).execute();
        while (st.next())
            fila(st);
        return hechas;
    } catch (const db::DbError &) {
        // A failed statement undoes only itself: the caller's writes stay, nothing was posted.
    }
    // The block failed: the main row keeps its interface and derived rows get 0, all without
    // results. This fallback query runs in the same transaction and is not caught here.
    hechas = {EnTransaccion{c.tipo, id, interfaz, 0, {}, std::nullopt}};
    if (!derivados.empty()) {
        db::Statement st(tr, derivadosDe.arg(QString::number(c.tipo), q(":id")));
        st.bind(q("id"), id).execute();
        while (st.next())
            hechas.push_back({st.value(0).toInt(), st.value(1).toInt(), 0, st.value(2).toInt(),
                              st.value(3).toString().trimmed(), std::nullopt});
    }
    return hechas;
}

namespace {

bool concluya(const Contabilizador &c, const EnTransaccion &e) {
    // No result: the document is posted again in its own transaction.
    if (!e.resultado)
        return contabilice_documento(c, e.id, e.interfaz);
    // Mirrors what llame leaves, so the caller sees the review flag of this posting.
    fdm->ver_contabilizacion = e.resultado->revisar;
    if (e.resultado->errores > 0) {
        try {
            errores(c, e.id);
        } catch (const std::exception &ex) {
            fdm->ENoManejada(nullptr, ex);
        }
    }
    return finalice(c, e.id, *e.resultado);
}

} // namespace

// Meant for after the caller's transaction ended, because rows marked 0 were left for then. Row 0
// is the main document, posted through c.
void concluya(const Contabilizador &c, const std::vector<EnTransaccion> &hechas,
              const std::vector<PosteoDerivado> &derivados) {
    for (size_t i = 0; i < hechas.size(); ++i) {
        const EnTransaccion &e = hechas[i];
        if (i == 0) {
            concluya(c, e);
            continue;
        }
        const PosteoDerivado *d = posteo_de(derivados, e.tipo);
        // Derived types without a PosteoDerivado entry are skipped.
        if (!d)
            continue;
        // A derived row with an interface is completed like the main one; without one, the user
        // chooses an interface for its prefix and, when the family is per account, its account.
        if (e.interfaz != 0)
            concluya(*d->contabilizador, e);
        else
            contabilice_pendiente(*d->familia, *d->contabilizador, e.id, e.unidad,
                                  d->familia->porCuenta ? std::optional<int>(e.lista)
                                                        : std::nullopt);
    }
}

bool contabilice_pendiente(const FamiliaInterfaz &familia, const Contabilizador &c, int id,
                           const QString &prefijo, std::optional<int> cuentaBanco) {
    // Asks the user when there are several interfaces; returns false if none was chosen or the
    // posting failed.
    const int interfaz = abre_interfaz(familia, c.tipo, prefijo, true, cuentaBanco);
    return interfaz != 0 && contabilice_documento(c, id, interfaz);
}

void contabilidad_desde_consulta(const FamiliaInterfaz &familia, const Contabilizador &c, int id,
                                 const QString &prefijo, std::optional<int> cuentaBanco,
                                 const OpcionAcceso *creacion) {
    db::Value consec;
    try {
        // The voucher already made from this document, if there is one.
        consec = fdm->Talmera.queryValue(q("select enco_consec from comprobante_encabezado where "
                                           "enco_tiporef = :tipo and enco_idref = :id"),
                                         {{q("tipo"), c.tipo}, {q("id"), id}});
    } catch (const std::exception &e) {
        fdm->ENoManejada(nullptr, e);
        return;
    }
    // Null: the document has no voucher yet.
    if (consec.isNull()) {
        // Posting here makes a voucher: the right to save the document, which posts it, or to
        // save vouchers in accounting; consulting it is not enough.
        if (!(creacion && fdm->valide_acceso(*creacion)) &&
            !fdm->acceso_editacomproba(fdm->usuario, acceso::grabar_comprobante)) {
            fdm->dialogs().information(accesoNegado);
            return;
        }
        contabilice_pendiente(familia, c, id, prefijo, cuentaBanco);
        return;
    }
    if (!fdm->acceso_editacomproba(fdm->usuario, acceso::editar_comprobante)) {
        fdm->dialogs().information(accesoNegado);
        return;
    }
    // The voucher number is left in comprobante_sel for the editor hook.
    fdmcnt->comprobante_sel = consec.toString();
    if (editor_comprobantes)
        editor_comprobantes();
    else
        fdm->dialogs().information(
            q("El documento ya está contabilizado en el comprobante %1; \"Editar comprobantes "
              "contables\" aún no está disponible.")
                .arg(consec.toString()));
}

} // namespace contabilizacion
