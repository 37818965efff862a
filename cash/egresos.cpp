#include "egresos.h"

#include "accounting/buscplantilla.h"
#include "accounting/contabilizacion.h"
#include "db/clientdataset.h"
#include "db/texto.h"
#include "dm.h"
#include "docencaja.h"
#include "documentocaja.h"
#include "numbering/protocolonumeracion.h"
#include "parties/dmter.h"
#include "parties/fterceros.h"
#include "reglasegreso.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/lookupcombo.h"
#include "ventanas.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>

using db::ClientDataSet;

namespace documentos_caja {
std::function<void(int id)> imprimir_egreso;
}

namespace egresos {
std::function<std::optional<int>()> elegir_clase;
}

const DefinicionDocumentoCaja definicion_egreso{
    62,
    DocumentoCaja::Egreso,
    "PREF_PRE",
    "EGRE_NUMERO",
    "EGRE_USUARIO",
    &interfaces::caja,
    &contabilizadores::egreso,
    nullptr,
    "consulta_egreso",
    &Tfdmcja::id_imprimir_egreso,
    &documentos_caja::imprimir_egreso,
};

namespace {

bool escribiendo(const ClientDataSet &ds) {
    return ds.state() == ClientDataSet::State::Edit || ds.state() == ClientDataSet::State::Insert;
}

} // namespace

Tfegresos::Tfegresos(QWidget *parent) : VentanaDatos("fegresos", q("Egresos"), parent) {
    CEgresos = dataset("CEgresos");
    CEgresodetalle = dataset("CEgresodetalle");
    CEgrecaja = dataset("CEgrecaja");
    CEgreconta = dataset("CEgreconta");
    CEgrebanco = dataset("CEgrebanco");
    // The lists follow the user's branch when there is one.
    const QString sucursal = fdm->sucursal != 0 ? q(" and sucu_id = :sucursal") : QString();
    CCajas =
        dataset("CCajas", q("select * from cajas where 1 = 1") + sucursal + q(" order by caja_id"));
    CTipos = dataset("CTipos", q("select * from tipo_documento where tido_cxp = 'S' order by "
                                 "tido_cod"));
    CClases = dataset("CClases", q("select * from clase_egreso order by cleg_id"));
    CFormas = dataset("CFormas", q("select * from formas_pago order by fopa_id"));
    CCuentas = dataset("CCuentas", q("select * from cuentas_banco where cuba_estado = 'N' order "
                                     "by cuba_cod"));
    m_documento = new DocumentoCajaEnCurso(
        definicion_egreso, *CEgresos, {CEgresodetalle, CEgrecaja, CEgreconta, CEgrebanco}, this);
    m_reglas = std::make_unique<ReglasEgreso>(*CEgresos, *CEgresodetalle, *CEgrecaja, *CEgreconta,
                                              *CEgrebanco);
    preparar();

    bool recuperado = false;
    m_abierta = intentar([&] {
        m_reglas->leer_configuracion();
        abrir_listas();
        m_documento->al_nuevo = [this] { nuevo_egreso(); };
        m_documento->verificar_encabezado = [this] { return m_reglas->verifique_encabezado(); };
        recuperado = m_documento->abrir([] {
            return fdm->dialogs().abortRetry(
                q("Se encontró un comprobante previo que no está correctamente registrado. Desea "
                  "Eliminarlo o Recuperarlo?"));
        });
        m_reglas->enlazar();
        m_documento->cargar_prefijos();
    });
    m_abierta = m_abierta && !m_documento->numeracion().CPrefijos->isEmpty();
    if (!m_abierta) {
        // Closed once the caller has shown it: a window cannot end inside its constructor.
        QTimer::singleShot(0, this, [this] { terminar(); });
        return;
    }
    crear_controles();
    CEgresos->field(q("TERC_NIT")).onChange = [this](db::Field &) { tercero_cambiado(); };
    CEgresos->field(q("EGRE_FECHA")).onChange = [](db::Field &f) { fdm->valide_fecha(f); };
    CEgresos->field(q("EGRE_TIPO")).onChange = [this](db::Field &) { tipo_cambiado(); };
    CEgresos->field(q("EGRE_MONTO")).onChange = [this](db::Field &) { habilitar_pagos(); };
    connect(CEgrecaja, &ClientDataSet::currentChanged, this,
            [this] { m_reglas->monto_caja_editable(); });
    for (ClientDataSet *ds : {CEgrecaja, CEgrebanco}) {
        connect(ds, &ClientDataSet::modelReset, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::rowsAppended, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::rowInserted, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::rowRemoved, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::rowChanged, this, [this] { mostrar_sumas(); });
        connect(ds, &ClientDataSet::stateChanged, this, [this] { mostrar_sumas(); });
    }
    if (!recuperado) {
        intentar([this] { m_documento->tomar_prefijo(); }, CEgresos);
        montos_editables(false);
    } else {
        const QString nit = CEgresos->field(q("TERC_NIT")).asString();
        montos_editables(nit.isEmpty() || fdmter->valide_proveedor(nit) != QLatin1String("S"));
    }
    habilitar_prefijo();
    habilitar_pagos();
    tipo_cambiado();
    mostrar_sumas();
    al_activar([this] { FormActivate(); });
    poner_foco_inicial(ETercero);
}

