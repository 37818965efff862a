/*
 * Holds the party forms' rules that need no widgets: cleaning and composing names, reporting the
 * first missing required datum, and adding the customer and supplier role rows. agregar_roles
 * reads the current row of `terceros`, so its tax id and role flags must already be set when it
 * runs. Each role row it appends is posted at once.
 */
#include "reglastercero.h"

#include "db/clientdataset.h"

#include <QStringList>

namespace terceros {

QString normalizar_nombre(const QString &nombre) {
    return nombre.simplified();
}

QString componer_nombre(const QString &apellido1, const QString &apellido2, const QString &nombre1,
                        const QString &nombre2) {
    QStringList partes;
    // Each part is cleaned before joining, so " Pérez ", "", "Ana  María" and "" give "Pérez Ana
    // María", with no doubled or trailing spaces.
    for (const QString &parte : {apellido1, apellido2, nombre1, nombre2})
        if (const QString limpia = normalizar_nombre(parte); !limpia.isEmpty())
            partes.append(limpia);
    return partes.join(QLatin1Char(' '));
}

// The checks run in the order tax id, type, name, so only the first missing datum is reported.
QString dato_faltante(const QString &nit, const QString &tipo, const QString &nombre) {
    if (nit.trimmed().isEmpty())
        return QStringLiteral("Falta ingresar el NIT o identificación del tercero.");
    if (tipo.trimmed().isEmpty())
        return QStringLiteral("Falta ingresar el tipo de documento.");
    if (normalizar_nombre(nombre).isEmpty())
        return QStringLiteral("Falta ingresar el nombre del tercero.");
    return {};
}

void agregar_roles(db::ClientDataSet &terceros, db::ClientDataSet &clientes,
                   db::ClientDataSet &proveedores, const QString &grupo) {
    const db::Value nit = terceros.field(QStringLiteral("TERC_NIT")).value();
    // A role row is added only when its flag is "S" and its dataset has no row yet, so a second
    // call adds nothing.
    if (terceros.field(QStringLiteral("TERC_CLIE")).asString() == QLatin1String("S") &&
        clientes.isEmpty()) {
        clientes.append();
        clientes.field(QStringLiteral("TERC_NIT")).setValue(nit);
        // The customer code is the party's tax id itself.
        clientes.field(QStringLiteral("CLIE_COD")).setValue(nit);
        clientes.field(QStringLiteral("CLIE_ESTADO")).setValue(db::Value("A"));
        clientes.post();
    }
    if (terceros.field(QStringLiteral("TERC_PROV")).asString() == QLatin1String("S") &&
        proveedores.isEmpty()) {
        proveedores.append();
        proveedores.field(QStringLiteral("TERC_NIT")).setValue(nit);
        db::Field &g = proveedores.field(QStringLiteral("GRPR_COD"));
        // A group of blanks only is cleared rather than stored.
        if (grupo.trimmed().isEmpty())
            g.clear();
        else
            g.setValue(db::Value(grupo.trimmed()));
        proveedores.field(QStringLiteral("PROV_SIMPLIFICADO")).setValue(db::Value("N"));
        proveedores.post();
    }
}

} // namespace terceros
