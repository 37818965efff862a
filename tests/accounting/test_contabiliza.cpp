/*
 * Tests the client side of posting documents to accounting against a connected test database:
 * choosing an interface per document type and prefix, the posting call that gathers the
 * procedure's errors into one message, and contabilice_documento's rules for when a posting
 * becomes a voucher, stays pending or waits for review. The fixture replaces the receipt's posting
 * procedure with one giving fixed amounts, so the document id selects the outcome: 13 does not
 * balance, 99 returns no row, the rest balance. Dialogs are captured by dialogos, whose onModal
 * hook drives the interface chooser with key presses; the review and voucher-editor hooks are
 * reset around each test.
 */
#include "accounting/contabilizacion.h"
#include "accounting/dmcnt.h"
#include "accounting/preginterfaz.h"
#include "cash/dmcja.h"
#include "db/scriptrunner.h"
#include "dm.h"
#include "receivables/dmbnc.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The client side of posting: the interface choice with its chooser, the posting call and its
// error list, and the finalisation with the review hook, on the demo's interfaces.
namespace {

// The exact message expected whenever no interface exists for a type and prefix.
const QString kSinInterfaces =
    q("No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");

class ContabilizaTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // A failed base setup stops here, before anything is written to the database.
        if (HasFatalFailure())
            return;
        // The tests run as administrator unless one turns it off, as the consultation test does.
        fdm->administrador = true;
        // A stand-in for the receipt's posting procedure: it gathers fixed amounts (receipt 13
        // does not balance, 99 answers nothing) and calls the engine.
        ddl(q("create or alter procedure contabil_recicaja (id integer, interfaz integer) returns "
              "(errores integer, revisar varchar(1), idcnt integer) as begin "
              "if (id = 99) then exit; "
              "insert into contabiliza_partes (part_item, part_clase, part_db, part_valor, "
              "part_ctaforma) values (1, 'CAJA', 'S', 100, '110505'); "
              "insert into contabiliza_partes (part_item, part_clase, part_db, part_valor) "
              "values (2, 'BASE', 'N', iif(:id = 13, 90, 100)); "
              "for select errores, revisar, idcnt from contabilice_documento(61, :id, :interfaz, "
              "'0000', lpad(:id, 6, '0'), '20261213', '890200756', 'Recibo', 'C') "
              "into :errores, :revisar, :idcnt do suspend; end"));
        // The demo's receipt interface for type 61 and prefix "0000"; the first test asserts it
        // was found.
        recibo0000 = valor(q("select incj_id from interfaz_caja where tido_cod = 61 and "
                             "pref_pre = '0000'"))
                         .toInt();
        // Cleared so each test starts without a review window or a voucher editor.
        contabilizacion::revision = nullptr;
        contabilizacion::editor_comprobantes = nullptr;
    }
    void TearDown() override {
        contabilizacion::revision = nullptr;
        contabilizacion::editor_comprobantes = nullptr;
        ModulosTest::TearDown();
    }
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    // Procedure bodies name their variables with ":", which is not a parameter here.
    void ddl(const QString &texto) { db::runInOneTransaction(fdm->Talmera, {texto}); }
    // Returns the first value as text; a null result gives an empty string.
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString();
    }
    // Adds interface 500 for the same type and prefix, so abre_interfaz has two candidates and
    // must show the chooser.
    int segunda_interfaz() {
        sql(q("insert into interfaz_caja (incj_id, tido_cod, pref_pre, incj_nombre, tico_cod, "
              "prco_pre) values (500, 61, '0000', 'OTRA', 'RC', '0000')"));
        return 500;
    }
    // True when a voucher header exists for a receipt (type 61) with this id.
    bool hay_comprobante(int id) {
        return !fdm->Talmera
                    .queryValue(q("select enco_consec from comprobante_encabezado where "
                                  "enco_tiporef = 61 and enco_idref = :id"),
                                {{q("id"), id}})
                    .isNull();
    }
    // The count comes back as text, so it is compared with "1": exactly one posting row for the
    // receipt.
    bool pendiente(int id) {
        return valor(q("select count(*) from contabilizacion where cntb_tiporef = '61' and "
                       "cntb_idref = :id"),
                     {{q("id"), id}}) == q("1");
    }
    // Answers the chooser with keys: the rows to move down, then F2; or Escape.
    void elegir(int abajo, bool aceptar = true) {
        // The hook stands in for the modal run: it checks the dialog is the chooser listing both
        // interfaces, presses Down, then F2 or Escape, and returns the dialog's result as the
        // answer. elegir(1) thus picks the second row, interface 500.
        dialogos->onModal = [abajo, aceptar](QWidget *w) {
            auto *chooser = qobject_cast<Tfpreginterfaz *>(w);
            EXPECT_TRUE(chooser);
            // Any other dialog answers 0, as a cancel would.
            if (!chooser)
                return 0;
            EXPECT_EQ(chooser->windowTitle(), q("Interfaz contable"));
            EXPECT_EQ(chooser->DBGrid1->dataSet().recordCount(), 2);
            for (int i = 0; i < abajo; ++i)
                QTest::keyClick(chooser->DBGrid1->view(), Qt::Key_Down);
            QTest::keyClick(chooser->DBGrid1->view(), aceptar ? Qt::Key_F2 : Qt::Key_Escape);
            return chooser->result();
        };
    }

    int recibo0000 = 0;
};

