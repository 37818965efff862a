/*
 * Defines the six parts of a cash interface and the database rules for interfaces that need no
 * window. Each entry of partes_interfaz pairs a source column with a fixed-account column.
 * valores_nuevos walks those pairs by index and fuente_cambia works on one of them, so the
 * defaults must stay in step with the array. copiar and borrar work directly on fdm->Talmera.
 */
#include "interfazcaja.h"

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"

// The order of entries matters. The i-th default source in valores_nuevos goes to the i-th entry
// here.
const std::array<ParteInterfaz, 6> partes_interfaz{{
    {"Caja/Banco", "INCJ_CAJA", "INCJ_CTACAJA", "FKN"},
    {"Base:", "INCJ_BASE", "INCJ_CTABASE", "TFKN"},
    {"Retefuente:", "INCJ_RTFTE", "INCJ_CTARTFTE", "TKN"},
    {"ReteIVA:", "INCJ_RTIVA", "INCJ_CTARTIVA", "TKN"},
    {"ReteICA:", "INCJ_RTICA", "INCJ_CTARTICA", "TKN"},
    {"Descuento:", "INCJ_DTOPP", "INCJ_CTADTO", "KN"},
}};

namespace interfaz_caja {

void valores_nuevos(db::ClientDataSet &interfaz, const QString &comprobante) {
    interfaz.field(q("INCJ_ID")).setValue(0);
    interfaz.field(q("TIDO_COD")).setValue(61);
    // Defaults by position: Caja/Banco gets "F", base and the three withholdings get "T", and
    // discount gets "N". Each default is among the sources its part admits.
    const char *fuentes[] = {"F", "T", "T", "T", "T", "N"};
    for (size_t i = 0; i < partes_interfaz.size(); ++i) {
        interfaz.field(q(partes_interfaz[i].fuente)).setValue(q(fuentes[i]));
        interfaz.field(q(partes_interfaz[i].cuenta)).clear();
    }
    interfaz.field(q("INCJ_CONFIRMAR")).setValue(q("N"));
    interfaz.field(q("TICO_COD")).setValue(comprobante);
}

void fuente_cambia(db::ClientDataSet &interfaz, const ParteInterfaz &parte) {
    db::Field &cuenta = interfaz.field(q(parte.cuenta));
    // Only "K" keeps a fixed account. For example, switching ReteIVA from "K" to "T" empties
    // INCJ_CTARTIVA. The emptiness test avoids clearing a field that is already empty.
    if (interfaz.field(q(parte.fuente)).asString() != q("K") && !cuenta.asString().isEmpty())
        cuenta.clear();
}

int ultimo_item(int id) {
    // coalesce returns 0 instead of null when the interface has no additional accounts.
    return fdm->Talmera
        .queryValue(q("select coalesce(max(injc_item), 0) from interfaz_caja_ctas where "
                      "incj_id = :id"),
                    {{q("id"), id}})
        .toInt();
}

Copia copiar(int origen, const QString &prefijo, const QString &usuario) {
    db::Transaction tr(fdm->Talmera);
    const db::Params params{{q("origen"), origen}, {q("prefijo"), prefijo}};
    {
        // The prefix counts as taken when any interface of the origin's document type already uses
        // it. In that case the method returns before anything is written.
        db::Statement ocupado(tr, q("select first 1 1 from interfaz_caja i where i.pref_pre = "
                                    ":prefijo and i.tido_cod = (select o.tido_cod from "
                                    "interfaz_caja o where o.incj_id = :origen)"));
        ocupado.bind(params).execute();
        if (ocupado.next())
            return Copia::PrefijoOcupado;
    }
    int nuevo = 0;
    {
        // The new id comes from the ID output of the stored procedure, run inside the same
        // transaction.
        db::Statement id(tr, q("execute procedure cambie_id_intercaja"));
        id.execute();
        nuevo = id.value(q("ID")).toInt();
    }
    // The header is copied column by column from the origin. Only the id, prefix and user are
    // replaced.
    db::Statement cabeza(
        tr, q("insert into interfaz_caja (incj_id, tido_cod, pref_pre, incj_nombre, incj_caja, "
              "incj_banco, incj_base, incj_rtfte, incj_rtiva, incj_rtica, incj_dtopp, "
              "incj_ctacaja, incj_ctabanco, incj_ctartfte, incj_ctartiva, incj_ctartica, "
              "incj_ctadto, incj_ctabase, tico_cod, prco_pre, incj_confirmar, incj_usuario) "
              "select :nuevo, tido_cod, :prefijo, incj_nombre, incj_caja, incj_banco, incj_base, "
              "incj_rtfte, incj_rtiva, incj_rtica, incj_dtopp, incj_ctacaja, incj_ctabanco, "
              "incj_ctartfte, incj_ctartiva, incj_ctartica, incj_ctadto, incj_ctabase, tico_cod, "
              "prco_pre, incj_confirmar, :usuario from interfaz_caja where incj_id = :origen"));
    cabeza.bind(params).bind(q("nuevo"), nuevo).bind(q("usuario"), usuario).execute();
    // The lines keep their item numbers, so the copy's numbering matches the origin.
    db::Statement lineas(
        tr, q("insert into interfaz_caja_ctas (incj_id, injc_item, injc_cuenta, injc_base, "
              "injc_porc, injc_valor, injc_db) select :nuevo, injc_item, injc_cuenta, injc_base, "
              "injc_porc, injc_valor, injc_db from interfaz_caja_ctas where incj_id = :origen"));
    lineas.bind(q("nuevo"), nuevo).bind(q("origen"), origen).execute();
    // Nothing is committed unless the id and both inserts succeeded.
    tr.commit();
    return Copia::Hecha;
}

void borrar(int id) {
    fdm->Talmera.execute(q("delete from interfaz_caja where incj_id = :id"), {{q("id"), id}});
}

} // namespace interfaz_caja
