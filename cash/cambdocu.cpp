/*
 * Builds the document exchange window on top of the cash document base: a header dataset plus the
 * given-up and received line datasets, with ReglasCambio holding the rules over all three. The
 * constructor hands abrir callbacks for reading configuration, starting a new exchange, checking
 * the header and linking the sets. Only if abrir succeeds does it build the controls. F8 or a
 * double click opens the "Documentos en caja" picker modally. Its choice comes back through shared
 * fdm slots, which tomar_ranuras reads only while m_docencaja marks that this window opened the
 * picker. Leaving a grid keeps or drops the line being typed.
 */
#include "cambdocu.h"

#include "controlescaja.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "docencaja.h"
#include "documentocaja.h"
#include "documentospagados.h"
#include "entradas.h"
#include "escritorio.h"
#include "reglascambio.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ui/lookupcombo.h"
#include "ventanas.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using db::ClientDataSet;
using namespace controles_caja;

// A plain construction is always a capture, never a consultation.
Tfcambdocu::Tfcambdocu(QWidget *parent) : Tfcambdocu(parent, Modo::Captura) {}

Tfcambdocu::Tfcambdocu(QWidget *parent, Modo modo)
    : VentanaDocumentoCaja("fcambdocu", q("Cambio de documentos en caja"), definicion_cambdocu,
                           parent, modo) {
    CCambdocu = dataset("CCambdocu");
    Ccambdocent = dataset("Ccambdocent");
    CCambdocsal = dataset("CCambdocsal");
    CCajas = lista("CCajas", "select * from cajas where 1 = 1", "caja_id", true);
    CFormas = lista("CFormas", "select * from formas_pago where 1 = 1", "fopa_id");
    // The rules are created before abrir because its callbacks already call into m_reglas.
    m_reglas = std::make_unique<ReglasCambio>(*CCambdocu, *Ccambdocent, *CCambdocsal);
    // When abrir fails the constructor returns early, leaving the window without controls.
    if (!abrir({CCambdocu,
                {Ccambdocent, CCambdocsal},
                q("Se encontró un cambio de documentos previos que no está correctamente "
                  "registrado. Desea Eliminarlo o Recuperarlo?"),
                [this] {
                    m_reglas->leer_configuracion();
                    abrir_listas({CCajas, CFormas});
                    // The starting register is the first listed one, or 0 when no register is
                    // listed.
                    m_reglas->caja_inicial =
                        CCajas->isEmpty() ? 0 : CCajas->field(q("CAJA_ID")).asInteger();
                },
                [this] {
                    m_reglas->nuevo_cambio();
                    // A new exchange drops any pending "Documentos en caja" pick, so tomar_ranuras
                    // will not turn an older selection into a line.
                    m_docencaja = false;
                },
                [this] { return m_reglas->verifique_encabezado(); },
                [this] { m_reglas->enlazar(); }}))
        return;
    crear_controles();
    // The search entry is linked only when the desktop has an entry registry.
    if (Entradas *entradas = escritorio().entradas)
        entradas->enlazar(SBBuscar, q("buscar_camdocumentos"));
    // A consultation's amounts stay read-only whatever the line's form.
    if (!consultando())
        connect(Ccambdocent, &ClientDataSet::currentChanged, this,
                [this] { m_reglas->entregados.monto_editable(); });
    // Closing asks first, but only when either box has lines.
    preguntar_al_cerrar_lineas(q("Perderá los items previamente digitados, Continuar?"),
                               [this] { return m_reglas->hay_lineas(); });
    terminar_apertura(CBCaja);
}

Tfcambdocu::~Tfcambdocu() {
    // The focus moves while the window goes: its grids are gone by then.
    disconnect(m_dejar_grilla);
}

