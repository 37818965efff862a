// Start-up failures through the real launcher and the program's own main, with real message
// boxes (contestador.cpp answers them as a user who gives up): each cause gives one Spanish
// message naming it, then the offer to try again, and a non-zero exit status.
#include "clave.h"
#include "support/disco.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The second box of every failed start-up in these tests. contestador answers it with No, and each
// case then expects exit status 1 rather than a new attempt.
const QString reintentar = q("No fue posible ingresar al módulo. ¿Desea intentarlo de nuevo?");

// What ejecutar and administrar collect from a finished child program. The defaults are what a
// caller gets when the child did not finish within the two minutes.
struct Salida {
    // The child's exit code when it ended normally; -1 for a crash, a signal or a time-out, so it
    // never matches the 1 the tests expect.
    int estado = -1;
    QStringList mensajes; // the texts of the boxes, in order
    // The child's standard error. It is printed when a comparison fails, and ejecutar sets it to
    // "no terminó" when it had to kill the child.
    QString errores;
};

// Builds on the database fixture's data folder. Each test also gets a system-wide settings file
// pointing the program at that folder and, on a server, an ADMIN user. ejecutar and lanzar start
// the program with an environment built around that folder, and administrar does the same for
// caja-admin.
class ArranqueTest : public DatabaseTest {
protected:
    // The settings file and the server user must exist before any test starts a process that reads
    // them.
    void SetUp() override {
        DatabaseTest::SetUp();
        // A fatal failure in the base SetUp can leave no usable data folder, so nothing more is
        // written.
        if (HasFatalFailure())
            return;
        // The installation directory recorded in the system-wide settings is the test's folder.
        QDir().mkpath(dataDir() + q("/xdg/VTQ"));
        // configuracion() is this same file. Each case of the first test rewrites it, since one
        // case removes it.
        escribir(configuracion(), "[General]\nDirectorio=" + dataDir().toUtf8() + "\n");
        // A server checks passwords, so ADMIN must exist there with the password admin that the
        // cases pass to the launcher. admin is attached to the company and then used to set that
        // user up.
        if (TestTarget::serverMode()) {
            db::Connection admin;
            attachCompany(admin);
            DatabaseTest::serverUser(admin, q("ADMIN"), q("admin"));
        }
    }

    // The launcher's optional fourth argument. Cases that leave it out make the program look for
    // conexion.cfg in the data folder instead.
    QString datos() const { return TestTarget::connectionString(dataDir()); }
    // Lies under the folder that ejecutar and administrar pass as XDG_CONFIG_DIRS, so the programs
    // find it as their system-wide settings.
    QString configuracion() const { return dataDir() + q("/xdg/VTQ/Talmera.conf"); }
    // ASSERT_TRUE in this void helper returns only from the helper. The calling test goes on with
    // a fatal failure recorded.
    static void escribir(const QString &archivo, const QByteArray &contenido) {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << archivo.toStdString();
        f.write(contenido);
    }

