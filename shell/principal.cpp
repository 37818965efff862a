/*
 * Builds and runs the main window: construir lays out a top panel with company, user and agency
 * fields, a fixed-width left panel for the menu buttons, the MDI area with its Entradas, and a
 * status bar driven by the shared BarraEstado. The constructor then hands the left panel to
 * MenuPrincipal and publishes the window, MDI area and entries through establecer_escritorio.
 * Sign-in is deferred: event() schedules ingresar once the window is shown or activated, and
 * ingresar checks the launch arguments, attaches both databases, loads the user, branch and
 * configuration into fdm and starts the clock. A failed sign-in offers a retry or closes the
 * window; a rejected one closes it at once.
 */
#include "shell/principal.h"

#include "clave.h"
#include "colores.h"
#include "db/dataseterror.h"
#include "db/roles.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "escritorio.h"
#include "instalacion.h"
#include "shell/menuprincipal.h"
#include "ui/datagrid.h"

#include <QCloseEvent>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

Tfprincipal *fprincipal = nullptr;

namespace {

// Shown by rechazar both for a malformed argument list and for a user missing from the database.
const QString mensajeRechazo = QStringLiteral(
    "Acceso no permitido. Ingrese al módulo principal o especifique un nombre de usuario válido.");

} // namespace

Tfprincipal::Tfprincipal(const QStringList &argumentos, QWidget *parent)
    : QMainWindow(parent), m_argumentos(argumentos) {
    setObjectName(QStringLiteral("fprincipal"));
    setWindowTitle(QStringLiteral("Talmera Caja"));
    construir();
    // MenuPrincipal needs the entries and the left panel, so it can only be made after construir.
    m_menu = new MenuPrincipal(*this, *m_entradas, m_panelIzquierdo);
    establecer_escritorio({this, m_mdi, m_entradas});
    // Filling the screen first keeps the frame full-size where no window manager maximises it.
    if (QScreen *pantalla = screen())
        setGeometry(pantalla->availableGeometry());
    setWindowState(Qt::WindowMaximized);
    // Session defaults before sign-in; ingresar sets the year and month again once the user is in.
    fdm->ano = QString::number(QDate::currentDate().year());
    fdm->mes = QDate::currentDate().month();
    fdm->modulo = QStringLiteral("CAJA");
    fdm->modo_busqueda = false;
    fdm->solo_consulta = false;
}

