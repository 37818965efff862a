// Saves against locks, unreachable and restarted servers, and the Spanish sentences for the
// engine's errors.
#include "db/clientdataset.h"
#include "db/transaction.h"
#include "dm.h"
#include "support/disco.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <ibase.h>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Every lock conflict, in any of its engine forms, ends in this sentence.
const QString bloqueado =
    q("Otro usuario está modificando el mismo registro. Espere un momento y grabe de nuevo.");
const QString perdida = q("Se perdió la conexión con el servidor de base de datos. Los datos de la "
                          "ventana se conservan: cuando el servidor vuelva a estar disponible, "
                          "intente de nuevo.");
// Names the default port 3050 when the database string gives none.
const QString inalcanzable = q("No se encontró el servidor Interbase/Firebird. Verifique Servidor "
                               "en panel de control y puerto TCP 3050.");

// dialogos records each box fdm shows, and ultimoMensaje reads the last one.
class ConexionTest : public ModulosTest {
protected:
    // The cashiers, as a window keeps them, reporting through fdm.
    void abrirCajeros() {
        // The dataset is a child of ventana and is deleted with the fixture.
        cajeros = new db::ClientDataSet(&ventana, q("CCajeros"));
        cajeros->setConnection(&fdm->Talmera);
        cajeros->setCommandText(q("select * from cajeros order by caje_id"));
        fdm->ConfigurarProviders(&ventana);
        cajeros->open();
        // Row 1 is the cashier whose stored name, MARTHA LUCIA PINZON, the tests compare against.
        ASSERT_TRUE(cajeros->locate(q("CAJE_ID"), 1));
    }
    // post keeps the change in the dataset. Only grabar sends it to the database.
    void renombrar(const QString &nombre) {
        cajeros->edit();
        cajeros->field(q("CAJE_NOMBRE")).setValue(nombre);
        cajeros->post();
    }
    QString nombreGuardado(db::Connection &cn) {
        return cn.queryValue(q("select caje_nombre from cajeros where caje_id = 1")).toString();
    }
    // F2 as a window runs it: an error the save does not report itself reaches fdm's handler
    // of unhandled errors. The count of errors, or -1 for an error that ended the save.
    int grabar() {
        try {
            return cajeros->applyUpdates(0);
        } catch (const std::exception &e) {
            // Passed a null sender, as an error that no window caught.
            fdm->ENoManejada(nullptr, e);
            return -1;
        }
    }
    QString ultimoMensaje() const {
        // Empty when no box has been shown yet.
        return dialogos->calls.empty() ? QString() : dialogos->calls.back().text;
    }

    QObject ventana;
    db::ClientDataSet *cajeros = nullptr;
};

// A code of a status vector with its text arguments and system error number.
struct Codigo {
    // Defaults allow a bare code, a code with texts, or a code with texts and an errno.
    Codigo(long gds, std::vector<const char *> textos = {}, int so = 0)
        : gds(gds), textos(std::move(textos)), so(so) {}
    long gds;
    std::vector<const char *> textos;
    int so;
};

// A status vector as the client library fills it, from its codes; `base` is the connection
// string of a failed attachment.
db::DbError errorDe(std::initializer_list<Codigo> codes, const QString &base = {}) {
    // Each code becomes isc_arg_gds and the code, then isc_arg_string and a pointer per text, then
    // isc_arg_unix and the errno if any. For example, {isc_io_open_err, {}, ENOENT} gives four
    // entries.
    std::vector<ISC_STATUS> sv;
    for (const Codigo &code : codes) {
        sv.push_back(isc_arg_gds);
        sv.push_back(code.gds);
        for (const char *texto : code.textos) {
            sv.push_back(isc_arg_string);
            sv.push_back(reinterpret_cast<ISC_STATUS>(texto));
        }
        if (code.so) {
            sv.push_back(isc_arg_unix);
            sv.push_back(code.so);
        }
    }
    sv.push_back(isc_arg_end);
    // The texts are string literals, so the pointers in the vector are still valid when fromStatus
    // reads them here.
    db::DbError error = db::DbError::fromStatus(reinterpret_cast<const intptr_t *>(sv.data()));
    // An empty base leaves the error without a database string, so the unreachable message falls
    // back to port 3050.
    error.setDatabase(base);
    return error;
}

const QString danado = q("El archivo /d/talmera.fdb está dañado o no es una base de datos. "
                         "Restáurelo desde la última copia de seguridad.");