    // Each non-empty line of standard output is the text of one message box, because contestador
    // prints each box it answers.
    Salida ejecutar(const QString &programa, const QStringList &argumentos) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(q("TALMERA_CAJA"), q(CAJA));
        // Without a display the boxes still open offscreen, and contestador still finds them as
        // the active modal widget.
        env.insert(q("QT_QPA_PLATFORM"), q("offscreen"));
        // Points the system-wide settings search at the test's folder, so configuracion() is the
        // file the program reads.
        env.insert(q("XDG_CONFIG_DIRS"), dataDir() + q("/xdg"));
        // Where the log goes when the installation directory is unknown.
        env.insert(q("XDG_DATA_HOME"), dataDir() + q("/datos-usuario"));
        p.setProcessEnvironment(env);
        p.start(programa, argumentos);
        Salida salida;
        // A child still running after two minutes is killed and reaped before returning. estado
        // stays -1 and mensajes stays empty.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            salida.errores = q("no terminó");
            return salida;
        }
        // A crash is told apart from a clean exit with a code.
        salida.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // SkipEmptyParts drops the empty piece after the final newline, so "A\nB\n" gives {A, B}.
        salida.mensajes =
            QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        salida.errores = QString::fromUtf8(p.readAllStandardError());
        return salida;
    }
    Salida lanzar(const QStringList &argumentos) { return ejecutar(q(LANZADOR), argumentos); }

    // caja-admin with the database administrator's password given (the real one by default).
    Salida administrar(QStringList argumentos, const QString &clave = {}, bool servidor = true) {
        // A case with servidor false names its own --server, as the unreachable-server case does
        // with a closed port.
        if (servidor && TestTarget::serverMode())
            argumentos << q("--server") << TestTarget::server();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(q("XDG_CONFIG_DIRS"), dataDir() + q("/xdg"));
        env.insert(q("ISC_USER"), TestTarget::adminUser());
        // Only a null clave, the default {}, selects the real password. Passing q("mala") replaces
        // it.
        env.insert(q("ISC_PASSWORD"), clave.isNull() ? TestTarget::adminPassword() : clave);
        p.setProcessEnvironment(env);
        p.start(q(CAJA_ADMIN), argumentos);
        Salida salida;
        // On a time-out the default Salida comes back, with estado -1 and no texts.
        if (!p.waitForFinished(120000))
            return salida;
        salida.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        // Trimmed so that the message without its final newline compares equal.
        salida.errores = QString::fromUtf8(p.readAllStandardError()).trimmed();
        salida.mensajes =
            QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        return salida;
    }
};

// A port of this machine nobody listens on.
int puertoCerrado() {
    // Port 0, left so by the zeroed address, makes the system pick a free loopback port.
    // getsockname reads it back, and after close nothing listens on it.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion = {};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof direccion;
    bind(s, reinterpret_cast<sockaddr *>(&direccion), sizeof direccion);
    getsockname(s, reinterpret_cast<sockaddr *>(&direccion), &largo);
    close(s);
    return ntohs(direccion.sin_port);
}

