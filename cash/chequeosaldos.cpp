/*
 * Shows a warning that balance recalculation is only needed after the database was edited by hand.
 * F5 runs the stored procedure chequeo_saldos_cajas in one write transaction, showing an
 * indeterminate progress bar meanwhile. It reports how many registers and days were checked and
 * how many daily and monthly balances were corrected, then closes the window. A failure closes
 * nothing and shows no report.
 */
#include "chequeosaldos.h"

#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

Tfchequeosaldos::Tfchequeosaldos(QWidget *parent)
    : VentanaDatos("fchequeosaldos", QStringLiteral("Recálculo de saldos"), parent) {
    auto *columna = new QVBoxLayout(this);
    auto *texto = new QLabel(
        QStringLiteral("Esta opción solámente debe usarse si usted o su asesor han modificado "
                       "manualmente el contenido de la base de datos. En ningún caso se requiere "
                       "si usted ha efectuado todas las operaciones directamente por las "
                       "opciones del programa."),
        this);
    texto->setWordWrap(true);
    columna->addWidget(texto, 1);

    PAviso = new QWidget(this);
    PAviso->setObjectName(QStringLiteral("PAviso"));
    auto *aviso = new QVBoxLayout(PAviso);
    aviso->setContentsMargins(0, 0, 0, 0);
    aviso->addWidget(new QLabel(QStringLiteral("Recalculando saldos de cajas ..."), PAviso));
    auto *progreso = new QProgressBar(PAviso);
    progreso->setRange(0, 0); // the database gives no steps: a busy bar
    aviso->addWidget(progreso);
    PAviso->hide();
    columna->addWidget(PAviso);

    auto *fila = new QHBoxLayout;
    fila->addStretch();
    boton(fila, QStringLiteral("F5: Recalcular"), Qt::Key_F5, [this] { SBRecalcularClick(); });
    boton(fila, QStringLiteral("Salir"), Qt::Key_Escape, [this] { terminar(); });
    columna->addLayout(fila);
    resize(331, 167);
}

bool Tfchequeosaldos::SBRecalcularClick() {
    // The notice is painted and pending events are processed, excluding user input, so the bar
    // shows before the blocking database call without taking keystrokes typed meanwhile.
    PAviso->show();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    int cajas = 0, dias = 0, dias_corregidos = 0, meses_corregidos = 0;
    // On failure intentar returns false and the counters stay 0; the notice is hidden in both
    // cases.
    const bool hecho = intentar([&] {
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, QStringLiteral("execute procedure chequeo_saldos_cajas"));
        st.execute();
        // The procedure's outputs are read by name from the single result row.
        cajas = st.value(QStringLiteral("CAJAS")).toInt();
        dias = st.value(QStringLiteral("DIAS")).toInt();
        dias_corregidos = st.value(QStringLiteral("DIAS_CORREGIDOS")).toInt();
        meses_corregidos = st.value(QStringLiteral("MESES_CORREGIDOS")).toInt();
        tr.commit();
    });
    PAviso->hide();
    // After a failure the window stays open so the user can retry or leave.
    if (!hecho)
        return false;
    // Told once the transaction has ended.
    fdm->dialogs().information(informe(cajas, dias, dias_corregidos, meses_corregidos));
    terminar(true);
    return true;
}

// For example, 3 registers and 40 days with nothing corrected give "Saldos recalculados: 3 cajas y
// 40 días con movimiento. Los saldos estaban correctos."; with 2 daily and 1 monthly corrections
// the second sentence becomes "Se corrigieron 2 saldos diarios y 1 saldos mensuales."
QString Tfchequeosaldos::informe(int cajas, int dias, int dias_corregidos, int meses_corregidos) {
    const QString revisado =
        QStringLiteral("Saldos recalculados: %1 cajas y %2 días con movimiento.")
            .arg(cajas)
            .arg(dias);
    if (dias_corregidos == 0 && meses_corregidos == 0)
        return revisado + QStringLiteral(" Los saldos estaban correctos.");
    return revisado + QStringLiteral(" Se corrigieron %1 saldos diarios y %2 saldos mensuales.")
                          .arg(dias_corregidos)
                          .arg(meses_corregidos);
}
