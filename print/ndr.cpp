/*
 * Serialises a drawn Documento to compact JSON tagged with a format name and version, and reads it
 * back. Each page becomes an array of element objects whose fields depend on the element type,
 * with pictures embedded as base64 PNG. leer_ndr returns nullopt for content with another format
 * name or version, or with an unknown element type.
 */
#include "renderizadores.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace impresion {

namespace {

const QString kFormato = QStringLiteral("talmera-ndr");
constexpr int kVersion = 1;

// Both directions convert by index, so the order must match Elemento::Tipo; leer_ndr relies on
// there being exactly 4 entries.
const char *const kTipos[] = {"texto", "linea", "cuadro", "imagen"};

} // namespace

QByteArray ndr(const Documento &documento) {
    QJsonArray paginas;
    for (const Pagina &p : documento.paginas) {
        QJsonArray elementos;
        for (const Elemento &e : p.elementos) {
            QJsonObject o{{QStringLiteral("tipo"), QString::fromLatin1(kTipos[int(e.tipo)])},
                          {QStringLiteral("x"), e.x},
                          {QStringLiteral("y"), e.y}};
            // Texts carry text, font, size and alignment; every other type carries width and
            // height.
            if (e.tipo == Elemento::Tipo::Texto) {
                o.insert(QStringLiteral("texto"), e.texto);
                o.insert(QStringLiteral("fuente"), e.fuente);
                o.insert(QStringLiteral("puntos"), e.puntos);
                o.insert(QStringLiteral("derecha"), e.derecha);
            } else {
                o.insert(QStringLiteral("ancho"), e.ancho);
                o.insert(QStringLiteral("alto"), e.alto);
            }
            // Each picture is PNG-encoded where it appears, so an image repeated on several pages
            // is written once per page.
            if (e.tipo == Elemento::Tipo::Imagen) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                e.imagen.save(&buffer, "PNG");
                o.insert(QStringLiteral("png"), QString::fromLatin1(png.toBase64()));
            }
            elementos.append(o);
        }
        paginas.append(elementos);
    }
    const QJsonObject raiz{
        {QStringLiteral("formato"), kFormato},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("titulo"), documento.titulo},
        {QStringLiteral("papel"), QJsonObject{{QStringLiteral("ancho"), documento.papel.width()},
                                              {QStringLiteral("alto"), documento.papel.height()}}},
        {QStringLiteral("paginas"), paginas}};
    return QJsonDocument(raiz).toJson(QJsonDocument::Compact);
}

std::optional<Documento> leer_ndr(const QByteArray &contenido) {
    // Unparsable content yields an empty object, which fails the format check below.
    const QJsonObject raiz = QJsonDocument::fromJson(contenido).object();
    if (raiz.value(QStringLiteral("formato")).toString() != kFormato ||
        raiz.value(QStringLiteral("version")).toInt() != kVersion)
        return std::nullopt;
    Documento d;
    d.titulo = raiz.value(QStringLiteral("titulo")).toString();
    const QJsonObject papel = raiz.value(QStringLiteral("papel")).toObject();
    d.papel = QSizeF(papel.value(QStringLiteral("ancho")).toDouble(),
                     papel.value(QStringLiteral("alto")).toDouble());
    for (const QJsonValue &p : raiz.value(QStringLiteral("paginas")).toArray()) {
        Pagina pagina;
        for (const QJsonValue &v : p.toArray()) {
            const QJsonObject o = v.toObject();
            Elemento e;
            const QString tipo = o.value(QStringLiteral("tipo")).toString();
            // Linear search for the type name; running off the end means an unknown type and
            // rejects the whole content.
            int t = 0;
            while (t < 4 && tipo != QLatin1String(kTipos[t]))
                ++t;
            if (t == 4)
                return std::nullopt;
            e.tipo = Elemento::Tipo(t);
            e.x = o.value(QStringLiteral("x")).toDouble();
            e.y = o.value(QStringLiteral("y")).toDouble();
            // Fields absent for the element's type read as 0, empty or false through the
            // QJsonValue conversions.
            e.ancho = o.value(QStringLiteral("ancho")).toDouble();
            e.alto = o.value(QStringLiteral("alto")).toDouble();
            e.texto = o.value(QStringLiteral("texto")).toString();
            e.fuente = o.value(QStringLiteral("fuente")).toString();
            e.puntos = o.value(QStringLiteral("puntos")).toDouble();
            e.derecha = o.value(QStringLiteral("derecha")).toBool();
            // A picture that fails to decode leaves a null image in the element.
            if (e.tipo == Elemento::Tipo::Imagen)
                e.imagen.loadFromData(
                    QByteArray::fromBase64(o.value(QStringLiteral("png")).toString().toLatin1()));
            pagina.elementos.push_back(std::move(e));
        }
        d.paginas.push_back(std::move(pagina));
    }
    return d;
}

} // namespace impresion
