#pragma once

#include "db/currency.h"
#include "db/texto.h"

#include <QString>

// The short form the tests use for exact amounts (q() for their Spanish texts comes with it).
inline Currency money(const char *text) {
    return *Currency::parse(q(text));
}
