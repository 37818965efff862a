/*
 * Tests the read-only consultation windows of saved cash documents: receipts, provisional
 * receipts, disbursements, transfers, card consignments and bank consignments. The fixture runs as
 * administrator, seeds an invoice and a purchase to pay, and replaces printing with a recorder of
 * (type, id) pairs. Helpers write each document straight into its tables, put the id in the
 * window's slot (id_encontrado indexed by document type) and build the window, which reads and
 * empties that slot. Tests then press keys on the focused widget and check what stays read-only,
 * the reprints recorded, the single ledger voucher that posting writes, and the access refusals.
 * Some tests build an MDI workspace or log in through the main window first.
 */
#include "accounting/contabilizacion.h"
#include "accounting/edtmovimien.h"
#include "cash/consconsignaban.h"
#include "cash/dmcja.h"
#include "cash/docencaja.h"
#include "cash/documentocaja.h"
#include "cash/egresos.h"
#include "cash/fconsigna.h"
#include "cash/movcaja.h"
#include "cash/reciboprov.h"
#include "cash/recicaja.h"
#include "cash/traslados.h"
#include "cash/ventanascaja.h"
#include "clave.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "escritorio.h"
#include "receivables/dmbnc.h"
#include "shell/principal.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/gridmenu.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The consultations of saved receipts, disbursements, transfers and bank consignments: the
// capture window opened on a stored document, reading only, reprinting it and reaching its
// accounting.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Deferred deletions are flushed first, so a window closed by the previous step is gone before the
// pending events run and focus settles.
void asentar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The exact refusal text that every access check in these tests compares against.
const QString kAcceso = q("Acceso no permitido. comuníquese con el administrador del sistema.");

class ConsultasTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        // Every test starts as administrator; the access cases switch to the demo user CAJERO
        // themselves.
        fdm->administrador = true;
        // Seeds the documents the helpers pay. Invoice FV09 000002 (type 31, id 9002) is for 500,
        // for customer 890200756. Purchase FC09 000001 (type 21, id 9101) is for 1,300, for
        // supplier 860002964.
        sql(q("execute block as begin "
              "execute procedure registre_doc_cartera(31, 9002, 'FV09', '000002', '890200756', "
              "'01', current_date - 11, current_date + 18, 'Factura', 500, 0, 0, 0, 0, null, "
              "'N'); "
              "execute procedure registre_doc_cxpagar(21, 9101, 'FC09', '000001', '860002964', "
              "null, current_date - 4, current_date + 25, 'Compra', 1300, 0, 0, 0, 0, null, "
              "'N'); end"));
        // Printing is replaced by a recorder, so a reprint is checked by what the impresos vector
        // holds.
        documentos_caja::imprimir = [this](int tipo, int id) { impresos.push_back({tipo, id}); };
        // No voucher editor is wired by default; the tests that open one call
        // comprobantes::instalar first.
        contabilizacion::editor_comprobantes = nullptr;
    }
    void TearDown() override {
        documentos_caja::imprimir = nullptr;
        // The main window is destroyed before the global pointer to it is cleared, and both happen
        // before the base teardown.
        principal.reset();
        fprincipal = nullptr;
        ModulosTest::TearDown();
    }
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString();
    }
    // A customer receipt paying invoice FV09000002 in cash, written as the window writes it; not
    // posted.
    void recibo(int id, const char *numero, const char *provisional = nullptr) {
        // Header, document line and payment line go in one transaction, so the receipt appears
        // whole or not at all. Worked: 200 is paid against the invoice's 500, all of it in form 1.
        db::Transaction tr(fdm->Talmera);
        const db::Params p{{q("id"), id}};
        tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "reca_fecha, terc_nit, reca_nomterc, reca_conc, reca_monto, cobr_cod, "
                     "reca_provisional, reca_usuario) values (:id, 1, '0000', :numero, "
                     "current_date, '890200756', 'CLIENTE', 'Ab. FACTURA FV09000002', 200, 1, "
                     ":provisional, 'OTRA')"),
                   {{q("id"), id},
                    {q("numero"), q(numero)},
                    {q("provisional"), provisional ? db::Value(q(provisional)) : db::Value()}});
        tr.execute(q("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, "
                     "rcde_iddoc, rcde_prefijo, rcde_numero, rcde_abono) values (:id, 1, 31, "
                     "9002, 'FV09', '000002', 200)"),
                   p);
        tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) "
                     "values (:id, 1, 1, 200)"),
                   p);
        tr.commit();
    }
    // A supplier disbursement of 1300: 650 in cash of register 1 and a cheque of 650.
    void egreso(int id) {
        // Register 1 gets an opening balance of 5,000 thirty days back, more than the 650 taken
        // out in cash below.
        sql(q("execute procedure caja_saldo_inicial(1, current_date - 30, 5000)"));
        db::Transaction tr(fdm->Talmera);
        const db::Params p{{q("id"), id}};
        tr.execute(q("insert into egresos (egre_id, pref_pre, egre_numero, egre_fecha, terc_nit, "
                     "egre_nomterc, egre_conc, egre_monto, egre_tipo, cleg_id, egre_usuario) "
                     "values (:id, '0000', '000007', current_date, '860002964', 'PROVEEDOR', "
                     "'Cancela FACTURA FC09000001', 1300, '1', 1, 'OTRA')"),
                   p);
        tr.execute(q("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, "
                     "egde_prefijo, egde_numero, egde_abono) values (:id, 1, 21, 9101, 'FC09', "
                     "'000001', 1300)"),
                   p);
        // The 650 from register 1 in form 1, plus the 650 cheque line below, make up the 1,300
        // header amount.
        tr.execute(q("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_fecha, "
                     "egca_monto) values (:id, 1, 1, 1, current_date, 650)"),
                   p);
        // Bank line of type 72 on account 1, number 004501, shown later as a CHEQUE in the bank
        // box.
        tr.execute(q("insert into egresos_banco (egre_id, egbc_tipobco, cuba_cod, egbc_numero, "
                     "egbc_fecha, prba_pref, egbc_benef, egbc_monto, egbc_concepto, egbc_gmf) "
                     "values (:id, 72, 1, '004501', current_date, 'CH01', 'PROVEEDOR', 650, "
                     "'Pago facturas', 'N')"),
                   p);
        tr.commit();
    }
    // True only when exactly one ledger header refers to the document, so a double posting also
    // reads as false.
    bool contabilizado(int tipo, int id) {
        return valor(q("select count(*) from comprobante_encabezado where enco_tiporef = :tipo "
                       "and enco_idref = :id"),
                     {{q("tipo"), tipo}, {q("id"), id}}) == q("1");
    }
    template <typename W> std::unique_ptr<W> consultar(QString &ranura, int id) {
        // The slot must be set before construction, because the window reads its id from there and
        // is expected to empty it.
        ranura = QString::number(id);
        auto w = std::make_unique<W>();
        EXPECT_TRUE(ranura.isEmpty()) << "the slot is cleared";
        // An unopened window is returned unshown, so callers can still check abierta() and the
        // message it gave.
        if (w->abierta()) {
            w->show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
            asentar();
        }
        return w;
    }
    static void tecla(Qt::Key key) {
        // Keys go to whatever widget has focus, so callers set focus first when it matters.
        QTest::keyClick(QApplication::focusWidget(), key);
        asentar();
    }
    void ingresar() {
        // In server mode, the ADMIN server user with password admin is set up on a separate
        // connection first. That password is the one passed encrypted below.
        if (TestTarget::serverMode()) {
            db::Connection admin;
            attachCompany(admin);
            DatabaseTest::serverUser(admin, q("ADMIN"), q("admin"));
        }
        // The arguments are the entry name, user, company, encrypted password and connection
        // string.
        principal = std::make_unique<Tfprincipal>(
            QStringList{q("ENTRADA"), q("ADMIN"), q("empresa1"),
                        clave_a_argumento(cifrar_clave(QByteArray("admin"))),
                        TestTarget::connectionString(dataDir())});
        // The global pointer is set before the cash entries are registered and the login runs.
        fprincipal = principal.get();
        registrar_caja(principal->entradas());
        // A fatal assertion here ends only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(principal->ingresar(), Tfprincipal::Ingreso::Ingresado)
            << dialogos->texts().join(q(" | ")).toStdString();
        principal->resize(1100, 760);
        principal->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
    }
    QWidget *activa() {
        // Null when no sub-window is active.
        QMdiSubWindow *sub = principal->mdi()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    std::vector<std::pair<int, int>> impresos;
    std::unique_ptr<Tfprincipal> principal;
};

