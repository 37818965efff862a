#include "dmter.h"

Tfdmter *fdmter = nullptr;

Tfdmter::Tfdmter(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fdmter"));
}
