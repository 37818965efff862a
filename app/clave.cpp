#include "clave.h"

#include <array>

namespace {

// Shared by both directions; entry 0 is never used (positions cycle over entries 1, 2, 3).
constexpr std::array<int, 4> kTablaClave = {0, 3, 7, 11};

// Offset of the byte at 1-based position p of an input of n bytes.
int desplazamiento(qsizetype n, qsizetype p) {
    int k = static_cast<int>(p % 3);
    if (k == 0)
        k = 3;
    return static_cast<int>((n + p) % 256) + kTablaClave[k];
}

QByteArray transformar(const QByteArray &in, int signo) {
    QByteArray out(in.size(), Qt::Uninitialized);
    const qsizetype n = in.size();
    for (qsizetype p = 1; p <= n; ++p) {
        const int code = static_cast<unsigned char>(in[p - 1]);
        out[p - 1] = static_cast<char>((code + signo * desplazamiento(n, p)) & 0xFF);
    }
    return out;
}

bool esHexadecimal(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QByteArray descifrar_clave(const QByteArray &scrambled) {
    return transformar(scrambled, -1);
}

QByteArray cifrar_clave(const QByteArray &password) {
    return transformar(password, +1);
}

QString clave_a_argumento(const QByteArray &scrambled) {
    return QString::fromLatin1(scrambled.toHex());
}

std::optional<QByteArray> clave_de_argumento(const QString &argument) {
    // QByteArray::fromHex skips what it does not understand; a damaged argument must not turn
    // silently into another password.
    if (argument.size() % 2 != 0)
        return std::nullopt;
    for (const QChar c : argument)
        if (!esHexadecimal(c))
            return std::nullopt;
    return QByteArray::fromHex(argument.toLatin1());
}

QStringList argumentos_con_clave(QStringList arguments, QIODevice &input) {
    constexpr int posicion = 3; // ENTRADA USUARIO COMPANIA CLAVE [DIRECTORIO_DATOS]
    if (arguments.value(posicion) != claveEnEntrada)
        return arguments;
    // Twice the longest password a connection takes, in hexadecimal, and the line break.
    arguments[posicion] = QString::fromLatin1(input.readLine(1100).trimmed());
    return arguments;
}
