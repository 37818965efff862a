/*
 * Tests the password scrambling of clave.h. It checks the byte rule in both directions on worked
 * cases, checks that unscrambling undoes scrambling for every byte value at each of the first 40
 * positions, and checks the hexadecimal argument form. That form carries scrambled bytes as plain
 * text and rejects damaged text.
 */
#include "clave.h"

#include <gtest/gtest.h>

namespace {
// Ints let a case write zeros and bytes above 127, which a string literal would cut at the first
// zero or spell less plainly.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}
} // namespace

TEST(Clave, UnscramblesByTheRule) {
    // out = in - n - p - table[k], k = p mod 3 (0 -> 3), modulo 256; table {0, 3, 7, 11}.
    const struct {
        QByteArray scrambled, clear;
    } cases[] = {
        // n = 2: 'A' - 2 - 1 - 3 = ';', 'B' - 2 - 2 - 7 = '7'.
        {"AB", ";7"},
        // n = 4, zeros: -(4+1+3), -(4+2+7), -(4+3+11), -(4+4+3) wrap below zero; position 4
        // uses entry 1 again.
        {bytes({0, 0, 0, 0}), bytes({248, 243, 238, 245})},
        // n = 1, 0xFF: 255 - 1 - 1 - 3.
        {bytes({255}), bytes({250})},
        {"", ""},
    };
    // Each case is checked both ways, so scrambling is the exact inverse at these points.
    for (const auto &c : cases) {
        EXPECT_EQ(descifrar_clave(c.scrambled), c.clear) << c.scrambled.toHex().toStdString();
        EXPECT_EQ(cifrar_clave(c.clear), c.scrambled) << c.clear.toHex().toStdString();
    }
}

TEST(Clave, ScramblingIsUndoneForEveryByteAtEveryPosition) {
    // 40 lengths times 256 starting bytes gives 10240 arrays.
    for (int length = 1; length <= 40; ++length) {
        for (int first = 0; first < 256; ++first) {
            QByteArray clear(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                clear[i] = static_cast<char>((first + 37 * i) & 0xFF);
            ASSERT_EQ(descifrar_clave(cifrar_clave(clear)), clear)
                << "length " << length << ", first byte " << first;
        }
    }
}

TEST(Clave, ArgumentFormCarriesAnyByteAsPlainText) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString argument = clave_a_argumento(all);
    // Two hex digits per byte: 256 bytes give 512 characters, all lower case.
    EXPECT_EQ(argument.size(), 512);
    for (const QChar c : argument)
        ASSERT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << argument.toStdString();
    EXPECT_EQ(clave_de_argumento(argument), all);
    // Reading accepts upper-case digits too.
    EXPECT_EQ(clave_de_argumento(argument.toUpper()), all);

    // Non-ASCII letters, a space and quotes survive UTF-8 encoding, scrambling, the argument form
    // and back.
    const QString password = QStringLiteral("Señal-2024 \"x\"");
    EXPECT_EQ(QString::fromUtf8(descifrar_clave(
                  *clave_de_argumento(clave_a_argumento(cifrar_clave(password.toUtf8()))))),
              password);
}

TEST(Clave, DamagedArgumentIsRejected) {
    // Odd length, a non-hex digit, surrounding spaces, a 0x prefix and a non-ASCII character each
    // give no value at all.
    for (const char *text : {"abc", "0g", " 00", "00 ", "0x00", "é0"})
        EXPECT_FALSE(clave_de_argumento(QString::fromUtf8(text)).has_value()) << text;
    // A null string is valid and gives empty bytes, not the missing value.
    EXPECT_EQ(clave_de_argumento(QString()), QByteArray());
}
