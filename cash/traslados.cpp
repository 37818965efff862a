/*
 * Builds the transfer window between registers on the shared cash document window. It has two
 * datasets for header and lines, three lists for origin, destination and forms of payment, and a
 * ReglasTraslado holding the rules. The constructor opens everything through abrir and only then
 * builds the controls; when opening fails it returns early, and abrir has already scheduled the
 * window's end. Payment documents reach the lines from the "Documentos en caja" dialog through
 * fdm's selection slots, which tomar_ranuras reads on activation. The consultation class runs the
 * same code in read-only mode.
 */
#include "traslados.h"

#include "controlescaja.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "docencaja.h"
#include "documentocaja.h"
#include "documentospagados.h"
#include "entradas.h"
#include "escritorio.h"
#include "reglastraslado.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/lookupcombo.h"
#include "ventanas.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;
using namespace controles_caja;

Tftraslados::Tftraslados(QWidget *parent) : Tftraslados(parent, Modo::Captura) {}

Tftraslados::Tftraslados(QWidget *parent, Modo modo)
    : VentanaDocumentoCaja("ftraslados", q("Traslados entre cajas"), definicion_traslado, parent,
                           modo) {
    CTraslado = dataset("CTraslado");
    CTrasladodet = dataset("CTrasladodet");
    // Only the origin list passes the branch flag, so only it can be narrowed to the user's
    // branch; the destination list shows every register.
    COrigen = lista("COrigen", "select * from cajas where 1 = 1", "caja_id", true);
    CDestino = lista("CDestino", "select * from cajas where 1 = 1", "caja_id");
    CFormas = lista("CFormas", "select * from formas_pago where 1 = 1", "fopa_id");
    // The rules are created before abrir because its callbacks use them.
    m_reglas = std::make_unique<ReglasTraslado>(*CTraslado, *CTrasladodet);
    // The opening takes, in order: the header, the lines, the recovery question, preparation,
    // new-document defaults, the header check and the linking.
    if (!abrir({CTraslado,
                {CTrasladodet},
                q("Se encontró un traslado previo que no está correctamente registrado. Desea "
                  "Eliminarlo o Recuperarlo?"),
                [this] {
                    m_reglas->leer_configuracion();
                    abrir_listas({COrigen, CDestino, CFormas});
                    // The first row of the origin list becomes the proposed origin; an empty list
                    // proposes none (0).
                    m_reglas->caja_inicial =
                        COrigen->isEmpty() ? 0 : COrigen->field(q("CAJA_ID")).asInteger();
                },
                [this] {
                    m_reglas->nuevo_traslado();
                    // A new transfer drops any pending "Documentos en caja" pick, so tomar_ranuras
                    // ignores stale slots.
                    m_docencaja = false;
                },
                [this] { return m_reglas->verifique_encabezado(); },
                [this] { m_reglas->enlazar(); }}))
        return;
    crear_controles();
    // The search of saved transfers opens through its entry, enabled once it is registered.
    if (Entradas *entradas = escritorio().entradas)
        entradas->enlazar(SBBuscar, q("buscar_trascajas"));
    // A consultation's amounts stay read-only whatever the line's form.
    if (!consultando())
        connect(CTrasladodet, &ClientDataSet::currentChanged, this,
                [this] { m_reglas->lineas.monto_editable(); });
    // Answering No keeps the window and what was typed in it.
    preguntar_al_cerrar_lineas(q("Perderá los items previamente digitados, Continuar?"),
                               [this] { return m_reglas->lineas.hay_lineas(); });
    // Focus starts on the origin register.
    terminar_apertura(CBCajaOrigen);
}

Tftraslados::~Tftraslados() = default;

void Tftraslados::crear_controles() {
    auto *columna = new QVBoxLayout(this);
    auto *arriba = new QGridLayout;
    crear_numeracion(arriba, q("Búsqueda de traslados entre cajas"));
    CBCajaOrigen = new LookupCombo(this);
    CBCajaOrigen->setObjectName(q("CBCajaOrigen"));
    CBCajaDestino = new LookupCombo(this);
    CBCajaDestino->setObjectName(q("CBCajaDestino"));
    SBCajas = new QPushButton(q("Cajas"), this);
    SBCajas->setFocusPolicy(Qt::NoFocus);
    arriba->addWidget(etiqueta(this, "Caja Origen:", CBCajaOrigen), 1, 0);
    arriba->addWidget(CBCajaOrigen, 1, 1, 1, 2);
    arriba->addWidget(etiqueta(this, "Caja destino:", CBCajaDestino), 2, 0);
    arriba->addWidget(CBCajaDestino, 2, 1, 1, 2);
    arriba->addWidget(SBCajas, 2, 3);
    crear_concepto(arriba, 3, "TRCJ_CONC", 4);
    columna->addLayout(arriba);
    new LookupComboBinder(CBCajaOrigen, CTraslado->field(q("CAJA_ID")));
    new LookupComboBinder(CBCajaDestino, CTraslado->field(q("TRCJ_DESTINO")));
    mostrar_cajas();
    avanzar_con_enter({CBCajaOrigen, CBCajaDestino});
    // The registers' maintenance is a window of its own; its new registers are read again
    // when this one is activated.
    Entradas *entradas = escritorio().entradas;
    if (entradas && entradas->disponible(q("buscar_cajas")))
        connect(SBCajas, &QPushButton::clicked, this,
                [entradas] { entradas->ejecutar(q("buscar_cajas")); });
    else
        en_espera(SBCajas);

    std::vector<DataSetModel::Column> columnas{
        {q("FOPA_ID"), q("Forma pago"), 130}, {q("TRCD_BANCO"), q("Banco"), 50},
        {q("TRCD_CUENTA"), q("Cuenta"), 110}, {q("TRCD_NUMERO"), q("Número"), 100},
        {q("TRCD_FECHA"), q("Fecha"), 85},    {q("TRCD_MONTO"), q("Monto"), 110},
    };
    // The form-of-payment column shows CFormas' names instead of ids, and the Monto column (index
    // 5) is summed in the footer.
    columnas[0].names = nombres(*CFormas, "FOPA_ID", "FOPA_NOM");
    columnas[5].sum = true;
    GDetalle = grilla(this, *CTrasladodet, "GDetalle", std::move(columnas));
    connect(GDetalle->view(), &QTableView::doubleClicked, this, [this] { GDetalleDblClick(); });
    columna->addWidget(GDetalle, 1);
    NDetalle = vista(new DataNavigator(*CTrasladodet, this));
    NDetalle->onError = GDetalle->onError;
    columna->addWidget(NDetalle);
    crear_pie(columna);
    teclas().al(Qt::Key_F8, [this] { GDetalleDblClick(); });
    resize(820, 520);
}

