/*
 * Reads, copies and deletes print formats kept in three tables keyed by document type and prefix,
 * and hands out row numbers for new rows. Loading reads the header row, its data rows and its line
 * rows in one read-only transaction, so the three reads see the same state. Copying checks both
 * prefixes, then inserts all three sets of rows in one transaction that commits only after the
 * last insert.
 */
#include "formato.h"

#include "db/statement.h"
#include "db/transaction.h"

namespace impresion {

namespace {

const QString kTipo = QStringLiteral("tipo");
const QString kPrefijo = QStringLiteral("prefijo");

// Text columns come back trimmed of surrounding spaces.
QString texto(const db::Statement &st, const char *columna) {
    return st.value(QString::fromLatin1(columna)).toString().trimmed();
}

int entero(const db::Statement &st, const char *columna) {
    return st.value(QString::fromLatin1(columna)).toInt();
}

// True when at least one format row has this type and prefix; only the first row is fetched.
bool existe(db::Transaction &tr, int tipo, const QString &prefijo) {
    db::Statement st(tr, QStringLiteral("select 1 from formatos where tido_cod = :tipo "
                                        "and pref_pre = :prefijo"));
    st.bind(kTipo, tipo).bind(kPrefijo, prefijo);
    st.execute();
    return st.next();
}

} // namespace

// Returns nothing, without reading the data or line rows, when the header row is missing;
// otherwise both row sets come back in item order.
std::optional<Formato> cargar_formato(db::Connection &conexion, int tipo, const QString &prefijo) {
    db::Transaction tr(conexion, db::Transaction::Mode::ReadOnly);
    Formato f;
    {
        db::Statement st(tr, QStringLiteral("select * from formatos where tido_cod = :tipo "
                                            "and pref_pre = :prefijo"));
        st.bind(kTipo, tipo).bind(kPrefijo, prefijo);
        st.execute();
        if (!st.next())
            return std::nullopt;
        f.tipo = tipo;
        f.prefijo = texto(st, "PREF_PRE");
        f.impresora = texto(st, "FORM_IMPRE");
        f.nroitems = entero(st, "FORM_NROITEMS");
        f.paginas = texto(st, "FORM_PAGINAS");
        f.entrelinea = entero(st, "FORM_ENTRELINEA");
        f.fuente = texto(st, "FORM_FONT");
        f.tamano = entero(st, "FORM_FSIZE");
        // Paper width and height are read as currency values and then turned into doubles.
        f.papelAncho = st.value(QStringLiteral("FORM_PAPELAN")).toCurrency().toDouble();
        f.papelAlto = st.value(QStringLiteral("FORM_PAPELAL")).toCurrency().toDouble();
    }
    {
        db::Statement st(tr, QStringLiteral("select * from formato_datos where tido_cod = :tipo "
                                            "and pref_pre = :prefijo order by dafo_item"));
        st.bind(kTipo, tipo).bind(kPrefijo, prefijo);
        st.execute();
        while (st.next()) {
            DatoFormato d;
            d.item = entero(st, "DAFO_ITEM");
            d.dato = texto(st, "DAFO_DATO");
            d.imprime = texto(st, "DAFO_IMPRIME");
            d.posx = entero(st, "DAFO_POSX");
            d.posy = entero(st, "DAFO_POSY");
            d.ini = entero(st, "DAFO_INI");
            d.lon = entero(st, "DAFO_LONG");
            d.formato = texto(st, "DAFO_FORMATO");
            d.repite = texto(st, "DAFO_REPITE");
            d.fuente = texto(st, "DAFO_FONT");
            d.tamano = entero(st, "DAFO_FSIZE");
            d.liquida = texto(st, "DAFO_LIQUIDA");
            d.posyvar = texto(st, "DAFO_POSYVAR");
            f.datos.push_back(std::move(d));
        }
    }
    {
        db::Statement st(tr, QStringLiteral("select * from formato_lineas where tido_cod = :tipo "
                                            "and pref_pre = :prefijo order by foli_item"));
        st.bind(kTipo, tipo).bind(kPrefijo, prefijo);
        st.execute();
        while (st.next()) {
            LineaFormato l;
            l.item = entero(st, "FOLI_ITEM");
            l.tipo = texto(st, "FOLI_TIPO");
            l.posx = entero(st, "FOLI_POSX");
            l.posy = entero(st, "FOLI_POSY");
            l.x = entero(st, "FOLI_X");
            l.y = entero(st, "FOLI_Y");
            // Unlike the other text columns, the string is not trimmed, so its leading and
            // trailing spaces are kept.
            l.cadena = st.value(QStringLiteral("FOLI_CADENA")).toString();
            l.fuente = texto(st, "FOLI_FONT");
            l.tamano = entero(st, "FOLI_FSIZE");
            l.liquida = texto(st, "FOLI_LIQUIDA");
            l.imagen = st.value(QStringLiteral("FOLI_IMAGEN")).toBytes();
            f.lineas.push_back(std::move(l));
        }
    }
    // The commit ends the read-only transaction once all three reads are done.
    tr.commit();
    return f;
}

// The checks run in this order: blank new prefix, new prefix already taken, source missing. Each
// returns before any insert, so copying type 31 prefix A onto a prefix B that already has a format
// gives YaExiste with nothing written.
ResultadoCopia copiar_formato(db::Connection &conexion, int tipo, const QString &prefijo,
                              const QString &nuevo) {
    // A prefix made only of spaces counts as blank.
    if (nuevo.trimmed().isEmpty())
        return ResultadoCopia::SinPrefijo;
    // The checks and the three inserts share this transaction, which is committed only at the end.
    db::Transaction tr(conexion);
    if (existe(tr, tipo, nuevo))
        return ResultadoCopia::YaExiste;
    if (!existe(tr, tipo, prefijo))
        return ResultadoCopia::NoExiste;
    // The same three parameters serve every insert: the source type and prefix pick the rows, and
    // :nuevo replaces the prefix in the copies.
    const db::Params params{{kTipo, tipo}, {kPrefijo, prefijo}, {QStringLiteral("nuevo"), nuevo}};
    // The header goes first, then the data rows, then the line rows; item numbers are copied
    // unchanged.
    tr.execute(
        QStringLiteral("INSERT INTO FORMATOS (TIDO_COD, PREF_PRE, FORM_IMPRE, FORM_NROITEMS, "
                       "FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, FORM_FSIZE, FORM_PAPELAN, "
                       "FORM_PAPELAL) SELECT TIDO_COD, :nuevo, FORM_IMPRE, FORM_NROITEMS, "
                       "FORM_PAGINAS, FORM_ENTRELINEA, FORM_FONT, FORM_FSIZE, FORM_PAPELAN, "
                       "FORM_PAPELAL FROM FORMATOS WHERE TIDO_COD = :tipo AND PREF_PRE = :prefijo"),
        params);
    tr.execute(QStringLiteral(
                   "INSERT INTO FORMATO_DATOS (TIDO_COD, PREF_PRE, DAFO_DATO, DAFO_IMPRIME, "
                   "DAFO_POSX, DAFO_POSY, DAFO_FORMATO, DAFO_LONG, DAFO_REPITE, DAFO_FONT, "
                   "DAFO_FSIZE, DAFO_LIQUIDA, DAFO_POSYVAR, DAFO_ITEM, DAFO_INI) SELECT TIDO_COD, "
                   ":nuevo, DAFO_DATO, DAFO_IMPRIME, DAFO_POSX, DAFO_POSY, DAFO_FORMATO, "
                   "DAFO_LONG, DAFO_REPITE, DAFO_FONT, DAFO_FSIZE, DAFO_LIQUIDA, DAFO_POSYVAR, "
                   "DAFO_ITEM, DAFO_INI FROM FORMATO_DATOS WHERE TIDO_COD = :tipo "
                   "AND PREF_PRE = :prefijo"),
               params);
    tr.execute(QStringLiteral(
                   "INSERT INTO FORMATO_LINEAS (TIDO_COD, PREF_PRE, FOLI_ITEM, FOLI_TIPO, FOLI_X, "
                   "FOLI_Y, FOLI_POSX, FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, "
                   "FOLI_LIQUIDA, FOLI_IMAGEN) SELECT TIDO_COD, :nuevo, FOLI_ITEM, FOLI_TIPO, "
                   "FOLI_X, FOLI_Y, FOLI_POSX, FOLI_POSY, FOLI_CADENA, FOLI_FONT, FOLI_FSIZE, "
                   "FOLI_LIQUIDA, FOLI_IMAGEN FROM FORMATO_LINEAS WHERE TIDO_COD = :tipo "
                   "AND PREF_PRE = :prefijo"),
               params);
    tr.commit();
    return ResultadoCopia::Copiado;
}

// Runs directly on the connection, outside any explicit transaction.
void borrar_formato(db::Connection &conexion, int tipo, const QString &prefijo) {
    conexion.execute(QStringLiteral("delete from formatos where tido_cod = :tipo "
                                    "and pref_pre = :prefijo"),
                     {{kTipo, tipo}, {kPrefijo, prefijo}});
}

int siguiente_item(db::Connection &conexion) {
    // A generator outside any transaction: numbers are never handed out twice, even when the
    // save that took them fails.
    return conexion.queryValue(QStringLiteral("select item from siguiente_item_formato")).toInt();
}

} // namespace impresion
