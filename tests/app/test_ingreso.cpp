/*
 * Drives the main window's sign-in with launcher-style argument lists and checks what each outcome
 * leaves behind: refused, failed after asking whether to try again, or signed in with the user,
 * branch and settings loaded. Each test builds a fresh window through ingresar, and the scripted
 * dialogs record every message, so tests compare exact texts and counts. On a server target some
 * tests first create a server login through an admin connection, and tests that rely on a local
 * folder or an embedded engine are skipped there. escribir places files such as the connection
 * file in the data directory before sign-in reads them.
 */
#include "clave.h"
#include "db/connection.h"
#include "db/roles.h"
#include "dm.h"
#include "shell/principal.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString rechazo = q(
    "Acceso no permitido. Ingrese al módulo principal o especifique un nombre de usuario válido.");

// Turns a plain password into the form passed as the fourth argument, through cifrar_clave and
// then clave_a_argumento.
QString cifrada(const char *clave) {
    return clave_a_argumento(cifrar_clave(QByteArray(clave)));
}

class IngresoTest : public ModulosTest {
protected:
    // The data directory as the engine sees it (on a server: "host/port:" before the path).
    QString datos() const { return TestTarget::connectionString(dataDir()); }

    // Assigning a new window destroys the previous one, so each call signs in from a fresh window.
    Tfprincipal::Ingreso ingresar(const QStringList &argumentos) {
        ventana = std::make_unique<Tfprincipal>(argumentos);
        return ventana->ingresar();
    }

