/*
 * Builds the query behind the third-party search list. It picks the column for the chosen field,
 * turns the typed text into a bound parameter (escaped for LIKE when matching anywhere) and sets
 * the command text, leaving the list closed for the caller to open.
 */
#include "busquedaterceros.h"

#include "db/clientdataset.h"

namespace {

QString columna(CampoBusqueda campo)
{
    // Nombre, and any value outside the three enumerators, falls through to the name column.
    switch (campo) {
    case CampoBusqueda::Nit:
        return QStringLiteral("terc_nit");
    case CampoBusqueda::Contacto:
        return QStringLiteral("terc_contacto");
    case CampoBusqueda::Nombre:
        break;
    }
    return QStringLiteral("terc_nom");
}

QString literal_en_like(QString texto)
{
    // Backslashes are doubled first; if this ran after the other two, it would also double the
    // escapes they add. "50%_a" becomes "50\%\_a".
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    texto.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return texto;
}

} // namespace

void buscar_terceros(db::ClientDataSet &lista, CampoBusqueda campo, const QString &texto,
                     bool cualquier_posicion)
{
    const QString col = columna(campo);
    QString condicion;
    // Closed and cleared first so that a parameter from the previous search is not left bound when
    // the new text is empty.
    lista.close();
    lista.clearParams();
    if (!texto.isEmpty()) {
        if (cualquier_posicion) {
            condicion = QStringLiteral("where ") + col + QStringLiteral(" like :buscado escape '\\' ");
            lista.setParam(QStringLiteral("buscado"),
                           QLatin1Char('%') + literal_en_like(texto) + QLatin1Char('%'));
        } else {
            // This is not a prefix match: with the list ordered by the same column, "MAR" lists
            // "MARIA" and also every later value, such as "PEDRO".
            condicion = QStringLiteral("where ") + col + QStringLiteral(" >= :buscado ");
            lista.setParam(QStringLiteral("buscado"), texto);
        }
    }
    lista.setCommandText(QStringLiteral("select TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, "
                                        "TERC_CIU, TERC_CLIE, TERC_PROV, TERC_EMPL from terceros ") +
                         condicion + QStringLiteral("order by ") + col);
}
