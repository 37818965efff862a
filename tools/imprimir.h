#pragma once

#include <QStringList>

// caja-admin imprimir: prints saved documents without their window, with the same reader, engine
// and renderers. `args` are the command's arguments after "imprimir". Returns the exit status:
// 0 printed, 1 a document, a format or the output failed (the reason on stderr), 2 bad usage.
int imprimir_documentos(QStringList args);
