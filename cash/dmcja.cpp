#include "dmcja.h"

Tfdmcja *fdmcja = nullptr;

Tfdmcja::Tfdmcja(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcja"));
}
