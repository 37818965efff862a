#pragma once

#include "teclas.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QBoxLayout;
class QPushButton;

namespace db {
class ClientDataSet;
}

// The base of every window that reads and writes through client datasets. It owns the window's
// datasets and frees the widgets that show them first, holds the window's key table, runs the
// activation hook, saves and cancels with one way of reporting errors, and asks before a close
// throws edits away. A window declares its datasets, bindings, keys and rules.
//
// It is a dialog so that the same window can be a child of the workspace or a modal picker;
// terminar() closes it either way.
class VentanaDatos : public QDialog {
    Q_OBJECT
public:
    ~VentanaDatos() override;

    // Whether a dataset of the window holds edits not written yet: cached changes, or a row
    // being typed whose values changed.
    // A document window that always holds a new record narrows this to what the user typed.
    virtual bool hay_cambios() const;
    // Closes the window without asking: its workspace frame, or itself with `aceptada` as the
    // result of a modal loop.
    void terminar(bool aceptada = false);
    // Discards every edit of the window's datasets and closes.
    void cancelar();
    // Discards every edit of the window's datasets; the window stays.
    void descartar();

protected:
    VentanaDatos(const char *nombre, const QString &titulo, QWidget *parent);

    // A dataset of the window on the company connection. Configure it (statement, events),
    // then call preparar() once every dataset exists.
    db::ClientDataSet *dataset(const char *nombre, const QString &sql = {});
    // Packets, busy message and error reporting of every dataset the window owns.
    void preparar();
    // A widget that reads a dataset (a grid, a navigator): freed before the datasets.
    template <typename W> W *vista(W *widget) {
        m_vistas.push_back(widget);
        return widget;
    }
    // The window's key table.
    Teclas &teclas() { return *m_teclas; }
    // A button that never takes the focus; a key other than 0 runs the same action.
    QPushButton *boton(QBoxLayout *fila, const QString &titulo, int tecla,
                       std::function<void()> accion);
    // Runs `accion` each time the window becomes active again (hand-over slots, lists).
    void al_activar(std::function<void()> accion);
    // The question closing with unsaved edits asks, when the window has its own.
    void pregunta_al_cerrar(const QString &texto) { m_pregunta = texto; }
    // The widget that takes the focus when the window opens; else the first that accepts it.
    void poner_foco_inicial(QWidget *widget) { m_foco = widget; }

    // Runs `accion`; what it throws is reported through fdm (naming the fields of `ds` when
    // given), after the transaction it ran in was rolled back. False when it threw (a refusal
    // already reported counts too).
    bool intentar(const std::function<void()> &accion, db::ClientDataSet *ds = nullptr);
    // Commits the focused editor, posts the row being typed and applies every cached change of
    // `ds` and its details in one transaction, stopping after maxErrores failures (each one
    // reported after the rollback). True when everything was written.
    bool guardar(db::ClientDataSet &ds, int maxErrores = 0);
    // Commits what the focused editor holds, as leaving it would.
    void confirmar_edicion();
    // Posts the row of `ds` being typed. False when it was refused (and reported) and is still
    // being typed; a row its checks dropped counts as done.
    bool publicar(db::ClientDataSet &ds);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void vigilar(db::ClientDataSet *ds);

    std::vector<db::ClientDataSet *> m_datasets;
    std::vector<QPointer<QWidget>> m_vistas;
    QHash<const db::ClientDataSet *, bool> m_tocados; // a typed row changed since it began
    Teclas *m_teclas;
    QPointer<QWidget> m_foco;
    QString m_pregunta;
    bool m_mostrada = false;
    bool m_sin_preguntar = false;
};
