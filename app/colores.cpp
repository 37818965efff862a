/*
 * Reads a colour text from the configuration. It tries, in order, the suite's cl names, the
 * running palette's button face, numbers in 0x00BBGGRR form, and then Qt's own colour names.
 */
#include "colores.h"

#include <QApplication>
#include <QHash>
#include <QPalette>

QColor color_desde_texto(const QString &texto) {
    static const QHash<QString, QRgb> nombres = {
        {QStringLiteral("clblack"), 0x000000},      {QStringLiteral("clmaroon"), 0x800000},
        {QStringLiteral("clgreen"), 0x008000},      {QStringLiteral("clolive"), 0x808000},
        {QStringLiteral("clnavy"), 0x000080},       {QStringLiteral("clpurple"), 0x800080},
        {QStringLiteral("clteal"), 0x008080},       {QStringLiteral("clgray"), 0x808080},
        {QStringLiteral("clsilver"), 0xC0C0C0},     {QStringLiteral("clred"), 0xFF0000},
        {QStringLiteral("cllime"), 0x00FF00},       {QStringLiteral("clyellow"), 0xFFFF00},
        {QStringLiteral("clblue"), 0x0000FF},       {QStringLiteral("clfuchsia"), 0xFF00FF},
        {QStringLiteral("claqua"), 0x00FFFF},       {QStringLiteral("clwhite"), 0xFFFFFF},
        {QStringLiteral("clmoneygreen"), 0xC0DCC0}, {QStringLiteral("clskyblue"), 0xA6CAF0},
        {QStringLiteral("clcream"), 0xFFFBF0},      {QStringLiteral("clmedgray"), 0xA0A0A4},
    };
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {};
    const QString lower = t.toLower();
    // clBtnFace follows the current application palette instead of a fixed value.
    if (lower == QLatin1String("clbtnface"))
        return QApplication::palette().color(QPalette::Button);
    // The lookup uses the lower-cased text, so "clSkyBlue" and "CLSKYBLUE" match the same entry.
    if (auto it = nombres.find(lower); it != nombres.end())
        return QColor::fromRgb(*it);
    bool ok = false;
    qlonglong n = 0;
    if (t.startsWith(QLatin1Char('$')))
        n = t.mid(1).toLongLong(&ok, 16);
    else if (lower.startsWith(QLatin1String("0x")))
        n = t.mid(2).toLongLong(&ok, 16);
    else
        n = t.toLongLong(&ok, 10);
    // The low byte is red: "$00F0CAA6" gives n = 0xF0CAA6, so red is 0xA6, green 0xCA and blue
    // 0xF0, the same colour as clskyblue.
    if (ok && n >= 0 && n <= 0xFFFFFF)
        return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
    // Negative numbers and numbers above 0xFFFFFF end up here too, and they are only accepted if
    // Qt reads the text as a colour name.
    const QColor named = QColor::fromString(t);
    return named.isValid() ? named : QColor();
}
