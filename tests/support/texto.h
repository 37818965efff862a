#pragma once

#include "db/currency.h"

#include <QString>

// Short forms the tests use for their Spanish texts (UTF-8 literals) and exact amounts.
inline QString q(const char *s)
{
    return QString::fromUtf8(s);
}

inline Currency money(const char *text)
{
    return *Currency::parse(q(text));
}
