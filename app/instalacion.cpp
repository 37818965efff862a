/*
 * Reads where the installation lives and its settings, and writes the error log. The installation
 * directory and the two time-outs come from the system-wide QSettings of VTQ/Talmera, while
 * conexion.cfg and the printer map are plain text files read line by line through sinFinDeLinea.
 * ErrorLog turns each entry into one line, tries the installation directory first, then the user's
 * data folder, and keeps in m_path whichever file last took a line.
 */
#include "instalacion.h"

#include "db/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace {

// The same file name is used in both places the log may go: the installation directory and the
// fallback folder.
const QString kErrorFile = QStringLiteral("ERRORES.TXT");

QString sinFinDeLinea(QByteArray line) {
    // A path may end in any character, so only a real line ending is removed.
    if (line.endsWith('\n'))
        line.chop(1);
    // Checked after the LF so that "\r\n" loses both characters. Only one of each is removed, so
    // "a\r\r\n" keeps one CR.
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// Opens, writes and flushes on each call, and the file closes when it goes out of scope. The
// result is false when the file cannot be opened or not every byte was written, and that false is
// what makes ErrorLog try its fallback.
bool appendLine(const QString &filePath, const QByteArray &line) {
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(line) == line.size() && file.flush();
}

// Keeps a user or message from breaking the one-line-per-entry format. CR LF becomes one space and
// each other line-break character becomes a space, so "a\r\nb" gives "a b" and "a\n\nb" gives "a
// b".
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    return text;
}

} // namespace

QString leer_directorio_instalacion() {
    const QSettings settings(QSettings::SystemScope, QStringLiteral("VTQ"),
                             QStringLiteral("Talmera"));
    // An absent key gives an invalid QVariant, whose text is empty.
    return settings.value(QStringLiteral("Directorio")).toString();
}

// Built with the same scope, organization and application as the readers, so the name reported is
// the file they read.
QString archivo_configuracion() {
    return QSettings(QSettings::SystemScope, QStringLiteral("VTQ"), QStringLiteral("Talmera"))
        .fileName();
}

TiemposEspera leer_tiempos_espera() {
    const QSettings settings(QSettings::SystemScope, QStringLiteral("VTQ"),
                             QStringLiteral("Talmera"));
    return leer_tiempos_espera(settings);
}

// Each value is read as text and trimmed before conversion. " 30 " gives 30, while "0", "-5",
// "abc" or a missing key give the db::Connection default.
TiemposEspera leer_tiempos_espera(const QSettings &settings) {
    auto seconds = [&](const char *key, int fallback) {
        bool ok = false;
        const int value = settings.value(QLatin1String(key)).toString().trimmed().toInt(&ok);
        return ok && value > 0 ? value : fallback;
    };
    return {seconds("EsperaBloqueo", db::Connection::kDefaultLockTimeout),
            seconds("EsperaConexion", db::Connection::kDefaultConnectTimeout)};
}

std::optional<QString> leer_conexion_cfg(const QString &installDir) {
    QFile file(QDir(installDir).filePath(QStringLiteral("conexion.cfg")));
    // The empty check short-circuits before open, so an empty directory does not open a
    // "conexion.cfg" relative to the working directory.
    if (installDir.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first line counts. An empty file gives an empty string, not nullopt.
    QByteArray line = file.readLine();
    if (line.startsWith("\xEF\xBB\xBF")) // byte-order mark of editors that write one
        line.remove(0, 3);
    return sinFinDeLinea(line);
}

QString nombre_impresora_en(const QString &mapPath, const QString &code, bool *fileFound) {
    QFile file(mapPath);
    const bool opened = file.open(QIODevice::ReadOnly);
    // Set before the code is checked, so an empty code still tells the caller whether the file
    // exists.
    if (fileFound)
        *fileFound = opened;
    const QString wanted = code.trimmed();
    if (!opened || wanted.isEmpty())
        return {};
    while (!file.atEnd()) {
        const QString line = sinFinDeLinea(file.readLine());
        // Only the first comma splits, so names may hold commas: "3,Sala,2" maps code 3 to
        // "Sala,2".
        const qsizetype comma = line.indexOf(u',');
        if (comma < 0 || line.left(comma).trimmed() != wanted)
            continue;
        // A line with the code but no name does not end the search.
        const QString name = line.mid(comma + 1).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return {};
}

ErrorLog::ErrorLog(QString installDir) : m_installDir(std::move(installDir)) {}

QString ErrorLog::fallbackPath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Empty when Qt has no writable data location; append then gives up after the installation
    // directory.
    return base.isEmpty() ? QString() : base + QStringLiteral("/talmera/") + kErrorFile;
}

void ErrorLog::append(const QString &user, const QString &message, const QDateTime &when) noexcept {
    try {
        // Built once, before either file is tried, so both destinations receive the same bytes.
        const QByteArray line = (when.toString(QStringLiteral("yyyy/MM/dd,hh:mm:ss")) + u',' +
                                 oneLine(user) + u',' + oneLine(message) + u'\n')
                                    .toUtf8();
        if (!m_installDir.isEmpty()) {
            const QString primary = QDir(m_installDir).filePath(kErrorFile);
            if (appendLine(primary, line)) {
                // m_path follows the last success, so it may switch between the two files from one
                // append to the next.
                m_path = primary;
                return;
            }
        }
        const QString fallback = fallbackPath();
        if (fallback.isEmpty())
            return;
        // The talmera subfolder is created on demand. If mkpath fails, appendLine cannot open the
        // file and m_path stays as it was.
        QDir().mkpath(QFileInfo(fallback).path());
        if (appendLine(fallback, line))
            m_path = fallback;
    } catch (...) {
        // Losing one log line is better than failing inside the error handler.
    }
}