// Each case starts from the intact company file, the settings file and no conexion.cfg, then
// applies its own change. It runs the launcher and expects exactly two boxes and exit status 1.
TEST_F(ArranqueTest, EachFailureSaysItsCauseAndEndsWithAnErrorStatus) {
    const QString empresa = dataDir() + q("/datos/empresa1/talmera.fdb");
    const QString danada = q("El archivo ") + empresa +
                           q(" está dañado o no es una base de datos. Restáurelo desde la última "
                             "copia de seguridad.");
    // cortar(n) returns a preparation that truncates the company file to n bytes. cortar(0)
    // empties it and cortar(20000) leaves only its start.
    const auto cortar = [empresa](qint64 bytes) {
        return [empresa, bytes] { ASSERT_TRUE(QFile::resize(empresa, bytes)); };
    };
    struct Caso {
        const char *causa;
        std::function<void()> preparar;
        // User, company, password and, where given, the connection string.
        QStringList argumentos; // of the launcher
        QString mensaje;
    };
    // Cases whose file is damaged in different ways share one sentence, danada.
    std::vector<Caso> casos = {
        {"compañía desconocida",
         {},
         {q("ADMIN"), q("otra"), q("admin"), datos()},
         q("No se encontró el archivo o la ruta ") + dataDir() + q("/datos/otra/talmera.fdb")},
        {"base borrada",
         [empresa] { ASSERT_TRUE(QFile::remove(empresa)); },
         {q("ADMIN"), q("empresa1"), q("admin"), datos()},
         q("No se encontró el archivo o la ruta ") + empresa},
        {"base vacía", cortar(0), {q("ADMIN"), q("empresa1"), q("admin"), datos()}, danada},
        {"base cortada", cortar(20000), {q("ADMIN"), q("empresa1"), q("admin"), datos()}, danada},
        {"no es una base",
         [empresa] { escribir(empresa, QByteArray(100000, 'x')); },
         {q("ADMIN"), q("empresa1"), q("admin"), datos()},
         danada},
        {"archivo de conexión vacío",
         [this] { escribir(dataDir() + q("/conexion.cfg"), "\r\n"); },
         {q("ADMIN"), q("empresa1"), q("admin")},
         q("El archivo de conexión ") + dataDir() +
             q("/conexion.cfg está vacío. Escriba en su primera línea la carpeta de los datos.")},
        {"sin archivo de conexión",
         {},
         {q("ADMIN"), q("empresa1"), q("admin")},
         q("No se encontró el archivo de conexión con la base de datos.")},
        {"sin Directorio",
         [this] { QFile::remove(configuracion()); },
         {q("ADMIN"), q("empresa1"), q("admin")},
         q("No se encontró el valor Directorio en el archivo de configuración ") + configuracion() +
             q(". Escriba en él la carpeta de instalación del programa (Directorio=...).")},
    };
    // A server checks the password, so a wrong password and an unknown user give the same sign-in
    // sentence.
    if (TestTarget::serverMode()) {
        // Defined only for a server, since without one passwords are not checked.
        casos.push_back({"clave equivocada",
                         {},
                         {q("ADMIN"), q("empresa1"), q("mala"), datos()},
                         q("El nombre de Usuario o la clave son incorrectas.")});
        casos.push_back({"usuario desconocido",
                         {},
                         {q("NADIE"), q("empresa1"), q("x"), datos()},
                         q("El nombre de Usuario o la clave son incorrectas.")});
    } else {
        // Passwords are not checked here, but a user without a role reads nothing.
        casos.push_back({"usuario desconocido",
                         {},
                         {q("NADIE"), q("empresa1"), q("x"), datos()},
                         q("Su usuario no tiene permiso para esta operación en la base de datos. "
                           "Pida al administrador que revise sus derechos.")});
    }
    // Read once before any case alters the file.
    const QByteArray copia = [&] {
        QFile f(empresa);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // An empty copy would make every restore below produce an empty file, and every case would
    // turn into "base vacía".
    ASSERT_FALSE(copia.isEmpty());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.causa);
        // Earlier cases delete, truncate or overwrite the company file, remove the settings file
        // or write conexion.cfg, so all three are reset before each case.
        escribir(empresa, copia);
        escribir(configuracion(), "[General]\nDirectorio=" + dataDir().toUtf8() + "\n");
        QFile::remove(dataDir() + q("/conexion.cfg"));
        // Cases with no preparation run against the restored state as it is.
        if (c.preparar)
            c.preparar();
        const Salida salida = lanzar(c.argumentos);
        // The whole list is compared, so an extra box, a missing retry offer or a different order
        // fails the case.
        EXPECT_EQ(salida.mensajes, (QStringList{c.mensaje, reintentar}))
            << salida.errores.toStdString();
        EXPECT_EQ(salida.estado, 1);
    }

    // Not started by the launcher: refused, and an error status too.
    const Salida sola = ejecutar(q(CAJA), {});
    // A single box without the retry offer.
    EXPECT_EQ(sola.mensajes, QStringList{q("Acceso no permitido. Ingrese al módulo principal o "
                                           "especifique un nombre de usuario válido.")});
    EXPECT_EQ(sola.estado, 1);
}

