/*
 * Runs the print window of a saved document. It builds the text and the two buttons, and maps
 * Enter and Return to printing and F10 to the alternative format. On each print it asks the
 * configured preparar for a request, prints it, and then decides whether to close; if preparar
 * fails, the window stays.
 */
#include "ventanaimpresion.h"

#include "catalogo.h"
#include "dm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

VentanaImpresion::VentanaImpresion(Config config, QWidget *parent)
    : VentanaDatos(config.name, config.caption, parent), m_config(std::move(config)) {
    resize(324, 140);
    auto *layout = new QVBoxLayout(this);
    auto *texto = new QLabel(m_config.texto, this);
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignCenter);
    layout->addWidget(texto, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    boton(botones, QStringLiteral("F2: Imprimir"), Qt::Key_F2, [this] { SBImprimirClick(); });
    boton(botones, QStringLiteral("ESC: Salir"), Qt::Key_Escape, [this] { terminar(); });
    layout->addLayout(botones);
    teclas()
        .al(Qt::Key_Return, [this] { SBImprimirClick(); })
        .al(Qt::Key_Enter, [this] { SBImprimirClick(); })
        .al(Qt::Key_F10, [this] { SBAlternoClick(); });
}

void VentanaImpresion::SBImprimirClick() {
    imprimir();
}

void VentanaImpresion::SBAlternoClick() {
    m_alterna = true;
    imprimir();
}

void VentanaImpresion::imprimir() {
    impresion::Solicitud solicitud;
    if (!intentar([&] { solicitud = m_config.preparar(); }))
        return;
    // Once F10 is pressed, m_alterna stays on for later prints. It takes effect only when the
    // request has no source or its source allows an alternative format.
    solicitud.alterna = m_alterna && (!solicitud.fuente || solicitud.fuente->alterna);
    if (impresion::imprimir_documento(solicitud) == impresion::Impresion::Fallido)
        return;
    // A source's own wait setting wins over the window's, and a null one closes the window after
    // the print.
    const ClaveConfiguracion *esperar =
        solicitud.fuente ? solicitud.fuente->esperar : m_config.esperar_copias;
    if (!esperar || fdm->configuracion(*esperar) != QLatin1String("SI"))
        terminar(true);
}