TEST_F(ContabilizaTest, InterfaceChoiceAsksOnlyAmongSeveral) {
    ASSERT_GT(recibo0000, 0);
    // One interface: no chooser, its id.
    EXPECT_EQ(fdmcja->abre_interfaz(61, q("0000"), true), recibo0000);
    EXPECT_TRUE(dialogos->calls.empty());
    // None for the prefix: told, 0.
    EXPECT_EQ(fdmcja->abre_interfaz(61, q("ZZ99"), true), 0);
    EXPECT_EQ(dialogos->texts(), QStringList{kSinInterfaces});

    const int otra = segunda_interfaz();
    // Cleared so the text list checked at the end counts only the chooser's openings.
    dialogos->calls.clear();
    // Ask = false: a warning call only, silent when interfaces exist.
    EXPECT_EQ(fdmcja->abre_interfaz(61, q("0000"), false), 0);
    EXPECT_TRUE(dialogos->calls.empty());
    // Two: Escape in the chooser is 0; F2 on the second row its id.
    elegir(1, false);
    EXPECT_EQ(fdmcja->abre_interfaz(61, q("0000"), true), 0);
    elegir(1);
    EXPECT_EQ(fdmcja->abre_interfaz(61, q("0000"), true), otra);
    elegir(0);
    EXPECT_EQ(fdmcja->abre_interfaz(61, q("0000"), true), recibo0000);
    // Three chooser openings, each recorded by its title; the earlier calls added nothing.
    EXPECT_EQ(dialogos->texts(), (QStringList{q("Interfaz contable"), q("Interfaz contable"),
                                              q("Interfaz contable")}));
}

// Returned cheques, type 77: with per-account numbering "NO" the account is ignored, so account 2
// finds interface 31 set for account 1; with "SI" only account 1 finds it and account 2 gets 0 and
// the message.
TEST_F(ContabilizaTest, ReturnedChequesFindInterfacesByAccountOnlyWithNumberingPerAccount) {
    sql(q("insert into interfaz_bancos (inba_id, tido_cod, cuba_cod, pref_pre, inba_nombre) "
          "values (31, 77, 1, 'DV01', 'DEVOLUCION')"));
    // Sets the bank module's per-account numbering setting to the given text.
    auto consecutivos = [this](const char *valor) {
        sql(q("update configuracion set conf_valor = :v where conf_modulo = 'BANCOS' and "
              "conf_categoria = 'DEVOLUCIONES' and conf_propiedad = 'CONSECUTIVOS POR CUENTA'"),
            {{q("v"), q(valor)}});
    };
    consecutivos("NO");
    EXPECT_EQ(fdmbnc->abre_interfaz(77, 2, q("DV01"), true), 31);
    consecutivos("SI");
    EXPECT_EQ(fdmbnc->abre_interfaz(77, 1, q("DV01"), true), 31);
    EXPECT_TRUE(dialogos->calls.empty());
    EXPECT_EQ(fdmbnc->abre_interfaz(77, 2, q("DV01"), true), 0);
    EXPECT_EQ(dialogos->texts(), QStringList{kSinInterfaces});
    // Consignments always go by account.
    EXPECT_EQ(fdmbnc->abre_interfaz(71, 1, q("CB01"), true),
              valor(q("select inba_id from interfaz_bancos where tido_cod = 71 and cuba_cod = 1"))
                  .toInt());
}

TEST_F(ContabilizaTest, APurchaseInterfaceOfIdZeroIsRefused) {
    // An id of 0 stored in the purchase interfaces is reported as wrong and never returned.
    sql(q("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre) values (0, 21, "
          "'0000', 'COMPRAS')"));
    EXPECT_EQ(contabilizacion::abre_interfaz(interfaces::compras, 21, q("0000"), true), 0);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("La interfaz contable para este documento es incorrecta (ID=0).")});
}

