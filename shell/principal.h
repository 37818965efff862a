#pragma once

#include "entradas.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QStringList>

#include <memory>

class MenuPrincipal;
class QFrame;
class QPrinter;

// "Talmera Caja": the main window, frame of every other window. Its first activation signs the
// user in from the launch arguments.
class Tfprincipal : public QMainWindow {
    Q_OBJECT
public:
    // The launch arguments without the program name: "ENTRADA", user, company, scrambled
    // password, optional data directory.
    explicit Tfprincipal(const QStringList &argumentos, QWidget *parent = nullptr);
    ~Tfprincipal() override;

    enum class Ingreso { Pendiente, Ingresado, Rechazado, Fallido };
    // Signs in (first activation only); later calls do nothing.
    Ingreso ingresar();
    Ingreso ingreso() const { return m_ingreso; }

    QString diraplicacion();
    QString ubicaciondb();

    QMdiArea *mdi() const { return m_mdi; }
    // The entries (crear_recicaja, buscar_cajas, ...) and the windows built for them.
    Entradas &entradas() { return *m_entradas; }
    void registrar_ventana(const QString &ventana, FabricaVentana fabrica,
                           ventanas::Colocacion colocacion = ventanas::Colocacion::Centrada) {
        m_entradas->registrar_ventana(ventana, std::move(fabrica), colocacion);
    }
    MenuPrincipal &menu() { return *m_menu; }
    // The printer chosen with "Configurar impresora...".
    QPrinter *impresora();
    QLineEdit *ECompania;
    QLineEdit *EUsuario;
    QLabel *LAgencia;
    QLineEdit *EAgencia;
    QPushButton *SBMovimiento;
    QLabel *PanelMensaje;
    QLabel *PanelFecha;

    // Values kept for the run.
    QString separador = QStringLiteral("/");
    QString usuario_entrada;
    QString directorio_datos;
    bool administrador = false;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void construir();
    void rechazar();
    void aplicar_color(const QString &color);
    void mostrar_barra();
    QString argumento(int i) const { return m_argumentos.value(i); }

    QStringList m_argumentos;
    Ingreso m_ingreso = Ingreso::Pendiente;
    bool m_ingresando = false;
    QMdiArea *m_mdi = nullptr;
    QFrame *m_panelSuperior = nullptr;
    QFrame *m_panelIzquierdo = nullptr;
    Entradas *m_entradas = nullptr;
    MenuPrincipal *m_menu = nullptr;
    std::unique_ptr<QPrinter> m_impresora;
};

extern Tfprincipal *fprincipal;
