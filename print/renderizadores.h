#pragma once

#include "pagina.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QPrinter;

namespace impresion {

// Draws one page on a painter whose page covers `pagina` (device coordinates): the format's
// units are scaled exactly to it.
void pintar_pagina(const Documento &documento, int indice, QPainter &painter, const QRectF &pagina);
// Draws every page on a printer set up for the document's paper (see preparar_impresora).
// False when the printer could not be started.
bool pintar(const Documento &documento, QPrinter &printer);
// Paper of the document, no margins, full page and the job's title.
void preparar_impresora(const Documento &documento, QPrinter &printer);

// Files. Each returns false when the file could not be written.
bool escribir_pdf(const Documento &documento, const QString &ruta);
bool escribir_archivo(const QString &ruta, const QByteArray &contenido);

// Plain text on a grid of 10 characters and 6 lines an inch, pages separated by form feeds.
QString texto_plano(const Documento &documento);
// A page of absolutely placed texts, with the lines and boxes in SVG, per printed page.
QString html(const Documento &documento);
// Rich text with framed paragraphs and drawing objects placed on the page.
QByteArray rtf(const Documento &documento);

// The program's own page recording (docs/ndr.md): the document as JSON, images included.
QByteArray ndr(const Documento &documento);
std::optional<Documento> leer_ndr(const QByteArray &contenido);

} // namespace impresion
