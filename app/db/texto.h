#pragma once

#include <QString>

// The short form for the program's Spanish texts written as UTF-8 literals (accents, eñes).
inline QString q(const char *texto) {
    return QString::fromUtf8(texto);
}