// The receipt as it was captured: its party, amounts, documents and payments, reading only;
// "Ver pago" shows the documents' box, F2 closes it and then reprints.
TEST_F(ConsultasTest, ReceiptShowsTheSavedReceiptReadingOnly) {
    // With this option on, the detail grid is expected to carry the RCDE_COMIP column checked
    // below.
    sql(q("update configuracion set conf_valor = 'SI' where conf_propiedad = 'ACUMULAR PUNTOS DE "
          "VENTAS POR VENDEDOR'"));
    recibo(700, "000041");
    // Slot 61 is the receipts' type, the same number the recorder reports on a reprint.
    auto w = consultar<Tfconsrecicaja>(fdmcja->id_encontrado[61], 700);
    ASSERT_TRUE(w->abierta()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(w->windowTitle(), q("Consulta de recibos de caja"));
    EXPECT_EQ(w->ENumero->text(), q("000041"));
    EXPECT_EQ(w->CBPrefijo->currentText(), q("0000"));
    EXPECT_EQ(w->ETercero->text(), q("890200756"));
    EXPECT_EQ(w->ENomTercero->text(), q("CLIENTE"));
    EXPECT_EQ(w->ETotal->text(), q("200.00"));
    // The combo's text must contain the trimmed stored name of collector 1; it need not equal it.
    EXPECT_TRUE(w->CBCobrador->currentText().contains(
        valor(q("select cobr_nom from cobradores where cobr_cod = 1")).trimmed()));
    EXPECT_EQ(w->CPago->recordCount(), 1);
    EXPECT_EQ(w->CDetalle->recordCount(), 1);
    EXPECT_GE(w->GDetalle->model()->columnOf(q("RCDE_COMIP")), 0);
    // Nothing can be typed or saved; the consultation's own footer.
    for (QLineEdit *e : {w->ETercero, w->ETotal, w->EConcepto})
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_FALSE(w->CBCaja->isEnabled());
    // The consultation has no save button at all, so the pointer itself is null.
    EXPECT_FALSE(w->SBGrabar);
    EXPECT_EQ(w->SBImprimir->text(), q("F2: Imprimir"));
    EXPECT_EQ(w->SBSalir->text(), q("Esc: Salir"));
    EXPECT_EQ(w->SBContabilidad->text(), q("F11:Contabilidad"));
    EXPECT_TRUE(w->SBContabilidad->isEnabled());
    EXPECT_FALSE(w->PAnulado->isVisible());
    EXPECT_FALSE(w->EProvisional->isVisible());
    EXPECT_FALSE(w->PCliente->isVisible());

    ASSERT_TRUE(w->SBVerPago->isEnabled());
    w->SBVerPago->click();
    asentar();
    EXPECT_TRUE(w->PCliente->isVisible());
    EXPECT_FALSE(w->SBCancelarDocs->isVisible());
    // The first F2 only closes the documents' box; only the second one reprints, as impresos
    // shows.
    tecla(Qt::Key_F2);
    EXPECT_FALSE(w->PCliente->isVisible());
    EXPECT_TRUE(impresos.empty());
    tecla(Qt::Key_F2);
    EXPECT_EQ(impresos, (std::vector<std::pair<int, int>>{{61, 700}}));

    // What is changed on screen goes with the window, without a question.
    w->CRecicaja->field(q("RECA_CONC")).setValue(q("CAMBIADO"));
    // The calls are cleared so that any question Esc raised would show up.
    dialogos->calls.clear();
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(valor(q("select reca_conc from recibos_caja where reca_id = 700")),
              q("Ab. FACTURA FV09000002"));

    // "Provisional:" shows once the receipt crossed one.
    sql(q("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, terc_nit, rcpr_monto) "
          "values (33, 'PR01', '000003', '890200756', 200)"));
    recibo(701, "000042", "PR01000003");
    auto otro = consultar<Tfconsrecicaja>(fdmcja->id_encontrado[61], 701);
    ASSERT_TRUE(otro->abierta());
    EXPECT_TRUE(otro->EProvisional->isVisible());
    EXPECT_EQ(otro->EProvisional->text(), q("PR01000003"));
}

// Each member: without its option, or without its document, it says so and does not open; its
// slot is cleared either way.
TEST_F(ConsultasTest, NoAccessOrNoDocumentSaysSoAndOpensNothing) {
    // One consultation per case, giving how it opens, its not-found text, and the access option it
    // checks. The cajero flag says whether CAJERO still holds that option when its case is
    // reached.
    struct Caso {
        const char *nombre;
        std::function<std::unique_ptr<VentanaDocumentoCaja>()> abrir;
        const char *no_encontrado;
        OpcionAcceso opcion;
        bool cajero; // the demo cashier holds it
    } casos[] = {
        {"recibo", [this] { return consultar<Tfconsrecicaja>(fdmcja->id_encontrado[61], 999); },
         "No se encontró el recibo de caja solicitado.", acceso::buscar_recicajas, true},
        // The receipts' option, which the row above took from the cashier.
        {"recibo provisional",
         [this] { return consultar<Tfconsreciprov>(fdmcja->id_encontrado[65], 999); },
         "No se encontró el recibo provisional solicitado.", acceso::buscar_recicajas, false},
        {"egreso", [this] { return consultar<Tfconsegresos>(fdmcja->id_encontrado[62], 999); },
         "No se encontró el comprobante de egreso solicitado.", acceso::buscar_egresos, true},
        {"traslado", [this] { return consultar<Tfconstraslados>(fdmcja->id_encontrado[66], 999); },
         "No se encontró el traslado ", acceso::buscar_trascajas, true},
        {"consignacion de tarjetas",
         [this] { return consultar<Tfconsconsignacion>(fdmcja->id_encontrado[64], 999); },
         "No se encontró la consignación.", acceso::buscar_constarjetas, true},
        {"consignacion",
         [this] { return consultar<Tconsconsignaban>(fdmbnc->id_encontrado[71], 999); },
         "No se encontró la consignación seleccionada.", acceso::consultar_consignacion, false},
    };
    // Each case makes three passes on the missing id 999: as administrator, as CAJERO, then as
    // CAJERO after losing the option. The first pass always gives the not-found text and the last
    // always gives the refusal.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        fdm->administrador = true;
        dialogos->calls.clear();
        // The returned window is destroyed at the end of the statement, so each pass starts with
        // none open.
        EXPECT_FALSE(c.abrir()->abierta());
        EXPECT_EQ(dialogos->texts(), QStringList{q(c.no_encontrado)});

        fdm->administrador = false;
        fdm->usuario = q("CAJERO");
        dialogos->calls.clear();
        EXPECT_FALSE(c.abrir()->abierta());
        EXPECT_EQ(dialogos->texts(),
                  c.cajero ? QStringList{q(c.no_encontrado)} : QStringList{kAcceso});
        // Removes CAJERO's grant for this case's module and option; the row stays deleted for the
        // cases that follow.
        sql(q("delete from acceso_usuario where user_cod = 'CAJERO' and acus_modulo = :modulo "
              "and acus_opcion = :opcion"),
            {{q("modulo"), q(c.opcion.modulo)}, {q("opcion"), c.opcion.opcion}});
        dialogos->calls.clear();
        EXPECT_FALSE(c.abrir()->abierta());
        EXPECT_EQ(dialogos->texts(), QStringList{kAcceso});
        // Back to ADMIN, with administrador set again at the top of the next pass.
        fdm->usuario = q("ADMIN");
    }
}

