/*
 * Builds the list of payments applied to one payable document, oldest first. descriptor() gives
 * the SQL with :TIPO and :ID and the columns. The constructor copies the document's type and id
 * from fdm into members, clears fdm, and registers them as those parameters before iniciar reads
 * the list. F4 opens the selected payment's document.
 */
#include "abonoscxpagar.h"

#include "db/clientdataset.h"
#include "db/texto.h"
#include "dm.h"
#include "entradas.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

VentanaLista::Descriptor descriptor() {
    std::vector<DataSetModel::Column> columnas{
        {q("TIPODOC"), q("Tipo doc."), 64}, {q("PREFIJO"), q("Pref."), 40},
        {q("NUMERO"), q("Número"), 54},     {q("FECHA"), q("Fecha"), 72},
        {q("ABONO"), q("Abono"), 85},       {q("RETES"), q("Retenciones"), 80},
    };
    for (std::size_t i = 4; i < columnas.size(); ++i) {
        columnas[i].displayFormat = q("#,###.00");
        columnas[i].sum = true;
    }
    return {
        .nombre = "fabonoscxp",
        .titulo = q("Abonos al documento"),
        .tamano = QSize(455, 240),
        .dataset = "CAbonos",
        .sql = q("select * from abonos_documento_cxpagar(:TIPO, :ID)"),
        .orden = q("FECHA"),
        .columnas = std::move(columnas),
        .boton_salir = q("ESC:Salir"),
        .pie = true,
        .releer_al_activar = false,
    };
}

} // namespace

Tfabonoscxp::Tfabonoscxp(QWidget *parent) : VentanaLista(descriptor(), Modo::Lista, parent) {
    m_tipo = fdm->tipo_doc_abonos.toInt();
    m_id = fdm->id_doc_abonos.toInt();
    fdm->tipo_doc_abonos.clear();
    fdm->id_doc_abonos.clear();
    boton_elegir()->hide();
    SBConsultar = boton(botones(), q("F4: Consultar"), Qt::Key_F4, [this] { SBConsultarClick(); });
    // The lambdas read the members each time the list asks for its parameters, and the members are
    // already set above.
    parametro(q("TIPO"), [this] { return db::Value(m_tipo); });
    parametro(q("ID"), [this] { return db::Value(m_id); });
    iniciar();
    // With no rows F4 is disabled, and SBConsultarClick also returns without a message.
    SBConsultar->setEnabled(!lista()->isEmpty());
}

void Tfabonoscxp::SBConsultarClick() {
    if (!lista()->isActive() || lista()->isEmpty())
        return;
    const int tipo = lista()->field(q("TIPOAB")).asInteger();
    // Only the disbursement that paid it has a consultation here; the others wait for theirs.
    abrir_consulta(tipo == 62 ? q("consulta_egreso") : QString(), tipo,
                   lista()->field(q("IDAB")).asString());
}
