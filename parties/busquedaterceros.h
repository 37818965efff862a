#pragma once

#include <QString>

namespace db {
class ClientDataSet;
}

enum class CampoBusqueda { Nit, Nombre, Contacto };

// Points the list at the third parties whose field starts at the text (from it on, in the field's
// order) or, anywhere, contains it; every party for an empty text. The text typed is always a
// parameter and matches literally: "%" and "_" are not wildcards. The caller opens the list.
void buscar_terceros(db::ClientDataSet &lista, CampoBusqueda campo, const QString &texto,
                     bool cualquier_posicion);
