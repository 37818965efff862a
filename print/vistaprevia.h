#pragma once

#include "pagina.h"

#include <QDialog>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace impresion {

// "Vista preliminar": the pages of a document as they will print, with zoom and page moves.
// "Imprimir" asks the pages in "Opciones de impresión" and sends them to the printer.
class VistaPrevia : public QDialog {
    Q_OBJECT
public:
    VistaPrevia(const Documento &documento, QPrinter &printer, QWidget *parent = nullptr);

    QPrintPreviewWidget *vista() const { return m_vista; }
    void SBImprimirClick();

private:
    void mostrar_pagina();
    const Documento &m_documento;
    QPrintPreviewWidget *m_vista;
    QLabel *m_pagina;
};

} // namespace impresion