void Tftraslados::mostrar_cajas() {
    CBCajaOrigen->setItems(pares(*COrigen, "CAJA_ID", "CAJA_NOMBRE"));
    CBCajaDestino->setItems(pares(*CDestino, "CAJA_ID", "CAJA_NOMBRE"));
}

// Called from FormActivate. Before crear_controles has run there is nothing to refresh. intentar
// reports a failing reopen, and the combos are refilled with whatever the lists hold.
void Tftraslados::releer_listas() {
    if (!CBCajaDestino)
        return;
    intentar([this] {
        CDestino->close();
        abrir_listas({CDestino});
    });
    mostrar_cajas();
}

// False while the rules or the lines are not open, so a window whose opening failed reports no
// changes.
bool Tftraslados::hay_cambios() const {
    return m_reglas && CTrasladodet->isActive() && m_reglas->lineas.hay_lineas();
}

void Tftraslados::GDetalleDblClick() {
    // In a consultation the dialog is only looked at. The slots it may fill are cleared so that no
    // later activation turns them into a line.
    if (consultando()) {
        Tfdocencaja ventana(false, CTraslado->field(q("CAJA_ID")).asString(), ventanas::activa());
        ventanas::centrar_dialogo(&ventana);
        fdm->dialogs().showModal(&ventana);
        // What was picked there is for no document.
        for (QString *ranura : {&fdm->fopa_docpago_sel, &fdm->banco_docpago_sel,
                                &fdm->cuenta_docpago_sel, &fdm->numero_docpago_sel})
            ranura->clear();
        return;
    }
    // The line being typed is kept (or dropped when it moves nothing yet) before another comes.
    if (reglas_caja::escribiendo(*CTrasladodet)) {
        // A line with a null amount is dropped. A line that fails to post stops the pick and
        // leaves the user on it.
        if (CTrasladodet->field(q("TRCD_MONTO")).isNull())
            CTrasladodet->cancel();
        else if (!publicar(*CTrasladodet))
            return;
    }
    // The flag tells tomar_ranuras that this window asked for the slots.
    m_docencaja = true;
    fdm->fopa_docpago_sel.clear();
    // The dialog is given the origin register whose documents it lists.
    fdm->caja_docpago = CTraslado->field(q("CAJA_ID")).asString();
    Tfdocencaja ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
    // FormActivate runs right after the modal ends, so the pick becomes a line at once.
    FormActivate();
}

// Needs the flag plus both a form and a number; otherwise the slots stay as they are. The slots
// and the flag are cleared before adding, so a failed agregue_documento is not tried again on the
// next activation.
void Tftraslados::tomar_ranuras() {
    if (!m_docencaja || fdm->fopa_docpago_sel.isEmpty() || fdm->numero_docpago_sel.isEmpty())
        return;
    const int forma = fdm->fopa_docpago_sel.toInt();
    const QString banco = fdm->banco_docpago_sel, cuenta = fdm->cuenta_docpago_sel,
                  numero = fdm->numero_docpago_sel;
    fdm->fopa_docpago_sel.clear();
    fdm->numero_docpago_sel.clear();
    m_docencaja = false;
    intentar([&] { m_reglas->lineas.agregue_documento(forma, banco, cuenta, numero); },
             CTrasladodet);
}

// Cancelling asks only when there are lines; descartar_y_cerrar then skips the close question.
void Tftraslados::SBCancelarClick() {
    if (m_reglas->lineas.hay_lineas() &&
        !fdm->dialogs().confirmNo(q("Si cancela ahora perderá los datos no grabados, continuar?")))
        return;
    descartar_y_cerrar();
}

void Tftraslados::SBGrabarClick() {
    // After a save, focus goes back to the origin for the next transfer.
    confirmar_edicion();
    if (grabar_y_seguir([this] { return m_reglas->verifique_grabacion(); }))
        CBCajaOrigen->setFocus();
}
