/*
 * Provides the window every report is built on and runs a report from its parameters to a printer,
 * a file or a preview. The constructor lays out the subclass's body, the title field, the agency
 * picker, a hidden progress banner and three buttons; F2, F4 and the buttons enter ejecutar(),
 * which asks the subclass in turn for complete(), titulo_defecto(), consulta() and, once data are
 * read, definicion(). m_corriendo blocks a second run and turns Esc and closing into a cancel, and
 * m_cancelado is the flag the reading loops poll between batches. Every path out of a run hides
 * the banner and clears m_corriendo.
 */
#include "ventanainforme.h"

#include "parametros.h"

#include "catalogo.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "print/escritorpdf.h"
#include "print/opciones.h"
#include "print/trabajo.h"
#include "print/vistainforme.h"
#include "teclas.h"
#include "ui/exportadores.h"
#include "ventanas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QVBoxLayout>

// The order of these filters is the order of ExportFormat: exportar() turns the chosen index
// straight into a format.
QStringList filtros_exportar() {
    return {QStringLiteral("Archivo texto (*.txt)"),
            QStringLiteral("Valores separados por comas (*.csv)"),
            QStringLiteral("Archivo HTML (*.htm)"), QStringLiteral("Texto con formato (*.rtf)"),
            QStringLiteral("Libro de Microsoft Excel (*.xlsx)")};
}

VentanaInforme::VentanaInforme(const Config &config, QWidget *parent)
    : QWidget(parent), m_config(config) {
    setObjectName(QLatin1String(config.nombre));
    setWindowTitle(config.titulo);
    resize(config.tamano);
    // Closing deletes the window, which is why the preview is given another parent.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    m_cuerpo = new QVBoxLayout;
    layout->addLayout(m_cuerpo);

    auto *titulo = new QHBoxLayout;
    titulo->addWidget(new QLabel(QStringLiteral("Título:"), this));
    ETitulo = new QLineEdit(this);
    ETitulo->setObjectName(QStringLiteral("ETitulo"));
    titulo->addWidget(ETitulo, 1);
    layout->addLayout(titulo);

    PAgencias = new QWidget(this);
    auto *agencias = new QHBoxLayout(PAgencias);
    agencias->setContentsMargins(0, 0, 0, 0);
    agencias->addWidget(new QLabel(QStringLiteral("Agencias:"), PAgencias));
    CBAgencias = new QComboBox(PAgencias);
    CBAgencias->setObjectName(QStringLiteral("CBAgencias"));
    agencias->addWidget(CBAgencias, 1);
    layout->addWidget(PAgencias);
    // "Todas" with id 0 is always the first entry, so sucursal() sends 0 when no agency is picked
    // or the list could not be read.
    CBAgencias->addItem(QStringLiteral("Todas"), 0);
    // The picker is offered only to users with no fixed branch (fdm->sucursal of 0) and only in
    // windows whose config asks for it.
    const bool con_agencias = config.agencias && fdm->sucursal == 0;
    if (con_agencias) {
        try {
            db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
            db::Statement s(tr, QStringLiteral("select sucu_id, sucu_nombre from sucursales"));
            s.execute();
            while (s.next())
                CBAgencias->addItem(s.value(1).toString().trimmed(), s.value(0).toInt());
        } catch (const std::exception &e) {
            fdm->ENoManejada(this, e);
        }
    }
    PAgencias->setVisible(con_agencias);

    PAviso = new QWidget(this);
    auto *aviso = new QHBoxLayout(PAviso);
    aviso->setContentsMargins(0, 0, 0, 0);
    LAviso = new QLabel(parametros::kGenerando, PAviso);
    PBAvance = new QProgressBar(PAviso);
    BCancelar = new QPushButton(QStringLiteral("Cancelar"), PAviso);
    BCancelar->setObjectName(QStringLiteral("BCancelar"));
    // Only raises the flag; the running loop notices it after its current batch.
    connect(BCancelar, &QPushButton::clicked, this, [this] { m_cancelado = true; });
    aviso->addWidget(LAviso);
    aviso->addWidget(PBAvance, 1);
    aviso->addWidget(BCancelar);
    layout->addWidget(PAviso);
    PAviso->hide();

    auto *botones = new QHBoxLayout;
    const auto boton = [&](const char *nombre, const char *texto) {
        auto *b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nombre));
        // Clicking a button leaves focus in the parameter field being edited.
        b->setFocusPolicy(Qt::NoFocus);
        botones->addWidget(b);
        return b;
    };
    BImprimir = boton("BImprimir", "F2:Imprimir");
    BSalir = boton("BSalir", "Esc: Salir");
    BExportar = boton("BExportar", "F4:Exportar");
    layout->addStretch(1);
    layout->addLayout(botones);
    connect(BImprimir, &QPushButton::clicked, this, &VentanaInforme::SBImprimirClick);
    connect(BExportar, &QPushButton::clicked, this, &VentanaInforme::SBExportarClick);
    connect(BSalir, &QPushButton::clicked, this, [this] { ventanas::cerrar(this); });
    (new Teclas(this))
        ->al(Qt::Key_F2, [this] { SBImprimirClick(); })
        .al(Qt::Key_F4, [this] { SBExportarClick(); })
        .al(Qt::Key_Escape, [this] {
            if (m_corriendo)
                m_cancelado = true;
            else
                ventanas::cerrar(this);
        });
}

