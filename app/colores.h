#pragma once

#include <QColor>
#include <QString>

// A colour as the configuration writes it: a colour name of the suite ("clSkyBlue", "clBtnFace",
// ...), a Qt colour name ("#a6caf0", "lightblue"), or a number in the suite's 0x00BBGGRR form
// (decimal or "$00F0CAA6"). Invalid colour when the text means nothing.
QColor color_desde_texto(const QString &texto);