void Tfprincipal::construir() {
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_panelSuperior = new QFrame(central);
    m_panelSuperior->setFrameShape(QFrame::StyledPanel);
    m_panelSuperior->setAutoFillBackground(true);
    auto *top = new QHBoxLayout(m_panelSuperior);
    ECompania = new QLineEdit(m_panelSuperior);
    ECompania->setReadOnly(true);
    ECompania->setMinimumWidth(280);
    EUsuario = new QLineEdit(m_panelSuperior);
    EUsuario->setReadOnly(true);
    // The user field is read-only and disabled, so it shows the signed-in code but never takes
    // focus.
    EUsuario->setEnabled(false);
    EUsuario->setMaximumWidth(120);
    LAgencia = new QLabel(QStringLiteral("Agencia:"), m_panelSuperior);
    EAgencia = new QLineEdit(m_panelSuperior);
    EAgencia->setReadOnly(true);
    EAgencia->setMaximumWidth(180);
    // The agency pair stays hidden unless the signed-in user has a non-zero branch.
    LAgencia->hide();
    EAgencia->hide();
    SBMovimiento = new QPushButton(QStringLiteral("Movimiento caja"), m_panelSuperior);
    top->addWidget(new QLabel(QStringLiteral("Compañia:"), m_panelSuperior));
    top->addWidget(ECompania);
    top->addWidget(new QLabel(QStringLiteral("Usuario:"), m_panelSuperior));
    top->addWidget(EUsuario);
    top->addWidget(LAgencia);
    top->addWidget(EAgencia);
    top->addStretch();
    top->addWidget(SBMovimiento);
    outer->addWidget(m_panelSuperior);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    m_panelIzquierdo = new QFrame(central);
    m_panelIzquierdo->setFrameShape(QFrame::StyledPanel);
    m_panelIzquierdo->setAutoFillBackground(true);
    m_panelIzquierdo->setFixedWidth(170);
    new QVBoxLayout(m_panelIzquierdo);
    body->addWidget(m_panelIzquierdo);
    m_mdi = new QMdiArea(central);
    // The entries are made here with the MDI area, before the constructor builds the menu that
    // depends on them.
    m_entradas = new Entradas(m_mdi, this);
    // Stretch factor 1 gives the MDI area all the width the fixed 170-pixel left panel leaves.
    body->addWidget(m_mdi, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    PanelMensaje = new QLabel(this);
    PanelMensaje->setMinimumWidth(650);
    PanelFecha = new QLabel(QStringLiteral("Fecha y hora:"), this);
    // The message panel stretches; the date and time sit as a permanent widget on the right.
    statusBar()->addWidget(PanelMensaje, 1);
    statusBar()->addPermanentWidget(PanelFecha);
    statusBar()->setAutoFillBackground(true);
    connect(&fdm->barra(), &BarraEstado::cambio, this, &Tfprincipal::mostrar_barra);
    // repaint paints the bar at once instead of waiting for the next turn of the event loop.
    connect(&fdm->barra(), &BarraEstado::repintar, this, [this] { statusBar()->repaint(); });
}

// Starts from the window's palette, not the bar's current one, so a Normal state restores the
// window's own background after, say, Advertencia turned the bar red.
void Tfprincipal::mostrar_barra() {
    const BarraEstado &barra = fdm->barra();
    PanelMensaje->setText(barra.mensaje());
    QPalette p = palette();
    switch (barra.estado()) {
    case BarraEstado::Estado::Normal:
        break;
    case BarraEstado::Estado::Ocupado:
        p.setColor(QPalette::Window, Qt::yellow);
        break;
    case BarraEstado::Estado::Advertencia:
        p.setColor(QPalette::Window, Qt::red);
        break;
    case BarraEstado::Estado::Recordatorio:
        p.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
        break;
    }
    statusBar()->setPalette(p);
}

// An invalid colour leaves both panels as they were; both fill their background, so the Window
// role shows.
void Tfprincipal::aplicar_color(const QString &color) {
    const QColor c = color_desde_texto(color);
    if (!c.isValid())
        return;
    for (QFrame *panel : {m_panelSuperior, m_panelIzquierdo}) {
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, c);
        panel->setPalette(p);
    }
}

Tfprincipal::~Tfprincipal() {
    // The menus follow the focus; they stop before the widgets they read are destroyed.
    delete m_menu;
    m_menu = nullptr;
    // The shared desktop is cleared only if it still names this window, so a record made since by
    // another window survives.
    if (escritorio().ventana == this)
        establecer_escritorio({});
}

QPrinter *Tfprincipal::impresora() {
    // Made on first use: asking the system for its printers takes a moment.
    if (!m_impresora)
        m_impresora = std::make_unique<QPrinter>();
    // The window owns the printer until it is destroyed; callers get a non-owning pointer.
    return m_impresora.get();
}

void Tfprincipal::closeEvent(QCloseEvent *e) {
    // Children close first, so that one with unsaved work can refuse and keep the program open.
    m_mdi->closeAllSubWindows();
    // Any subwindow still open means one refused to close; ignoring the event keeps the main
    // window open with it.
    if (ventanas::abiertas(m_mdi) > 0) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
}

bool Tfprincipal::event(QEvent *e) {
    // The base class handles the event first, so showing or activation is complete before sign-in
    // is scheduled.
    const bool result = QMainWindow::event(e);
    // Sign-in runs once the window is up, outside the activation handler, so its message
    // boxes never re-enter it.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) &&
        m_ingreso == Ingreso::Pendiente && !m_ingresando) {
        // Blocks a second scheduling when Show and WindowActivate both arrive before the
        // zero-delay timer fires.
        m_ingresando = true;
        QTimer::singleShot(0, this, [this] {
            ingresar();
            m_ingresando = false;
        });
    }
    return result;
}

// Returns the installation directory, or an empty string after an error naming the configuration
// file.
QString Tfprincipal::diraplicacion() {
    const QString dir = leer_directorio_instalacion();
    if (dir.isEmpty())
        fdm->dialogs().error(QStringLiteral("No se encontró el valor Directorio en el archivo de "
                                            "configuración %1. Escriba en él la carpeta de "
                                            "instalación del programa (Directorio=...).")
                                 .arg(archivo_configuracion()));
    return dir;
}

