/*
 * Runs the disbursement window: it builds the header, paid-document, cash, accounting and bank
 * datasets with their lists, hands them all to one ReglasEgreso and turns the user's clicks into
 * calls on those rules. The constructor opens the datasets through abrir, which reads
 * configuration and lists, starts a new document, checks the header and links the rules, and only
 * then are the controls built and the field changes hooked. The documents, cash and bank panels
 * open from buttons, and each one's Continuar posts its dataset before hiding it. Pickers and
 * other windows leave their choices in shared fdm, fdmter and fdmcnt members, which tomar_ranuras
 * reads and clears.
 */
#include "egresos.h"

#include "accounting/buscplantilla.h"
#include "accounting/centros.h"
#include "accounting/dmcnt.h"
#include "anticipos.h"
#include "controlescaja.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "docencaja.h"
#include "documentocaja.h"
#include "entradas.h"
#include "escritorio.h"
#include "parties/dmter.h"
#include "parties/fterceros.h"
#include "receivables/dmcxp.h"
#include "reglasegreso.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/lookupcombo.h"
#include "ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>

using db::ClientDataSet;
using reglas_caja::escribiendo;

namespace egresos {
// Left empty, the classes button does nothing; when set it returns the picked class id, or nothing
// on cancel.
std::function<std::optional<int>()> elegir_clase;
}

// A window built with only a parent is a capture window.
Tfegresos::Tfegresos(QWidget *parent) : Tfegresos(parent, Modo::Captura) {}

Tfegresos::Tfegresos(QWidget *parent, Modo modo)
    : VentanaDocumentoCaja("fegresos", q("Egresos"), definicion_egreso, parent, modo) {
    CEgresos = dataset("CEgresos");
    CEgresodetalle = dataset("CEgresodetalle");
    CEgrecaja = dataset("CEgrecaja");
    CEgreconta = dataset("CEgreconta");
    CEgrebanco = dataset("CEgrebanco");
    CCajas = lista("CCajas", "select * from cajas where 1 = 1", "caja_id", true);
    CTipos = lista("CTipos", "select * from tipo_documento where tido_cxp = 'S'", "tido_cod");
    CClases = lista("CClases", "select * from clase_egreso", "cleg_id");
    CFormas = lista("CFormas", "select * from formas_pago", "fopa_id");
    // A consultation names the account of its cheque even when it is closed.
    CCuentas = lista("CCuentas",
                     consultando() ? "select * from cuentas_banco where 1 = 1"
                                   : "select * from cuentas_banco where cuba_estado = 'N'",
                     "cuba_cod");
    // The rules exist before abrir because abrir's callbacks already call them.
    m_reglas = std::make_unique<ReglasEgreso>(*CEgresos, *CEgresodetalle, *CEgrecaja, *CEgreconta,
                                              *CEgrebanco);
    documentos_pagados(&m_reglas->pagados, CEgresodetalle);
    // If abrir fails the constructor stops here: no controls are built and no field or dataset
    // changes are hooked.
    if (!abrir({CEgresos,
                {CEgresodetalle, CEgrecaja, CEgreconta, CEgrebanco},
                q("Se encontró un comprobante previo que no está correctamente registrado. Desea "
                  "Eliminarlo o Recuperarlo?"),
                [this] {
                    m_reglas->leer_configuracion();
                    abrir_listas();
                },
                [this] { nuevo_egreso(); },
                [this] { return m_reglas->verifique_encabezado(); },
                [this] { m_reglas->enlazar(); }}))
        return;
    crear_controles();
    // The search of saved documents opens through its entry, enabled once it is registered.
    if (Entradas *entradas = escritorio().entradas)
        entradas->enlazar(SBBuscar, q("buscar_egresos"));
    // A typed party may open the documents panel, the kind decides whether a destination register
    // shows, and the amount decides which payment buttons are enabled.
    CEgresos->field(q("TERC_NIT")).onChange = [this](db::Field &) { tercero_cambiado(); };
    CEgresos->field(q("EGRE_TIPO")).onChange = [this](db::Field &) { tipo_cambiado(); };
    CEgresos->field(q("EGRE_MONTO")).onChange = [this](db::Field &) { habilitar_pagos(); };
    // Moving to another cash row checks again whether that row's amount may be typed.
    connect(CEgrecaja, &ClientDataSet::currentChanged, this,
            [this] { m_reglas->caja.monto_editable(); });
    // Any change of rows or state in the cash or bank payments refreshes both sums, so the totals
    // follow each edit.
    for (ClientDataSet *ds : {CEgrecaja, CEgrebanco}) {
        connect(ds, &ClientDataSet::modelReset, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::rowsAppended, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::rowInserted, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::rowRemoved, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::rowChanged, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::stateChanged, this, [this] { mostrar_sumas(); });
    }
    // Answering No keeps the window and what was typed in it.
    preguntar_al_cerrar_lineas(q("Perderá los items previamente digitados, Continuar?"), [this] {
        // Closing asks only when there are paid-document or cash lines that would be lost.
        return m_reglas->pagados.hay_lineas() || m_reglas->caja.hay_lineas();
    });
    const QString nit = CEgresos->field(q("TERC_NIT")).asString();
    if (consultando()) {
        // In a consultation "Ver pago" is enabled only when the stored party is a supplier ("S"),
        // and the listed controls stay usable so the stored payments can be viewed.
        SBVerPago->setEnabled(fdmter->valide_proveedor(nit) == QLatin1String("S"));
        vivos_en_consulta({SBVerPago, SBPagoCaja, SBPagoBanco, GConta, NConta});
    } else {
        // An account or centre picked before the window opened is no line of this document.
        fdmcnt->cuenta_sel.clear();
        fdmcnt->proyecto_sel.clear();
        fdmcnt->subcentro_sel.clear();
    }
    // The calls after terminar_apertura set the buttons, the destination register and the sums
    // from the header as it was loaded or started.
    terminar_apertura(ETercero);
    habilitar_pagos();
    tipo_cambiado();
    mostrar_sumas();
}