// The transfer through its entry: its registers and lines reading only, the footer summing the
// lines; a double click on the lines shows "Documentos en caja" of the origin register, and
// what is picked there changes nothing. F11 posts it once; a voided one shows the mark.
TEST_F(ConsultasTest, TransferShowsItsLinesAndTheOriginDocuments) {
    // Registers 1 and 2 open at zero. Receipt 9999 then puts into register 1 1,000 in cash (form
    // 1) and cheques CH-1 of 300 and CH-2 of 450.50 (form 2).
    sql(q("execute block as begin "
          "execute procedure caja_saldo_inicial(1, current_date - 30, 0); "
          "execute procedure caja_saldo_inicial(2, current_date - 30, 0); "
          "execute procedure caja_registre_documento(61, 9999, 1, current_date - 1, '0000', "
          "'000099', 'CLIENTE', 'PRUEBA'); "
          "execute procedure caja_entre_documento(61, 9999, 1, 1, null, null, null, null, 1000); "
          "execute procedure caja_entre_documento(61, 9999, 1, 2, '07', '1234', 'CH-1', "
          "current_date - 3, 300); "
          "execute procedure caja_entre_documento(61, 9999, 1, 2, '07', '1234', 'CH-2', "
          "current_date - 2, 450.50); end"));
    {
        db::Transaction tr(fdm->Talmera);
        // Transfer 760 goes from register 1 to 2 with 400 of the cash plus cheque CH-1, so the
        // lines sum to 700.
        tr.execute(q("insert into traslados_caja (trcj_id, pref_pre, trcj_numero, trcj_fecha, "
                     "trcj_conc, caja_id, trcj_destino, trcj_usuario) values (760, '0000', "
                     "'000031', current_date, 'A LA CAJA MENOR', 1, 2, 'OTRA')"));
        tr.execute(q("insert into traslados_caja_det (trcj_id, trcd_item, fopa_id, trcd_monto) "
                     "values (760, 1, 1, 400)"));
        tr.execute(q("insert into traslados_caja_det (trcj_id, trcd_item, fopa_id, trcd_banco, "
                     "trcd_cuenta, trcd_numero, trcd_fecha, trcd_monto) values (760, 2, 2, '07', "
                     "'1234', 'CH-1', current_date, 300)"));
        tr.commit();
    }
    QMdiArea mdi;
    Entradas entradas(&mdi);
    // The workspace is installed so the entry opens the consultation inside this area; it is
    // cleared again at the end.
    establecer_escritorio({&mdi, &mdi, &entradas});
    registrar_caja(entradas);
    mdi.show();
    // The slot is set before the entry runs, and the consultation empties it once read.
    fdmcja->id_encontrado[66] = q("760");
    auto *w = qobject_cast<Tfconstraslados *>(entradas.ejecutar(q("consulta_trascaja")));
    ASSERT_TRUE(w) << dialogos->texts().join(q(" | ")).toStdString();
    asentar();
    EXPECT_TRUE(fdmcja->id_encontrado[66].isEmpty());
    EXPECT_EQ(w->windowTitle(), q("Consulta de traslados entre cajas"));
    EXPECT_EQ(w->ENumero->text(), q("000031"));
    EXPECT_EQ(w->CBCajaOrigen->code(), q("1"));
    EXPECT_EQ(w->CBCajaDestino->code(), q("2"));
    EXPECT_EQ(w->EConcepto->text(), q("A LA CAJA MENOR"));
    EXPECT_EQ(w->CTrasladodet->recordCount(), 2);
    const DataSetModel &lineas = *w->GDetalle->model();
    EXPECT_EQ(lineas.sum(lineas.columnOf(q("TRCD_MONTO"))), money("700"));
    EXPECT_FALSE(w->CBCajaOrigen->isEnabled());
    EXPECT_FALSE(w->SBCajas->isEnabled());
    EXPECT_FALSE(w->SBGrabar);
    EXPECT_TRUE(w->SBContabilidad->isEnabled());
    EXPECT_FALSE(w->PAnulado->isVisible());
    // The cash line's amount stays read-only too.
    w->CTrasladodet->first();
    EXPECT_TRUE(w->CTrasladodet->field(q("TRCD_MONTO")).readOnly);

    QString caja;
    // Answers the modal picker: it records which register the picker opened on, picks the current
    // document and returns 1 (accepted). Any other modal gets 0.
    dialogos->onModal = [&](QWidget *modal) {
        auto *documentos = qobject_cast<Tfdocencaja *>(modal);
        if (!documentos)
            return 0;
        caja = documentos->CBCaja->code();
        documentos->SBSeleccionaClick();
        return 1;
    };
    w->GDetalle->view()->setFocus();
    tecla(Qt::Key_F8);
    dialogos->onModal = nullptr;
    EXPECT_EQ(caja, q("1"));
    // Picking changes neither the lines nor the selected document number kept on fdm.
    EXPECT_EQ(w->CTrasladodet->recordCount(), 2);
    EXPECT_TRUE(fdm->numero_docpago_sel.isEmpty());

    tecla(Qt::Key_F2);
    EXPECT_EQ(impresos, (std::vector<std::pair<int, int>>{{66, 760}}));
    // F11 posts the transfer under type 66 and id 760.
    tecla(Qt::Key_F11);
    EXPECT_TRUE(contabilizado(66, 760)) << dialogos->texts().join(q(" | ")).toStdString();
    tecla(Qt::Key_Escape);
    asentar();

    // The transfer is voided in SQL, then opened afresh through the slot.
    sql(q("update traslados_caja set trcj_anulado = 'S' where trcj_id = 760"));
    auto anulado = consultar<Tfconstraslados>(fdmcja->id_encontrado[66], 760);
    ASSERT_TRUE(anulado->abierta());
    EXPECT_TRUE(anulado->PAnulado->isVisible());
    EXPECT_FALSE(anulado->SBContabilidad->isEnabled());
    // The voided window goes before the workspace is cleared.
    anulado.reset();
    establecer_escritorio({});
}