Tfegresos::~Tfegresos() = default;

void Tfegresos::abrir_listas() {
    if (fdm->sucursal != 0)
        CCajas->setParam(q("sucursal"), fdm->sucursal);
    for (ClientDataSet *lista : {CCajas, CTipos, CClases, CFormas, CCuentas}) {
        lista->open();
        lista->fetchAll();
    }
    const int codigo = CTipos->field(q("TIDO_COD")).index();
    const int nombre = CTipos->field(q("TIDO_NOMCORTO")).index();
    for (int row = 0; row < CTipos->recordCount(); ++row)
        m_reglas->tipos.insert(CTipos->valueAt(row, codigo).toInt(),
                               CTipos->valueAt(row, nombre).toString().trimmed());
    m_reglas->caja_inicial = CCajas->isEmpty() ? 0 : CCajas->field(q("CAJA_ID")).asInteger();
}

void Tfegresos::nuevo_egreso() {
    m_reglas->nuevo_egreso();
    m_docencaja = false;
    fdm->tipo_doc_sel.clear();
    fdm->nomtipo_doc_sel.clear();
    fdm->prefijo_doc_sel.clear();
    fdm->numero_doc_sel.clear();
    fdm->consolidado_sel = 0;
    fdmter->tercero_sel.clear();
}

QGroupBox *Tfegresos::caja_abierta() const {
    for (QGroupBox *caja : {PDocumentos, PBanco, PCaja})
        if (caja && caja->isVisible())
            return caja;
    return nullptr;
}

void Tfegresos::mostrar(QGroupBox *caja) {
    for (QGroupBox *otra : {PDocumentos, PBanco, PCaja})
        otra->setVisible(otra == caja);
}

void Tfegresos::habilitar_prefijo() {
    CBPrefijo->setEnabled(m_documento->numeracion().prefijo_habilitado());
    ENumero->setEnabled(m_documento->numeracion().numero_habilitado());
}

void Tfegresos::habilitar_pagos() {
    const bool monto = CEgresos->field(q("EGRE_MONTO")).asCurrency() > Currency();
    const bool traslado = CEgresos->field(q("EGRE_TIPO")).asString() == QLatin1String("2");
    SBPagoBanco->setEnabled(monto);
    SBPagoCaja->setEnabled(monto && !traslado);
}

void Tfegresos::mostrar_sumas() {
    if (!ESumCaja || !CEgrecaja->isActive() || !CEgrebanco->isActive())
        return;
    ESumCaja->setText(m_reglas->suma_caja().format(q("#,##0.00")));
    ESumBanco->setText(m_reglas->suma_banco().format(q("#,##0.00")));
}

void Tfegresos::montos_editables(bool editables) {
    for (QLineEdit *e : {EDescuento, ERetefuente, EReteIVA, EReteICA, ETotal})
        e->setReadOnly(!editables);
}

void Tfegresos::tercero_cambiado() {
    if (m_tercero)
        return;
    QScopedValueRollback guardia(m_tercero, true);
    switch (m_reglas->tercero_cambiado()) {
    case ReglasEgreso::Tercero::Vacio:
        return;
    case ReglasEgreso::Tercero::NoExiste:
        ETercero->setFocus();
        return;
    case ReglasEgreso::Tercero::Libre:
        SBVerPago->setEnabled(false);
        montos_editables(true);
        return;
    case ReglasEgreso::Tercero::Proveedor:
        SBVerPago->setEnabled(true);
        montos_editables(false);
        mostrar(PDocumentos);
        GDetalle->view()->setFocus();
        return;
    }
}

void Tfegresos::tipo_cambiado() {
    intentar([this] { m_reglas->tipo_cambiado(); }, CEgrecaja);
    const bool traslado = CEgresos->field(q("EGRE_TIPO")).asString() == QLatin1String("2");
    CBCajaDestino->setVisible(traslado);
    if (QWidget *etiqueta = findChild<QWidget *>(q("LCajaDestino")))
        etiqueta->setVisible(traslado);
    // A transfer or a free disbursement types its amounts.
    if (CEgresos->field(q("EGRE_TIPO")).asString() != QLatin1String("1"))
        montos_editables(true);
    habilitar_pagos();
}

