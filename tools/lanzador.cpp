// lanzador: starts the treasury program for a user and company, handing it the password
// scrambled the way the program unscrambles it.

#include "clave.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>

namespace {

int usage() {
    std::fputs("Uso: lanzador USUARIO COMPANIA CLAVE [DIRECTORIO_DATOS]\n"
               "Programa iniciado: variable TALMERA_CAJA, o ../shell/caja junto a lanzador, o caja"
               " en el PATH.\n",
               stderr);
    return 2;
}

bool isExecutable(const QString &path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Empty when not found; an explicit TALMERA_CAJA is never second-guessed.
QString findCaja() {
    if (!qEnvironmentVariableIsEmpty("TALMERA_CAJA")) {
        const QString path = qEnvironmentVariable("TALMERA_CAJA");
        return isExecutable(path) ? path : QString();
    }
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../shell/caja"));
    if (isExecutable(beside))
        return QDir::cleanPath(beside);
    return QStandardPaths::findExecutable(QStringLiteral("caja"));
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4 || argc > 5)
        return usage();

    // The password is taken as the raw bytes the shell passed, before any text decoding, and
    // wiped from this process's arguments: they stay readable by every local user in the process
    // list for the whole session.
    const QByteArray password(argv[3]);
    std::memset(argv[3], 0, std::strlen(argv[3]));

    const QString caja = findCaja();
    if (caja.isEmpty()) {
        const QString where =
            !qEnvironmentVariableIsEmpty("TALMERA_CAJA")
                ? QStringLiteral(" (TALMERA_CAJA: %1)").arg(qEnvironmentVariable("TALMERA_CAJA"))
                : QString();
        std::fprintf(stderr, "No se encontró el programa de tesorería caja%s.\n",
                     qPrintable(where));
        return 1;
    }

    // The password goes to the program through its standard input, never among its arguments.
    QStringList arguments{QStringLiteral("ENTRADA"), QString::fromLocal8Bit(argv[1]),
                          QString::fromLocal8Bit(argv[2]), claveEnEntrada};
    if (argc == 5)
        arguments << QString::fromLocal8Bit(argv[4]);

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(caja, arguments);
    if (!process.waitForStarted(-1)) {
        std::fprintf(stderr, "No se pudo iniciar %s: %s\n", qPrintable(caja),
                     qPrintable(process.errorString()));
        return 1;
    }
    process.write(clave_a_argumento(cifrar_clave(password)).toLatin1() + '\n');
    process.waitForBytesWritten(-1);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "El programa %s terminó de forma anormal.\n", qPrintable(caja));
        return 1;
    }
    return process.exitCode();
}