TEST_F(ConexionTest, EngineErrorsInSpanishNamingTheFieldsCaption) {
    conectar();
    abrirCajeros();
    cajeros->field(q("CAJE_NOMBRE")).displayLabel = q("Nombre");
    // Sets the engine's failing parameter, as a save of the form would. Prefixes such as N_ and K_
    // are dropped: N_CAJE_NOMBRE maps to the label Nombre, while P7 matches no field.
    auto named = [](db::DbError e, const char *parameter) {
        e.setParameter(q(parameter));
        return e;
    };
    struct Case {
        db::DbError error;
        QString esperado;
    } cases[] = {
        {errorDe({isc_lock_conflict, isc_lock_timeout, isc_concurrent_transaction}), bloqueado},
        {errorDe({isc_deadlock, isc_update_conflict}), bloqueado},
        {errorDe({isc_network_error, isc_net_read_err}), perdida},
        {errorDe({isc_att_shutdown}), perdida},
        {errorDe({isc_shutdown}), perdida},
        {errorDe({isc_lost_db_connection}), perdida},
        {errorDe({isc_network_error, isc_net_connect_err}), inalcanzable},
        {errorDe({isc_connect_reject}), inalcanzable},
        // The port tried, not the default one.
        {errorDe({isc_network_error, isc_net_connect_err}, q("10.0.0.9/3051:/d/talmera.fdb")),
         q("No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de "
           "control y puerto TCP 3051.")},
        {errorDe({isc_login}), q("El nombre de Usuario o la clave son incorrectas.")},
        // The files: missing, damaged, full disk, read-only folder.
        {errorDe({{isc_io_error, {"open", "/d/talmera.fdb"}}, {isc_io_open_err, {}, ENOENT}}),
         q("No se encontró el archivo o la ruta /d/talmera.fdb")},
        {errorDe({{isc_io_error, {"read", "/d/talmera.fdb"}},
                  {isc_random, {"File size is less than expected"}}}),
         danado},
        {errorDe({{isc_bad_db_format, {"/d/talmera.fdb"}}}), danado},
        {errorDe({isc_no_crypt_plugin}, q("/d/talmera.fdb")), danado},
        {errorDe({{isc_bug_check, {"cannot find tip page (165)"}}}, q("srv:/d/talmera.fdb")),
         danado},
        {errorDe({{isc_io_error, {"write", "/d/talmera.fdb"}},
                  {isc_io_write_err, {}, ENOSPC},
                  {isc_random, {"At block line: 1, col: 71"}}}),
         q("No hay espacio libre en el disco de la base de datos /d/talmera.fdb. Libere espacio "
           "en ese disco y vuelva a intentarlo.")},
        {errorDe({{isc_no_priv, {"read-write", "database", "/d/talmera.fdb"}}}),
         q("No se puede escribir en la carpeta de la base de datos /d/talmera.fdb: es de solo "
           "lectura o el servidor de base de datos no tiene permiso de escritura en ella. Pida "
           "al administrador del equipo que le dé ese permiso.")},
        // The form's label, else the display name of the column; a placeholder of an update
        // carries a prefix.
        {named(errorDe({isc_arith_except, isc_string_truncation}), "N_CAJE_NOMBRE"),
         q("El valor del campo Nombre es demasiado largo.")},
        {named(errorDe({isc_arith_except, isc_numeric_out_of_range}), "CAJE_ID"),
         q("El valor del campo Cajero está fuera del rango permitido.")},
        {named(errorDe({isc_convert_error}), "K_CAJE_ID"),
         q("El valor del campo Cajero no tiene un formato válido.")},
        // Without a known field no column is named.
        {errorDe({isc_arith_except, isc_string_truncation}), q("Un valor es demasiado largo.")},
        {named(errorDe({isc_arith_except}), "P7"), q("Un valor está fuera del rango permitido.")},
    };
    // Each case is translated through up to four paths and must read the same in all of them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.message().toStdString());
        // Provider path (a save), client path and the unhandled path alike.
        EXPECT_EQ(fdm->traducir_error(cajeros, cajeros, c.error), c.esperado);
        EXPECT_EQ(fdm->traducir_error(nullptr, cajeros, db::DataSetError(c.error, cajeros)),
                  c.esperado);
        EXPECT_EQ(fdm->traducir_error(nullptr, nullptr, db::DataSetError(c.error, cajeros)),
                  c.esperado);
        // A bare DbError has no dataset to look a field up in, so only errors that name no field
        // are tried this way.
        if (c.error.parameter().isEmpty()) {
            EXPECT_EQ(fdm->traducir_error(nullptr, nullptr, c.error), c.esperado);
        }
    }
}