void VentanaInforme::closeEvent(QCloseEvent *evento) {
    // A close during a run is refused and turned into a cancel, so the window is not deleted under
    // a loop still using it.
    if (m_corriendo) {
        m_cancelado = true;
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

int VentanaInforme::sucursal() const {
    // A user tied to a branch always reports on that branch, whatever the picker shows.
    if (fdm->sucursal != 0)
        return fdm->sucursal;
    return CBAgencias->currentData().toInt();
}

informes::Encabezado VentanaInforme::encabezado() const {
    return {fdm->configuracion(conf::nombre_compania), ETitulo->text(), fdm->nombre_usuario,
            QDateTime::currentDateTime()};
}

void VentanaInforme::SBImprimirClick() {
    if (!m_corriendo)
        ejecutar();
}

void VentanaInforme::SBExportarClick() {
    if (m_corriendo)
        return;
    // m_exportar picks the export path in ejecutar().
    m_exportar = true;
    ejecutar();
}

void VentanaInforme::aviso(bool visible) {
    PAviso->setVisible(visible);
    // A 0..0 range shows a busy bar until the PDF writer sets a real one.
    PBAvance->setRange(0, 0);
    PBAvance->setFormat(QString());
    BImprimir->setEnabled(!visible);
    BExportar->setEnabled(!visible);
    // Painted at once, since the query that follows blocks the event loop.
    if (visible)
        repaint();
}

void VentanaInforme::ejecutar() {
    // A non-empty message stops the run before any flag is set or any query made.
    const QString mensaje = complete();
    if (!mensaje.isEmpty()) {
        fdm->dialogs().information(mensaje);
        return;
    }
    // A title the user typed is kept; only an empty one is filled.
    if (ETitulo->text().isEmpty())
        ETitulo->setText(titulo_defecto());
    m_corriendo = true;
    m_cancelado = false;
    aviso(true);
    std::unique_ptr<LecturaInforme> lectura;
    bool vacia = false;
    try {
        lectura = std::make_unique<LecturaInforme>(fdm->Talmera, consulta());
        // Errors opening the query or testing for rows are reported and leave the window open.
        vacia = lectura->vacia();
    } catch (const std::exception &e) {
        aviso(false);
        m_corriendo = false;
        fdm->ENoManejada(this, e);
        return;
    }
    // An empty result goes on only for Vacio::Imprime; otherwise the window closes, with a message
    // first for Vacio::Avisa.
    if (vacia && m_config.vacio != Vacio::Imprime) {
        lectura.reset();
        aviso(false);
        m_corriendo = false;
        if (m_config.vacio == Vacio::Avisa)
            fdm->dialogs().information(parametros::kSinDatos);
        ventanas::cerrar(this);
        return;
    }
    // Ownership of the reading passes to the chosen path, which must hide the banner and clear
    // m_corriendo on every way out.
    if (m_exportar)
        exportar(std::move(lectura));
    else
        imprimir(std::move(lectura));
}

bool VentanaInforme::leer_todo(LecturaInforme &lectura,
                               const std::function<void(std::vector<db::Value> &&)> &fila) {
    while (!lectura.terminada()) {
        // Rows come in batches of kFilasPorPaso; between batches the counter is updated and
        // pending events run, which is when Cancelar, Esc or a close can set m_cancelado.
        lectura.leer(kFilasPorPaso, fila);
        PBAvance->setFormat(QStringLiteral("%1 filas").arg(lectura.leidas()));
        QCoreApplication::processEvents();
        // A cancel is noticed only after the whole batch has been handed to fila.
        if (m_cancelado)
            return false;
    }
    return true;
}

void VentanaInforme::imprimir(std::unique_ptr<LecturaInforme> lectura) {
    impresion::Trabajo trabajo;
    trabajo.destino = impresion::Trabajo::Destino::Vista;
    {
        impresion::TdtSetupForm opciones(trabajo, impresion::Permitidos{}, 0, this);
        opciones.setWindowTitle(m_config.titulo_opciones);
        // Set before the modal dialog, so a dialog closed without clearing it counts as abandoned.
        trabajo.abandonado = true;
        fdm->dialogs().showModal(&opciones);
    }
    if (trabajo.abandonado) {
        // The window stays with its parameters for another try.
        lectura.reset();
        aviso(false);
        m_corriendo = false;
        return;
    }
    const informes::Definicion def = definicion();
    try {
        if (trabajo.destino == impresion::Trabajo::Destino::Vista) {
            // The preview outlives this window: it belongs to the main window.
            auto *vista = new impresion::VistaInforme(m_config.titulo_vista,
                                                      window() == this ? nullptr : window());
            vista->setAttribute(Qt::WA_DeleteOnClose);
            vista->setWindowFlag(Qt::Window);
            // VistaEnCurso is parented to the preview and takes the reading, so the reading lives
            // as long as the preview, after this window closes.
            auto *curso = new VistaEnCurso(std::move(lectura), def, encabezado(), vista);
            vista->showMaximized();
            curso->leer_hasta(0);
        } else if (trabajo.destino == impresion::Trabajo::Destino::Archivo &&
                   trabajo.formato == impresion::Trabajo::Formato::Pdf) {
            // A failed or cancelled PDF leaves the window open; pdf() has already shown any error.
            if (!pdf(*lectura, def, trabajo.archivo)) {
                aviso(false);
                m_corriendo = false;
                return;
            }
        } else {
            // Printers and other formats get the whole report paginated first and then sent in one
            // piece.
            informes::Paginador paginador(def, encabezado(), lectura->campos());
            if (!leer_todo(*lectura, [&](std::vector<db::Value> &&f) { paginador.agregar(f); })) {
                aviso(false);
                m_corriendo = false;
                return;
            }
            paginador.terminar();
            QString error;
            if (!impresion::enviar(paginador.documento(), trabajo, &error)) {
                aviso(false);
                m_corriendo = false;
                fdm->dialogs().error(error);
                return;
            }
        }
    } catch (const std::exception &e) {
        // The exception is reported, and the window is still closed below.
        fdm->ENoManejada(this, e);
    }
    aviso(false);
    m_corriendo = false;
    ventanas::cerrar(this);
}

bool VentanaInforme::pdf(LecturaInforme &lectura, const informes::Definicion &definicion,
                         const QString &ruta) {
    // The pages go to the writer's thread as they close, so reading and writing overlap.
    informes::Paginador paginador(definicion, encabezado(), lectura.campos());
    impresion::EscritorPdf escritor(ruta, paginador.documento().papel, ETitulo->text());
    int enviadas = 0;
    const auto enviar = [&] {
        // Hands over every page closed since the last call; enviadas is the index of the next page
        // to send.
        while (enviadas < paginador.paginas_cerradas())
            escritor.agregar(paginador.tomar_pagina(enviadas++));
    };
    if (!leer_todo(lectura, [&](std::vector<db::Value> &&f) {
            paginador.agregar(f);
            enviar();
        })) {
        // On a cancel while reading, the writer is told to drop its work before it is finished.
        escritor.cancelar();
        escritor.terminar();
        return false;
    }
    paginador.terminar();
    enviar();
    // Once every page is queued, the bar shows pages written out of pages sent, polled every 20 ms
    // with events running so Cancelar still works.
    PBAvance->setRange(0, escritor.recibidas());
    PBAvance->setFormat(QStringLiteral("Página %v de %m"));
    while (escritor.escritas() < escritor.recibidas() && !m_cancelado) {
        PBAvance->setValue(escritor.escritas());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    if (m_cancelado)
        escritor.cancelar();
    // The error is shown only when the user did not cancel; either way the window stays open.
    if (!escritor.terminar()) {
        if (!m_cancelado)
            fdm->dialogs().error(QStringLiteral("No se pudo escribir el archivo %1.").arg(ruta));
        return false;
    }
    return true;
}

void VentanaInforme::exportar(std::unique_ptr<LecturaInforme> lectura) {
    const auto terminar = [this](bool cerrar) {
        aviso(false);
        m_corriendo = false;
        if (cerrar)
            ventanas::cerrar(this);
    };
    informes::Datos datos;
    // Every row is held in memory before the save dialog opens.
    datos.campos = lectura->campos();
    try {
        if (!leer_todo(*lectura,
                       [&](std::vector<db::Value> &&f) { datos.filas.push_back(std::move(f)); }))
            return terminar(false);
    } catch (const std::exception &e) {
        terminar(false);
        fdm->ENoManejada(this, e);
        return;
    }
    // The database reading is released before the user is asked for a path.
    lectura.reset();
    int filtro = 0;
    QString ruta = fdm->dialogs().saveFile(QStringLiteral("Exportar"), m_config.archivo,
                                           filtros_exportar(), &filtro);
    // An empty path means the dialog was dismissed; the window stays open.
    if (ruta.isEmpty())
        return terminar(false);
    // The index is clamped into ExportFormat's range, so an out-of-range filter index falls on the
    // first or last format.
    const auto formato = ExportFormat(std::clamp(filtro, 0, int(ExportFormat::Spreadsheet)));
    ruta = exportadores::withExtension(ruta, formato);
    const QByteArray bytes =
        exportadores::write(formato, informes::tabla_exportacion(definicion(), datos));
    QSaveFile archivo(ruta);
    // An empty export counts as a failure; QSaveFile writes to a temporary file and only commit()
    // replaces the target, so a failed write leaves any earlier file as it was.
    if (bytes.isEmpty() || !archivo.open(QIODevice::WriteOnly) ||
        archivo.write(bytes) != bytes.size() || !archivo.commit()) {
        terminar(false);
        fdm->dialogs().error(QStringLiteral("No fue posible grabar el archivo ") + ruta);
        return;
    }
    terminar(true);
}