TEST_F(ContabilizaTest, ThePostingCallListsTheErrorsInOneMessage) {
    // A stand-in for the disbursement's posting that records two errors and asks for a review.
    ddl(q("create or alter procedure contabil_egreso (id integer, interfaz integer) returns "
          "(errores integer, revisar varchar(1), idcnt integer) as begin "
          "insert into errores (erro_tipodoc, erro_iddoc, erro_item, erro_codigo, erro_cadena) "
          "values (62, :id, 1, 'E1', 'x'); "
          "insert into errores (erro_tipodoc, erro_iddoc, erro_item, erro_codigo, erro_cadena) "
          "values (62, :id, 2, 'E2', 'y'); "
          "errores = 2; revisar = 'S'; idcnt = 0; suspend; end"));
    // Preset false so the test shows the posting set it from the procedure's revisar 'S'.
    fdm->ver_contabilizacion = false;
    // Errors make the call return 0; the message lists each code and text as "code:text " one
    // after another.
    EXPECT_EQ(fdmcja->contabilice_egreso(5, 1), 0);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Se presentaron los siguientes errores en la contabilización: E1:x "
                            "E2:y ")});
    EXPECT_TRUE(fdm->ver_contabilizacion);
    // No row: no review, 0.
    dialogos->calls.clear();
    // Id 99 makes the procedure return no row: 0, the review flag reset to false, and no message.
    EXPECT_EQ(fdmcja->contabilice_recibo(99, recibo0000), 0);
    EXPECT_FALSE(fdm->ver_contabilizacion);
    EXPECT_TRUE(dialogos->calls.empty());
}

TEST_F(ContabilizaTest, OnlyAPostingWithoutErrorsOrPendingReviewBecomesAVoucher) {
    using contabilizacion::contabilice_documento;
    const Contabilizador &recibo = contabilizadores::recibo;
    // Clean: the voucher, nothing said.
    EXPECT_TRUE(contabilice_documento(recibo, 1, recibo0000));
    EXPECT_TRUE(hay_comprobante(1));
    EXPECT_FALSE(pendiente(1));
    EXPECT_TRUE(dialogos->calls.empty());

    // Errors: listed, then the document is told to stay pending.
    EXPECT_FALSE(contabilice_documento(recibo, 13, recibo0000));
    EXPECT_EQ(dialogos->texts(),
              (QStringList{q("Se presentaron los siguientes errores en la contabilización: "
                             "DESCUADRE:El comprobante no cuadra: débitos 100.00, créditos "
                             "90.00. "),
                           q("El documento quedó sin contabilizar: RECCAJA id 13 tiene errores "
                             "de contabilización y queda pendiente; corríjalos y contabilícelo "
                             "desde Mantenimiento, \"Pendientes de contabilizar\".")}));
    EXPECT_FALSE(hay_comprobante(13));
    EXPECT_TRUE(pendiente(13));

    // No answer (column 3 = 0): told, nothing finalised.
    // A receipt that is stored is named by its prefix and number, as the user knows it.
    dialogos->calls.clear();
    // With a stored receipt the message names it by prefix and number, "CE01" followed by
    // "000099"; without one it says "id" and the number, as for 13.
    sql(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, reca_fecha, "
          "reca_monto, reca_usuario) values (99, 1, 'CE01', '000099', current_date, 0, 'ADMIN')"));
    EXPECT_FALSE(contabilice_documento(recibo, 99, recibo0000));
    EXPECT_EQ(dialogos->texts(), QStringList{q("El documento quedó sin contabilizar: RECCAJA "
                                               "CE01000099 no produjo contabilización.")});

    // A review asked for: without the review window the posting stays pending.
    sql(q("update interfaz_caja set incj_confirmar = 'S' where incj_id = :id"),
        {{q("id"), recibo0000}});
    dialogos->calls.clear();
    // No review hook is installed, so the posting stays pending with no voucher.
    EXPECT_FALSE(contabilice_documento(recibo, 2, recibo0000));
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("El documento quedó sin contabilizar: RECCAJA id 2 la revisión de la "
                            "contabilización aún no está disponible; la contabilización queda "
                            "pendiente y no se pierde.")});
    EXPECT_TRUE(pendiente(2));
    EXPECT_FALSE(hay_comprobante(2));

    // A review the user cancels is not finalised; a saved one made the voucher in its own
    // save. The review reads the document from the hand-over values, which are cleared after
    // it.
    std::vector<std::pair<int, int>> vistos;
    bool grabar = false;
    // Records the hand-over values seen during the call; when grabar is set it finalises the
    // pending posting itself, as the review's save would.
    contabilizacion::revision = [&](int tipo, int id) {
        vistos.emplace_back(fdm->tipo_contabiliza, fdm->id_contabiliza);
        EXPECT_EQ(tipo, 61);
        EXPECT_EQ(id, 2);
        return grabar && contabilizacion::contabiliza_pendiente(
                             valor(q("select cntb_id from contabilizacion where cntb_tiporef = "
                                     "'61' and cntb_idref = 2"))
                                 .toInt());
    };
    dialogos->calls.clear();
    EXPECT_FALSE(contabilice_documento(recibo, 2, recibo0000));
    EXPECT_EQ(dialogos->texts(), QStringList{q("El documento quedó sin contabilizar: RECCAJA id "
                                               "2 la revisión no se grabó; la contabilización "
                                               "queda pendiente.")});
    EXPECT_FALSE(hay_comprobante(2));
    grabar = true;
    EXPECT_TRUE(contabilice_documento(recibo, 2, recibo0000));
    EXPECT_TRUE(hay_comprobante(2));
    EXPECT_FALSE(pendiente(2));
    // Both calls saw type 61 and id 2 while the review ran.
    EXPECT_EQ(vistos, (std::vector<std::pair<int, int>>{{61, 2}, {61, 2}}));
    // Both hand-over values are back to 0 after the review.
    EXPECT_EQ(fdm->tipo_contabiliza, 0);
    EXPECT_EQ(fdm->id_contabiliza, 0);
}