// The card consignment through its entry: its register, account, vouchers and totals reading
// only, the grid menu named after it; F2 prints it.
TEST_F(ConsultasTest, CardConsignmentShowsItsHeaderReadingOnlyAndPrints) {
    {
        db::Transaction tr(fdm->Talmera);
        // A header with no lines, and with zero commission and amount, is enough for the
        // consultation to open.
        tr.execute(q("insert into consigna_tarjetas (cotj_id, pref_pre, cotj_numero, cotj_fecha, "
                     "caja_id, cuba_cod, cotj_concepto, cotj_comision, cotj_monto, cotj_usuario) "
                     "values (770, '0000', '000041', current_date, 1, 2, 'VOUCHERS', 0, 0, "
                     "'OTRA')"));
        tr.commit();
    }
    QMdiArea mdi;
    Entradas entradas(&mdi);
    establecer_escritorio({&mdi, &mdi, &entradas});
    registrar_caja(entradas);
    mdi.show();
    fdmcja->id_encontrado[64] = q("770");
    // Opened by its entry name, with slot 64 set just before.
    auto *w = qobject_cast<Tfconsconsignacion *>(entradas.ejecutar(q("consulta_constarjeta")));
    ASSERT_TRUE(w) << dialogos->texts().join(q(" | ")).toStdString();
    asentar();
    EXPECT_EQ(w->windowTitle(), q("Consulta de consignación tarjetas"));
    EXPECT_EQ(w->ENumero->text(), q("000041"));
    EXPECT_EQ(w->CBCaja->code(), q("1"));
    EXPECT_EQ(w->CBCuenta->code(), q("2"));
    EXPECT_EQ(w->menu->fileName, q("Consignación"));
    EXPECT_FALSE(w->CBCuenta->isEnabled());
    EXPECT_FALSE(w->SBGrabar);
    w->GDetalle->view()->setFocus();
    // F2 pressed with focus in the grid still reaches the reprint, recording type 64 and id 770.
    tecla(Qt::Key_F2);
    EXPECT_EQ(impresos, (std::vector<std::pair<int, int>>{{64, 770}}));
    tecla(Qt::Key_Escape);
    asentar();
    establecer_escritorio({});
}

