// Inserts rows in one transaction, reports "ready" and waits to be killed: the test checks
// that a client dying mid-transaction leaves nothing behind.
#include "db/connection.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc != 5) {
        std::fputs("uso: fb_kill_helper BASE USUARIO CLAVE FILAS\n", stderr);
        return 2;
    }
    try {
        db::Connection cn;
        cn.attach(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]),
                  QString::fromUtf8(argv[3]));
        db::Transaction tr(cn);
        const int rows = QString::fromUtf8(argv[4]).toInt();
        for (int i = 1; i <= rows; ++i)
            tr.execute(
                QStringLiteral("insert into prueba_kill (id, monto) values (:id, :monto)"),
                {{QStringLiteral("id"), i}, {QStringLiteral("monto"), Currency::fromUnits(i)}});
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;)
            pause();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