Tfegresos::~Tfegresos() = default;

void Tfegresos::abrir_listas() {
    VentanaDocumentoCaja::abrir_listas({CCajas, CTipos, CClases, CFormas, CCuentas});
    m_reglas->pagados.leer_tipos(*CTipos);
    // The rules and the cash lines start from the first register in the list, or 0 when there are
    // no registers.
    m_reglas->caja_inicial = m_reglas->caja.caja_inicial =
        CCajas->isEmpty() ? 0 : CCajas->field(q("CAJA_ID")).asInteger();
}

void Tfegresos::nuevo_egreso() {
    m_reglas->nuevo_egreso();
    // A docencaja choice still pending from the last document is not taken into the new one.
    m_docencaja = false;
}

void Tfegresos::habilitar_pagos() {
    // Bank payment needs an amount above zero; cash also needs a kind other than "2" (a transfer).
    // For example, amount 100 with kind "2" enables only the bank button.
    const bool monto = CEgresos->field(q("EGRE_MONTO")).asCurrency() > Currency();
    const bool traslado = CEgresos->field(q("EGRE_TIPO")).asString() == QLatin1String("2");
    SBPagoBanco->setEnabled(monto);
    SBPagoCaja->setEnabled(monto && !traslado);
}

void Tfegresos::mostrar_sumas() {
    if (!ESumCaja || !CEgrecaja->isActive() || !CEgrebanco->isActive())
        return;
    ESumCaja->setText(m_reglas->caja.suma().format(q("#,##0.00")));
    ESumBanco->setText(m_reglas->suma_banco().format(q("#,##0.00")));
}

void Tfegresos::tercero_cambiado() {
    // Rules run on a party change may set TERC_NIT again; the flag stops that re-entry, and the
    // rollback clears it on every exit, exceptions included.
    if (m_tercero)
        return;
    QScopedValueRollback guardia(m_tercero, true);
    switch (m_reglas->tercero_cambiado()) {
    case DocumentosPagados::Tercero::Vacio:
    case DocumentosPagados::Tercero::Conservado:
        return;
    case DocumentosPagados::Tercero::NoExiste:
        ETercero->setFocus();
        return;
    // Without documents the amounts are typed by hand; with documents they come from the lines, so
    // the documents panel opens with the focus in its grid.
    case DocumentosPagados::Tercero::Libre:
        SBVerPago->setEnabled(false);
        montos_editables(true);
        return;
    case DocumentosPagados::Tercero::ConDocumentos:
        SBVerPago->setEnabled(true);
        montos_editables(false);
        mostrar(PDocumentos);
        GDetalle->view()->setFocus();
        return;
    }
}

