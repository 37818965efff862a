// Creates a demo company and kills itself after the given step of the create, as a crash or a
// kill -9 would stop it: the test then checks that a second create succeeds.
#include "companysetup.h"

#include "db/dberror.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4 || argc > 5) {
        std::fputs("uso: create_helper DATADIR COMPANIA PASO [SERVIDOR]\n", stderr);
        return 2;
    }
    CompanySetup setup;
    setup.dataDir = QString::fromUtf8(argv[1]);
    setup.company = QString::fromUtf8(argv[2]);
    setup.server = argc == 5 ? QString::fromUtf8(argv[4]) : QString();
    setup.user = QStringLiteral("SYSDBA");
    setup.password = qEnvironmentVariable("ISC_PASSWORD");
    setup.demo = true;
    const int stop = QString::fromUtf8(argv[3]).toInt();
    int steps = 0;
    setup.afterStep = [&] {
        if (++steps == stop)
            std::raise(SIGKILL);
    };
    try {
        setup.create();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
