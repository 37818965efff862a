#include "dmcxp.h"

Tfdmcxp *fdmcxp = nullptr;

Tfdmcxp::Tfdmcxp(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fdmcxp"));
}