    // A failed open ends only this helper through the fatal assertion, not the calling test; the
    // file closes when f goes out of scope.
    void escribir(const QString &archivo, const QByteArray &contenido) {
        QFile f(dataDir() + QLatin1Char('/') + archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }

    std::unique_ptr<Tfprincipal> ventana;
};

TEST_F(IngresoTest, StartedWithoutTheLauncherIsRefused) {
    // Each case breaks the expected arguments in one way: none at all, a lowercase first word, an
    // empty password and a malformed password argument.
    const QStringList casos[] = {
        {},
        {q("entrada"), q("ADMIN"), q("empresa1"), cifrada("admin")},
        {q("ENTRADA"), q("ADMIN"), q("empresa1"), q("")},
        {q("ENTRADA"), q("ADMIN"), q("empresa1"), q("zz-no-hex")},
    };
    for (const QStringList &argumentos : casos) {
        dialogos->calls.clear();
        EXPECT_EQ(ingresar(argumentos), Tfprincipal::Ingreso::Rechazado)
            << argumentos.join(' ').toStdString();
        EXPECT_EQ(dialogos->texts(), QStringList{rechazo});
        // A refused start leaves the company connection unattached.
        EXPECT_FALSE(fdm->Talmera.isAttached());
    }
}

TEST_F(IngresoTest, CashierSignsInWithBranchAndSettings) {
    if (TestTarget::serverMode()) {
        db::Connection admin;
        attachCompany(admin);
        DatabaseTest::serverUser(admin, q("CAJERO"), q("cajero"));
    }
    // The connection file would lead elsewhere: with a fifth argument it is never read.
    escribir(q("conexion.cfg"), "/no/existe\r\n");
    // The fifth argument gives the data location directly.
    ASSERT_EQ(ingresar({q("ENTRADA"), q("CAJERO"), q("empresa1"), cifrada("cajero"), datos()}),
              Tfprincipal::Ingreso::Ingresado)
        << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(ventana->EUsuario->text(), q("CAJERO"));
    EXPECT_EQ(ventana->ECompania->text(), q("DISTRIBUCIONES LA CEIBA S.A.S."));
    EXPECT_EQ(ventana->EAgencia->text(), q("3-CENTRO"));
    EXPECT_FALSE(ventana->EAgencia->isHidden());
    EXPECT_EQ(fdm->usuario, q("CAJERO"));
    // Branch 3 matches the "3-CENTRO" text shown in EAgencia.
    EXPECT_EQ(fdm->sucursal, 3);
    EXPECT_FALSE(fdm->administrador);
    EXPECT_EQ(fdm->nombre_usuario, q("María Fernanda Gómez Peña"));
    EXPECT_EQ(fdm->duracion_busqueda, 2000);
    // After sign-in only the company connection stays attached; the general one is not left open.
    EXPECT_FALSE(fdm->ConGeneral.isAttached());
    EXPECT_TRUE(fdm->Talmera.isAttached());
    // Sign-in runs once.
    EXPECT_EQ(ventana->ingresar(), Tfprincipal::Ingreso::Ingresado);
}

TEST_F(IngresoTest, ConnectionFileGivesTheDataDirectory) {
    if (TestTarget::serverMode())
        GTEST_SKIP() << "the connection file names a local folder here";
    // Written with a Unix line ending: the whole path survives.
    escribir(q("conexion.cfg"), dataDir().toUtf8() + "\n");
    // With only four arguments, the data location is read from the connection file written just
    // above.
    EXPECT_EQ(ingresar({q("ENTRADA"), q("ADMIN"), q("empresa1"), cifrada("admin")}),
              Tfprincipal::Ingreso::Ingresado)
        << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_TRUE(fdm->administrador);
    // For the administrator EAgencia stays hidden, unlike the cashier's branch field.
    EXPECT_TRUE(ventana->EAgencia->isHidden());
}

TEST_F(IngresoTest, UserMissingFromTheCompanyIsRefused) {
    db::Connection general;
    attachGeneral(general);
    // PEDRO gets a row only in the general database's usuario table, so the company lookup fails
    // with "Nombre de usuario incorrecto" followed by the general refusal.
    general.execute(q(
        "insert into usuario (usua_cod, usua_nombre, usua_admin) values ('PEDRO', 'Pedro', 'N')"));
    db::Connection company;
    attachCompany(company);
    // Granted his role in both databases, as a new user is, but not set up in the company.
    for (db::Connection *cn : {&general, &company})
        db::grantUserRole(*cn, q("PEDRO"), false);
    general.detach();
    if (TestTarget::serverMode()) {
        db::Connection admin;
        attachCompany(admin);
        DatabaseTest::serverUser(admin, q("PEDRO"), q("pedro"));
    }
    EXPECT_EQ(ingresar({q("ENTRADA"), q("PEDRO"), q("empresa1"), cifrada("pedro"), datos()}),
              Tfprincipal::Ingreso::Rechazado);
    EXPECT_EQ(dialogos->texts(), (QStringList{q("Nombre de usuario incorrecto"), rechazo}));
}

TEST_F(IngresoTest, ConnectionErrorsAskBeforeTryingAgain) {
    // A missing database, and on the server a wrong password: one Spanish message each, then
    // the choice to try again (No closes the window; nothing loops).
    QStringList argumentos{q("ENTRADA"), q("ADMIN"), q("empresa1"), cifrada("admin"),
                           datos() + q("/otra")};
    // The expected path shows how the location is extended: a fifth argument ending in "/otra"
    // leads to ".../otra/datos/empresa1/talmera.fdb".
    QString esperado = q("No se encontró el archivo o la ruta ") + dataDir() +
                       q("/otra/datos/empresa1/talmera.fdb");
    if (TestTarget::serverMode()) {
        db::Connection admin;
        attachCompany(admin);
        DatabaseTest::serverUser(admin, q("ADMIN"), q("admin"));
        // On a server the location is valid, so a wrong password is what fails instead.
        argumentos =
            QStringList{q("ENTRADA"), q("ADMIN"), q("empresa1"), cifrada("equivocada"), datos()};
        esperado = q("El nombre de Usuario o la clave son incorrectas.");
    }
    // The single false answer declines the retry question, so ingresar returns Fallido after
    // exactly two dialogs.
    dialogos->confirmAnswers = {false};
    EXPECT_EQ(ingresar(argumentos), Tfprincipal::Ingreso::Fallido);
    ASSERT_EQ(dialogos->calls.size(), 2u) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(dialogos->calls[0].text, esperado);
    EXPECT_EQ(dialogos->calls[1].kind, ScriptedDialogs::Kind::Confirm);
    // The error was logged with the raw text, never with the password.
    QFile log(dataDir() + q("/ERRORES.TXT"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray contenido = log.readAll();
    // One connection error gives one log line.
    EXPECT_EQ(contenido.count('\n'), 1);
    EXPECT_FALSE(contenido.contains("equivocada"));
}

TEST_F(IngresoTest, CompanyOpenInAnotherProgramIsReportedAsInUse) {
    if (TestTarget::serverMode())
        GTEST_SKIP() << "through a server every program shares the file";
    // Another process holds the company open with its own embedded engine.
    QProcess otro;
    // The test waits for the helper's first output before signing in, so the company database is
    // already held open by then.
    otro.start(q(KILL_HELPER),
               {companyDatabase(), TestTarget::adminUser(), TestTarget::adminPassword(), q("0")});
    ASSERT_TRUE(otro.waitForStarted());
    ASSERT_TRUE(otro.waitForReadyRead(60000)) << otro.readAllStandardError().toStdString();
    dialogos->confirmAnswers = {false};
    EXPECT_EQ(ingresar({q("ENTRADA"), q("ADMIN"), q("empresa1"), cifrada("admin"), datos()}),
              Tfprincipal::Ingreso::Fallido);
    // The helper is killed only after the attempt, so the database stays held for the whole
    // sign-in.
    otro.kill();
    otro.waitForFinished();
    ASSERT_EQ(dialogos->calls.size(), 2u) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(dialogos->calls[0].text, q("La base de datos ") + companyDatabase() +
                                           q(" está en uso por otro programa. Ciérrelo e intente "
                                             "de nuevo."));
}

} // namespace
