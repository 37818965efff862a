/*
 * Checks the installation helpers from instalacion.h against files written into temporary folders:
 * the first line of the connection file, printer names looked up by code, the error log with its
 * fallback location, and the installation folder and wait times read from settings. writeFile and
 * readFile are the only file access the tests use themselves. EnvGuard points Qt's standard paths
 * into a temporary folder for the length of one test and then puts the variable back.
 */
#include "instalacion.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Parent folders are made first so nested paths such as "VTQ/Talmera.conf" can be written; an
// ASSERT inside a void helper only returns from the helper, so the calling test carries on after a
// failed open.
void writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// A missing file reads as "<missing>" rather than as empty, so an expectation of empty content
// cannot pass when no file was written.
QByteArray readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sets an environment variable for one test and puts the old value back.
class EnvGuard {
public:
    // Whether the variable existed is noted before overwriting it, because putting back an empty
    // value is not the same as unsetting it; m_name keeps the caller's pointer, so the name must
    // outlive the guard, as string literals do.
    EnvGuard(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~EnvGuard() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// Every line ending, CRLF, LF, a lone CR or none, is stripped; only the first line is kept; the
// three bytes before the path in the sixth case are dropped; a space before the ending stays; an
// empty file still gives a value, the empty string.
TEST(Instalacion, ConnectionFileGivesFirstLineWithoutItsEnding) {
    const struct {
        const char *content, *expected;
    } cases[] = {
        {"servidor:/srv/talmera\r\n", "servidor:/srv/talmera"},
        {"/srv/talmera\n", "/srv/talmera"},
        {"/srv/talmera", "/srv/talmera"},
        {"/srv/talmera\r", "/srv/talmera"},
        {"/srv/a\r\n/srv/b\r\n", "/srv/a"},
        {"\xEF\xBB\xBF/srv/talmera\r\n", "/srv/talmera"},
        {"192.168.1.5/3051:C:\\Talmera \r\n", "192.168.1.5/3051:C:\\Talmera "},
        {"", ""},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        writeFile(dir.filePath("conexion.cfg"), c.content);
        const std::optional<QString> read = leer_conexion_cfg(dir.path());
        ASSERT_TRUE(read.has_value()) << c.content;
        EXPECT_EQ(read->toStdString(), c.expected);
    }
}

// A folder without the file and a null path both give no value at all, unlike the empty string an
// empty file gives.
TEST(Instalacion, MissingConnectionFileIsReported) {
    QTemporaryDir dir;
    EXPECT_FALSE(leer_conexion_cfg(dir.path()).has_value());
    EXPECT_FALSE(leer_conexion_cfg(QString()).has_value());
}

// Codes match whole and trimmed: " 1 " finds HP_LaserJet, and "1" does not stop at "11"; code 3
// yields Canon, not the empty name on its first line; unknown codes, the empty code and the
// comma-less line give an empty name while found stays true, because the file exists.
TEST(Instalacion, PrinterCodeMatchesOnlyAtTheStartOfALine) {
    QTemporaryDir dir;
    const QString map = dir.filePath("impresoras.cfg");
    writeFile(map, "11,Epson_TM\r\n1,HP_LaserJet\r\n 2 , Brother \n3,\n3,Canon\nsin coma\n");
    const struct {
        const char *code, *expected;
    } cases[] = {
        {"1", "HP_LaserJet"},
        {"11", "Epson_TM"},
        {" 1 ", "HP_LaserJet"},
        {"2", "Brother"},
        {"3", "Canon"},
        {"4", ""},
        {"", ""},
        {"sin coma", ""},
    };
    for (const auto &c : cases) {
        bool found = false;
        EXPECT_EQ(nombre_impresora_en(map, c.code, &found).toStdString(), c.expected) << c.code;
        EXPECT_TRUE(found);
    }
}

// found starts true so the expectation proves the function clears it when the map file is missing.
TEST(Instalacion, MissingPrinterMapIsReported) {
    QTemporaryDir dir;
    bool found = true;
    EXPECT_EQ(nombre_impresora_en(dir.filePath("impresoras.cfg"), "1", &found), QString());
    EXPECT_FALSE(found);
}

// path() stays empty until the first append and then names the file written; CR, LF and CRLF
// inside a message each become one space, the time is written as yyyy/MM/dd,HH:mm:ss, and earlier
// lines are kept.
TEST(Instalacion, ErrorLogAppendsOneLinePerError) {
    QTemporaryDir dir;
    const QString file = dir.filePath("ERRORES.TXT");
    writeFile(file, "2024/01/02,08:00:00,ANA,anterior\n");

    ErrorLog log(dir.path());
    EXPECT_EQ(log.path(), QString());
    log.append("ANA", "Connection failed\r\nsegunda línea\ntercera\rcuarta",
               QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)));
    log.append("JUAN", "violation of PRIMARY", QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)));

    EXPECT_EQ(log.path(), file);
    EXPECT_EQ(readFile(file).toStdString(),
              "2024/01/02,08:00:00,ANA,anterior\n"
              "2024/03/09,07:05:03,ANA,Connection failed segunda línea tercera cuarta\n"
              "2024/12/31,23:59:59,JUAN,violation of PRIMARY\n");
}

