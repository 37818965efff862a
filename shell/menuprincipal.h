#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class Entradas;
class QAction;
class QFrame;
class QMenu;
class QPushButton;
class Tfprincipal;

// The main window's menu bar, the left panel's buttons and the "Movimiento caja" button, each
// tied to its entry.
class MenuPrincipal : public QObject {
    Q_OBJECT
public:
    MenuPrincipal(Tfprincipal &principal, Entradas &entradas, QFrame *panelIzquierdo);

    // "&Ventana": enabled only while child windows are shown.
    QAction *Organizar;
    QAction *Cascada;
    QAction *Cerrar;
    QAction *MinimizarTodas;
    QList<QPushButton *> botones; // the left panel, top to bottom

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void construir_menu();
    void construir_panel(QFrame *panel);
    QAction *item(QMenu *menu, const QString &titulo, const char *rutina,
                  const QKeySequence &tecla = {});
    void actualizar_ventana();
    // The child window in use keeps its Alt+letter keys: the panel's buttons and the menu bar's
    // titles on the same letters give theirs up meanwhile.
    void ceder_mnemonicos();

    Tfprincipal &m_principal;
    Entradas &m_entradas;
};