// Each case runs caja-admin and expects one line on standard error, naming the cause, and exit
// status 1.
TEST_F(ArranqueTest, AdminToolSaysWhyItFailedAndEndsWithAnErrorStatus) {
    // Taken from puertoCerrado, so the case that names it reaches a port where nothing listens.
    const QString puerto = QString::number(puertoCerrado());
    // Shared by three spellings of a blank name, "   ", " " and "", so a name of spaces only
    // counts as missing.
    const QString blanco = q("caja-admin: Falta el nombre de la compañía: escriba el nombre de su "
                             "carpeta de datos.");
    struct Caso {
        const char *causa;
        QStringList argumentos;
        QString mensaje;
        QString clave = {};
        // Only the unreachable-server case sets this to false, because it passes its own --server.
        bool servidor = true; // the test's server, in server mode
    };
    std::vector<Caso> casos = {
        {"compañía desconocida",
         {q("upgrade"), dataDir(), q("nada")},
         q("caja-admin: No existe la compañía nada: no se encontró ") + dataDir() +
             q("/datos/nada/talmera.fdb. Revise el nombre o créela con caja-admin create.")},
        {"compañía en blanco al crear", {q("create"), dataDir(), q("   ")}, blanco},
        {"compañía en blanco al actualizar", {q("upgrade"), dataDir(), q(" ")}, blanco},
        {"compañía en blanco al dar un rol", {q("grant"), dataDir(), q(""), q("CAJERO")}, blanco},
        {"usuario desconocido",
         {q("grant"), dataDir(), q("empresa1"), q("NADIE")},
         q("caja-admin: El usuario NADIE no existe en la tabla USUARIO de la base de datos "
           "general: agréguelo antes de darle su rol.")},
        {"servidor inalcanzable",
         {q("upgrade"), dataDir(), q("empresa1"), q("--server"), q("127.0.0.1/") + puerto},
         q("caja-admin: No se encontró el servidor Interbase/Firebird. Verifique Servidor en "
           "panel de control y puerto TCP ") +
             puerto + q("."),
         {},
         false},
    };
    // Only a server rejects a wrong ISC_PASSWORD.
    if (TestTarget::serverMode())
        casos.push_back({"clave equivocada",
                         {q("upgrade"), dataDir(), q("empresa1")},
                         q("caja-admin: El nombre de Usuario o la clave son incorrectas. Revise "
                           "las variables ISC_USER e ISC_PASSWORD."),
                         q("mala")});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.causa);
        const Salida salida = administrar(c.argumentos, c.clave, c.servidor);
        // Compared as std::string so that a mismatch prints both texts.
        EXPECT_EQ(salida.errores.toStdString(), c.mensaje.toStdString());
        EXPECT_EQ(salida.estado, 1);
    }
    // The engine's text of the failures that came from it is in the log.
    QFile log(dataDir() + q("/ERRORES.TXT"));
    // ERRORES.TXT lies in the installation folder given as the tool's first argument.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // This network text comes from the unreachable-server case, whose standard error held only the
    // Spanish sentence.
    EXPECT_TRUE(log.readAll().contains("Unable to complete network request"));

    // A user who is set up gets his role.
    const Salida concedido = administrar({q("grant"), dataDir(), q("empresa1"), q("CAJERO")});
    // The same grant that failed for NADIE succeeds for CAJERO.
    EXPECT_EQ(concedido.estado, 0) << concedido.errores.toStdString();
}

// Skipped where no memory disk can be mounted.
TEST_F(ArranqueTest, ReadOnlyDataFolderIsNamedAsSuch) {
    const QString carpeta = dataDir() + q("/solo-lectura");
    // Size 64 is in megabytes, the same unit as the full-disk test's disk, whose size is computed
    // from the file's megabytes.
    DiscoTemporal disco(carpeta, 64);
    if (!disco.montado())
        GTEST_SKIP() << "no memory disk can be mounted here: " << disco.error().toStdString();
    // The data files are copied while the disk can still be written. After soloLectura they can
    // only be read.
    QDir().mkpath(carpeta + q("/datos/empresa1"));
    ASSERT_TRUE(QFile::copy(generalFile(), carpeta + q("/datos/general.fdb")));
    ASSERT_TRUE(QFile::copy(companyFile(), carpeta + q("/datos/empresa1/talmera.fdb")));
    ASSERT_TRUE(disco.soloLectura()) << disco.error().toStdString();

    // The connection string names the read-only copy.
    const Salida salida =
        lanzar({q("ADMIN"), q("empresa1"), q("admin"), TestTarget::connectionString(carpeta)});
    // The launcher names the company file.
    EXPECT_EQ(salida.mensajes,
              (QStringList{q("No se puede escribir en la carpeta de la base de datos ") + carpeta +
                               q("/datos/empresa1/talmera.fdb: es de solo lectura o el servidor "
                                 "de base de datos no tiene permiso de escritura en ella. Pida "
                                 "al administrador del equipo que le dé ese permiso."),
                           reintentar}))
        << salida.errores.toStdString();
    EXPECT_EQ(salida.estado, 1);

    // Run on the same read-only folder, caja-admin names the general database instead.
    const Salida admin = administrar({q("upgrade"), carpeta, q("empresa1")});
    EXPECT_EQ(admin.errores,
              q("caja-admin: No se puede escribir en la carpeta de la base de datos ") + carpeta +
                  q("/datos/general.fdb: es de solo lectura o el servidor de base de datos no "
                    "tiene permiso de escritura en ella. Pida al administrador del equipo que le "
                    "dé ese permiso."));
    EXPECT_EQ(admin.estado, 1);
}

} // namespace
