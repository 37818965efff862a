#include "terceros.h"

#include "entradas.h"
#include "escritorio.h"
#include "modtercero.h"
#include "nvotercero.h"
#include "ventanas.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

void abrir(QWidget *ventana, QWidget *desde) {
    QMdiArea *mdi = nullptr;
    if (desde)
        if (auto *marco = qobject_cast<QMdiSubWindow *>(desde->parentWidget()))
            mdi = marco->mdiArea();
    if (!mdi)
        mdi = area_principal();
    if (mdi) {
        ventanas::abrir(mdi, ventana, ventanas::Colocacion::Centrada);
        return;
    }
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->show();
}

} // namespace

void abrir_nuevo_tercero(QWidget *desde) {
    abrir(new Tfnvotercero, desde);
}

void abrir_modificar_tercero(const QString &nit, QWidget *desde) {
    auto *ventana = new Tfmodtercero(nit);
    if (!ventana->encontrado()) {
        delete ventana;
        return;
    }
    abrir(ventana, desde);
}

void registrar_terceros(Entradas &entradas) {
    entradas.registrar_ventana(QStringLiteral("crear_tercero"),
                               [](QWidget *parent) { return new Tfnvotercero(parent); });
}