void Tfcambdocu::crear_controles() {
    auto *columna = new QVBoxLayout(this);
    auto *arriba = new QGridLayout;
    crear_numeracion(arriba, q("Búsqueda de cambios de documento"));
    CBCaja = new LookupCombo(this);
    CBCaja->setObjectName(q("CBCaja"));
    SBCajas = new QPushButton(q("Cajas"), this);
    SBCajas->setFocusPolicy(Qt::NoFocus);
    arriba->addWidget(etiqueta(this, "Caja:", CBCaja), 1, 0);
    arriba->addWidget(CBCaja, 1, 1, 1, 2);
    arriba->addWidget(SBCajas, 1, 3);
    crear_concepto(arriba, 2, "CADO_CONC", 4);
    columna->addLayout(arriba);
    // The binder ties the combo to the header's CAJA_ID field.
    new LookupComboBinder(CBCaja, CCambdocu->field(q("CAJA_ID")));
    mostrar_cajas();
    avanzar_con_enter({CBCaja});
    Entradas *entradas = escritorio().entradas;
    // The "Cajas" button runs the "buscar_cajas" entry only when that entry is available;
    // otherwise it is put on hold.
    if (entradas && entradas->disponible(q("buscar_cajas")))
        connect(SBCajas, &QPushButton::clicked, this,
                [entradas] { entradas->ejecutar(q("buscar_cajas")); });
    else
        en_espera(SBCajas);

    // Both boxes get stretch 1, so they share the height equally.
    columna->addWidget(crear_caja("Documentos en caja", *Ccambdocent, "CDEN", "GEntregados",
                                  GEntregados, NEntregados),
                       1);
    columna->addWidget(crear_caja("Documentos recibidos", *CCambdocsal, "CDSA", "GRecibidos",
                                  GRecibidos, NRecibidos),
                       1);
    crear_pie(columna);
    connect(GEntregados->view(), &QTableView::doubleClicked, this,
            [this] { GEntregadosDblClick(); });
    if (!consultando()) {
        teclas()
            .al(Qt::Key_F8, [this] { GEntregadosDblClick(); })
            .al(Qt::SHIFT | Qt::Key_F12, [this] { siguiente_caja(); });
        // The focus hook exists only outside a consultation, and its connection is kept so the
        // destructor can cut it.
        m_dejar_grilla =
            connect(qApp, &QApplication::focusChanged, this,
                    [this](QWidget *antes, QWidget *ahora) { grilla_dejada(antes, ahora); });
    }
    resize(820, 600);
}

QWidget *Tfcambdocu::crear_caja(const char *titulo, ClientDataSet &lineas, const char *prefijo,
                                const char *nombre, DataGrid *&grilla_caja,
                                DataNavigator *&navegador) {
    auto *marco = new QGroupBox(q(titulo), this);
    auto *dentro = new QVBoxLayout(marco);
    // Column names join the box prefix, for example "CDEN" and "BANCO" give "CDEN_BANCO"; the
    // payment form column FOPA_ID stays unprefixed in both boxes.
    auto columna = [prefijo](const char *c) { return q(prefijo) + q("_") + q(c); };
    std::vector<DataSetModel::Column> columnas{
        {q("FOPA_ID"), q("Forma pago"), 130},  {columna("BANCO"), q("Banco"), 50},
        {columna("CUENTA"), q("Cuenta"), 110}, {columna("NUMERO"), q("Número"), 100},
        {columna("FECHA"), q("Fecha"), 85},    {columna("MONTO"), q("Monto"), 110},
    };
    // The payment form column shows the FOPA_NOM names from the form list instead of bare ids.
    columnas[0].names = nombres(*CFormas, "FOPA_ID", "FOPA_NOM");
    // The date of a document given up is the register's.
    columnas[4].readOnly = &lineas == Ccambdocent;
    columnas[5].sum = true;
    grilla_caja = grilla(marco, lineas, nombre, std::move(columnas));
    dentro->addWidget(grilla_caja, 1);
    navegador = vista(new DataNavigator(lineas, marco));
    // The navigator reports errors through the same handler as its grid.
    navegador->onError = grilla_caja->onError;
    dentro->addWidget(navegador);
    return marco;
}

void Tfcambdocu::mostrar_cajas() {
    CBCaja->setItems(pares(*CCajas, "CAJA_ID", "CAJA_NOMBRE"));
}

void Tfcambdocu::releer_listas() {
    // Nothing happens when the controls were never built because abrir failed.
    if (!CBCaja)
        return;
    intentar([this] {
        CCajas->close();
        abrir_listas({CCajas});
    });
    // The combo is refilled even when reopening the list fails, so it matches whatever CCajas now
    // holds.
    mostrar_cajas();
}

bool Tfcambdocu::hay_cambios() const {
    // This is false before the rules exist or while the given-up lines are closed, so it is safe
    // to ask during construction or after a failed open.
    return m_reglas && Ccambdocent->isActive() && m_reglas->hay_lineas();
}