TEST_F(ConexionTest, ValuesThatDoNotFitAreReportedByTheirCaption) {
    conectar();
    abrirCajeros();
    cajeros->field(q("CAJE_NOMBRE")).displayLabel = q("Nombre");
    // The engine rejects 41 characters for this column, so the save fails while the edit stays in
    // the dataset.
    renombrar(QString(41, QLatin1Char('X')));
    EXPECT_NE(grabar(), 0);
    EXPECT_EQ(ultimoMensaje(), q("El valor del campo Nombre es demasiado largo."));
    EXPECT_EQ(cajeros->field(q("CAJE_NOMBRE")).asString(), QString(41, QLatin1Char('X')));
    // The stored name is unchanged.
    EXPECT_EQ(nombreGuardado(fdm->Talmera), q("MARTHA LUCIA PINZON"));

    // A text that does not convert, typed into a number field: its display name, not the column.
    try {
        // parse throws a DataSetError rather than storing anything.
        cajeros->field(q("CAJE_ID")).parse(q("uno"));
        ADD_FAILURE() << "'uno' taken as a number";
    } catch (const db::DataSetError &e) {
        const QString esperado = q("'uno' no es un valor válido para el campo Cajero");
        EXPECT_EQ(fdm->traducir_error(nullptr, cajeros, e), esperado);
        // A grid cell's error reaches the handler of unhandled errors without its dataset.
        EXPECT_EQ(fdm->traducir_error(cajeros, nullptr, e), esperado);
    }
}

