#pragma once

class Entradas;
class QMdiArea;
class QWidget;

// What the areas reach of the main window: the window itself (parent of modal windows and
// message boxes), its MDI area and the registry of windows. The shell fills it while the main
// window exists; the areas never see the main window's class.
struct Escritorio {
    QWidget *ventana = nullptr;
    QMdiArea *mdi = nullptr;
    Entradas *entradas = nullptr;
};

// The desktop of the run; empty before the main window exists and after it is gone.
const Escritorio &escritorio();
void establecer_escritorio(const Escritorio &escritorio);

// Shortcuts that answer nullptr while there is no desktop.
QWidget *ventana_principal();
QMdiArea *area_principal();