// F11 posts a receipt never posted, with the right to save receipts or vouchers, never with the
// consultation's alone; once posted it opens its voucher in the voucher editor.
TEST_F(ConsultasTest, AccountingPostsOncePendingWithTheRightToPost) {
    recibo(710, "000051");
    fdm->administrador = false;
    fdm->usuario = q("CAJERO");
    // Removes option 20 from CAJERO in every module, so the cashier loses the CAJA right granted
    // back below.
    sql(q("delete from acceso_usuario where user_cod = 'CAJERO' and acus_opcion = 20"));
    auto w = consultar<Tfconsrecicaja>(fdmcja->id_encontrado[61], 710);
    ASSERT_TRUE(w->abierta()) << dialogos->texts().join(q(" | ")).toStdString();
    dialogos->calls.clear();
    // Without that right F11 is refused and nothing is posted.
    tecla(Qt::Key_F11);
    EXPECT_EQ(dialogos->texts(), QStringList{kAcceso});
    EXPECT_FALSE(contabilizado(61, 710));

    sql(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values "
          "('CAJERO', 'CAJA', 20, 'S')"));
    dialogos->calls.clear();
    tecla(Qt::Key_F11);
    ASSERT_TRUE(contabilizado(61, 710)) << dialogos->texts().join(q(" | ")).toStdString();
    // The posted voucher balances: debits less credits is 0.00.
    EXPECT_EQ(valor(q("select sum(d.code_debito) - sum(d.code_credito) from "
                      "comprobante_encabezado e join comprobante_detalle d on d.enco_consec = "
                      "e.enco_consec where e.enco_tiporef = 61 and e.enco_idref = 710")),
              q("0.00"));

    // Posted: never twice; the editor takes option 31 of accounting.
    dialogos->calls.clear();
    // Once posted, F11 needs the editor's option, which the cashier lacks, so it is refused again.
    tecla(Qt::Key_F11);
    EXPECT_EQ(dialogos->texts(), QStringList{kAcceso});
    sql(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values "
          "('CAJERO', 'CONTABILIDAD', 31, 'S')"));
    // With NO here, the voucher opens read-only, which the Imprime caption checked below shows.
    sql(q("update configuracion set conf_valor = 'NO' where conf_propiedad = 'MODIFICAR "
          "COMPROBANTES GENERADOS POR OTROS MODULOS'"));
    dialogos->calls.clear();
    comprobantes::instalar();
    tecla(Qt::Key_F11);
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    Tfedtmovimien *editor = nullptr;
    // The editor is found among the visible top-level windows, as this test sets up no workspace.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<Tfedtmovimien *>(t); e && e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ENumero->text(),
              valor(q("select enco_numero from comprobante_encabezado where enco_tiporef = 61 "
                      "and enco_idref = 710")));
    // The receipt's voucher: read only while the company keeps other modules' vouchers.
    EXPECT_EQ(editor->SBGrabar->text(), q("F2:&Imprime"));
    EXPECT_EQ(editor->DBGrid1->model()->rowCount(), 2);
    // There is still a single header for the receipt, so opening the editor posted nothing again.
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_idref = 710")),
              q("1"));
    editor->close();
    asentar();
}

// A voided document shows the voided mark and is never posted: not when it was voided before
// the consultation opened, nor when another user voids it while it is open.
TEST_F(ConsultasTest, VoidedDocumentsShowTheMarkAndAreNeverPosted) {
    recibo(720, "000061");
    auto w = consultar<Tfconsrecicaja>(fdmcja->id_encontrado[61], 720);
    ASSERT_TRUE(w->abierta());
    ASSERT_TRUE(w->SBContabilidad->isEnabled());
    // A second connection voids the receipt while the window is open and is detached at once, so
    // the window's loaded data is stale.
    db::Connection otro;
    attachCompany(otro);
    otro.execute(q("update recibos_caja set reca_anulado = 'S' where reca_id = 720"));
    otro.detach();
    dialogos->calls.clear();
    // F11 checks the stored state again: it refuses, shows the mark and turns accounting off.
    tecla(Qt::Key_F11);
    EXPECT_EQ(dialogos->texts(), QStringList{q("El documento está anulado: no se contabiliza.")});
    EXPECT_TRUE(w->PAnulado->isVisible());
    EXPECT_FALSE(w->SBContabilidad->isEnabled());
    EXPECT_FALSE(contabilizado(61, 720));
    w.reset();

    auto de_nuevo = consultar<Tfconsrecicaja>(fdmcja->id_encontrado[61], 720);
    ASSERT_TRUE(de_nuevo->abierta());
    EXPECT_TRUE(de_nuevo->PAnulado->isVisible());
    EXPECT_EQ(de_nuevo->PAnulado->text(), q("ANULADO"));
    EXPECT_FALSE(de_nuevo->SBContabilidad->isEnabled());
    dialogos->calls.clear();
    // When the receipt is opened already voided, F11 does nothing and asks nothing.
    tecla(Qt::Key_F11);
    EXPECT_TRUE(dialogos->calls.empty());
    EXPECT_FALSE(contabilizado(61, 720));
}

