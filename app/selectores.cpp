/*
 * Keeps the process-wide table of named pickers. registrar adds or removes a picker, elegir runs
 * one, and elegir_codigo takes a single field of the chosen row.
 */
#include "selectores.h"

namespace selectores {

namespace {

QHash<QString, Selector> &registro() {
    // A function-local static is built on first use, so a registration made from any initialiser
    // finds it ready.
    static QHash<QString, Selector> selectores;
    return selectores;
}

} // namespace

void registrar(const QString &nombre, Selector selector) {
    // An empty selector removes the name, so disponible then reports false for it.
    if (selector)
        registro().insert(nombre, std::move(selector));
    else
        registro().remove(nombre);
}

bool disponible(const QString &nombre) {
    return registro().contains(nombre);
}

std::optional<Fila> elegir(const QString &nombre, const QString &busqueda) {
    // A copy: the picker may register again while it runs.
    const Selector selector = registro().value(nombre);
    if (!selector)
        return std::nullopt;
    return selector(busqueda);
}

std::optional<QString> elegir_codigo(const QString &nombre, const QString &campo,
                                     const QString &busqueda) {
    const std::optional<Fila> fila = elegir(nombre, busqueda);
    if (!fila)
        return std::nullopt;
    return fila->value(campo).toString();
}

} // namespace selectores
