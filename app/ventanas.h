#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <qnamespace.h>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

// Where the program's windows go inside the main window. "Client" is the MDI area's viewport:
// every size and place here is in its coordinates, and a window's size is its outer size (frame
// and title bar included).
namespace ventanas {

enum class Colocacion {
    Cascada,  // document windows: cascaded and sized from the number of open children
    Centrada, // maintenance windows and dialogs: their own fixed size, centred
};

// Size and place of a document window when `abiertas` children are already open.
QRect cascada(QSize cliente, int abiertas);
// Top-left corner of a window of `tamano`, centred in the client (never above or left of it).
QPoint centrada(QSize cliente, QSize tamano);

QSize cliente(const QMdiArea *mdi);
// Children shown in the area (hidden ones do not count).
int abiertas(const QMdiArea *mdi);

// Shows `ventana` as a new child of `mdi`, freed when closed. A centred window takes `tamano`;
// without it, the size the window gave itself with resize() (taken as its outer size) or else
// the size it asks for plus the frame.
QMdiSubWindow *abrir(QMdiArea *mdi, QWidget *ventana, Colocacion colocacion,
                     QSize tamano = QSize());
// Shows `ventana` as a new child of `mdi` with a fixed outer geometry.
QMdiSubWindow *abrir_en(QMdiArea *mdi, QWidget *ventana, const QRect &geometria,
                        Qt::WindowFlags flags = {});

// The window the user is in: the active child of the main window's area, else the active
// top-level window. A modal window opened from it goes over it.
QWidget *activa();

// Closes the window holding `ventana`: its MDI child when it is one, else the window itself.
void cerrar(QWidget *ventana);

// Places a top-level dialog of the main window like a centred child, over the main client.
void centrar_dialogo(QWidget *dialogo);

// Opens a window in the workspace of the window it is opened from (the main one by default),
// centred; as a window of its own when there is no workspace.
void abrir_desde(QWidget *ventana, QWidget *desde = nullptr);

} // namespace ventanas