void Tfegresos::tipo_cambiado() {
    // Only a capture applies the kind's rules.
    if (!consultando())
        intentar([this] { m_reglas->tipo_cambiado(); }, CEgrecaja);
    // Read after the rule, which may have put the kind back.
    const bool traslado = CEgresos->field(q("EGRE_TIPO")).asString() == QLatin1String("2");
    // A consultation names the document's register whatever its kind.
    CBCajaDestino->setVisible(traslado || consultando());
    if (QWidget *etiqueta = findChild<QWidget *>(q("LCajaDestino")))
        etiqueta->setVisible(traslado || consultando());
    // A transfer or a free disbursement types its amounts; a supplier payment adds its lines.
    montos_editables(m_reglas->montos_editables());
    habilitar_pagos();
}

void Tfegresos::SBContinuarDocsClick() {
    confirmar_edicion();
    // A line being typed without a document number is dropped rather than posted; if another line
    // fails to post, the panel stays open.
    if (escribiendo(*CEgresodetalle) &&
        CEgresodetalle->field(q("EGDE_NUMERO")).asString().trimmed().isEmpty())
        CEgresodetalle->cancel();
    if (!publicar(*CEgresodetalle))
        return;
    bool seguir = false;
    intentar([&] { seguir = m_reglas->pagados.continuar(); }, CEgresos);
    // The panel closes either way; when continuar refuses, the party is cleared so the user starts
    // from it again.
    PDocumentos->hide();
    if (!seguir) {
        intentar([this] { CEgresos->field(q("TERC_NIT")).clear(); }, CEgresos);
        ETercero->setFocus();
        return;
    }
    EConcepto->setFocus();
}

void Tfegresos::SBAnticipoClick() {
    registrar_anticipo([this] { return std::make_unique<Tfanticiposprov>(this); });
    GDetalle->view()->setFocus();
}

void Tfegresos::SBCxpClick() {
    Entradas *entradas = escritorio().entradas;
    // The payables list opens for this supplier in selection mode; it needs a party, and nothing
    // happens in a consultation.
    if (consultando() || !SBCxp->isEnabled() || !entradas)
        return;
    confirmar_edicion();
    const QString nit = CEgresos->field(q("TERC_NIT")).asString();
    if (nit.isEmpty())
        return;
    fdmter->tercero_sel = nit;
    fdm->solo_consulta = false;
    fdmcxp->seleccion_cxpagar = true;
    entradas->ejecutar(q("cxpagar_proveedor"));
    // Taken by the list when it opened; left unread they would come back to this window.
    fdmter->tercero_sel.clear();
    fdmcxp->seleccion_cxpagar = false;
}

void Tfegresos::SBCancelarDocsClick() {
    // When borre_documentos refuses, the panel and the party stay as they are.
    if (!borre_documentos())
        return;
    PDocumentos->hide();
    intentar([this] { CEgresos->field(q("TERC_NIT")).clear(); }, CEgresos);
    ETercero->setFocus();
}

bool Tfegresos::puede_pagar() {
    // Nothing may be paid while caja_abierta() holds or while the header amount is zero or below.
    if (caja_abierta())
        return false;
    confirmar_edicion();
    if (CEgresos->field(q("EGRE_MONTO")).asCurrency() > Currency())
        return true;
    fdm->dialogs().information(q("Debe ingresar antes el monto y demás datos del egreso"));
    return false;
}

void Tfegresos::SBPagoCajaClick() {
    // A consultation only shows the stored cash payments; a capture refuses transfers, and an
    // empty cash dataset gets its first row ready for typing.
    if (consultando()) {
        if (!caja_abierta() && SBPagoCaja->isEnabled())
            mostrar(PCaja);
        return;
    }
    if (!puede_pagar() || CEgresos->field(q("EGRE_TIPO")).asString() == QLatin1String("2"))
        return;
    mostrar(PCaja);
    GCaja->view()->setFocus();
    if (CEgrecaja->isEmpty())
        intentar([this] { CEgrecaja->append(); }, CEgrecaja);
}

void Tfegresos::SBContinuarCajaClick() {
    confirmar_edicion();
    // A row being typed without a form of payment is dropped instead of posted.
    if (escribiendo(*CEgrecaja) && CEgrecaja->field(q("FOPA_ID")).isNull())
        CEgrecaja->cancel();
    if (!publicar(*CEgrecaja))
        return;
    PCaja->hide();
    mostrar_sumas();
    SBGrabar->setFocus();
}

void Tfegresos::SBCancelarCajaClick() {
    // Cancel discards only the row being typed; rows already posted stay.
    CEgrecaja->cancel();
    PCaja->hide();
    mostrar_sumas();
}

