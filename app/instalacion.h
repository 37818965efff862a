#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class QSettings;

// Files of the installation directory: where it is, the data directory, the printer map and the
// error log. No windows here: callers show the messages.

// The installation directory recorded by the installer: value "Directorio" of the system-wide
// settings VTQ/Talmera (on Linux VTQ/Talmera.conf in the first folder of $XDG_CONFIG_DIRS,
// /etc/xdg by default). Empty when it is not recorded.
QString leer_directorio_instalacion();
// The file those system-wide settings are read from, to name it when "Directorio" is missing.
QString archivo_configuracion();

// Time-outs of the connections, in seconds, from the same system-wide settings as "Directorio":
// "EsperaBloqueo", the longest a save waits for a record another user is modifying, and
// "EsperaConexion", the longest an attachment to the server may take. A missing, non-numeric or
// non-positive value takes the default.
struct TiemposEspera {
    int bloqueo;
    int conexion;
};
TiemposEspera leer_tiempos_espera();
TiemposEspera leer_tiempos_espera(const QSettings &settings);

// The data directory written in "conexion.cfg" of the installation directory: the first line
// without its line ending (CR LF, LF or CR). nullopt when the file cannot be opened.
std::optional<QString> leer_conexion_cfg(const QString &installDir);

// The printer name mapped to a printer code by the map file (lines "code,name"). The code must
// be the whole text before the line's first comma, spaces around it aside, so code 1 does not
// take the line of code 11. Empty when no line has a name for the code, or when the file cannot
// be opened; then *fileFound (if given) is false and the caller reports the path.
QString nombre_impresora_en(const QString &mapPath, const QString &code, bool *fileFound = nullptr);

// The error log "ERRORES.TXT": one line per error, "yyyy/mm/dd,hh:mm:ss,USER,MESSAGE", always
// appended. When the installation directory cannot take the file (unset, missing, read-only)
// the line goes to the user's own data folder instead, so an error is never lost for want of
// rights on a shared folder. Never throws: it runs inside the error handler.
class ErrorLog {
public:
    explicit ErrorLog(QString installDir);

    void append(const QString &user, const QString &message,
                const QDateTime &when = QDateTime::currentDateTime()) noexcept;

    // The file of the last successful append; empty before it.
    QString path() const { return m_path; }

    // The file used when the installation directory cannot be written.
    static QString fallbackPath();

private:
    QString m_installDir;
    QString m_path;
};
