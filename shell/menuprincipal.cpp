/*
 * Builds the main window's menu bar and left button panel, and binds their items to named entries
 * through Entradas::enlazar or to Qt slots. It keeps the Ventana menu's actions enabled only while
 * child windows are open. When the focused child window uses the same letter as a menu title or
 * panel button, it removes that title's or button's mnemonic. An event filter on the MDI viewport
 * and the activation signal drive actualizar_ventana, and every focus change in the application
 * drives ceder_mnemonicos.
 */
#include "shell/menuprincipal.h"

#include "dm.h"
#include "entradas.h"
#include "shell/acercade.h"
#include "shell/mnuventanas.h"
#include "shell/principal.h"
#include "ui/mnemonicos.h"
#include "ventanas.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The menu texts are UTF-8 literals with accented letters, so they are decoded as UTF-8.
QString t(const char *texto) {
    return QString::fromUtf8(texto);
}

// Clipboard action on the focused control: its own slot when it has one (line and text edits),
// else the key that asks for it.
void portapapeles(const char *slot, QKeySequence::StandardKey tecla) {
    QWidget *foco = QApplication::focusWidget();
    if (!foco)
        return;
    // indexOfSlot needs the signature with its parentheses, which is why callers pass "copy()"
    // rather than "copy".
    if (foco->metaObject()->indexOfSlot(slot) >= 0) {
        // Dropping the last two characters turns the signature into the method name that
        // invokeMethod expects: "copy()" becomes "copy".
        const QByteArray nombre(slot, qsizetype(qstrlen(slot) - 2));
        QMetaObject::invokeMethod(foco, nombre.constData());
        return;
    }
    const QKeySequence secuencia(tecla);
    // A standard key with no binding on this platform gives an empty sequence, and then nothing is
    // sent.
    if (secuencia.isEmpty())
        return;
    // Only the first combination of the sequence is used, and only a key press is sent, with no
    // release after it.
    const QKeyCombination combinacion = secuencia[0];
    QKeyEvent presion(QEvent::KeyPress, combinacion.key(), combinacion.keyboardModifiers());
    QApplication::sendEvent(foco, &presion);
}

} // namespace

MenuPrincipal::MenuPrincipal(Tfprincipal &principal, Entradas &entradas, QFrame *panelIzquierdo)
    : QObject(&principal), m_principal(principal), m_entradas(entradas) {
    construir_menu();
    construir_panel(panelIzquierdo);
    // The movement button belongs to the main window, but it binds to the same entry as the Cajas
    // menu's "Ver movimiento en caja".
    m_entradas.enlazar(principal.SBMovimiento, QStringLiteral("ver_movimiento"));

    QMdiArea *mdi = principal.mdi();
    // Children come and go through the viewport; count them once the change has settled.
    mdi->viewport()->installEventFilter(this);
    connect(mdi, &QMdiArea::subWindowActivated, this, &MenuPrincipal::actualizar_ventana);
    // Called once now so the Ventana actions start disabled while no child window is open.
    actualizar_ventana();
    connect(qApp, &QApplication::focusChanged, this, &MenuPrincipal::ceder_mnemonicos);
}