void Tfegresos::SBPagoBancoClick() {
    if (consultando()) {
        if (!caja_abierta() && SBPagoBanco->isEnabled()) {
            mostrar_banco_guardado();
            mostrar(PBanco);
        }
        return;
    }
    if (!puede_pagar())
        return;
    // A bank payment needs at least one account; it opens on the account the CCuentas list is
    // currently on.
    if (CCuentas->isEmpty()) {
        fdm->dialogs().information(q("Debe crear antes las cuentas de bancos a manejar."));
        return;
    }
    mostrar(PBanco);
    const int cuenta = CCuentas->field(q("CUBA_COD")).asInteger();
    intentar([&] { m_reglas->abra_banco(cuenta); }, CEgrebanco);
    mostrar_clases_banco();
    CBCuenta->setFocus();
}

void Tfegresos::SBContinuarBancoClick() {
    confirmar_edicion();
    bool hecho = false;
    // continuar_banco decides whether the bank payment is complete; if not, the panel stays open.
    intentar([&] { hecho = m_reglas->continuar_banco(); }, CEgrebanco);
    if (!hecho)
        return;
    PBanco->hide();
    mostrar_sumas();
    SBGrabar->setFocus();
}

void Tfegresos::SBCancelarBancoClick() {
    CEgrebanco->cancel();
    PBanco->hide();
    mostrar_sumas();
}

void Tfegresos::SBQuitarBancoClick() {
    // The bank payment is removed and the sums show it.
    intentar([this] { m_reglas->quite_banco(); }, CEgrebanco);
    PBanco->hide();
    mostrar_sumas();
}

void Tfegresos::SBPlantillasClick() {
    if (consultando())
        return;
    // An empty search opens the template picker with no filter; the chosen template fills the
    // accounting lines.
    const std::optional<int> plantilla = elegir_plantilla(QString());
    if (!plantilla)
        return;
    intentar([&] { m_reglas->cargue_plantilla(*plantilla); }, CEgreconta);
    mostrar_nombres_linea();
}

void Tfegresos::FormKeyDownF6() {
    // F6 picks a party for the current accounting line when the focus is in that grid; elsewhere
    // the base window handles it.
    if (!en_contabilidad()) {
        VentanaDocumentoCaja::FormKeyDownF6();
        return;
    }
    if (consultando())
        return;
    fdm->solo_consulta = false;
    const std::optional<QString> nit = elegir_tercero();
    // The picker's shared selection is cleared so the next window does not reuse it.
    fdmter->tercero_sel.clear();
    if (nit)
        tomar_tercero(*nit);
    GConta->view()->setFocus();
}

bool Tfegresos::en_contabilidad() const {
    const QWidget *foco = QApplication::focusWidget();
    // Focus in an editor inside the grid counts as well, not only focus on the grid itself.
    return foco && (foco == GConta || GConta->isAncestorOf(foco));
}

void Tfegresos::tomar_tercero(const QString &nit) {
    if (!en_contabilidad()) {
        VentanaDocumentoCaja::tomar_tercero(nit);
        return;
    }
    intentar([&] { m_reglas->ponga_tercero(nit); }, CEgreconta);
    mostrar_nombres_linea();
}

void Tfegresos::enlazar_selectores() {
    // A picker is modal: the focus goes back to the line it filled.
    auto volver = [this] {
        if (GConta->isVisible())
            GConta->view()->setFocus();
    };
    m_reglas->elegir_cuenta = [volver](const QString &busqueda) {
        const std::optional<QString> cuenta = elegir_cuenta(busqueda);
        volver();
        return cuenta;
    };
    m_reglas->elegir_tercero = [volver](const QString &busqueda) {
        fdm->solo_consulta = false;
        const std::optional<QString> nit = elegir_tercero(busqueda);
        fdmter->tercero_sel.clear();
        volver();
        return nit;
    };
    m_reglas->elegir_centro = [volver] {
        const auto centro = elegir_centro();
        volver();
        return centro;
    };
}

void Tfegresos::GContaDblClick() {
    if (consultando())
        return;
    // The column of the clicked cell decides the picker: account, party, or project and centre,
    // which are set together. A double-click outside a valid cell does nothing.
    const QModelIndex celda = GConta->view()->currentIndex();
    const db::Field *f = celda.isValid() ? GConta->model()->fieldAt(celda.column()) : nullptr;
    if (!f)
        return;
    const QString columna = f->name();
    intentar(
        [&] {
            // Only a stored line that has an account is put into edit mode; a line already being
            // typed is left as it is.
            if (!escribiendo(*CEgreconta) && !CEgreconta->isEmpty() &&
                !CEgreconta->field(q("CUEN_COD")).asString().trimmed().isEmpty())
                CEgreconta->edit();
            if (columna == q("CUEN_COD")) {
                if (const auto cuenta = m_reglas->elegir_cuenta(QString()))
                    m_reglas->ponga_cuenta(*cuenta);
            } else if (columna == q("EGCO_NIT")) {
                if (const auto nit = m_reglas->elegir_tercero(QString()))
                    m_reglas->ponga_tercero(*nit);
            } else if (columna == q("EGCO_PROY") || columna == q("EGCO_CENTRO")) {
                if (const auto centro = m_reglas->elegir_centro())
                    m_reglas->ponga_centro(centro->first, centro->second);
            }
        },
        CEgreconta);
    mostrar_nombres_linea();
    GConta->view()->setFocus();
}

