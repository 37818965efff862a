#pragma once

#include "db/value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>

// A row chosen in a picker: its fields by name.
using Fila = QHash<QString, db::Value>;

// Opens a picker modally over the active window, its list starting from `busqueda`; the row
// chosen, nothing when it was closed without a choice.
using Selector = std::function<std::optional<Fila>(const QString &busqueda)>;

// The pickers one area offers the others, by name, as windows are offered through Entradas: an
// area asks for "the third-party picker" here instead of linking the area that owns it. The
// owning area registers its picker when the program starts.
namespace selectores {

// Names of the pickers and what their rows hold.
inline const QString tercero = QStringLiteral("tercero");           // TERC_NIT, TERC_NOM
inline const QString cuenta = QStringLiteral("cuenta");             // CUEN_COD
inline const QString plantilla = QStringLiteral("plantilla");       // PLAN_ID
inline const QString concepto = QStringLiteral("concepto");         // CONC_COD
inline const QString clase_egreso = QStringLiteral("clase_egreso"); // CLEG_ID
inline const QString caja = QStringLiteral("caja");                 // CAJA_ID
inline const QString cobrador = QStringLiteral("cobrador");         // COBR_COD
// PROVISIONAL: prefix and number of a provisional receipt a cash receipt may settle.
inline const QString recibo_provisional = QStringLiteral("recibo_provisional");

// Registers (or, with an empty selector, removes) the picker of a name.
void registrar(const QString &nombre, Selector selector);
bool disponible(const QString &nombre);
// Runs the picker of the name; nothing when it is not registered or nothing was chosen.
std::optional<Fila> elegir(const QString &nombre, const QString &busqueda = {});
// A picker of one code, `elegir(busqueda)` or `elegir()`, as a row holding it in `campo`.
template <typename F> Selector de_codigo(const QString &campo, F elegir) {
    return [campo, elegir](const QString &busqueda) -> std::optional<Fila> {
        const auto codigo = [&] {
            if constexpr (std::is_invocable_v<F, const QString &>)
                return elegir(busqueda);
            else
                return elegir();
        }();
        if (!codigo)
            return std::nullopt;
        return Fila{{campo, db::Value(*codigo)}};
    };
}

// The field `campo` of the row chosen, as text.
std::optional<QString> elegir_codigo(const QString &nombre, const QString &campo,
                                     const QString &busqueda = {});

} // namespace selectores