TEST_F(ContabilizaTest, ReceiptPostingAsksAmongSeveralInterfacesOfThePrefix) {
    const int otra = segunda_interfaz();
    sql(q("update interfaz_caja set incj_ctacaja = '110510', incj_caja = 'K' where incj_id = "
          ":id"),
        {{q("id"), otra}});
    // Picks the second row, so the stored posting must name interface 500.
    elegir(1);
    const int idcnt = fdmcja->contabilice_recicaja(3, q("0000"));
    ASSERT_GT(idcnt, 0);
    EXPECT_EQ(valor(q("select cntb_interfaz from contabilizacion where cntb_id = :id"),
                    {{q("id"), idcnt}}),
              QString::number(otra));
    // Cancelled: not posted, said so.
    elegir(0, false);
    dialogos->calls.clear();
    EXPECT_EQ(fdmcja->contabilice_recicaja(4, q("0000")), 0);
    EXPECT_TRUE(dialogos->shown(q("Interfaz de recibo no encontrada. No se contabilizará el "
                                  "recibo.")));
    EXPECT_FALSE(pendiente(4));
    // A posting with errors gives nothing to finalise.
    elegir(0);
    EXPECT_EQ(fdmcja->contabilice_recicaja(13, q("0000")), 0);
    EXPECT_TRUE(pendiente(13));
}

TEST_F(ContabilizaTest, ConsultationPostsOnceAndThenOpensTheVoucherWithTheRightOptions) {
    using contabilizacion::contabilidad_desde_consulta;
    const QString acceso = q("Acceso no permitido. comuníquese con el administrador del sistema.");
    // A user without administrator rights, so access options decide each step.
    fdm->administrador = false;
    fdm->usuario = q("CAJERO");
    int abiertos = 0;
    contabilizacion::editor_comprobantes = [&] { ++abiertos; };

    // No voucher yet and no voucher option: refused, nothing posted.
    contabilidad_desde_consulta(interfaces::caja, contabilizadores::recibo, 6, q("0000"));
    EXPECT_EQ(dialogos->texts(), QStringList{acceso});
    EXPECT_FALSE(pendiente(6));
    EXPECT_FALSE(hay_comprobante(6));

    // Option 30 lets the consultation post silently, making the voucher.
    sql(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values "
          "('CAJERO', 'CONTABILIDAD', 30, 'S')"));
    dialogos->calls.clear();
    contabilidad_desde_consulta(interfaces::caja, contabilizadores::recibo, 6, q("0000"));
    EXPECT_TRUE(dialogos->calls.empty());
    EXPECT_TRUE(hay_comprobante(6));

    // Posted: never again; the editor needs option 31.
    const QString consec = valor(q("select enco_consec from comprobante_encabezado where "
                                   "enco_tiporef = 61 and enco_idref = 6"));
    // Already posted, so it is not posted again; without option 31 the editor stays closed and the
    // refusal shows.
    contabilidad_desde_consulta(interfaces::caja, contabilizadores::recibo, 6, q("0000"));
    EXPECT_EQ(dialogos->texts(), QStringList{acceso});
    EXPECT_EQ(abiertos, 0);
    sql(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values "
          "('CAJERO', 'CONTABILIDAD', 31, 'S')"));
    // With option 31 the editor opens once, with the voucher's consecutive selected, and only one
    // voucher header exists.
    contabilidad_desde_consulta(interfaces::caja, contabilizadores::recibo, 6, q("0000"));
    EXPECT_EQ(abiertos, 1);
    EXPECT_EQ(fdmcnt->comprobante_sel, consec);
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_idref = 6")), q("1"));
}

} // namespace
