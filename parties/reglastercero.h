#pragma once

#include <QString>

namespace db {
class ClientDataSet;
}

// Rules of the third-party forms, callable without widgets.
namespace terceros {

// Identification type of legal persons: they carry a company name instead of name parts.
inline const QString tipo_juridica = QStringLiteral("J");

// Trims a name and collapses its inner runs of blanks to one space.
QString normalizar_nombre(const QString &nombre);
// The name of a natural person: surnames first, then names, empty parts left out.
QString componer_nombre(const QString &apellido1, const QString &apellido2, const QString &nombre1,
                        const QString &nombre2);
// The message refusing a party without tax id, identification type or name; empty when
// nothing is missing.
QString dato_faltante(const QString &nit, const QString &tipo, const QString &nombre);

// Adds to the role datasets the customer and supplier rows the current party of `terceros`
// needs and does not have yet, so that they are written with it. An empty supplier group is
// stored as no group.
void agregar_roles(db::ClientDataSet &terceros, db::ClientDataSet &clientes,
                   db::ClientDataSet &proveedores, const QString &grupo);

} // namespace terceros
