#include "dmcnt.h"

#include "dm.h"

Tfdmcnt *fdmcnt = nullptr;

Tfdmcnt::Tfdmcnt(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcnt"));
    fdm->ConfigurarProviders(this);
}
