#pragma once

#include <QWidget>

class Entradas;
class QFrame;
class QMdiArea;

// The five small menu windows that group the maintenance and report entries.
enum class MenuVentana {
    Mantenimiento, // fmnumante
    Informes,      // fmnuinformes
    Cajas,         // fmnucajas
    Documento,     // fmnudocumento
    Movimiento,    // fmnumovimien
};

// A menu window: a coloured panel of buttons. ESC closes it, closing frees it, and it focuses its
// panel whenever it is activated. One class serves the five, each configured by its table.
class Tfmnuventana : public QWidget {
    Q_OBJECT
public:
    Tfmnuventana(MenuVentana cual, QMdiArea *mdi, Entradas &entradas, QWidget *parent = nullptr);

    QFrame *Panel;
};

// Opens a new instance of the menu window at its place in the main window's client area.
Tfmnuventana *abrir_menu(MenuVentana cual, QMdiArea *mdi, Entradas &entradas);