void Tfegresos::GCajaDblClick() {
    if (consultando())
        return;
    // The payment document picked in the dialog comes back through fdm's docpago members, which
    // tomar_ranuras reads only while m_docencaja is set.
    m_docencaja = true;
    fdm->fopa_docpago_sel.clear();
    fdm->caja_docpago = CEgrecaja->field(q("CAJA_ID")).asString();
    Tfdocencaja ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
    FormActivate();
}

void Tfegresos::SBClasesClick() {
    if (!egresos::elegir_clase || consultando())
        return;
    const std::optional<int> clase = egresos::elegir_clase();
    // The lists are read again whether or not a class was picked; then the chosen id goes into the
    // header.
    releer_listas();
    if (clase)
        intentar([&] { CEgresos->field(q("CLEG_ID")).setValue(*clase); }, CEgresos);
}

void Tfegresos::tomar_ranuras() {
    // The choice needs both a form of payment and a number. Both are cleared before the row is
    // added, so a later call cannot add the same document twice.
    if (m_docencaja && !fdm->fopa_docpago_sel.isEmpty() && !fdm->numero_docpago_sel.isEmpty()) {
        const int forma = fdm->fopa_docpago_sel.toInt();
        const QString banco = fdm->banco_docpago_sel, cuenta = fdm->cuenta_docpago_sel,
                      numero = fdm->numero_docpago_sel;
        fdm->fopa_docpago_sel.clear();
        fdm->numero_docpago_sel.clear();
        m_docencaja = false;
        intentar([&] { m_reglas->caja.agregue_documento(forma, banco, cuenta, numero); },
                 CEgrecaja);
    }
    tomar_documentos_elegidos();
    if (consultando())
        return;
    // Centre and account choices apply only in a capture. A centre counts when its sub-centre is
    // set, and the project is taken along with it.
    const QString proyecto = fdmcnt->proyecto_sel, centro = fdmcnt->subcentro_sel,
                  cuenta = fdmcnt->cuenta_sel;
    if (!centro.isEmpty()) {
        fdmcnt->proyecto_sel.clear();
        fdmcnt->subcentro_sel.clear();
        intentar([&] { m_reglas->ponga_centro(proyecto, centro); }, CEgreconta);
    }
    if (!cuenta.isEmpty()) {
        fdmcnt->cuenta_sel.clear();
        intentar([&] { m_reglas->ponga_cuenta(cuenta); }, CEgreconta);
    }
    mostrar_nombres_linea();
}

void Tfegresos::mostrar_nuevo() {
    // Back to a blank document: no panel is shown, and the amounts stay locked until the party
    // decides whether they are typed.
    mostrar(nullptr);
    montos_editables(false);
    SBVerPago->setEnabled(true);
    tipo_cambiado();
    mostrar_sumas();
    ETercero->setFocus();
}

void Tfegresos::SBCancelarClick() {
    // The question is asked only when lines exist; otherwise the window closes without one.
    if (m_reglas->hay_lineas() &&
        !fdm->dialogs().confirmNo(q("Si cancela ahora perderá los datos no grabados, continuar?")))
        return;
    descartar_y_cerrar();
}

void Tfegresos::SBGrabarClick() {
    if (caja_abierta())
        return;
    confirmar_edicion();
    // An accounting line without its account is dropped; one with it must pass its checks.
    if (escribiendo(*CEgreconta) && CEgreconta->field(q("CUEN_COD")).asString().trimmed().isEmpty())
        CEgreconta->cancel();
    if (!publicar(*CEgreconta))
        return;
    // Once the accounting line is posted, grabar_y_seguir saves after verifique_grabacion accepts,
    // and the window is then ready for a new document.
    if (grabar_y_seguir([this] { return m_reglas->verifique_grabacion(); }))
        mostrar_nuevo();
}