void Tfegresos::SBContinuarDocsClick() {
    confirmar_edicion();
    if (escribiendo(*CEgresodetalle) &&
        CEgresodetalle->field(q("EGDE_NUMERO")).asString().trimmed().isEmpty())
        CEgresodetalle->cancel();
    if (!publicar(*CEgresodetalle))
        return;
    bool seguir = false;
    intentar([&] { seguir = m_reglas->continuar(); }, CEgresos);
    PDocumentos->hide();
    if (!seguir) {
        intentar([this] { CEgresos->field(q("TERC_NIT")).clear(); }, CEgresos);
        ETercero->setFocus();
        return;
    }
    EConcepto->setFocus();
}

void Tfegresos::SBCancelarDocsClick() {
    if (m_reglas->hay_detalle()) {
        if (!fdm->dialogs().confirm(q("Esta seguro de borrar las documentos a pagar digitados?")))
            return;
        intentar(
            [this] {
                CEgresodetalle->cancel();
                while (!CEgresodetalle->isEmpty()) {
                    CEgresodetalle->first();
                    CEgresodetalle->remove();
                }
            },
            CEgresodetalle);
    } else {
        CEgresodetalle->cancel();
    }
    PDocumentos->hide();
    intentar([this] { CEgresos->field(q("TERC_NIT")).clear(); }, CEgresos);
    ETercero->setFocus();
}

void Tfegresos::SBPagoCajaClick() {
    if (caja_abierta())
        return;
    confirmar_edicion();
    if (CEgresos->field(q("EGRE_MONTO")).asCurrency() <= Currency()) {
        fdm->dialogs().information(q("Debe ingresar antes el monto y demás datos del egreso"));
        return;
    }
    if (CEgresos->field(q("EGRE_TIPO")).asString() == QLatin1String("2"))
        return;
    mostrar(PCaja);
    GCaja->view()->setFocus();
    if (CEgrecaja->isEmpty())
        intentar([this] { CEgrecaja->append(); }, CEgrecaja);
}

void Tfegresos::SBContinuarCajaClick() {
    confirmar_edicion();
    if (escribiendo(*CEgrecaja) && CEgrecaja->field(q("FOPA_ID")).isNull())
        CEgrecaja->cancel();
    if (!publicar(*CEgrecaja))
        return;
    PCaja->hide();
    mostrar_sumas();
    SBGrabar->setFocus();
}

void Tfegresos::SBCancelarCajaClick() {
    CEgrecaja->cancel();
    PCaja->hide();
    mostrar_sumas();
}

void Tfegresos::SBPagoBancoClick() {
    if (caja_abierta())
        return;
    confirmar_edicion();
    if (CEgresos->field(q("EGRE_MONTO")).asCurrency() <= Currency()) {
        fdm->dialogs().information(q("Debe ingresar antes el monto y demás datos del egreso"));
        return;
    }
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
    intentar([this] { m_reglas->quite_banco(); }, CEgrebanco);
    PBanco->hide();
    mostrar_sumas();
}

void Tfegresos::SBPlantillasClick() {
    const std::optional<int> plantilla = elegir_plantilla(QString());
    if (!plantilla)
        return;
    intentar([&] { m_reglas->cargue_plantilla(*plantilla); }, CEgreconta);
    mostrar_nombres_linea();
}

void Tfegresos::FormKeyDownF6() {
    fdm->solo_consulta = false;
    const std::optional<QString> nit = elegir_tercero();
    fdmter->tercero_sel.clear();
    if (!nit)
        return;
    if (GConta->view()->hasFocus()) {
        intentar(
            [&] {
                if (!escribiendo(*CEgreconta))
                    CEgreconta->append();
                CEgreconta->field(q("EGCO_NIT")).setValue(*nit);
            },
            CEgreconta);
        return;
    }
    intentar([&] { CEgresos->field(q("TERC_NIT")).setValue(*nit); }, CEgresos);
}

void Tfegresos::GCajaDblClick() {
    m_docencaja = true;
    fdm->fopa_docpago_sel.clear();
    fdm->caja_docpago = CEgrecaja->field(q("CAJA_ID")).asString();
    Tfdocencaja ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
    FormActivate();
}

