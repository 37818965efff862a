#include "dmcar.h"

#include "dm.h"

Tfdmcar *fdmcar = nullptr;

Tfdmcar::Tfdmcar(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcar"));
    fdm->ConfigurarProviders(this);
}