// The disbursement: register and class by name, F4 and F5 show the cash and bank boxes
// ("CHEQUE"), and accounting lines typed on screen are checked but never stored.
TEST_F(ConsultasTest, DisbursementBoxesAndItsLiveAccountingLinesWriteNothing) {
    egreso(730);
    auto w = consultar<Tfconsegresos>(fdmcja->id_encontrado[62], 730);
    ASSERT_TRUE(w->abierta()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(w->windowTitle(), q("Consulta de egresos"));
    // The class is shown by name and compared with the trimmed stored name of class 1.
    EXPECT_EQ(w->CBClase->currentText(),
              valor(q("select cleg_nombre from clase_egreso where cleg_id = 1")).trimmed());
    EXPECT_TRUE(w->CBCajaDestino->isVisible());
    // The 1,300 is split as the helper wrote it: 650 in cash and 650 in the bank.
    EXPECT_EQ(w->ESumCaja->text(), q("650.00"));
    EXPECT_EQ(w->ESumBanco->text(), q("650.00"));
    EXPECT_TRUE(w->SBVerPago->isEnabled());
    w->SBVerPago->click();
    asentar();
    EXPECT_TRUE(w->PDocumentos->isVisible());
    // Esc closes only the documents' box; the window stays.
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(w->PDocumentos->isVisible());
    EXPECT_TRUE(w->isVisible());

    tecla(Qt::Key_F4);
    EXPECT_TRUE(w->PCaja->isVisible());
    EXPECT_EQ(w->CEgrecaja->recordCount(), 1);
    w->SBContinuarCaja->click();
    asentar();
    EXPECT_FALSE(w->PCaja->isVisible());
    // Leaving a box closes it too.
    tecla(Qt::Key_F4);
    ASSERT_TRUE(w->PCaja->isVisible());
    // Moving focus out of the open box closes it.
    w->EConcepto->setFocus();
    asentar();
    EXPECT_FALSE(w->PCaja->isVisible());
    tecla(Qt::Key_F5);
    ASSERT_TRUE(w->PBanco->isVisible());
    // Bank type 72 shows as CHEQUE, and a consultation offers no remove button.
    EXPECT_EQ(w->CBClaseBanco->currentText(), q("CHEQUE"));
    EXPECT_EQ(w->ENumeroBanco->text(), q("004501"));
    EXPECT_FALSE(w->SBQuitarBanco->isVisible());
    tecla(Qt::Key_F2);
    EXPECT_FALSE(w->PBanco->isVisible());

    // The accounting lines are live on screen: an account that does not exist is refused.
    QTableView *v = w->GConta->view();
    v->setFocus();
    // Insert adds an accounting line on screen; the cursor is then moved to that line's account
    // column.
    QTest::keyClick(v, Qt::Key_Insert);
    v->setCurrentIndex(w->GConta->model()->index(v->currentIndex().row(),
                                                 w->GConta->model()->columnOf(q("CUEN_COD"))));
    dialogos->calls.clear();
    // Typed one character at a time into the focused editor before Return commits the cell.
    for (const QChar c : q("999999"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos->texts(), QStringList{q("La cuenta especificada no existe.")});
    v->setCurrentIndex(w->GConta->model()->index(v->currentIndex().row(),
                                                 w->GConta->model()->columnOf(q("EGCO_CONC"))));
    for (const QChar c : q("X"))
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    tecla(Qt::Key_Return);
    w->GConta->view()->setFocus();
    tecla(Qt::Key_Escape);
    asentar();
    EXPECT_FALSE(w->isVisible());
    // Esc leaves without storing the typed line or touching the disbursement.
    EXPECT_EQ(valor(q("select count(*) from egresos_contabilidad")), q("0"));
    EXPECT_EQ(valor(q("select egre_conc from egresos where egre_id = 730")),
              q("Cancela FACTURA FC09000001"));
}

// The bank consignment a receipt derived: its account's number, its lines with the grid menu;
// F2 prints it.
TEST_F(ConsultasTest, BankConsignmentShowsItsAccountAndLines) {
    // Consignment 740 is on account 1 with one cheque line of 300, written in one block.
    sql(q("execute block as begin "
          "insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha, caja_id, "
          "terc_nit, cons_concepto, cons_monto) values (740, 1, '0000', '000009', current_date, "
          "1, '890200756', 'Consignación de cheques', 300); "
          "insert into consigna_detalle (cons_id, cond_item, fopa_id, cond_banco, cond_cuenta, "
          "cond_numero, cond_fecha, cond_monto) values (740, 1, 2, '07', '4455', '123', "
          "current_date, 300); end"));
    // Its slot lives on fdmbnc under type 71.
    auto w = consultar<Tconsconsignaban>(fdmbnc->id_encontrado[71], 740);
    ASSERT_TRUE(w->abierta()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(w->windowTitle(), q("Consulta de Consignaciones"));
    EXPECT_EQ(w->size(), QSize(613, 317));
    // The account combo shows the account's number, not its code.
    EXPECT_EQ(w->CBCuenta->currentText(),
              valor(q("select cuba_numero from cuentas_banco where cuba_cod = 1")).trimmed());
    EXPECT_EQ(w->ENumero->text(), q("000009"));
    EXPECT_EQ(w->CDetalle->recordCount(), 1);
    EXPECT_EQ(w->menu->fileName, q("ConsCosig"));
    EXPECT_TRUE(w->SBImprimir->isEnabled());
    EXPECT_TRUE(w->SBContabilidad->isEnabled());
    EXPECT_FALSE(w->PAnulado->isVisible());
    tecla(Qt::Key_F2);
    EXPECT_EQ(impresos, (std::vector<std::pair<int, int>>{{71, 740}}));
}

// From "Movimiento de caja", F4 on a receipt opens its consultation, which reprints it and posts
// it; a receipt number typed in the capture window opens the same consultation and the capture
// goes back to its series' number. Several consultations stay open, each on its own receipt.
TEST_F(ConsultasTest, MovementAndCaptureOpenTheConsultation) {
    sql(q("update configuracion set conf_valor = 'MENSUAL' where conf_propiedad = 'CONSULTA DE "
          "MOVIMIENTOS MENSUAL O DIARIA'"));
    recibo(750, "000071");
    // ingresar asserts inside, so this stops the test if the login failed.
    ASSERT_NO_FATAL_FAILURE(ingresar());
    auto *movimiento =
        qobject_cast<Tfmovcaja *>(principal->entradas().ejecutar(q("ver_movimiento")));
    ASSERT_TRUE(movimiento);
    asentar();
    // The movement rows name the receipt by its number, 000071.
    ASSERT_TRUE(movimiento->CMovcaja->locate(q("NUMERO"), q("000071")));
    movimiento->DBGrid1->view()->setFocus();
    tecla(Qt::Key_F4);
    auto *consulta = qobject_cast<Tfconsrecicaja *>(activa());
    ASSERT_TRUE(consulta) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(consulta->CRecicaja->field(q("RECA_ID")).asInteger(), 750);
    tecla(Qt::Key_F2);
    EXPECT_EQ(impresos, (std::vector<std::pair<int, int>>{{61, 750}}));
    tecla(Qt::Key_F11);
    EXPECT_TRUE(contabilizado(61, 750)) << dialogos->texts().join(q(" | ")).toStdString();
    // Posted: F11 again opens its voucher in the editor, a window of the workspace; the demo
    // company lets it be corrected. Esc with nothing typed closes it without asking.
    comprobantes::instalar();
    // Now that the receipt is posted, the same key opens its voucher as the active sub-window. The
    // demo setting gives that voucher the Grabar caption.
    tecla(Qt::Key_F11);
    auto *editor = qobject_cast<Tfedtmovimien *>(activa());
    ASSERT_TRUE(editor) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(editor->SBGrabar->text(), q("F2: &Grabar"));
    EXPECT_GT(editor->DBGrid1->model()->rowCount(), 1);
    // The dialog count is taken before Esc; an unchanged count after it means no question was
    // asked.
    const int preguntas = int(dialogos->calls.size());
    tecla(Qt::Key_Escape);
    EXPECT_EQ(int(dialogos->calls.size()), preguntas);
    EXPECT_EQ(activa(), consulta);

    recibo(751, "000072");
    auto *captura = qobject_cast<Tfrecicaja *>(principal->entradas().ejecutar(q("crear_recicaja")));
    ASSERT_TRUE(captura);
    asentar();
    // The number the capture proposed, expected back after the typed number opens the
    // consultation.
    const QString propuesto = captura->ENumero->text();
    // A Yes is queued for the confirmation the typed number may raise.
    dialogos->confirmAnswers = {true};
    // Typing 72 reaches receipt 000072, id 751.
    escribir(captura->ENumero, q("72"));
    asentar();
    auto *segunda = qobject_cast<Tfconsrecicaja *>(activa());
    ASSERT_TRUE(segunda) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(segunda->CRecicaja->field(q("RECA_ID")).asInteger(), 751);
    EXPECT_EQ(captura->ENumero->text(), propuesto);
    EXPECT_EQ(consulta->CRecicaja->field(q("RECA_ID")).asInteger(), 750);
    // The four are the movement window, both consultations and the capture; Esc already closed the
    // editor.
    EXPECT_EQ(principal->mdi()->subWindowList().size(), 4);
}

} // namespace
