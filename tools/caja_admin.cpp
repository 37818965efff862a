// caja-admin: creates and upgrades the databases of a company, and prints its documents.

#include "companysetup.h"
#include "imprimir.h"

#include "db/dberror.h"
#include "db/errortext.h"
#include "instalacion.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Prints the usage text and returns 2, the exit code for every malformed command line.
int usage() {
    std::fputs(
        "Uso:\n"
        "  caja-admin create DATADIR COMPANIA [--demo [--sin-movimientos]]"
        " [--server HOST[/PUERTO]]\n"
        "  caja-admin upgrade DATADIR COMPANIA [--server HOST[/PUERTO]]\n"
        "  caja-admin grant DATADIR COMPANIA USUARIO [--admin] [--server HOST[/PUERTO]]\n"
        "  caja-admin imprimir DATADIR COMPANIA TIPO PREFIJO NUMERO ... (caja-admin imprimir)\n"
        "Credenciales del administrador de la base de datos: variables ISC_USER\n"
        "(SYSDBA si falta) e ISC_PASSWORD.\n",
        stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    // "imprimir" is handled before any application object exists. It needs a QApplication to draw
    // with fonts, while the other commands need only a QCoreApplication. Everything after the
    // command word goes to imprimir_documentos.
    if (argc > 1 && qstrcmp(argv[1], "imprimir") == 0) {
        // Pages are drawn with the fonts of the formats; no window is shown.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return imprimir_documentos(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    // Drops the program name. The command, DATADIR and COMPANIA are all required.
    QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return usage();

    CompanySetup setup;
    const QString command = args.takeFirst();
    setup.dataDir = args.takeFirst();
    setup.company = args.takeFirst();
    QString grantee;
    bool admin = false;
    // For grant, USUARIO is a fourth positional argument that comes before any option.
    if (command == QLatin1String("grant")) {
        if (args.isEmpty())
            return usage();
        grantee = args.takeFirst();
    }
    bool sinMovimientos = false;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        // Each option is accepted only for its own command. --server must be followed by a value.
        // Anything else ends with the usage text and exit code 2.
        if (option == QLatin1String("--demo") && command == QLatin1String("create"))
            setup.demo = true;
        else if (option == QLatin1String("--sin-movimientos") && command == QLatin1String("create"))
            sinMovimientos = true;
        else if (option == QLatin1String("--admin") && command == QLatin1String("grant"))
            admin = true;
        else if (option == QLatin1String("--server") && !args.isEmpty())
            setup.server = args.takeFirst();
        else
            return usage();
    }
    // The demo company comes with its saved documents unless asked to leave them out.
    setup.demoDocuments = setup.demo && !sinMovimientos;
    // Unknown commands are rejected here, after the options have been read.
    if (command != QLatin1String("create") && command != QLatin1String("upgrade") &&
        command != QLatin1String("grant"))
        return usage();
    // Only a local data folder is made absolute; a server path is given as the server sees it.
    if (setup.server.isEmpty())
        setup.dataDir = QFileInfo(setup.dataDir).absoluteFilePath();
    setup.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    setup.password = qEnvironmentVariable("ISC_PASSWORD");

    try {
        // Each report line goes to stdout, and the run exits with 0.
        const QStringList report = command == QLatin1String("create") ? setup.create()
                                   : command == QLatin1String("upgrade")
                                       ? setup.upgrade()
                                       : setup.grant(grantee, admin);
        for (const QString &line : report)
            std::printf("%s\n", qPrintable(line));
    } catch (const db::DbError &error) {
        // The engine's own text goes to the error log; the console gets the cause in Spanish.
        ErrorLog(leer_directorio_instalacion()).append(setup.user, error.message());
        // Without a Spanish cause, errors that carry an engine code get a Spanish prefix. Errors
        // without a code, such as those raised by CompanySetup itself, are shown as they are. Any
        // DbError exits with 1.
        QString message = db::environmentMessage(error);
        if (!message.isEmpty() && error.hasCode(db::gds::login))
            message += QStringLiteral(" Revise las variables ISC_USER e ISC_PASSWORD.");
        if (message.isEmpty())
            message = error.gdscode()
                          ? QStringLiteral("Se presento el siguiente error: ") + error.message()
                          : error.message();
        std::fprintf(stderr, "caja-admin: %s\n", message.toUtf8().constData());
        return 1;
    }
    return 0;
}
