#include "ventanadatos.h"

#include "db/clientdataset.h"
#include "db/dataseterror.h"
#include "dm.h"
#include "teclas.h"
#include "ui/mnemonicos.h"
#include "ventanas.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPushButton>

using db::ClientDataSet;

namespace {

// Runs an action whenever a window becomes active again: MDI children report it through their
// frame, which they get only once shown; top-level windows through their activation change.
class Activacion : public QObject {
public:
    Activacion(QWidget *ventana, std::function<void()> accion)
        : QObject(ventana), m_ventana(ventana), m_accion(std::move(accion)) {
        ventana->installEventFilter(this);
        enganchar();
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override {
        if (objeto == m_ventana) {
            if (evento->type() == QEvent::ParentChange || evento->type() == QEvent::Show)
                enganchar();
            else if (evento->type() == QEvent::WindowActivate && m_ventana->isWindow())
                m_accion();
        }
        return false;
    }

private:
    void enganchar() {
        auto *marco = qobject_cast<QMdiSubWindow *>(m_ventana->parentWidget());
        if (!marco || marco == m_marco)
            return;
        m_marco = marco;
        connect(marco, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                    if ((ahora & Qt::WindowActive) && !(antes & Qt::WindowActive))
                        m_accion();
                });
    }

    QWidget *m_ventana;
    std::function<void()> m_accion;
    QPointer<QMdiSubWindow> m_marco;
};

bool escribiendo(const ClientDataSet &ds) {
    return ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert;
}

} // namespace

VentanaDatos::VentanaDatos(const char *nombre, const QString &titulo, QWidget *parent)
    : QDialog(parent), m_teclas(new Teclas(this)) {
    setObjectName(QLatin1String(nombre));
    setWindowTitle(titulo);
}

VentanaDatos::~VentanaDatos() {
    // Children die in creation order, and a grid or navigator whose dataset is already gone
    // would still answer the dataset's last signals.
    for (const QPointer<QWidget> &v : m_vistas)
        delete v.data();
}

ClientDataSet *VentanaDatos::dataset(const char *nombre, const QString &sql) {
    auto *ds = new ClientDataSet(this, QLatin1String(nombre));
    ds->setConnection(&fdm->Talmera);
    if (!sql.isEmpty())
        ds->setCommandText(sql);
    m_datasets.push_back(ds);
    vigilar(ds);
    return ds;
}

void VentanaDatos::vigilar(ClientDataSet *ds) {
    // A row counts as changed once a value differs from how it began: the defaults of a new
    // row are set before its state is announced.
    connect(ds, &ClientDataSet::stateChanged, this, [this, ds] { m_tocados[ds] = false; });
    connect(ds, &ClientDataSet::rowChanged, this, [this, ds] {
        if (escribiendo(*ds))
            m_tocados[ds] = true;
    });
}

void VentanaDatos::preparar() {
    fdm->ConfigurarProviders(this);
}

bool VentanaDatos::hay_cambios() const {
    for (const ClientDataSet *ds : m_datasets) {
        if (!ds->isActive())
            continue;
        if ((escribiendo(*ds) && m_tocados.value(ds)) || ds->hasChanges())
            return true;
    }
    return false;
}

QPushButton *VentanaDatos::boton(QBoxLayout *fila, const QString &titulo, int tecla,
                                 std::function<void()> accion) {
    auto *b = new QPushButton(titulo, this);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus); // the focused control keeps its edit while clicking
    connect(b, &QPushButton::clicked, this, [accion] { accion(); });
    fila->addWidget(b);
    if (tecla)
        m_teclas->al(tecla, std::move(accion));
    return b;
}

void VentanaDatos::al_activar(std::function<void()> accion) {
    new Activacion(this, std::move(accion));
}

bool VentanaDatos::intentar(const std::function<void()> &accion, ClientDataSet *ds) {
    try {
        accion();
        return true;
    } catch (const db::AbortOperation &) {
        // Reported by the dataset's own handler.
    } catch (const std::exception &e) {
        fdm->ManejarError(this, ds, e);
    }
    return false;
}

void VentanaDatos::confirmar_edicion() {
    QWidget *foco = QApplication::focusWidget();
    if (!foco || (foco != this && !isAncestorOf(foco)))
        return;
    // Leaving the control finishes its edit: line edits write their field, grid editors their
    // cell. The focus comes back so the user goes on where they were.
    QPointer<QWidget> guardado(foco);
    foco->clearFocus();
    if (guardado && guardado->isVisible())
        guardado->setFocus();
}

bool VentanaDatos::publicar(ClientDataSet &ds) {
    try {
        ds.checkBrowseMode();
    } catch (const db::AbortOperation &) {
        // A refused row was reported; a dropped one leaves the dataset browsing.
        return !escribiendo(ds);
    } catch (const std::exception &e) {
        fdm->ManejarError(this, nullptr, e);
        return false;
    }
    return true;
}

bool VentanaDatos::guardar(ClientDataSet &ds, int maxErrores) {
    confirmar_edicion();
    if (!publicar(ds))
        return false;
    int errores = 0;
    if (!intentar([&] { errores = ds.applyUpdates(maxErrores); }))
        return false;
    return errores == 0;
}

void VentanaDatos::cancelar() {
    descartar();
    terminar(false);
}

void VentanaDatos::descartar() {
    // Lines before their headers: details are declared after the dataset they hang from.
    for (auto it = m_datasets.rbegin(); it != m_datasets.rend(); ++it)
        if ((*it)->isActive())
            (*it)->cancel();
    for (auto it = m_datasets.rbegin(); it != m_datasets.rend(); ++it)
        if ((*it)->isActive())
            (*it)->cancelUpdates();
}

void VentanaDatos::terminar(bool aceptada) {
    m_sin_preguntar = true;
    if (qobject_cast<QMdiSubWindow *>(parentWidget())) {
        ventanas::cerrar(this);
    } else {
        // The result ends a modal loop; closing frees a window shown by itself.
        done(aceptada ? Accepted : Rejected);
        close();
    }
    m_sin_preguntar = false;
}

void VentanaDatos::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (m_mostrada)
        return;
    m_mostrada = true;
    mnemonicos::asignar(this);
    // Given before the window is active, the focus waits on this widget until it is.
    if (m_foco)
        m_foco->setFocus(Qt::OtherFocusReason);
    else if (QWidget *primero = nextInFocusChain(); primero && isAncestorOf(primero))
        primero->setFocus(Qt::OtherFocusReason);
}

void VentanaDatos::closeEvent(QCloseEvent *event) {
    // A new row nobody typed in is no edit: it goes before asking.
    for (auto it = m_datasets.rbegin(); it != m_datasets.rend(); ++it)
        if ((*it)->state() == ClientDataSet::State::Insert && !m_tocados.value(*it))
            (*it)->cancel();
    if (!m_sin_preguntar && !fdm->terminando && hay_cambios() &&
        !fdm->dialogs().confirmNo(!m_pregunta.isEmpty()
                                      ? m_pregunta
                                      : QStringLiteral("Hay cambios sin guardar en %1. ¿Desea "
                                                       "salir sin guardarlos?")
                                            .arg(windowTitle()))) {
        event->ignore();
        return;
    }
    // A row being typed is dropped, never stored on the way out.
    for (auto it = m_datasets.rbegin(); it != m_datasets.rend(); ++it)
        if (escribiendo(**it))
            (*it)->cancel();
    QDialog::closeEvent(event);
}