// The cycle is: focus in "Documentos en caja" moves to "Documentos recibidos", from there it moves
// to "Caja:", and from anywhere else it moves back to the first box.
void Tfcambdocu::siguiente_caja() {
    QWidget *foco = QApplication::focusWidget();
    if (GEntregados->isAncestorOf(foco))
        GRecibidos->view()->setFocus();
    else if (GRecibidos->isAncestorOf(foco))
        CBCaja->setFocus();
    else
        GEntregados->view()->setFocus();
}

void Tfcambdocu::grilla_dejada(QWidget *antes, QWidget *ahora) {
    for (DataGrid *g : {GEntregados, GRecibidos}) {
        ClientDataSet &lineas = g->dataSet();
        // A grid is handled only when the focus left it for somewhere outside it while a line was
        // being written; moving between cells of the same grid does nothing.
        if (!antes || !g->isAncestorOf(antes) || (ahora && g->isAncestorOf(ahora)) ||
            !reglas_caja::escribiendo(lineas))
            continue;
        // Only a line with a payment form is kept; a refusal has said why and stays typed.
        if (lineas.field(q("FOPA_ID")).asInteger() == 0)
            lineas.cancel();
        else
            publicar(lineas);
    }
}

void Tfcambdocu::GEntregadosDblClick() {
    // A consultation opens the picker for the saved exchange's register only to look, then clears
    // the four slots so the pick reaches no document.
    if (consultando()) {
        Tfdocencaja ventana(false, CCambdocu->field(q("CAJA_ID")).asString(), ventanas::activa());
        ventanas::centrar_dialogo(&ventana);
        fdm->dialogs().showModal(&ventana);
        // What was picked there is for no document.
        for (QString *ranura : {&fdm->fopa_docpago_sel, &fdm->banco_docpago_sel,
                                &fdm->cuenta_docpago_sel, &fdm->numero_docpago_sel})
            ranura->clear();
        return;
    }
    // The line being typed is kept (or dropped without a payment form) before another comes.
    if (reglas_caja::escribiendo(*Ccambdocent)) {
        if (Ccambdocent->field(q("FOPA_ID")).asInteger() == 0)
            Ccambdocent->cancel();
        else if (!publicar(*Ccambdocent))
            return;
    }
    // The flag is set and the form slot cleared before the modal, so only a pick made now is
    // taken, and caja_docpago names the register whose documents are listed.
    m_docencaja = true;
    fdm->fopa_docpago_sel.clear();
    fdm->caja_docpago = CCambdocu->field(q("CAJA_ID")).asString();
    Tfdocencaja ventana(ventanas::activa());
    ventanas::centrar_dialogo(&ventana);
    fdm->dialogs().showModal(&ventana);
    // FormActivate runs once the picker closes, so whatever it triggers sees the slots as the
    // picker left them.
    FormActivate();
}

void Tfcambdocu::tomar_ranuras() {
    // A pick needs both a form and a bank; without either it is ignored and the flag stays as it
    // was.
    if (!m_docencaja || fdm->fopa_docpago_sel.isEmpty() || fdm->banco_docpago_sel.isEmpty())
        return;
    const int forma = fdm->fopa_docpago_sel.toInt();
    const QString banco = fdm->banco_docpago_sel, cuenta = fdm->cuenta_docpago_sel,
                  numero = fdm->numero_docpago_sel;
    // Form, bank and flag are reset before the line is added, so a failing add is not retried with
    // the same pick on the next activation.
    fdm->fopa_docpago_sel.clear();
    fdm->banco_docpago_sel.clear();
    m_docencaja = false;
    intentar([&] { m_reglas->entregados.agregue_documento(forma, banco, cuenta, numero); },
             Ccambdocent);
}

void Tfcambdocu::SBCancelarClick() {
    // The user is asked only when either box has lines; answering no keeps the window open.
    if (m_reglas->hay_lineas() &&
        !fdm->dialogs().confirmNo(q("Si cancela ahora perderá los datos no grabados, continuar?")))
        return;
    descartar_y_cerrar();
}

void Tfcambdocu::SBGrabarClick() {
    confirmar_edicion();
    // After a successful save the focus returns to "Caja:" for the next exchange in the series.
    if (grabar_y_seguir([this] { return m_reglas->verifique_grabacion(); }))
        CBCaja->setFocus();
}