void MenuPrincipal::ceder_mnemonicos() {
    QSet<QChar> propias;
    QMdiSubWindow *hija = nullptr;
    // Walks up from the focused widget to the nearest MDI child window. When focus is outside any
    // child, the letter set stays empty and every title gets its mark back.
    for (QWidget *w = QApplication::focusWidget(); w && !hija; w = w->parentWidget())
        hija = qobject_cast<QMdiSubWindow *>(w);
    // A child window of some other MDI area does not count.
    if (hija && hija->mdiArea() == m_principal.mdi())
        for (const mnemonicos::Mnemonico &m : mnemonicos::de(hija->widget()))
            propias.insert(m.letra);
    // The text with its mark is kept on the control, to give it back.
    const auto ceder = [&propias](QObject *control, const QString &actual, auto poner) {
        // The first call stores the current text, mark included, in a dynamic property, and later
        // calls always start from that stored text. For example, "&Cajas" loses its mark while the
        // focused child uses the same letter, and the stored "&Cajas" is set again once focus
        // leaves that child.
        QVariant original = control->property("texto_con_marca");
        if (!original.isValid()) {
            original = actual;
            control->setProperty("texto_con_marca", original);
        }
        const QString texto = original.toString();
        const QChar letra = mnemonicos::letra(texto);
        const QString deseado =
            !letra.isNull() && propias.contains(letra) ? mnemonicos::sin_marca(texto) : texto;
        // Texts are set only when they change, since this runs on every focus change in the
        // application.
        if (deseado != actual)
            poner(deseado);
    };
    // The panel's own buttons plus the movement button owned by the main window; a null entry is
    // skipped.
    QList<QPushButton *> panel = botones;
    panel << m_principal.SBMovimiento;
    for (QPushButton *b : panel)
        if (b)
            ceder(b, b->text(), [b](const QString &t) { b->setText(t); });
    // Only the top-level menu titles are checked; the items inside each menu keep their marks.
    for (QAction *a : m_principal.menuBar()->actions())
        ceder(a, a->text(), [a](const QString &t) { a->setText(t); });
}

// An empty key sequence leaves the action without a shortcut. A null routine leaves it unbound, so
// the caller can connect it directly.
QAction *MenuPrincipal::item(QMenu *menu, const QString &titulo, const char *rutina,
                             const QKeySequence &tecla) {
    QAction *a = menu->addAction(titulo);
    if (!tecla.isEmpty())
        a->setShortcut(tecla);
    if (rutina)
        m_entradas.enlazar(a, QLatin1String(rutina));
    return a;
}

