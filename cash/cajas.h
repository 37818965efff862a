#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The cash registers the signed-in user works with (those of the user's branch, when the user
// has one), as code and name pairs in code order.
QList<QPair<QString, QString>> cajas_del_usuario();