// A second connection holds the row's lock, the save fails with the lock sentence, and the same
// save succeeds once the lock is released.
TEST_F(ConexionTest, SaveOnALockedRowEndsWithTheMessageAndCanBeRepeated) {
    conectar();
    // The wait for a lock ends after one second instead of blocking the save.
    fdm->Talmera.setLockTimeout(1);
    abrirCajeros();
    db::Connection otro;
    attachCompany(otro);
    // An update of row 1 left uncommitted keeps the row locked for the other connection.
    db::Transaction retiene(otro);
    retiene.execute(q("update cajeros set caje_nombre = caje_nombre where caje_id = 1"));

    renombrar(q("ANA MARIA CANO"));
    EXPECT_NE(grabar(), 0);
    EXPECT_EQ(ultimoMensaje(), bloqueado);
    // The status bar reads the same sentence; the engine's text is only in the log.
    EXPECT_EQ(fdm->barra().mensaje(), bloqueado);
    QFile log(dataDir() + q("/ERRORES.TXT"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray registrado = log.readAll();
    // The engine reports either text, depending on how the conflict is detected.
    EXPECT_TRUE(registrado.contains("deadlock") || registrado.contains("lock time-out"))
        << registrado.data();
    // The failed save keeps the pending edit, ready to be sent again.
    EXPECT_TRUE(cajeros->hasChanges());
    EXPECT_EQ(cajeros->field(q("CAJE_NOMBRE")).asString(), q("ANA MARIA CANO"));

    // Commit releases the lock.
    retiene.commit();
    const size_t mensajes = dialogos->calls.size();
    // The repeated save reports no error and opens no new box.
    EXPECT_EQ(grabar(), 0);
    EXPECT_EQ(dialogos->calls.size(), mensajes);
    EXPECT_EQ(nombreGuardado(otro), q("ANA MARIA CANO"));
}

// The attach must fail within the connect time-out and report the port it tried.
TEST_F(ConexionTest, ServerThatNeverAnswersEndsAfterTheConnectTimeOut) {
    // Listens without ever accepting: the system completes the connections, nobody answers.
    const int mudo = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(mudo, 0);
    sockaddr_in direccion = {};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof direccion;
    ASSERT_EQ(bind(mudo, reinterpret_cast<sockaddr *>(&direccion), sizeof direccion), 0);
    // A backlog of 4 lets the system complete the handshakes itself, so the client sees a
    // connected socket that never speaks.
    ASSERT_EQ(listen(mudo, 4), 0);
    ASSERT_EQ(getsockname(mudo, reinterpret_cast<sockaddr *>(&direccion), &largo), 0);
    const int puerto = ntohs(direccion.sin_port);
    db::Connection cn;
    // One second, so the attachment gives up quickly.
    cn.setConnectTimeout(1);
    try {
        cn.attach(q("127.0.0.1/%1:/datos/talmera.fdb").arg(puerto), q("SYSDBA"), q("clave"));
        ADD_FAILURE() << "attached to a server that does not answer";
    } catch (const db::DbError &e) {
        EXPECT_FALSE(cn.isAttached());
        EXPECT_EQ(fdm->traducir_error(nullptr, nullptr, e),
                  q("No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel "
                    "de control y puerto TCP %1.")
                      .arg(puerto));
    }
    close(mudo);
}

// Appends cashiers on a small memory disk until a save fails for lack of space. It then empties
// the disk and expects the same pending rows to be saved.
TEST_F(ConexionTest, SaveOnAFullDiskSaysSoAndKeepsTheEdits) {
    if (TestTarget::serverMode())
        GTEST_SKIP() << "runs once, on the embedded engine";
    const QString carpeta = dataDir() + q("/disco");
    // The disk is the company file's size in megabytes plus 2. A 5 MB file gives a 7 MB disk.
    DiscoTemporal disco(carpeta, int(QFileInfo(companyFile()).size() / (1024 * 1024)) + 2);
    if (!disco.montado())
        GTEST_SKIP() << "no memory disk can be mounted here: " << disco.error().toStdString();
    const QString base = carpeta + q("/talmera.fdb");
    ASSERT_TRUE(QFile::copy(companyFile(), base));
    disco.llenar();
    fdm->Talmera.attach(base, TestTarget::adminUser(), TestTarget::adminPassword());
    abrirCajeros();

    // New cashiers, a few hundred per save, until the file can grow no more.
    int grabados = 0;
    int errores = 0;
    // Up to 200 rounds of 300 rows, stopping at the first failed save. grabados counts only rows
    // already saved, so each round's ids start at 1000 + grabados and never repeat.
    for (int vuelta = 0; vuelta < 200 && errores == 0; ++vuelta) {
        for (int i = 0; i < 300; ++i) {
            cajeros->append();
            cajeros->field(q("CAJE_ID")).setValue(1000 + grabados + i);
            cajeros->field(q("CAJE_NOMBRE")).setValue(QString(40, QLatin1Char('N')));
            cajeros->post();
        }
        errores = grabar();
        if (errores == 0)
            grabados += 300;
    }
    ASSERT_NE(errores, 0) << "the disk never filled";
    EXPECT_EQ(ultimoMensaje(), q("No hay espacio libre en el disco de la base de datos ") + base +
                                   q(". Libere espacio en ese disco y vuelva a intentarlo."));
    EXPECT_EQ(fdm->barra().mensaje(), ultimoMensaje());
    // The rows of the failed round stay pending.
    EXPECT_TRUE(cajeros->hasChanges());

    // With room again the same edits are saved.
    disco.vaciar();
    // The same pending batch, now with room.
    EXPECT_EQ(grabar(), 0) << ultimoMensaje().toStdString();
    // Every earlier round plus the batch that first failed.
    EXPECT_EQ(
        fdm->Talmera.queryValue(q("select count(*) from cajeros where caje_id >= 1000")).toInt(),
        grabados + 300);
    fdm->Talmera.detach();
}

// A private server of the test's own, stopped and started again between two saves.
class ServidorPropio {
public:
    // The destructor stops the server even when a test ends early.
    explicit ServidorPropio(const QString &dir) : m_dir(dir) {}
    ~ServidorPropio() { run(q("stop")); }
    // Runs the server script with the command and folder. True only for exit status 0 within two
    // minutes.
    bool run(const QString &command) {
        QProcess p;
        p.start(q(FBSERVER), {command, m_dir});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }
    // Reads a file the server leaves in its folder, such as the port or the password. An empty
    // string when the file is missing.
    QString read(const char *name) const {
        QFile f(m_dir + QLatin1Char('/') + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
    }

private:
    QString m_dir;
};

// A save while the server is stopped fails with the lost-connection sentence and keeps the edit.
// After a restart the same save reattaches without a box.
TEST_F(ConexionTest, SaveAfterTheServerCameBackReattaches) {
    if (TestTarget::serverMode())
        GTEST_SKIP() << "runs once, with a server of its own";
    ServidorPropio servidor(dataDir() + q("/servidor"));
    ASSERT_TRUE(servidor.run(q("start")));
    // The port and password come from files the server writes when it starts.
    fdm->Talmera.attach(q("127.0.0.1/%1:%2").arg(servidor.read("port"), companyFile()), q("SYSDBA"),
                        servidor.read("sysdba.password"));
    abrirCajeros();
    renombrar(q("PRIMERO"));
    ASSERT_EQ(grabar(), 0);

    ASSERT_TRUE(servidor.run(q("stop")));
    renombrar(q("SEGUNDO"));
    EXPECT_NE(grabar(), 0);
    EXPECT_EQ(ultimoMensaje(), perdida);
    EXPECT_EQ(fdm->barra().mensaje(), perdida);
    EXPECT_EQ(cajeros->field(q("CAJE_NOMBRE")).asString(), q("SEGUNDO"));

    ASSERT_TRUE(servidor.run(q("restart")));
    const size_t mensajes = dialogos->calls.size();
    // No new box: the reattachment and the save need no message.
    EXPECT_EQ(grabar(), 0);
    EXPECT_EQ(dialogos->calls.size(), mensajes);
    EXPECT_FALSE(cajeros->hasChanges());
    EXPECT_EQ(nombreGuardado(fdm->Talmera), q("SEGUNDO"));
    fdm->Talmera.detach();
}

// For each signal a child program signs in, reports ready and is signalled. It must exit with
// status 0 after closing its window and detaching, and the log must gain one line per signal.
TEST_F(ConexionTest, TerminationSignalsEndTheProgramInOrder) {
    const std::pair<int, const char *> senales[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto &[senal, nombre] : senales) {
        SCOPED_TRACE(nombre);
        QProcess hijo;
        hijo.start(q(SENAL_HELPER),
                   {dataDir(), companyDatabase(),
                    TestTarget::serverMode() ? TestTarget::adminUser() : q("CAJERO"),
                    TestTarget::adminPassword()});
        ASSERT_TRUE(hijo.waitForStarted());
        ASSERT_TRUE(hijo.waitForReadyRead(60000)) << hijo.readAllStandardError().toStdString();
        // "ready 1" also says the attachment left the SIGTERM handler in place.
        ASSERT_EQ(hijo.readLine().trimmed(), QByteArray("ready 1"));
        // Sent only after ready, so the signal reaches the program's handler and not start-up.
        ASSERT_EQ(::kill(pid_t(hijo.processId()), senal), 0);
        ASSERT_TRUE(hijo.waitForFinished(60000));
        EXPECT_EQ(hijo.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(hijo.exitCode(), 0) << hijo.readAllStandardError().toStdString();
        // The window was closed and the connection detached before the program ended.
        EXPECT_EQ(hijo.readAll().trimmed(), QByteArray("ventana 0 conexion 0"));
    }
    // The log collects lines from all three children, one per signal in this order.
    QFile log(dataDir() + q("/ERRORES.TXT"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lineas =
        QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(lineas[i].endsWith(q(",CAJERO,Programa terminado por la señal ") +
                                       QLatin1String(senales[i].second) +
                                       q(": se perdió lo que no se había grabado")))
            << lineas[i].toStdString();
}

// The same SIGTERM, while a box waits for an answer, must end the program without asking anything.
TEST_F(ConexionTest, TerminationWithABoxOpenAsksNothing) {
    // A window with unsaved edits and a real error box open over it.
    QProcess hijo;
    // Keeps standard error out of what readLine and readAll return.
    hijo.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child opens a real error box, which needs a platform even without a display.
    env.insert(q("QT_QPA_PLATFORM"), q("offscreen"));
    hijo.setProcessEnvironment(env);
    hijo.start(q(SENAL_HELPER), {dataDir(), companyDatabase(),
                                 TestTarget::serverMode() ? TestTarget::adminUser() : q("CAJERO"),
                                 TestTarget::adminPassword(), q("caja")});
    ASSERT_TRUE(hijo.waitForStarted());
    ASSERT_TRUE(hijo.waitForReadyRead(60000)) << hijo.readAllStandardError().toStdString();
    ASSERT_EQ(hijo.readLine().trimmed(), QByteArray("ready 1"));
    ASSERT_EQ(::kill(pid_t(hijo.processId()), SIGTERM), 0);
    // A child still waiting after 30 seconds is killed before the assertion, so it does not
    // outlive the test.
    const bool terminado = hijo.waitForFinished(30000);
    if (!terminado)
        hijo.kill();
    ASSERT_TRUE(terminado) << "the program waited for an answer";
    EXPECT_EQ(hijo.exitCode(), 0) << hijo.readAllStandardError().toStdString();
    EXPECT_EQ(hijo.readAll().trimmed(), QByteArray("ventana 0 conexion 0"));
    QFile log(dataDir() + q("/ERRORES.TXT"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log's last line records the signal for user CAJERO.
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .trimmed()
                    .endsWith(q(",CAJERO,Programa terminado por la señal SIGTERM: se perdió lo que "
                                "no se había grabado")));
}

} // namespace
