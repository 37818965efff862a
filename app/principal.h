#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QStringList>

class QFrame;

// "Talmera Caja": the main window, frame of every other window. Its first activation signs the
// user in from the launch arguments.
class Tfprincipal : public QMainWindow {
    Q_OBJECT
public:
    // The launch arguments without the program name: "ENTRADA", user, company, scrambled
    // password, optional data directory.
    explicit Tfprincipal(const QStringList &argumentos, QWidget *parent = nullptr);

    enum class Ingreso { Pendiente, Ingresado, Rechazado, Fallido };
    // Signs in (first activation only); later calls do nothing.
    Ingreso ingresar();
    Ingreso ingreso() const { return m_ingreso; }

    QString diraplicacion();
    QString ubicaciondb();

    QMdiArea *mdi() const { return m_mdi; }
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
};

extern Tfprincipal *fprincipal;
