/*
 * Shows a finished document in a print preview dialog and prints it on request. The dialog keeps a
 * reference to the document and hands the printer to QPrintPreviewWidget, so both must outlive it.
 * Whenever the preview asks to paint, every page is drawn again through pintar. The page label is
 * refreshed on previewChanged and after each page button. Printing builds a fresh printer job,
 * lets the user pick pages and sends them.
 */
#include "vistaprevia.h"

#include "opciones.h"
#include "renderizadores.h"
#include "trabajo.h"

#include "dm.h"
#include "teclas.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace impresion {

VistaPrevia::VistaPrevia(const Documento &documento, QPrinter &printer, QWidget *parent)
    : QDialog(parent), m_documento(documento) {
    setObjectName(QStringLiteral("VistaPrevia"));
    setWindowTitle(QStringLiteral("Vista preliminar"));
    // As large as the screen allows, the page as wide as the window: readable on a laptop.
    if (const QScreen *pantalla = parent ? parent->screen() : QGuiApplication::primaryScreen())
        resize(pantalla->availableGeometry().size());
    setWindowState(windowState() | Qt::WindowMaximized);
    m_vista = new QPrintPreviewWidget(&printer, this);
    m_vista->fitToWidth();
    connect(m_vista, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *p) { pintar(m_documento, *p); });
    connect(m_vista, &QPrintPreviewWidget::previewChanged, this, &VistaPrevia::mostrar_pagina);
    m_pagina = new QLabel(this);

    auto *barra = new QHBoxLayout;
    const auto boton = [&](const char *titulo, auto accion) {
        auto *b = new QPushButton(QString::fromUtf8(titulo), this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, accion);
        barra->addWidget(b);
        return b;
    };
    boton("&Imprimir", [this] { SBImprimirClick(); });
    boton("Página &anterior", [this] {
        m_vista->setCurrentPage(m_vista->currentPage() - 1);
        mostrar_pagina();
    });
    boton("Página &siguiente", [this] {
        m_vista->setCurrentPage(m_vista->currentPage() + 1);
        mostrar_pagina();
    });
    boton("A&justar", [this] { m_vista->fitInView(); });
    boton("Ace&rcar", [this] { m_vista->zoomIn(); });
    boton("A&lejar", [this] { m_vista->zoomOut(); });
    barra->addWidget(m_pagina);
    barra->addStretch(1);
    boton("&Cerrar", [this] { reject(); });
    (new Teclas(this))->al(Qt::Key_Escape, [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(m_vista, 1);
}

void VistaPrevia::mostrar_pagina() {
    // currentPage counts from 1, so the first page reads "Página 1 de N", where N is the
    // document's own page count.
    m_pagina->setText(QStringLiteral("Página %1 de %2")
                          .arg(m_vista->currentPage())
                          .arg(m_documento.paginas.size()));
}

void VistaPrevia::SBImprimirClick() {
    Trabajo trabajo;
    trabajo.destino = Trabajo::Destino::Impresora;
    // A cancelled options dialog prints nothing; the document's page count bounds the pages
    // offered.
    if (!opciones_impresion(trabajo, Permitidos{}, int(m_documento.paginas.size())))
        return;
    QString error;
    // A failed send shows its message and leaves the preview open.
    if (!enviar(m_documento, trabajo, &error))
        fdm->dialogs().error(error);
}

} // namespace impresion
