#pragma once

#include <QString>

#include <array>

namespace db {
class ClientDataSet;
}

// One part of a cash document in its interface: the caption, the column of its source code, the
// column of its fixed account (used when the source is "K") and the sources it admits.
struct ParteInterfaz {
    const char *titulo;
    const char *fuente;
    const char *cuenta;
    const char *fuentes;
};
extern const std::array<ParteInterfaz, 6> partes_interfaz;

// The rules of the cash interfaces that do not need a window.
namespace interfaz_caja {

// A new interface: id 0 (the save gives it one), receipts, sources F/T/T/T/T/N, no review,
// fixed accounts empty, voucher type `comprobante`.
void valores_nuevos(db::ClientDataSet &interfaz, const QString &comprobante);
// A source other than "K" empties the part's fixed account.
void fuente_cambia(db::ClientDataSet &interfaz, const ParteInterfaz &parte);
// The highest line number of the interface's additional accounts (0 when none).
int ultimo_item(int id);

enum class Copia { Hecha, PrefijoOcupado };
// Copies interface `origen` with its additional accounts to `prefijo` of the same document type,
// for `usuario`, in one transaction; refused when that prefix already has an interface.
Copia copiar(int origen, const QString &prefijo, const QString &usuario);
// Deletes the interface; its additional accounts go with it.
void borrar(int id);

} // namespace interfaz_caja
