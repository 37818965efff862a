/*
 * Drives the main window Tfprincipal as its users would: PrincipalTest signs in with a scrambled
 * password in the launcher's argument order, shows the window and registers factories that build
 * empty widgets named after their window, so the result of any entry can be told by its
 * objectName. The dialogs recorded in dialogos hold every message shown, and expectations compare
 * them with rechazo and the other texts. Tests cover the menu bar and panel texts, which entries
 * access rights allow, entries disabled until their window is registered, how MDI children are
 * placed, opened twice and closed, which Alt keys reach the active child, and that no window shows
 * two controls with one Alt key. The Teclas test checks shortcut modifiers on a plain window of
 * its own.
 */
#include "clave.h"
#include "db/connection.h"
#include "dm.h"
#include "entradas.h"
#include "shell/menuprincipal.h"
#include "shell/mnuventanas.h"
#include "shell/principal.h"
#include "shell/registro.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "teclas.h"
#include "ui/dialogs.h"
#include "ui/mnemonicos.h"
#include "ventanas.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

#include <gtest/gtest.h>

namespace {

const QString rechazo = q("Acceso no permitido. Comuníquese con el administrador del sistema.");
// Only the lowercase "comuníquese" differs from rechazo; ver_movimiento shows this form, so both
// texts are kept for exact comparison.
const QString rechazoMinuscula =
    q("Acceso no permitido. comuníquese con el administrador del sistema.");
// The tooltip each entry control carries while no window is registered for its routine.
const QString noDisponible = q("Esta opción aún no está disponible.");

// Lets queued updates run and frees the windows closed so far.
void asentar() {
    // processEvents alone does not run DeferredDelete events, so they are sent first; otherwise
    // windows closed with deleteLater would linger and their QPointers would not turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Titles must match exactly, ampersand and padding spaces included, since several panel labels end
// in spaces; a missing button records a failure and yields null.
QAbstractButton *boton(QWidget *ventana, const QString &titulo) {
    for (QAbstractButton *b : ventana->findChildren<QAbstractButton *>())
        if (b->text() == titulo)
            return b;
    ADD_FAILURE() << "no button " << titulo.toStdString();
    return nullptr;
}

// The menu bar as lines "Menu/Item [Key]", separators as "Menu/-".
void volcar(const QList<QAction *> &acciones, const QString &ruta, QStringList &lineas) {
    // Submenus are walked recursively with their titles added to the path, so each leaf item gives
    // one line.
    for (QAction *a : acciones) {
        if (a->isSeparator()) {
            lineas << ruta + q("-");
            continue;
        }
        if (a->menu()) {
            volcar(a->menu()->actions(), ruta + a->text() + q("/"), lineas);
            continue;
        }
        QString linea = ruta + a->text();
        // PortableText gives the shortcut as "Ctrl+S" whatever the system language, so the
        // expected lines do not depend on locale.
        if (!a->shortcut().isEmpty())
            linea += q(" [") + a->shortcut().toString(QKeySequence::PortableText) + q("]");
        lineas << linea;
    }
}

// The path is matched one segment at a time against the current action list; when several actions
// share a text the last one wins, and the walk stops at the first segment that matches nothing.
QAction *accion(QMenuBar *barra, const QString &ruta) {
    QList<QAction *> acciones = barra->actions();
    QAction *hallada = nullptr;
    for (const QString &parte : ruta.split(QLatin1Char('/'))) {
        hallada = nullptr;
        for (QAction *a : acciones)
            if (a->text() == parte)
                hallada = a;
        if (!hallada)
            break;
        if (hallada->menu())
            acciones = hallada->menu()->actions();
    }
    EXPECT_TRUE(hallada) << ruta.toStdString();
    return hallada;
}

class PrincipalTest : public ModulosTest {
protected:
    // The window is destroyed and the global fprincipal cleared before the base class tears down,
    // so nothing later reaches a deleted main window.
    void TearDown() override {
        ventana.reset();
        fprincipal = nullptr;
        ModulosTest::TearDown();
    }

    // Signs in through the main window as the launcher would, and shows it.
    void ingresar(const char *usuario, const char *clave) {
        // In server mode the user must also exist as a login of the database server, created
        // through the owner's connection before signing in.
        if (TestTarget::serverMode()) {
            db::Connection admin;
            attachCompany(admin);
            DatabaseTest::serverUser(admin, q(usuario), q(clave));
        }
        // The arguments follow the launcher's order: "ENTRADA", user, company, scrambled password
        // and the connection string for the test data folder.
        ventana = std::make_unique<Tfprincipal>(
            QStringList{q("ENTRADA"), q(usuario), q("empresa1"),
                        clave_a_argumento(cifrar_clave(QByteArray(clave))),
                        TestTarget::connectionString(dataDir())});
        fprincipal = ventana.get();
        // A failed sign-in prints the recorded dialog texts, where the reason for the refusal
        // appears.
        ASSERT_EQ(ventana->ingresar(), Tfprincipal::Ingreso::Ingresado)
            << dialogos->texts().join(q(" | ")).toStdString();
        ventana->resize(1100, 760);
        ventana->show();
        // Keyboard focus and shortcuts only work in an active window, which the later key tests
        // rely on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        // Dialogs shown while signing in are cleared so each test counts only its own.
        dialogos->calls.clear();
    }

    // Fixtures change rights, which the signed-in cashier may not: the owner writes them.
    void sql(const char *texto) {
        db::Connection admin;
        attachCompany(admin);
        admin.execute(q(texto));
    }

    // A stand-in for each window the entries open, named after it.
    void registrar_todas(ventanas::Colocacion colocacion = ventanas::Colocacion::Centrada) {
        for (const Entrada &e : todas_las_entradas())
            ventana->registrar_ventana(q(e.ventana), fabrica(q(e.ventana)), colocacion);
    }
    FabricaVentana fabrica(const QString &nombre) {
        // The name is captured by value because the factory is called long after this method has
        // returned.
        return [nombre](QWidget *parent) {
            auto *w = new QWidget(parent);
            w->setObjectName(nombre);
            return w;
        };
    }

    QMdiArea *mdi() { return ventana->mdi(); }
    // An MDI child's content is parented to its QMdiSubWindow frame; for a widget not shown in the
    // MDI area this gives null.
    QMdiSubWindow *hija(QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

    std::unique_ptr<Tfprincipal> ventana;
};

TEST_F(PrincipalTest, FrameCarriesEveryMenuAndButton) {
    ASSERT_NO_FATAL_FAILURE(ingresar("ADMIN", "admin"));
    EXPECT_EQ(ventana->windowTitle(), q("Talmera Caja"));
    QStringList menu;
    volcar(ventana->menuBar()->actions(), QString(), menu);
    const QStringList esperado = {
        q("&Archivo/&Configurar impresora..."),
        q("&Archivo/&Salir [Ctrl+S]"),
        q("&Edición/&Copiar [Ctrl+C]"),
        q("&Edición/C&ortar [Ctrl+X]"),
        q("&Edición/&Pegar [Ctrl+V]"),
        q("Ca&jas/&Nueva Caja [Ctrl+J]"),
        q("Ca&jas/&Busqueda cajas [Ctrl+F2]"),
        q("Ca&jas/-"),
        q("Ca&jas/&Ver movimiento en caja [Shift+F9]"),
        q("Ca&jas/-"),
        q("Ca&jas/&Cajeros"), // Ctrl+F4 stays the MDI child's close key
        q("&Terceros/Crear &terceros [Ctrl+T]"),
        q("&Terceros/&Busqueda de terceros"),
        q("&Documentos/&Recibos de caja/&Generar un recibo de caja"),
        q("&Documentos/&Recibos de caja/&Busqueda recibos de cajas [Shift+F1]"),
        q("&Documentos/Recibos &provisionales/&Generar un recibo provisional"),
        q("&Documentos/Recibos &provisionales/Busqueda de recibos provicionales [Shift+F2]"),
        q("&Documentos/-"),
        q("&Documentos/&Egresos/&Registro de egresos"),
        q("&Documentos/&Egresos/&Busqueda de egresos [Shift+F3]"),
        q("&Documentos/-"),
        q("&Documentos/Ca&mbio de documentos/&Realizar un cambio"),
        q("&Documentos/Ca&mbio de documentos/Busqueda cambios documento [Shift+F4]"),
        q("&Documentos/&Traslados entre cajas/&Realizar un traslado"),
        q("&Documentos/&Traslados entre cajas/&Busqueda traslados caja [Shift+F5]"),
        q("&Documentos/C&onsignación en tarjetas/&Registrar una consignación"),
        q("&Documentos/C&onsignación en tarjetas/&Busqueda consignaciones de tarjeta [Shift+F6]"),
        q("&Informes/Informes c&omprobantes/&Saldo en caja"),
        q("&Informes/Informes c&omprobantes/&Resumen del movimiento"),
        q("&Informes/Informes c&omprobantes/&Documentos en caja"),
        q("&Informes/Informes por &documento/Cro&nológico"),
        q("&Informes/Informes por &documento/Con&secutivos"),
        q("&Informes/Informes de mo&vimiento/Movimiento por &caja"),
        q("&Informes/Informes de mo&vimiento/Movimiento por &documento"),
        q("&Informes/Informes de mo&vimiento/C&uadre de caja"),
        q("&Mantenimiento/&Formas de pago"),
        q("&Mantenimiento/&Numeración"),
        q("&Mantenimiento/&Tarjetas débito/crédito"),
        q("&Mantenimiento/For&matos de impresión"),
        q("&Mantenimiento/Interfa&z contable"),
        q("&Mantenimiento/&Pendientes de contabilizar"),
        q("&Mantenimiento/&Importar datos"),
        q("&Ventana/&Organizar"),
        q("&Ventana/C&ascada"),
        q("&Ventana/&Cerrar"),
        q("&Ventana/&Minimizar todas"),
        q("A&yuda/&Contenido"),
        q("A&yuda/&Buscar"),
        q("A&yuda/&Acerca de"),
    };
    // Joining the lines makes one comparison whose failure shows every differing menu line at
    // once.
    EXPECT_EQ(menu.join(QLatin1Char('\n')).toStdString(),
              esperado.join(QLatin1Char('\n')).toStdString());

    QStringList botones;
    for (QPushButton *b : ventana->menu().botones)
        botones << b->text();
    // Most panel labels carry trailing padding spaces, and the expectation keeps them exactly.
    EXPECT_EQ(botones.join(q("|")).toStdString(),
              "&Cajas                 |Te&rceros             |Reci&bos de caja |"
              "Recibos &provis. |E&gresos             |Cambio doc&um. |Tra&s. entre cajas|"
              "C&onsig. tarjetas |Ma&ntenimiento  |In&formes           ");
    // No Alt+letter of the panel is one of the menu bar's.
    EXPECT_EQ(mnemonicos::choques(ventana.get()), QStringList());

    // The printer setup dialog is scripted to be cancelled, so the action only records one
    // PrinterSetup call.
    dialogos->printerAnswers = {false};
    accion(ventana->menuBar(), q("&Archivo/&Configurar impresora..."))->trigger();
    ASSERT_EQ(dialogos->calls.size(), 1u);
    EXPECT_EQ(dialogos->calls[0].kind, ScriptedDialogs::Kind::PrinterSetup);
}

// CAJERO lacks options 0, 1, 10, 11, 50, 51, 80, 100, 121 in the demo; 20 and 120 are taken
// away here.
TEST_F(PrincipalTest, EntriesFollowTheAccessRights) {
    ASSERT_NO_FATAL_FAILURE(ingresar("CAJERO", "cajero"));
    // The two rights are deleted after signing in, through the owner's connection.
    sql("delete from acceso_usuario where user_cod = 'CAJERO' and acus_opcion in (20, 120)");
    registrar_todas();
    struct Caso {
        const char *rutina;
        const char *abre; // the window opened; nullptr: none
        const QString *mensaje;
    } casos[] = {
        {"crear_cajas", nullptr, &rechazo},
        {"buscar_cajas", nullptr, &rechazo},
        {"crear_tercero", nullptr, &rechazo},
        {"buscar_terceros", nullptr, &rechazo},
        {"crear_recicaja", "buscar_recicajas", nullptr}, // refused creation: its search
        {"buscar_recicajas", "buscar_recicajas", nullptr},
        {"crear_reciprovisional", "crear_reciprovisional", nullptr},
        {"crear_egreso", "crear_egreso", nullptr},
        {"buscar_egresos", "buscar_egresos", nullptr},
        {"crear_camdoc", nullptr, &rechazo}, // both refused
        {"crear_trascaja", "crear_trascaja", nullptr},
        {"buscar_constarjetas", "buscar_constarjetas", nullptr},
        {"ver_movimiento", nullptr, &rechazoMinuscula},
        {"cajeros", "cajeros", nullptr},
        {"recalculo_saldos", nullptr, &rechazo}, // administrators, or option 121
        {"formas_pago", nullptr, &rechazo},
        {"saldo_caja", "saldo_caja", nullptr},
        {"cronologico", nullptr, &rechazo},
        {"cuadre_caja", "documentos_caja", nullptr},
    };
    // For each routine the number of open windows is taken first: an entry that opens must return
    // the named widget inside a new MDI child, raising the count by one; a refused one returns
    // null and leaves the count as it was.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rutina);
        dialogos->calls.clear();
        const int antes = ventanas::abiertas(mdi());
        QWidget *w = ventana->entradas().ejecutar(q(c.rutina));
        if (c.abre) {
            ASSERT_TRUE(w);
            EXPECT_EQ(w->objectName(), q(c.abre));
            ASSERT_TRUE(hija(w));
            EXPECT_TRUE(mdi()->subWindowList().contains(hija(w)));
            EXPECT_EQ(ventanas::abiertas(mdi()), antes + 1);
        } else {
            EXPECT_FALSE(w);
            EXPECT_EQ(ventanas::abiertas(mdi()), antes);
        }
        // The dialog texts must be exactly the one expected message, or none at all.
        EXPECT_EQ(dialogos->texts(), c.mensaje ? QStringList{*c.mensaje} : QStringList{});
    }
    // Nothing the cashier ran leaves the data module in read-only mode.
    EXPECT_FALSE(fdm->solo_consulta);

    // The same through the controls.
    dialogos->calls.clear();
    // Clicking the panel button takes the same path as the entry: the cashier gets the receipts
    // search window without any message.
    boton(ventana.get(), q("Reci&bos de caja "))->click();
    ASSERT_TRUE(mdi()->activeSubWindow());
    EXPECT_EQ(mdi()->activeSubWindow()->widget()->objectName(), q("buscar_recicajas"));
    EXPECT_TRUE(dialogos->calls.empty());
    // The movement button and the menu item each show the lowercase refusal once.
    ventana->SBMovimiento->click();
    accion(ventana->menuBar(), q("Ca&jas/&Ver movimiento en caja"))->trigger();
    EXPECT_EQ(dialogos->texts(), (QStringList{rechazoMinuscula, rechazoMinuscula}));
}

TEST_F(PrincipalTest, AdministratorOpensEveryEntry) {
    ASSERT_NO_FATAL_FAILURE(ingresar("ADMIN", "admin"));
    EXPECT_TRUE(fdm->administrador);
    registrar_todas();
    bool consulta = false;
    // Registered again after registrar_todas, this factory records solo_consulta as it stands when
    // the window is built; consulta ends true, so some administrator entry opens buscar_terceros
    // read-only.
    ventana->registrar_ventana(q("buscar_terceros"), [&consulta](QWidget *parent) {
        consulta = fdm->solo_consulta;
        auto *w = new QWidget(parent);
        w->setObjectName(q("buscar_terceros"));
        return w;
    });
    for (const Entrada &e : todas_las_entradas()) {
        SCOPED_TRACE(e.rutina);
        QWidget *w = ventana->entradas().ejecutar(q(e.rutina));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), q(e.ventana));
        EXPECT_TRUE(hija(w));
    }
    EXPECT_TRUE(consulta);
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

TEST_F(PrincipalTest, EntriesWaitForTheirWindows) {
    ASSERT_NO_FATAL_FAILURE(ingresar("ADMIN", "admin"));
    abrir_menu(MenuVentana::Mantenimiento, mdi(), ventana->entradas());
    // Entry controls are found by their "rutina" property, on actions and buttons alike, including
    // those inside the opened Mantenimiento window.
    auto controles = [this] {
        QList<QObject *> lista;
        for (QAction *a : ventana->findChildren<QAction *>())
            if (a->property("rutina").isValid())
                lista << a;
        for (QAbstractButton *b : ventana->findChildren<QAbstractButton *>())
            if (b->property("rutina").isValid())
                lista << b;
        return lista;
    };
    // The list holds only actions and buttons, so whatever is not an action is treated as a
    // widget.
    auto activo = [](QObject *o) {
        if (auto *a = qobject_cast<QAction *>(o))
            return a->isEnabled();
        return static_cast<QWidget *>(o)->isEnabled();
    };
    const QList<QObject *> todos = controles();
    // 32 menu items, 8 panel buttons, "Movimiento caja" and 6 of fmnumante's buttons.
    EXPECT_EQ(todos.size(), 32 + 8 + 1 + 6);
    for (QObject *c : todos) {
        SCOPED_TRACE(c->property("rutina").toString().toStdString());
        EXPECT_FALSE(activo(c));
        const QString tip = qobject_cast<QAction *>(c) ? qobject_cast<QAction *>(c)->toolTip()
                                                       : static_cast<QWidget *>(c)->toolTip();
        EXPECT_EQ(tip, noDisponible);
    }
    // This button has no routine, so it stays enabled with no window registered.
    EXPECT_TRUE(boton(mdi(), q("Importar &datos"))->isEnabled()); // no action, nothing to wait for
    const int antes = ventanas::abiertas(mdi());
    // An entry whose window is not registered opens nothing and shows no message.
    EXPECT_FALSE(ventana->entradas().ejecutar(q("crear_recicaja")));
    EXPECT_EQ(ventanas::abiertas(mdi()), antes);
    EXPECT_TRUE(dialogos->calls.empty());

    // Registering a window enables exactly the entries that open it.
    ventana->registrar_ventana(q("formatos_impresion"), fabrica(q("formatos_impresion")));
    int activos = 0;
    for (QObject *c : todos) {
        const QString rutina = c->property("rutina").toString();
        SCOPED_TRACE(rutina.toStdString());
        // A control must be enabled exactly when its routine's entry names the window just
        // registered.
        const bool abre = q(buscar_entrada(rutina)->ventana) == q("formatos_impresion");
        EXPECT_EQ(activo(c), abre);
        activos += abre;
    }
    EXPECT_EQ(activos, 2); // the menu item (option 84) and fmnumante's button (option 83)
    boton(mdi(), q("F&ormatos de impr."))->click();
    ASSERT_TRUE(mdi()->activeSubWindow());
    EXPECT_EQ(mdi()->activeSubWindow()->widget()->objectName(), q("formatos_impresion"));
}

TEST_F(PrincipalTest, MenuWindowsOpenTwiceAndCloseWithEsc) {
    ASSERT_NO_FATAL_FAILURE(ingresar("ADMIN", "admin"));
    // Each report submenu is reached by opening Informes, clicking its button and closing Informes
    // again, so only the submenu's own windows remain to be counted.
    auto informes = [this](const char *titulo) {
        return [this, titulo] {
            Tfmnuventana *menu = abrir_menu(MenuVentana::Informes, mdi(), ventana->entradas());
            boton(menu, q(titulo))->click();
            ventanas::cerrar(menu);
            asentar();
        };
    };
    struct Caso {
        const char *nombre;
        const char *titulo;
        QRect geometria;
        std::function<void()> abrir;
        QStringList botones;
    } casos[] = {
        {"fmnumante",
         "Mantenimiento",
         QRect(1, 240, 174, 231),
         [this] { boton(ventana.get(), q("Ma&ntenimiento  "))->click(); },
         {q("&Formas de pago"), q("&Numeración"), q("&Tarjetas deb./cre."), q("F&ormatos de impr."),
          q("Importar &datos"), q("&Interfaz contable"), q("&Recálculo saldos")}},
        {"fmnuinformes",
         "Informes",
         QRect(1, 270, 171, 141),
         [this] { boton(ventana.get(), q("In&formes           "))->click(); },
         {q("&Cajas"), q("&Documentos"), q("&Movimientos")}},
        {"fmnucajas",
         "Inf. cajas",
         QRect(180, 300, 169, 143),
         informes("&Cajas"),
         {q("&Saldos en caja"), q("&Resumen del mov."), q("&Document. en caja")}},
        {"fmnudocumento",
         "Movimiento cajas",
         QRect(180, 300, 172, 140),
         informes("&Documentos"),
         {q("Cro&nológico"), q("Con&secutivos"), q("&Egresos clasificados")}},
        {"fmnumovimien",
         "Inf. movimiento",
         QRect(180, 300, 171, 141),
         informes("&Movimientos"),
         {q("Mo&vimiento caja"), q("Mov. &documentos"), q("&Cuadre de caja")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        c.abrir();
        c.abrir();
        // QPointer turns null once its window is deleted, which the checks after Esc rely on.
        QList<QPointer<Tfmnuventana>> abiertas;
        for (QMdiSubWindow *s : mdi()->subWindowList())
            if (s->widget()->objectName() == q(c.nombre))
                abiertas << qobject_cast<Tfmnuventana *>(s->widget());
        // Opening a menu window twice makes two separate children instead of raising the first.
        ASSERT_EQ(abiertas.size(), 2);
        EXPECT_NE(abiertas[0], abiertas[1]);
        for (Tfmnuventana *m : abiertas) {
            EXPECT_EQ(hija(m)->windowTitle(), q(c.titulo));
            // Each child gets its own fixed geometry, whatever else is open in the MDI area.
            EXPECT_EQ(hija(m)->geometry(), c.geometria);
            QStringList titulos;
            for (QPushButton *b : m->findChildren<QPushButton *>())
                titulos << b->text();
            EXPECT_EQ(titulos.join(q("|")).toStdString(), c.botones.join(q("|")).toStdString());
        }
        // The last one opened is active, with the focus on its panel; so is each one again on
        // its next activation, whatever control had the focus before.
        EXPECT_EQ(mdi()->activeSubWindow(), hija(abiertas[1]));
        EXPECT_EQ(QApplication::focusWidget(), abiertas[1]->Panel);
        // Focus is moved onto a button first, to show that activation brings it back to the panel
        // whatever control held it.
        abiertas[1]->findChild<QPushButton *>()->setFocus();
        mdi()->setActiveSubWindow(hija(abiertas[0]));
        EXPECT_EQ(QApplication::focusWidget(), abiertas[0]->Panel);
        mdi()->setActiveSubWindow(hija(abiertas[1]));
        EXPECT_EQ(QApplication::focusWidget(), abiertas[1]->Panel);
        // Esc on a menu window's panel closes that window.
        for (Tfmnuventana *m : abiertas)
            QTest::keyClick(m->Panel, Qt::Key_Escape);
        asentar();
        EXPECT_TRUE(abiertas[0].isNull());
        EXPECT_TRUE(abiertas[1].isNull());
        EXPECT_EQ(ventanas::abiertas(mdi()), 0);
    }
}

TEST_F(PrincipalTest, WindowMenuFollowsTheChildren) {
    ASSERT_NO_FATAL_FAILURE(ingresar("ADMIN", "admin"));
    registrar_todas(); // every item enabled, so that none could compete for Ctrl+F4 unseen
    MenuPrincipal &menu = ventana->menu();
    const QList<QAction *> items = {menu.Organizar, menu.Cascada, menu.Cerrar, menu.MinimizarTodas};
    auto activos = [&items] {
        int n = 0;
        for (QAction *a : items)
            n += a->isEnabled();
        return n;
    };
    // With no children open, none of the four Window items is enabled.
    EXPECT_EQ(activos(), 0);
    abrir_menu(MenuVentana::Informes, mdi(), ventana->entradas());
    abrir_menu(MenuVentana::Mantenimiento, mdi(), ventana->entradas());
    asentar();
    // Two open children enable all four items.
    EXPECT_EQ(activos(), 4);
    menu.Cerrar->trigger();
    asentar();
    EXPECT_EQ(ventanas::abiertas(mdi()), 1);
    EXPECT_EQ(activos(), 4);
    // Ctrl+F4 closes the active child: no menu item competes for it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    asentar();
    EXPECT_EQ(ventanas::abiertas(mdi()), 0);
    EXPECT_EQ(activos(), 0);
}

// Alt+I and Alt+R in "Mantenimiento" reach its own entries, not the menu bar's "&Informes" nor
// the panel's "Te&rceros"; once the focus leaves the child both are theirs again.
TEST_F(PrincipalTest, TheChildInUseKeepsItsAltKeys) {
    ASSERT_NO_FATAL_FAILURE(ingresar("ADMIN", "admin"));
    registrar_todas();
    Tfmnuventana *menu = abrir_menu(MenuVentana::Mantenimiento, mdi(), ventana->entradas());
    asentar();
    // The newly opened menu window holds the focus, either itself or through a child.
    ASSERT_TRUE(menu->isAncestorOf(QApplication::focusWidget()) ||
                menu == QApplication::focusWidget());
    EXPECT_EQ(mnemonicos::choques(ventana.get()), QStringList());
    for (const auto &[tecla, abierta] :
         {std::pair{Qt::Key_R, "recalculo_saldos"}, {Qt::Key_I, "interfaz_contable"}}) {
        SCOPED_TRACE(abierta);
        menu->Panel->setFocus();
        QTest::keyClick(QApplication::focusWidget(), tecla, Qt::AltModifier);
        // A mnemonic clicks its button as a mouse would, a moment later.
        QTest::qWaitFor([&] {
            return mdi()->activeSubWindow() &&
                   mdi()->activeSubWindow()->widget()->objectName() == q(abierta);
        });
        ASSERT_TRUE(mdi()->activeSubWindow());
        EXPECT_EQ(mdi()->activeSubWindow()->widget()->objectName(), q(abierta));
        EXPECT_FALSE(qApp->activePopupWidget());
        ventanas::cerrar(mdi()->activeSubWindow()->widget());
        asentar();
    }
    ventanas::cerrar(menu);
    asentar();
    // Once the child is closed, the panel and menu bar still carry their own texts and Alt keys.
    EXPECT_TRUE(boton(ventana.get(), q("Te&rceros             ")));
    EXPECT_EQ(accion(ventana->menuBar(), q("&Informes"))->text(), q("&Informes"));
}

TEST_F(PrincipalTest, DocumentWindowsCascadeAndOthersCentre) {
    ASSERT_NO_FATAL_FAILURE(ingresar("ADMIN", "admin"));
    for (int i = 0; i < 3; ++i)
        abrir_menu(MenuVentana::Cajas, mdi(), ventana->entradas());
    ventana->registrar_ventana(q("crear_recicaja"), fabrica(q("crear_recicaja")),
                               ventanas::Colocacion::Cascada);
    ventana->registrar_ventana(q("buscar_cajas"), [](QWidget *parent) {
        auto *w = new QWidget(parent);
        w->resize(301, 205);
        return w;
    });
    // The placement formulas work on the MDI area's viewport, the space left inside it.
    const QSize cliente = mdi()->viewport()->size();
    ASSERT_GT(cliente.width(), 600);
    ASSERT_GT(cliente.height(), 400);
    const int w = cliente.width(), h = cliente.height();

    QWidget *documento = ventana->entradas().ejecutar(q("crear_recicaja"));
    ASSERT_TRUE(documento);
    // With three children open, the cascaded document is offset 6 × 3 = 18 across and 8 × 3 = 24
    // down, and sized to the client less its offset and less 130 by 120.
    EXPECT_EQ(hija(documento)->geometry(), QRect(6 * 3, 8 * 3, w - 6 * 3 - 130, h - 8 * 3 - 120));

    QWidget *lista = ventana->entradas().ejecutar(q("buscar_cajas"));
    ASSERT_TRUE(lista);
    // The centred window's corner is half the space left after its size and a 125 by 120 margin,
    // rounded up.
    const QPoint esquina(int(std::ceil((w - 301 - 125) / 2.0)),
                         int(std::ceil((h - 205 - 120) / 2.0)));
    EXPECT_EQ(hija(lista)->geometry(), QRect(esquina, QSize(301, 205)));

    // A window whose fields need more room than the size it gives itself opens as large as
    // they need, never squeezed.
    auto *apretada = new QWidget;
    auto *campos = new QVBoxLayout(apretada);
    for (int i = 0; i < 12; ++i)
        campos->addWidget(new QLineEdit(apretada));
    // Twelve line edits need far more than 60 pixels of height, so the window asks for less room
    // than its fields require.
    apretada->resize(200, 60);
    ventanas::abrir(mdi(), apretada, ventanas::Colocacion::Centrada);
    EXPECT_GE(apretada->height(), apretada->minimumSizeHint().height());

    // The formulas themselves, with odd remainders and a window larger than the client.
    EXPECT_EQ(ventanas::cascada(QSize(1000, 700), 0), QRect(0, 0, 870, 580));
    // (1000 − 300 − 125) / 2 = 287.5 rounds up to 288, and (700 − 201 − 120) / 2 = 189.5 rounds up
    // to 190.
    EXPECT_EQ(ventanas::centrada(QSize(1000, 700), QSize(300, 201)), QPoint(288, 190));
    // A window larger than the client would give a negative corner, which becomes 0, 0.
    EXPECT_EQ(ventanas::centrada(QSize(1000, 700), QSize(1200, 900)), QPoint(0, 0));
}

TEST(Teclas, KeysActOnlyWithTheirOwnModifiers) {
    QWidget ventana;
    auto *campo = new QLineEdit(&ventana);
    // A cell being edited: Esc undoes the cell, not the window.
    auto *tabla = new QTableWidget(1, 1, &ventana);
    tabla->setItem(0, 0, new QTableWidgetItem(QStringLiteral("antes")));
    ventana.show();
    tabla->setCurrentCell(0, 0);
    // Opening the editor puts an inline QLineEdit into the table's viewport, which serves as the
    // cell being edited.
    tabla->editItem(tabla->item(0, 0));
    QWidget *celda = tabla->viewport()->findChild<QLineEdit *>();
    ASSERT_TRUE(celda);
    QWidget otra;
    // Teclas is parented to the window and bound to F2, Esc and Shift+F12; each action appends its
    // key name, so the count after each press shows whether it acted.
    QStringList hechas;
    (new Teclas(&ventana))
        ->al(Qt::Key_F2, [&] { hechas << QStringLiteral("F2"); })
        .al(Qt::Key_Escape, [&] { hechas << QStringLiteral("ESC"); })
        .al(Qt::SHIFT | Qt::Key_F12, [&] { hechas << QStringLiteral("Shift+F12"); });
    struct Caso {
        QWidget *destino;
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        bool actua;
    } casos[] = {
        {campo, Qt::Key_F2, Qt::NoModifier, true}, // seen before the focused control
        {campo, Qt::Key_F2, Qt::ShiftModifier, false},
        {campo, Qt::Key_F2, Qt::ControlModifier, false},
        {campo, Qt::Key_F2, Qt::AltModifier, false},
        {&ventana, Qt::Key_F2, Qt::KeypadModifier, true},
        {campo, Qt::Key_Escape, Qt::NoModifier, true},
        {campo, Qt::Key_Escape, Qt::ShiftModifier, false},
        {campo, Qt::Key_F3, Qt::NoModifier, false},    // not in the table
        {&otra, Qt::Key_F2, Qt::NoModifier, false},    // another window's key
        {campo, Qt::Key_F12, Qt::ShiftModifier, true}, // an entry with its modifier
        {campo, Qt::Key_F12, Qt::NoModifier, false},
        {campo, Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier, false},
        {celda, Qt::Key_F2, Qt::NoModifier, true},
        {celda, Qt::Key_Escape, Qt::NoModifier, false},
        {tabla, Qt::Key_Escape, Qt::NoModifier, true},
    };
    for (const Caso &c : casos) {
        hechas.clear();
        QTest::keyClick(c.destino, c.tecla, c.modificadores);
        // A failure prints the key and modifier values of the case.
        EXPECT_EQ(hechas.size(), c.actua ? 1 : 0) << c.tecla << " " << int(c.modificadores);
    }
}

// The boxes of a window walk: every question answered No, every dialog cancelled; each modal
// window is shown only to read its Alt+letter keys.
class SinRespuestas : public Dialogs {
public:
    void error(const QString &, const QString &) override {}
    void information(const QString &, const QString &) override {}
    void warning(const QString &, const QString &) override {}
    bool confirm(const QString &, const QString &) override { return false; }
    bool abortRetry(const QString &) override { return false; }
    QString saveFile(const QString &, const QString &, const QStringList &, int *) override {
        return {};
    }
    bool printerSetup(QPrinter *) override { return false; }
    // Each modal window is shown just long enough to find its Alt key clashes, prefixed with its
    // title, then hidden and answered with 0 as if cancelled.
    int showModal(QWidget *window) override {
        window->show();
        QCoreApplication::processEvents();
        for (const QString &c : mnemonicos::choques(window))
            choques << window->windowTitle() + q(" - ") + c;
        window->hide();
        return 0;
    }
    // Collects the clashes of modal windows and, from the test, those of MDI windows, so a single
    // list is checked at the end.
    QStringList choques;
};

// Every window the program has built, opened from its entry as the administrator: no two of
// the controls it shows share an Alt+letter key.
TEST_F(PrincipalTest, NoWindowSharesAnAltKey) {
    ASSERT_NO_FATAL_FAILURE(ingresar("ADMIN", "admin"));
    // The program's own windows are registered here, not named empty widgets.
    registrar_ventanas(*ventana);
    auto propio = std::make_unique<SinRespuestas>();
    SinRespuestas *sin = propio.get();
    // fdm takes ownership of the new dialog object, and dialogos is cleared so nothing later
    // reaches the replaced recorder through it.
    fdm->setDialogs(std::move(propio));
    dialogos = nullptr;
    QSet<QString> vistas;
    int abiertas = 0;
    for (const Entrada &e : todas_las_entradas()) {
        // Each window is checked once, and entries the administrator cannot reach are skipped.
        if (vistas.contains(q(e.ventana)) || !ventana->entradas().disponible(q(e.rutina)))
            continue;
        vistas.insert(q(e.ventana));
        SCOPED_TRACE(e.rutina);
        QPointer<QWidget> w = ventana->entradas().ejecutar(q(e.rutina));
        asentar();
        // Entries that leave no visible window, such as those whose modal windows were already
        // checked in showModal, are skipped.
        if (!w || !w->isVisible())
            continue;
        ++abiertas;
        for (const QString &c : mnemonicos::choques(w))
            sin->choques << w->windowTitle() + q(" - ") + c;
        // Deleting the MDI frame takes its content with it; a window outside the MDI area is
        // deleted directly.
        if (QMdiSubWindow *marco = hija(w))
            delete marco;
        else
            delete w.data();
        asentar();
    }
    // More than 20 windows must actually open, so a broken registration cannot pass by showing
    // nothing.
    EXPECT_GT(abiertas, 20);
    EXPECT_EQ(sin->choques, QStringList()) << sin->choques.join(q("\n")).toStdString();
}

} // namespace
