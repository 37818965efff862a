#include "dmbnc.h"

Tfdmbnc *fdmbnc = nullptr;

Tfdmbnc::Tfdmbnc(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fdmbnc"));
}