void MenuPrincipal::construir_menu() {
    QMenuBar *barra = m_principal.menuBar();
    // Tooltips are enabled on every menu and submenu so that tooltips set on their actions show
    // inside them.
    auto menu = [barra](const QString &titulo) {
        QMenu *m = barra->addMenu(titulo);
        m->setToolTipsVisible(true);
        return m;
    };
    auto submenu = [](QMenu *padre, const QString &titulo) {
        QMenu *m = padre->addMenu(titulo);
        m->setToolTipsVisible(true);
        return m;
    };

    QMenu *archivo = menu(t("&Archivo"));
    connect(item(archivo, t("&Configurar impresora..."), nullptr), &QAction::triggered, this,
            [this] { fdm->dialogs().printerSetup(m_principal.impresora()); });
    connect(item(archivo, t("&Salir"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, &m_principal, &QWidget::close);

    QMenu *edicion = menu(t("&Edición"));
    connect(item(edicion, t("&Copiar"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_C)),
            &QAction::triggered, this, [] { portapapeles("copy()", QKeySequence::Copy); });
    connect(item(edicion, t("C&ortar"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_X)),
            &QAction::triggered, this, [] { portapapeles("cut()", QKeySequence::Cut); });
    connect(item(edicion, t("&Pegar"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_V)),
            &QAction::triggered, this, [] { portapapeles("paste()", QKeySequence::Paste); });

    // Ctrl+F4 stays the key that closes the active child window (the MDI child's own
    // shortcut): a menu item bound to it too would make the key ambiguous and do nothing.
    QMenu *cajas = menu(t("Ca&jas"));
    item(cajas, t("&Nueva Caja"), "crear_cajas", QKeySequence(Qt::CTRL | Qt::Key_J));
    item(cajas, t("&Busqueda cajas"), "buscar_cajas", QKeySequence(Qt::CTRL | Qt::Key_F2));
    cajas->addSeparator();
    item(cajas, t("&Ver movimiento en caja"), "ver_movimiento",
         QKeySequence(Qt::SHIFT | Qt::Key_F9));
    cajas->addSeparator();
    item(cajas, t("&Cajeros"), "cajeros");

    QMenu *terceros = menu(t("&Terceros"));
    item(terceros, t("Crear &terceros"), "crear_tercero", QKeySequence(Qt::CTRL | Qt::Key_T));
    item(terceros, t("&Busqueda de terceros"), "buscar_terceros");

    QMenu *documentos = menu(t("&Documentos"));
    struct Documento {
        const char *menu, *crear, *buscar, *rutina_crear, *rutina_buscar;
        Qt::Key tecla;
        bool separador;
    };
    // Each row gives a submenu with a create item and a search item, with Shift plus the row's
    // function key bound to the search. For example, the Egresos row binds Shift+F3 to
    // "buscar_egresos" and is followed by a separator.
    const Documento docs[] = {
        {"&Recibos de caja", "&Generar un recibo de caja", "&Busqueda recibos de cajas",
         "crear_recicaja", "buscar_recicajas", Qt::Key_F1, false},
        {"Recibos &provisionales", "&Generar un recibo provisional",
         "Busqueda de recibos provicionales", "crear_reciprovisional", "buscar_reciprovisionales",
         Qt::Key_F2, true},
        {"&Egresos", "&Registro de egresos", "&Busqueda de egresos", "crear_egreso",
         "buscar_egresos", Qt::Key_F3, true},
        {"Ca&mbio de documentos", "&Realizar un cambio", "Busqueda cambios documento",
         "crear_camdoc", "buscar_camdocumentos", Qt::Key_F4, false},
        {"&Traslados entre cajas", "&Realizar un traslado", "&Busqueda traslados caja",
         "crear_trascaja", "buscar_trascajas", Qt::Key_F5, false},
        {"C&onsignación en tarjetas", "&Registrar una consignación",
         "&Busqueda consignaciones de tarjeta", "crear_constarjeta", "buscar_constarjetas",
         Qt::Key_F6, false},
    };
    for (const Documento &d : docs) {
        QMenu *m = submenu(documentos, t(d.menu));
        item(m, t(d.crear), d.rutina_crear);
        item(m, t(d.buscar), d.rutina_buscar, QKeySequence(Qt::SHIFT | d.tecla));
        if (d.separador)
            documentos->addSeparator();
    }

    QMenu *informes = menu(t("&Informes"));
    QMenu *comprobantes = submenu(informes, t("Informes c&omprobantes"));
    item(comprobantes, t("&Saldo en caja"), "saldo_caja");
    item(comprobantes, t("&Resumen del movimiento"), "resumen_movimiento");
    item(comprobantes, t("&Documentos en caja"), "documentos_caja");
    QMenu *porDocumento = submenu(informes, t("Informes por &documento"));
    item(porDocumento, t("Cro&nológico"), "cronologico");
    item(porDocumento, t("Con&secutivos"), "consecutivos");
    QMenu *movimiento = submenu(informes, t("Informes de mo&vimiento"));
    item(movimiento, t("Movimiento por &caja"), "movimiento_caja");
    item(movimiento, t("Movimiento por &documento"), "movimiento_documento");
    item(movimiento, t("C&uadre de caja"), "cuadre_caja");

    QMenu *mantenimiento = menu(t("&Mantenimiento"));
    item(mantenimiento, t("&Formas de pago"), "formas_pago");
    item(mantenimiento, t("&Numeración"), "numeracion");
    item(mantenimiento, t("&Tarjetas débito/crédito"), "tarjetas");
    item(mantenimiento, t("For&matos de impresión"), "formatos_impresion");
    item(mantenimiento, t("Interfa&z contable"), "interfaz_contable");
    item(mantenimiento, t("&Pendientes de contabilizar"), "pendientes_contabilizar");
    item(mantenimiento, t("&Importar datos"), nullptr);

    QMdiArea *mdi = m_principal.mdi();
    QMenu *ventana = menu(t("&Ventana"));
    // These four actions are kept in members because actualizar_ventana enables and disables them.
    Organizar = item(ventana, t("&Organizar"), nullptr);
    connect(Organizar, &QAction::triggered, mdi, &QMdiArea::tileSubWindows);
    Cascada = item(ventana, t("C&ascada"), nullptr);
    connect(Cascada, &QAction::triggered, mdi, &QMdiArea::cascadeSubWindows);
    Cerrar = item(ventana, t("&Cerrar"), nullptr);
    connect(Cerrar, &QAction::triggered, mdi, &QMdiArea::closeActiveSubWindow);
    MinimizarTodas = item(ventana, t("&Minimizar todas"), nullptr);
    // Minimises every child window in turn, since the MDI area offers no single slot for this.
    connect(MinimizarTodas, &QAction::triggered, mdi, [mdi] {
        for (QMdiSubWindow *hija : mdi->subWindowList())
            hija->showMinimized();
    });

    QMenu *ayuda = menu(t("A&yuda"));
    item(ayuda, t("&Contenido"), nullptr);
    item(ayuda, t("&Buscar"), nullptr);
    connect(item(ayuda, t("&Acerca de"), nullptr), &QAction::triggered, this,
            [this] { (new Tfacercade(7000, &m_principal))->show(); });
}

void MenuPrincipal::construir_panel(QFrame *panel) {
    // Relies on the main window having given the panel a QVBoxLayout; static_cast does no check.
    auto *layout = static_cast<QVBoxLayout *>(panel->layout());
    layout->setSpacing(4);
    struct Boton {
        const char *titulo;
        const char *rutina; // nullptr: a menu window
        MenuVentana menu;
    };
    // Rows with a routine bind to that entry. Rows without one open the Mantenimiento or Informes
    // menu window inside the MDI area.
    const Boton tabla[] = {
        {"&Cajas                 ", "buscar_cajas", {}},
        {"Te&rceros             ", "buscar_terceros", {}},
        {"Reci&bos de caja ", "crear_recicaja", {}},
        {"Recibos &provis. ", "crear_reciprovisional", {}},
        {"E&gresos             ", "crear_egreso", {}},
        {"Cambio doc&um. ", "crear_camdoc", {}},
        {"Tra&s. entre cajas", "crear_trascaja", {}},
        {"C&onsig. tarjetas ", "crear_constarjeta", {}},
        {"Ma&ntenimiento  ", nullptr, MenuVentana::Mantenimiento},
        {"In&formes           ", nullptr, MenuVentana::Informes},
    };
    for (const Boton &b : tabla) {
        auto *boton = new QPushButton(t(b.titulo), panel);
        boton->setMinimumHeight(40);
        if (b.rutina) {
            m_entradas.enlazar(boton, QLatin1String(b.rutina));
        } else {
            // The menu value is copied into the lambda, so each button keeps its own menu.
            const MenuVentana cual = b.menu;
            connect(boton, &QPushButton::clicked, this,
                    [this, cual] { abrir_menu(cual, m_principal.mdi(), m_entradas); });
        }
        layout->addWidget(boton);
        // botones keeps the buttons so that ceder_mnemonicos can withdraw and restore their marks.
        botones << boton;
    }
    layout->addStretch();
    for (const char *linea : {"Talmera Software", "Sistemas administrativos"}) {
        auto *pie = new QLabel(t(linea), panel);
        pie->setAlignment(Qt::AlignCenter);
        layout->addWidget(pie);
    }
}

bool MenuPrincipal::eventFilter(QObject *objeto, QEvent *evento) {
    // ChildAdded and ChildRemoved arrive while the change is still under way, so a zero-delay
    // timer defers the count to the next turn of the event loop. The event itself is never
    // filtered out.
    if (evento->type() == QEvent::ChildAdded || evento->type() == QEvent::ChildRemoved)
        QTimer::singleShot(0, this, &MenuPrincipal::actualizar_ventana);
    return QObject::eventFilter(objeto, evento);
}

void MenuPrincipal::actualizar_ventana() {
    // The Ventana actions are enabled while ventanas::abiertas counts at least one window in the
    // MDI area, and disabled at zero.
    const bool hay = ventanas::abiertas(m_principal.mdi()) > 0;
    for (QAction *a : {Organizar, Cascada, Cerrar, MinimizarTodas})
        a->setEnabled(hay);
}
