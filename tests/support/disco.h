#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// A small memory disk (tmpfs) mounted on a folder for one test: a full disk or a read-only one.
// Mounting needs the rights of the system administrator; montado() says whether it worked.
class DiscoTemporal {
public:
    DiscoTemporal(const QString &carpeta, int megas) : m_carpeta(carpeta) {
        QDir().mkpath(carpeta);
        m_montado =
            ejecutar(QStringLiteral("mount"),
                     {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                      QStringLiteral("size=%1m").arg(megas), QStringLiteral("tmpfs"), carpeta});
    }
    ~DiscoTemporal() {
        if (m_montado)
            ejecutar(QStringLiteral("umount"), {QStringLiteral("-l"), m_carpeta});
    }
    DiscoTemporal(const DiscoTemporal &) = delete;
    DiscoTemporal &operator=(const DiscoTemporal &) = delete;

    bool montado() const { return m_montado; }
    QString error() const { return m_error; }
    bool soloLectura() {
        return ejecutar(QStringLiteral("mount"),
                        {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_carpeta});
    }
    // Fills the free space with a file of zeros.
    void llenar() {
        QFile relleno(rutaRelleno());
        if (!relleno.open(QIODevice::WriteOnly))
            return;
        const QByteArray bloque(64 * 1024, '\0');
        while (relleno.write(bloque) == bloque.size() && relleno.flush()) {
        }
        // The last partial block: byte by byte up to the very end.
        while (relleno.write("", 1) == 1 && relleno.flush()) {
        }
    }
    void vaciar() { QFile::remove(rutaRelleno()); }

private:
    QString rutaRelleno() const { return m_carpeta + QStringLiteral("/relleno"); }
    bool ejecutar(const QString &programa, const QStringList &argumentos) {
        QProcess p;
        p.start(programa, argumentos);
        const bool ok =
            p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            m_error = QString::fromLocal8Bit(p.readAllStandardError()) + p.errorString();
        return ok;
    }

    QString m_carpeta;
    bool m_montado = false;
    QString m_error;
};