void Tfegresos::SBClasesClick() {
    if (!egresos::elegir_clase)
        return;
    const std::optional<int> clase = egresos::elegir_clase();
    releer_listas();
    if (clase)
        intentar([&] { CEgresos->field(q("CLEG_ID")).setValue(*clase); }, CEgresos);
}

void Tfegresos::FormActivate() {
    releer_listas();
    m_documento->ventana_activada();
    // Each slot is used once.
    const QString tercero = fdmter->tercero_sel;
    fdmter->tercero_sel.clear();
    if (!tercero.isEmpty())
        intentar([&] { CEgresos->field(q("TERC_NIT")).setValue(tercero); }, CEgresos);
    if (m_docencaja && !fdm->fopa_docpago_sel.isEmpty() && !fdm->numero_docpago_sel.isEmpty()) {
        const int forma = fdm->fopa_docpago_sel.toInt();
        const QString banco = fdm->banco_docpago_sel, cuenta = fdm->cuenta_docpago_sel,
                      numero = fdm->numero_docpago_sel;
        fdm->fopa_docpago_sel.clear();
        fdm->numero_docpago_sel.clear();
        m_docencaja = false;
        intentar([&] { m_reglas->agregue_doccaja(forma, banco, cuenta, numero); }, CEgrecaja);
    }
    if (!fdm->nomtipo_doc_sel.isEmpty()) {
        const int tipo = fdm->tipo_doc_sel.toInt();
        const QString prefijo = fdm->prefijo_doc_sel, numero = fdm->numero_doc_sel;
        fdm->tipo_doc_sel.clear();
        fdm->nomtipo_doc_sel.clear();
        fdm->prefijo_doc_sel.clear();
        fdm->numero_doc_sel.clear();
        intentar([&] { m_reglas->agregue_documento(tipo, prefijo, numero); }, CEgresodetalle);
    }
}

void Tfegresos::mostrar_nuevo() {
    mostrar(nullptr);
    habilitar_prefijo();
    montos_editables(false);
    SBVerPago->setEnabled(true);
    tipo_cambiado();
    mostrar_sumas();
    ETercero->setFocus();
}

void Tfegresos::SBCancelarClick() {
    if (m_reglas->hay_lineas() &&
        !fdm->dialogs().confirm(q("Si cancela ahora perderá los datos no grabados, continuar?")))
        return;
    QScopedValueRollback guardia(m_sin_preguntar, true);
    cancelar();
}

void Tfegresos::closeEvent(QCloseEvent *evento) {
    // Answering No keeps the window and what was typed in it.
    if (!m_sin_preguntar && (!CEgresodetalle->isEmpty() || !CEgrecaja->isEmpty())) {
        if (!fdm->dialogs().confirm(q("Perderá los items previamente digitados, Continuar?"))) {
            evento->ignore();
            return;
        }
        for (ClientDataSet *ds : {CEgresodetalle, CEgrecaja, CEgreconta, CEgrebanco, CEgresos})
            if (ds->isActive())
                ds->cancel();
        for (ClientDataSet *ds : {CEgresodetalle, CEgrecaja, CEgreconta, CEgrebanco, CEgresos})
            if (ds->isActive())
                ds->cancelUpdates();
    }
    VentanaDatos::closeEvent(evento);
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
    bool guardado = false;
    intentar(
        [&] {
            if (m_reglas->verifique_grabacion())
                guardado = m_documento->grabar();
        },
        CEgresos);
    if (!guardado)
        return;
    intentar([this] { m_documento->siguiente(); }, CEgresos);
    mostrar_nuevo();
}

bool Tfegresos::eventFilter(QObject *objeto, QEvent *evento) {
    // A box with a grid of its own takes the room of the accounting lines while it is open, so
    // neither grid is squeezed to a sliver; the lines come back when it closes.
    if ((objeto == PDocumentos || objeto == PCaja) &&
        (evento->type() == QEvent::ShowToParent || evento->type() == QEvent::HideToParent)) {
        const bool abierta = !PDocumentos->isHidden() || !PCaja->isHidden();
        GConta->setVisible(!abierta);
        NConta->setVisible(!abierta);
    }
    if (objeto == ETercero && evento->type() == QEvent::MouseButtonDblClick) {
        FormKeyDownF6();
        return true;
    }
    // Enter in the header and the bank box moves on, once the control has taken its value.
    if (evento->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(evento);
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            tecla->modifiers() == Qt::NoModifier) {
            QPointer<QWidget> control = qobject_cast<QWidget *>(objeto);
            QTimer::singleShot(0, this, [this, control] {
                if (control && control->hasFocus())
                    focusNextChild();
            });
        }
    }
    return VentanaDatos::eventFilter(objeto, evento);
}
