/*
 * Builds the list of payments applied to one receivable document and lets the user open the paying
 * document. The list's layout comes from descriptor(). The constructor takes the document's type
 * and id from fdm, clearing them, and runs the query once with those values. F4 and consultar read
 * the type and id of the selected payment.
 */
#include "abonoscartera.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "entradas.h"
#include "ui/datagrid.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <utility>

namespace {

QString q(const char *texto) {
    return QString::fromUtf8(texto);
}

VentanaLista::Descriptor descriptor() {
    VentanaLista::Descriptor d{
        .nombre = "fabonoscartera",
        .titulo = q("Abonos al documento"),
        .tamano = QSize(455, 240),
        .dataset = "CAbonos",
        .columnas = {{q("TIPODOC"), q("Tipo doc."), 70},
                     {q("PREFIJO"), q("Pref."), 45},
                     {q("NUMERO"), q("Número"), 60},
                     {q("FECHA"), q("Fecha"), 78},
                     {q("ABONO"), q("Abono"), 90},
                     {q("RETES"), q("Retenciones"), 90}},
        .boton_elegir = QString(),
        .boton_salir = q("ESC:Salir"),
        .pie = true,
        .releer_al_activar = false,
    };
    // Columns 4 and 5 are ABONO and RETES; they are shown with thousands separators and two
    // decimals and are summed, with pie on.
    for (int c = 4; c <= 5; ++c) {
        d.columnas[c].displayFormat = q("#,###.00");
        d.columnas[c].sum = true;
    }
    return d;
}

} // namespace

Tfabonoscartera::Tfabonoscartera(QWidget *parent)
    : VentanaLista(descriptor(), Modo::Lista, parent), CAbonos(lista()), DBGrid1(rejilla()) {
    // std::exchange reads and empties each field, so the next window opened does not reuse them.
    // An empty or non-numeric value gives 0.
    const int tipo = std::exchange(fdm->tipo_doc_abonos, QString()).toInt();
    const int id = std::exchange(fdm->id_doc_abonos, QString()).toInt();
    boton_elegir()->setVisible(false);
    SBConsultar = boton(botones(), q("F4: Consultar"), Qt::Key_F4, [this] { SBConsultarClick(); });
    preparar();
    intentar([&] {
        CAbonos->setCommandText(q("select * from abonos_documento_cartera(:tipo, :id) order by "
                                  "FECHA"));
        CAbonos->setParam(q("tipo"), tipo);
        CAbonos->setParam(q("id"), id);
        CAbonos->open();
        CAbonos->fetchAll();
    });
}

void Tfabonoscartera::SBConsultarClick() {
    // A query that is not open gets the same message as one with no rows.
    if (!CAbonos->isActive() || CAbonos->isEmpty()) {
        fdm->dialogs().information(q("El documento no tiene abonos."));
        return;
    }
    const int tipo = CAbonos->field(q("TIPOAB")).asInteger();
    const QString id = CAbonos->field(q("IDAB")).asString();
    // The applications' consultation belongs to the receivables windows not built yet: it says
    // so instead of doing nothing.
    if (tipo == 61)
        abrir_consulta(q("consulta_recicaja"), 61, id);
    else if (tipo == 43)
        abrir_consulta(q("consulta_aplicacion"), 43, id);
}
