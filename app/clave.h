#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

// The launcher hands the database password to the program scrambled, so that it does not stand
// in clear on the command line. Both directions work on bytes: the password is the UTF-8 bytes
// of what the user typed.
//
// Scrambled bytes may be any value, NUL included, and a command-line argument can carry neither
// a NUL nor, safely, bytes that are not valid UTF-8 (they would be mangled by the argument
// decoding on the way in). So the scrambled bytes travel as hexadecimal text: the launcher
// passes clave_a_argumento(cifrar_clave(password)) and the program takes
// descifrar_clave(*clave_de_argumento(argument)).

QByteArray descifrar_clave(const QByteArray &scrambled);
QByteArray cifrar_clave(const QByteArray &password);

// Transport form of scrambled bytes on the command line: lower-case hexadecimal, two digits a byte.
QString clave_a_argumento(const QByteArray &scrambled);
// nullopt when the text is not an even number of hexadecimal digits (either case).
std::optional<QByteArray> clave_de_argumento(const QString &argument);

// The launcher keeps the password off the command line, where any local user could read it:
// it passes claveEnEntrada in the password's place and writes the transport form as the first
// line of the program's standard input. Other programs may still pass the transport form itself.
inline const QString claveEnEntrada = QStringLiteral("-");
// The arguments with the password read from the input put in its place when they carry
// claveEnEntrada there; unchanged otherwise (nothing is read then).
QStringList argumentos_con_clave(QStringList arguments, QIODevice &input);