// A data directory given in the arguments wins; otherwise the connection file in the installation
// directory is read, and a missing file or blank content each show their own message and give an
// empty string, which ingresar treats as an abort.
QString Tfprincipal::ubicaciondb() {
    if (!directorio_datos.isEmpty())
        return directorio_datos;
    const std::optional<QString> datos = leer_conexion_cfg(fdm->directorio_instalacion);
    if (!datos) {
        fdm->dialogs().error(
            QStringLiteral("No se encontró el archivo de conexión con la base de datos."));
        return {};
    }
    if (datos->trimmed().isEmpty()) {
        const QString archivo = fdm->directorio_instalacion + QStringLiteral("/conexion.cfg");
        fdm->dialogs().error(QStringLiteral("El archivo de conexión %1 está vacío. Escriba en su "
                                            "primera línea la carpeta de los datos.")
                                 .arg(archivo));
        return {};
    }
    return *datos;
}

void Tfprincipal::rechazar() {
    // The state is set before closing so any later ingresar call returns Rechazado without trying
    // again.
    m_ingreso = Ingreso::Rechazado;
    fdm->dialogs().error(mensajeRechazo);
    close();
}

Tfprincipal::Ingreso Tfprincipal::ingresar() {
    // Ingresado and Rechazado are final and returned as they are; Fallido proceeds so the retry
    // timer can run the sign-in again.
    if (m_ingreso != Ingreso::Pendiente && m_ingreso != Ingreso::Fallido)
        return m_ingreso;
    // argumento gives an empty string past the end of the list, so a short argument list fails the
    // emptiness checks below; the fifth argument is optional and leaves directorio_datos empty.
    const std::optional<QByteArray> cifrada = clave_de_argumento(argumento(3));
    if (argumento(0) != QLatin1String("ENTRADA") || argumento(3).isEmpty() || !cifrada ||
        argumento(1).isEmpty() || argumento(2).isEmpty()) {
        rechazar();
        return m_ingreso;
    }
    usuario_entrada = argumento(1);
    const QString compania = argumento(2);
    directorio_datos = argumento(4);
    // The decrypted password lives only in clave, which is cleared once it is remembered and again
    // on failure.
    QString clave = QString::fromUtf8(descifrar_clave(*cifrada));

    try {
        // With no data directory argument the installation directory is required and its absence
        // is reported by diraplicacion; with one it is read without a message.
        if (fdm->directorio_instalacion.isEmpty())
            fdm->directorio_instalacion =
                directorio_datos.isEmpty() ? diraplicacion() : leer_directorio_instalacion();
        // Without the data directory there is nothing to attach: the message said why.
        if (directorio_datos.isEmpty() && fdm->directorio_instalacion.isEmpty())
            throw db::AbortOperation{};
        const QString datos = ubicaciondb();
        if (datos.isEmpty())
            throw db::AbortOperation{};
        // Detaching first lets a retry after a failure attach again from a clean connection.
        fdm->Talmera.detach();
        // The company database sits under the data directory: with datos D and company 01 the path
        // is D/datos/01/ followed by the file name, using separador between parts.
        db::attachWithRole(fdm->Talmera,
                           datos + separador + QStringLiteral("datos") + separador + compania +
                               separador + QStringLiteral("talmera.fdb"),
                           usuario_entrada, clave);
        fdm->recordar_clave(clave);
        clave.clear();
        // The general connection is opened only for the administrator and name lookups and
        // detached again right after.
        fdm->ConGeneral.detach();
        fdm->abrir_general(datos + separador + QStringLiteral("datos") + separador +
                           QStringLiteral("general.fdb"));
        // Any value other than exactly "S" counts as not administrator.
        administrador =
            fdm->ConGeneral
                .queryValue(
                    QStringLiteral("select usua_admin from usuario where usua_cod = :codigo"),
                    {{QStringLiteral("codigo"), usuario_entrada}})
                .toString() == QLatin1String("S");
        fdm->administrador = administrador;
        fdm->nombre_usuario = fdm->valide_usuario(usuario_entrada);
        fdm->ConGeneral.detach();

        // The same fdm->color_principal is read by each menu window when it is built, so they
        // match these panels.
        fdm->color_principal = fdm->configuracion(conf::color_ventana_principal);
        aplicar_color(fdm->color_principal);

        // One read-only transaction covers the user and branch lookups and is committed after
        // both.
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement usuario(tr, QStringLiteral("select * from usuario where user_cod = :codigo"));
        usuario.bind(QStringLiteral("codigo"), usuario_entrada).execute();
        // An unknown user gets this specific message and then the general rejection, two boxes in
        // all.
        if (!usuario.next()) {
            fdm->dialogs().error(QStringLiteral("Nombre de usuario incorrecto"));
            rechazar();
            return m_ingreso;
        }
        fdm->usuario = usuario.value(QStringLiteral("USER_COD")).toString();
        fdm->compania = compania;
        fdm->sucursal = usuario.value(QStringLiteral("SUCU_ID")).toInt();
        usuario.close();
        EUsuario->setText(fdm->usuario);
        ECompania->setText(fdm->configuracion(conf::nombre_compania));
        // Branch 0 means none: the agency fields stay hidden. For branch 3 the field shows "3-"
        // and its name, or just "3-" when no branch row is found.
        if (fdm->sucursal != 0) {
            db::Statement agencia(
                tr, QStringLiteral("select sucu_nombre from sucursales where sucu_id = :id"));
            agencia.bind(QStringLiteral("id"), fdm->sucursal).execute();
            const QString nombre = agencia.next() ? agencia.value(0).toString() : QString();
            agencia.close();
            EAgencia->setText(QString::number(fdm->sucursal) + QLatin1Char('-') + nombre);
            LAgencia->show();
            EAgencia->show();
        }
        tr.commit();

        const QString busqueda = fdm->configuracion(conf::duracion_busquedas);
        bool ok = false;
        // The setting is whole seconds, spaces allowed: " 30 " gives 30000 ms; anything that is
        // not an integer throws.
        const int segundos = busqueda.trimmed().toInt(&ok);
        if (!ok)
            throw ErrorConversion(
                QStringLiteral("'%1' no es un número entero válido").arg(busqueda).toStdString());
        fdm->duracion_busqueda = segundos * 1000;
        DataGrid::setSearchTimeout(fdm->duracion_busqueda);

        // The state becomes Ingresado before the clock and the optional movement entry run.
        m_ingreso = Ingreso::Ingresado;
        fdm->ano = QString::number(QDate::currentDate().year());
        fdm->mes = QDate::currentDate().month();
        // The clock ticks with the minutes.
        const auto reloj = [this] {
            PanelFecha->setText(
                QStringLiteral("Fecha y hora: ") +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm")));
        };
        reloj();
        // The guard keeps a single timer on the label.
        if (!PanelFecha->findChild<QTimer *>()) {
            auto *minutero = new QTimer(PanelFecha);
            // Ticking every 15 seconds keeps the shown minute at most 15 seconds behind the real
            // one.
            minutero->setInterval(15000);
            connect(minutero, &QTimer::timeout, PanelFecha, reloj);
            minutero->start();
        }
        // Only the exact text "SI" opens the movement window at sign-in.
        if (fdm->configuracion(conf::movimiento_al_entrar) == QLatin1String("SI")) {
            m_entradas->ejecutar(QStringLiteral("ver_movimiento"));
        }
    } catch (const db::AbortOperation &) {
        // Covers the aborts thrown above after diraplicacion or ubicaciondb showed their message.
        m_ingreso = Ingreso::Fallido; // reported by its own message
    } catch (const std::exception &error) {
        m_ingreso = Ingreso::Fallido;
        // Any other failure, from the database or the duration conversion, is reported through
        // ENoManejada.
        fdm->ENoManejada(this, error);
    }
    if (m_ingreso == Ingreso::Fallido) {
        clave.clear();
        // Retry only when the user asks: the error box's own closing must not start it again.
        if (fdm->dialogs().confirm(
                QStringLiteral("No fue posible ingresar al módulo. ¿Desea intentarlo de nuevo?")))
            QTimer::singleShot(0, this, [this] { ingresar(); });
        else
            close();
    }
    return m_ingreso;
}
