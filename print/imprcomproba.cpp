/*
 * A small dialog that prints one ledger voucher. F2, Return or Enter read the voucher's rows, the
 * company name and the paper setting, draw them and send them through the print options. Escape
 * leaves the dialog. imprimir_comprobante builds the window on the stack over the active window
 * and shows it modally.
 */
#include "imprcomproba.h"

#include "catalogo.h"
#include "comprobante.h"
#include "dm.h"
#include "opciones.h"
#include "trabajo.h"
#include "ventanas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

Tfimprcomproba::Tfimprcomproba(int consec, QWidget *parent)
    : VentanaDatos("fimprcomproba", QStringLiteral("Imprimir comprobante"), parent),
      m_consec(consec) {
    resize(324, 140);
    auto *layout = new QVBoxLayout(this);
    auto *texto = new QLabel(
        QStringLiteral("Prepare la impresora y presione Imprimir para generar el comprobante"),
        this);
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignCenter);
    layout->addWidget(texto, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    boton(botones, QStringLiteral("F2: Imprimir"), Qt::Key_F2, [this] { SBImprimirClick(); });
    boton(botones, QStringLiteral("ESC: Salir"), Qt::Key_Escape, [this] { terminar(); });
    layout->addLayout(botones);
    // Return and Enter are extra keys for the same print action, so either keypad key prints.
    teclas().al(Qt::Key_Return, [this] { SBImprimirClick(); }).al(Qt::Key_Enter, [this] {
        SBImprimirClick();
    });
}

void Tfimprcomproba::SBImprimirClick() {
    using namespace impresion;
    std::vector<Fila> filas;
    EncabezadoComprobante encabezado;
    QString papel;
    // The reads run inside intentar; when they fail the method stops before drawing anything.
    if (!intentar([&] {
            filas = lea_comprobante(m_consec);
            encabezado.compania = fdm->configuracion(conf::nombre_compania);
            papel = fdm->configuracion(conf::papel_comprobantes);
        }))
        return;
    // An id with no rows gives an empty result, which is reported instead of printing a blank
    // page.
    if (filas.empty()) {
        fdm->dialogs().information(QStringLiteral("No se encontró el comprobante solicitado."));
        return;
    }
    // Falls back to the login name when the user has no display name.
    encabezado.usuario = fdm->nombre_usuario.isEmpty() ? fdm->usuario : fdm->nombre_usuario;
    encabezado.impreso = QDateTime::currentDateTime();
    const Documento documento = dibuje_comprobante(filas, diseno_de_papel(papel), encabezado);
    Trabajo trabajo;
    // Cancelling the options dialog leaves this window open, so the user can try again.
    if (!opciones_impresion(trabajo, Permitidos{}))
        return;
    QString error;
    if (!enviar(documento, trabajo, &error)) {
        fdm->dialogs().error(error);
        return;
    }
    // The window closes only after a successful send.
    terminar(true);
}

void imprimir_comprobante(int consec) {
    Tfimprcomproba ventana(consec, ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
}