// Both an installation folder under a regular file and a null folder fall back to the same file,
// and the two appends both land in it, one after the other.
TEST(Instalacion, ErrorLogFallsBackToTheUsersFolder) {
    QTemporaryDir dir;
    // A regular file where a folder is expected fails even for root, which ignores permissions.
    writeFile(dir.filePath("archivo"), "x");
    const EnvGuard dataHome("XDG_DATA_HOME", dir.filePath("datos").toUtf8());
    const QString fallback = dir.filePath("datos/talmera/ERRORES.TXT");
    ASSERT_EQ(ErrorLog::fallbackPath(), fallback);

    const QString unusable[] = {dir.filePath("archivo/instalacion"), QString()};
    for (const QString &installDir : unusable) {
        ErrorLog log(installDir);
        log.append("ANA", "I/O error for file", QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)));
        EXPECT_EQ(log.path(), fallback) << installDir.toStdString();
    }
    EXPECT_EQ(readFile(fallback).toStdString(), "2024/03/09,07:05:03,ANA,I/O error for file\n"
                                                "2024/03/09,07:05:03,ANA,I/O error for file\n");
}

TEST(Instalacion, InstallationDirectoryComesFromSystemSettings) {
    // Qt takes the system settings folder from the first entry of XDG_CONFIG_DIRS, once per
    // process: this is the only test that reads settings.
    QTemporaryDir dir;
    // Qt looks for VTQ/Talmera.conf under this first entry, so the call before the file exists
    // gives an empty folder.
    const EnvGuard configDirs("XDG_CONFIG_DIRS", (dir.path() + ":/etc/xdg").toUtf8());
    EXPECT_EQ(leer_directorio_instalacion(), QString());

    writeFile(dir.filePath("VTQ/Talmera.conf"), "[General]\nDirectorio=/opt/talmera caja\n");
    EXPECT_EQ(leer_directorio_instalacion().toStdString(), "/opt/talmera caja");
}

// The defaults are 5 for bloqueo and 10 for conexion; spaces around a number are accepted, while
// zero, negative, non-numeric and fractional values fall back to the default; each case is written
// under its own file name.
TEST(Instalacion, WaitTimesComeFromSettingsWithDefaults) {
    QTemporaryDir dir;
    struct Case {
        const char *ini;
        int bloqueo;
        int conexion;
    } cases[] = {
        {"", 5, 10},
        {"EsperaBloqueo=1\nEsperaConexion=30\n", 1, 30},
        {"EsperaBloqueo= 2 \n", 2, 10},
        {"EsperaBloqueo=0\nEsperaConexion=-3\n", 5, 10},
        {"EsperaBloqueo=mucho\nEsperaConexion=2.5\n", 5, 10},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("t%1.conf").arg(++n));
        writeFile(path, QByteArray("[General]\n") + c.ini);
        const QSettings settings(path, QSettings::IniFormat);
        const TiemposEspera espera = leer_tiempos_espera(settings);
        EXPECT_EQ(espera.bloqueo, c.bloqueo) << c.ini;
        EXPECT_EQ(espera.conexion, c.conexion) << c.ini;
    }
}
