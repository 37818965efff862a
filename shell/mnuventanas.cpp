/*
 * Builds the small menu windows from one fixed table: definicion maps each MenuVentana to an
 * object name, a title, a rectangle and a list of buttons, and the Tfmnuventana constructor turns
 * each row into push buttons on a coloured panel. A button either runs a named entry through
 * Entradas or opens another menu window through abrir_menu, which is how the Informes window leads
 * to the three report windows. abrir_menu creates the widget, places it in the MDI area at the
 * table's rectangle through ventanas::abrir_en, and gives the panel focus each time the subwindow
 * becomes active.
 */
#include "shell/mnuventanas.h"

#include "colores.h"
#include "dm.h"
#include "entradas.h"
#include "teclas.h"
#include "ventanas.h"

#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The constructor checks rutina first, so when both are set only the entry runs; a row with
// neither, such as "Importar &datos", makes a button that does nothing.
struct Boton {
    const char *titulo;
    const char *rutina = nullptr;      // entry it runs
    const MenuVentana *abre = nullptr; // menu window it opens; neither: no action
};

struct Definicion {
    const char *nombre;
    const char *titulo;
    QRect geometria; // left, top, width, height in the main client
    std::vector<Boton> botones;
};

// Named constants with static storage, so the table's abre pointers stay valid for the whole run.
constexpr MenuVentana cajas = MenuVentana::Cajas;
constexpr MenuVentana documento = MenuVentana::Documento;
constexpr MenuVentana movimiento = MenuVentana::Movimiento;

// Indexes the table by the enum's integer value, so the rows must keep MenuVentana's declaration
// order: Cajas is 2 and selects the third row, fmnucajas.
const Definicion &definicion(MenuVentana cual) {
    static const Definicion tabla[] = {
        {"fmnumante",
         "Mantenimiento",
         QRect(1, 240, 174, 231),
         {{"&Formas de pago", "formas_pago"},
          {"&Numeración", "numeracion"},
          {"&Tarjetas deb./cre.", "tarjetas"},
          {"F&ormatos de impr.", "mnu_formatos_impresion"},
          {"Importar &datos"},
          {"&Interfaz contable", "mnu_interfaz_contable"},
          {"&Recálculo saldos", "recalculo_saldos"}}},
        {"fmnuinformes",
         "Informes",
         QRect(1, 270, 171, 141),
         {{"&Cajas", nullptr, &cajas},
          {"&Documentos", nullptr, &documento},
          {"&Movimientos", nullptr, &movimiento}}},
        {"fmnucajas",
         "Inf. cajas",
         QRect(180, 300, 169, 143),
         {{"&Saldos en caja", "saldo_caja"},
          {"&Resumen del mov.", "resumen_movimiento"},
          {"&Document. en caja", "documentos_caja"}}},
        {"fmnudocumento",
         "Movimiento cajas",
         QRect(180, 300, 172, 140),
         {{"Cro&nológico", "cronologico"},
          {"Con&secutivos", "consecutivos"},
          {"&Egresos clasificados", "egresos_clasificados"}}},
        {"fmnumovimien",
         "Inf. movimiento",
         QRect(180, 300, 171, 141),
         {{"Mo&vimiento caja", "movimiento_caja"},
          {"Mov. &documentos", "movimiento_documento"},
          {"&Cuadre de caja", "cuadre_caja"}}},
    };
    return tabla[int(cual)];
}

} // namespace

Tfmnuventana::Tfmnuventana(MenuVentana cual, QMdiArea *mdi, Entradas &entradas, QWidget *parent)
    : QWidget(parent) {
    const Definicion &d = definicion(cual);
    setObjectName(QLatin1String(d.nombre));
    setWindowTitle(QString::fromUtf8(d.titulo));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameShape(QFrame::StyledPanel);
    Panel->setFocusPolicy(Qt::StrongFocus);
    // The panel takes the configured main colour; if that text yields no valid colour the panel
    // keeps its default palette.
    const QColor color = color_desde_texto(fdm->color_principal);
    if (color.isValid()) {
        QPalette p = Panel->palette();
        p.setColor(QPalette::Window, color);
        Panel->setPalette(p);
        Panel->setAutoFillBackground(true);
    }
    layout->addWidget(Panel);
    auto *botones = new QVBoxLayout(Panel);
    botones->setContentsMargins(4, 4, 4, 4);
    botones->setSpacing(2);
    for (const Boton &b : d.botones) {
        auto *boton = new QPushButton(QString::fromUtf8(b.titulo), Panel);
        // The window's size is fixed: the buttons share its height.
        boton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        if (b.rutina) {
            entradas.enlazar(boton, QLatin1String(b.rutina));
        } else if (b.abre) {
            // The target is copied out of the table so the lambda holds a value; each click builds
            // a new window through abrir_menu rather than reusing an open one.
            const MenuVentana otra = *b.abre;
            connect(boton, &QPushButton::clicked, this,
                    [mdi, &entradas, otra] { abrir_menu(otra, mdi, entradas); });
        }
        botones->addWidget(boton);
    }
    (new Teclas(this))->al(Qt::Key_Escape, [this] { ventanas::cerrar(this); });
}

Tfmnuventana *abrir_menu(MenuVentana cual, QMdiArea *mdi, Entradas &entradas) {
    auto *ventana = new Tfmnuventana(cual, mdi, entradas);
    QMdiSubWindow *sub =
        ventanas::abrir_en(mdi, ventana, definicion(cual).geometria,
                           Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QFrame *panel = ventana->Panel;
    // Only the change from inactive to active refocuses the panel, so other state changes while
    // the window is already active leave the focus where the user put it.
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, panel,
                     [panel](Qt::WindowStates antes, Qt::WindowStates ahora) {
                         if ((ahora & Qt::WindowActive) && !(antes & Qt::WindowActive))
                             panel->setFocus();
                     });
    // The subwindow may already be active before the connection above exists, so the panel is
    // focused once here as well.
    panel->setFocus();
    return ventana;
}
