/*
 * Keeps the provider in a function-local static; byDefault returns null until one is set.
 */
#include "dialogs.h"

namespace {

std::function<Dialogs *()> &provider() {
    static std::function<Dialogs *()> p;
    return p;
}

} // namespace

void Dialogs::setDefault(std::function<Dialogs *()> p) {
    provider() = std::move(p);
}

Dialogs *Dialogs::byDefault() {
    return provider() ? provider()() : nullptr;
}
