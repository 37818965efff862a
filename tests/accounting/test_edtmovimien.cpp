/*
 * Each test starts from voucher 7001, a hand-made NC voucher dated 20301015 that debits cash and
 * credits the customer kCliente 1000, and from administrator rights. Printing is captured:
 * comprobantes::imprimir records the voucher consecutive in `impresos`, so a test sees whether F2
 * sent anything to print. The editor is opened by putting the consecutive in
 * fdmcnt->comprobante_sel, which construction is expected to empty. It is then edited through its
 * grid model or its detail dataset. Results are compared through `lineas`, which flattens the
 * stored lines, and through the texts recorded by `dialogos`.
 */
#include "accounting/contabilizacion.h"
#include "accounting/dmcnt.h"
#include "accounting/edtmovimien.h"
#include "accounting/reglascomprobante.h"
#include "db/clientdataset.h"
#include "db/scriptrunner.h"
#include "dm.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// "Editar comprobantes contables": a posted receipt's voucher opened from its consultation's
// F11, corrected and saved in one transaction; read-only vouchers; the line checks; delete with
// and without the right.
namespace {

// Customer id used on the seeded credit line and in the replaced posting procedure below.
const char *const kCliente = "890200756";

class EditorTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->administrador = true;
        // The lambda captures this, hence the reset in TearDown before the fixture goes away.
        comprobantes::imprimir = [this](int consec) { impresos << consec; };
        // A hand-made voucher: cash against a customer.
        sql(q("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, "
              "enco_fecha, enco_concepto, enco_refer, enco_tiporef, enco_idref) values (7001, "
              "'NC', '0000', '000501', '20301015', 'Ajuste', 'AJ-1', 0, 0)"));
        sql(q("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, terc_nit, "
              "code_debito, code_credito) values (7001, 1, '110505', null, 1000, 0)"));
        sql(q("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, terc_nit, "
              "code_debito, code_credito) values (7001, 2, '130505', :t, 0, 1000)"),
            {{q("t"), q(kCliente)}});
    }
    // Both hooks go back to null so no later test reaches a lambda bound to this fixture or an
    // editor hook set here.
    void TearDown() override {
        comprobantes::imprimir = nullptr;
        contabilizacion::editor_comprobantes = nullptr;
        ModulosTest::TearDown();
    }
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString();
    }
    // Sets one CONTABILIDAD configuration property; values are text such as "SI", "NO" or a date.
    void configure(const char *propiedad, const char *valor) {
        sql(q("update configuracion set conf_valor = :v where conf_modulo = 'CONTABILIDAD' and "
              "conf_propiedad = :p"),
            {{q("v"), q(valor)}, {q("p"), q(propiedad)}});
    }
    // The consecutive reaches the constructor through comprobante_sel, which the test expects to
    // be read and cleared.
    std::unique_ptr<Tfedtmovimien> editor(int consec) {
        fdmcnt->comprobante_sel = QString::number(consec);
        auto w = std::make_unique<Tfedtmovimien>();
        EXPECT_TRUE(fdmcnt->comprobante_sel.isEmpty());
        return w;
    }
    // "cuenta tercero proy/cent D|C amount" per line of voucher `consec`.
    QString lineas(int consec) {
        // Output shape, e.g. "110505 - / D 1000.00": a missing third party shows as "-", and
        // missing project and centre leave just "/".
        return valor(q("select list(cuen_cod || ' ' || coalesce(terc_nit, '-') || ' ' || "
                       "coalesce(proy_cod, '') || '/' || coalesce(cent_cod, '') || ' ' || "
                       "iif(code_debito <> 0, 'D ' || code_debito, 'C ' || code_credito), ', ') "
                       "from (select * from comprobante_detalle where enco_consec = :k order by "
                       "code_item)"),
                     {{q("k"), consec}});
    }
    static void escriba(Tfedtmovimien &w, int fila, const char *campo, const QString &texto) {
        DataSetModel *m = w.DBGrid1->model();
        // Moves the view's current cell to the target before writing through the model, as when
        // the user types in that cell.
        const QModelIndex celda = m->index(fila, m->columnOf(q(campo)));
        w.DBGrid1->view()->setCurrentIndex(celda);
        m->setData(celda, texto);
    }

    QList<int> impresos;
};

TEST(RedondeoComprobantes, MultiplesOfTenHalvesToEven) {
    // n is the power of ten to round at: 1 for tens, 0 for units, -2 for hundredths.
    struct Caso {
        const char *valor;
        int n;
        const char *esperado;
    };
    // Halves go to the even neighbour: 35 → 40 and 25 → 20 at tens, 1250 → 1200 and 1350 → 1400 at
    // hundreds; 30.85 is 3.085 tens, which gives 30.
    const Caso casos[] = {
        {"30.85", 1, "30"},         {"35", 1, "40"},       {"25", 1, "20"},
        {"-30.85", 1, "-30"},       {"-35", 1, "-40"},     {"1234.5", 0, "1234"},
        {"1235.5", 0, "1236"},      {"0.125", -2, "0.12"}, {"0.135", -2, "0.14"},
        {"1249.99", 2, "1200"},     {"1250", 2, "1200"},   {"1350", 2, "1400"},
        {"12.3456", -4, "12.3456"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " n=" + std::to_string(c.n));
        EXPECT_EQ(ReglasComprobante::redondee(money(c.valor), c.n), money(c.esperado));
    }
}

// End to end: a receipt is posted; F11 of its consultation opens the voucher in the editor; the
// user moves the cash line to an expense account with a cost centre, F2 writes both lines and
// who changed it in one transaction, and the voucher goes to print.
TEST_F(EditorTest, ReceiptVoucherFromF11CorrectedSavedAndPrinted) {
    // Allows editing vouchers made by other modules, which this posted receipt is.
    configure("MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS", "SI");
    // Replaces the receipt posting procedure with one that writes a cash part of 1000 on 110505
    // and a base part, then posts document type 61 dated 20301213 for kCliente.
    db::runInOneTransaction(
        fdm->Talmera,
        {q("create or alter procedure contabil_recicaja (id integer, interfaz integer) "
           "returns (errores integer, revisar varchar(1), idcnt integer) as begin "
           "insert into contabiliza_partes (part_item, part_clase, part_db, part_valor, "
           "part_ctaforma) values (1, 'CAJA', 'S', 1000, '110505'); "
           "insert into contabiliza_partes (part_item, part_clase, part_db, part_valor) "
           "values (2, 'BASE', 'N', 1000); "
           "for select errores, revisar, idcnt from contabilice_documento(61, :id, "
           ":interfaz, '0000', lpad(:id, 6, '0'), '20301213', '890200756', 'Recibo', 'C') "
           "into :errores, :revisar, :idcnt do suspend; end")});
    // The smallest cash interface id for type 61 and prefix 0000.
    const int interfaz = valor(q("select min(incj_id) from interfaz_caja where tido_cod = 61 and "
                                 "pref_pre = '0000'"))
                             .toInt();
    ASSERT_TRUE(contabilizacion::contabilice_documento(contabilizadores::recibo, 31, interfaz));
    // The posted voucher is found through the document it references: type 61, id 31.
    const int consec = valor(q("select enco_consec from comprobante_encabezado where "
                               "enco_tiporef = 61 and enco_idref = 31"))
                           .toInt();
    const QString antes = lineas(consec);

    // instalar comes before the consultation call; the editor that call opens is then looked up
    // among the top-level widgets.
    comprobantes::instalar();
    contabilizacion::contabilidad_desde_consulta(interfaces::caja, contabilizadores::recibo, 31,
                                                 q("0000"));
    Tfedtmovimien *w = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *e = qobject_cast<Tfedtmovimien *>(t))
            w = e;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), q("Editar comprobantes contables"));
    EXPECT_EQ(w->SBGrabar->text(), q("F2: &Grabar"));
    EXPECT_FALSE(w->hay_cambios()); // opening is not changing
    EXPECT_EQ(w->EAno->text(), q("2030"));
    // The voucher is dated in December, period 11.
    EXPECT_EQ(w->EMes->text(), Tfdmcnt::nombre_periodo[11]);
    EXPECT_EQ(w->ETotalDebito->text(), q("1,000.00"));

    // The edit is refused by the database the first time: nothing of it is written.
    sql(q("create exception e_prueba 'Guardado rechazado'"));
    sql(q("create trigger prueba_rechazo for comprobante_encabezado before update as begin "
          "exception e_prueba; end"));
    escriba(*w, 0, "CUEN_COD", q("513530"));
    // Typing an account fills in its name at once.
    EXPECT_EQ(w->ENomCuenta->text(), q("ENERGIA ELECTRICA"));
    escriba(*w, 0, "PROY_COD", q("01"));
    escriba(*w, 0, "CENT_COD", q("02"));
    EXPECT_TRUE(w->hay_cambios());
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(lineas(consec), antes);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(impresos.isEmpty());

    sql(q("drop trigger prueba_rechazo"));
    dialogos->calls.clear();
    // The second F2, with the trigger gone, saves without any dialog.
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F2);
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    // The expense account asks for a third party: the last line's came with it.
    EXPECT_EQ(lineas(consec).section(q(", "), 0, 0), q("513530 890200756 01/02 D 1000.00"));
    EXPECT_EQ(lineas(consec).section(q(", "), 1), antes.section(q(", "), 1));
    // The header records the user who saved.
    EXPECT_EQ(valor(q("select enco_usuario from comprobante_encabezado where enco_consec = :k"),
                    {{q("k"), consec}}),
              q("ADMIN"));
    EXPECT_EQ(impresos, QList<int>{consec});
    // The kept balances followed the correction.
    EXPECT_EQ(fdm->Talmera
                  .queryValue(q("select saldo from saldo_centro_mes('513530', '01', '02', 2030, "
                                "12, 'S')"))
                  .toCurrency(),
              money("1000"));
    QApplication::processEvents();
}

// Read only: a voucher of another module while the company does not allow changing those, and
// any voucher before the lock date. Nothing can be typed, F2 prints, closing asks nothing.
TEST_F(EditorTest, ReadOnlyVouchersOnlyPrint) {
    // Makes 7001 a voucher of document type 61, another module's.
    sql(q("update comprobante_encabezado set enco_tiporef = 61, enco_idref = 5 where enco_consec "
          "= 7001"));
    struct Caso {
        const char *nombre;
        const char *modificarOtros, *bloqueo;
        bool soloLectura;
    };
    // The lock 20301031 is after the voucher date 20301015, so the voucher is read-only; a lock
    // equal to the voucher date still allows editing.
    const Caso casos[] = {
        {"another module's voucher", "NO", "", true},
        {"another module's voucher, allowed", "SI", "", false},
        {"before the lock date", "SI", "20301031", true},
        {"on the lock date", "SI", "20301015", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        configure("MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS", c.modificarOtros);
        configure("FECHA DE BLOQUEO", c.bloqueo);
        impresos.clear();
        auto w = editor(7001);
        ASSERT_TRUE(w->abierta());
        EXPECT_EQ(w->reglas().solo_lectura(), c.soloLectura);
        // In read-only mode F2's caption changes from saving to printing.
        EXPECT_EQ(w->SBGrabar->text(), c.soloLectura ? q("F2:&Imprime") : q("F2: &Grabar"));
        EXPECT_EQ(w->EConcepto->isReadOnly(), c.soloLectura);
        EXPECT_EQ(w->DBGrid1->isReadOnly(), c.soloLectura);
        w->show();
        if (!c.soloLectura) {
            // Nothing typed: F2 writes nothing, not even who saved, and prints.
            QTest::keyClick(w->DBGrid1->view(), Qt::Key_F2);
            EXPECT_EQ(impresos, QList<int>{7001});
            // enco_usuario stays null, shown as "-", because nothing was saved.
            EXPECT_EQ(valor(q("select coalesce(enco_usuario, '-') from comprobante_encabezado "
                              "where enco_consec = 7001")),
                      q("-"));
            continue;
        }
        // Whatever gets through to the data is refused there too.
        EXPECT_THROW(w->CDetalle->edit(), db::AbortOperation);
        QTest::keyClick(w->DBGrid1->view(), Qt::Key_F2);
        EXPECT_EQ(impresos, QList<int>{7001});
        EXPECT_EQ(lineas(7001), q("110505 - / D 1000.00, 130505 890200756 / C 1000.00"));
        EXPECT_TRUE(dialogos->calls.empty());
    }
}

TEST_F(EditorTest, MissingVoucherSaysSoAndOpensNothing) {
    auto w = editor(99999);
    EXPECT_FALSE(w->abierta());
    EXPECT_EQ(dialogos->texts(), QStringList{q("No se encontró el comprobante solicitado.")});
}

// The checks of a typed line, and what base and percentage compute.
TEST_F(EditorTest, LineChecksAsATable) {
    // Computed amounts round to tens, the n = 1 case of redondee.
    configure("REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES", "1");
    // Gives 135515 a minimum base of 100 and a percentage of 2.5, used by the negative-base case.
    sql(q("update cuentas set cuen_basemin = 100, cuen_porc = 2.5 where cuen_cod = '135515'"));
    struct Caso {
        const char *nombre;
        std::vector<std::pair<const char *, const char *>> campos;
        const char *mensaje;       // shown, or empty
        const char *debitoCredito; // the line as stored, or empty when refused
    };
    // Refused lines show their message and are not stored; an unknown third party or category
    // shows a message but the line is still kept.
    const std::vector<Caso> casos = {
        {"customer without third party",
         {{"CUEN_COD", "130505"}, {"CODE_DEBITO", "5"}},
         "Debe indicar un NIT para el movimiento.",
         ""},
        {"expense without centre",
         {{"CUEN_COD", "513530"}, {"TERC_NIT", kCliente}, {"CODE_DEBITO", "5"}},
         "Debe indicar un Proyecto-Centro para el movimiento.",
         ""},
        {"withholding without base",
         {{"CUEN_COD", "135515"}, {"TERC_NIT", kCliente}, {"CODE_DEBITO", "5"}},
         "Debe indicar una base para el movimiento.",
         ""},
        {"neither debit nor credit",
         {{"CUEN_COD", "110505"}},
         "Debe indicar un valor débito o crédito para la cuenta 110505 o eliminar el registro "
         "completo.",
         ""},
        {"unknown third party",
         {{"CUEN_COD", "110505"}, {"TERC_NIT", "123"}, {"CODE_DEBITO", "5"}},
         "El NIT indicado no esta registrado.",
         "D 5.00"},
        {"unknown category",
         {{"CUEN_COD", "110505"}, {"CONC_COD", "ZZZ"}, {"CODE_DEBITO", "5"}},
         "El concepto indicado no existe.",
         "D 5.00"},
        {"base and percentage rounded to tens",
         {{"CUEN_COD", "513530"},
          {"TERC_NIT", kCliente},
          {"PROY_COD", "01"},
          {"CENT_COD", "01"},
          {"CODE_BASE", "1234"},
          {"CODE_PORC", "2.5"}},
         "",
         "D 30.00"},
        {"negative base takes the account's percentage",
         {{"CUEN_COD", "135515"}, {"TERC_NIT", kCliente}, {"CODE_BASE", "-2000"}},
         "",
         "C 50.00"},
        {"credit excludes debit",
         {{"CUEN_COD", "110505"}, {"CODE_DEBITO", "5"}, {"CODE_CREDITO", "7"}},
         "",
         "C 7.00"},
    };
    auto w = editor(7001);
    ASSERT_TRUE(w->abierta());
    ReglasComprobante &r = w->reglas();
    // Worked examples: base 1234 at 2.5 is 30.85, rounded at tens to 30; base -2000 with the
    // account's 2.5 gives 50, stored as a credit.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        dialogos->calls.clear();
        // Each case appends a line to the open voucher and posts it; AbortOperation from post
        // marks it refused.
        w->CDetalle->append();
        for (const auto &[campo, texto] : c.campos)
            w->CDetalle->field(q(campo)).setValue(q(texto));
        bool guardada = true;
        try {
            w->CDetalle->post();
        } catch (const db::AbortOperation &) {
            guardada = false;
        }
        EXPECT_EQ(dialogos->texts(), *c.mensaje ? QStringList{q(c.mensaje)} : QStringList{});
        // A case is stored exactly when it names an expected amount.
        EXPECT_EQ(guardada, *c.debitoCredito != 0);
        if (guardada) {
            const Currency d = w->CDetalle->field(q("CODE_DEBITO")).asCurrency();
            const Currency k = w->CDetalle->field(q("CODE_CREDITO")).asCurrency();
            // Read as a credit only when the debit is zero and the credit is not; otherwise read
            // as a debit.
            EXPECT_EQ(d.isZero() && !k.isZero() ? q("C ") + k.toPlainString()
                                                : q("D ") + d.toPlainString(),
                      q(c.debitoCredito));
        } else {
            // Drops the refused line so the next case appends from a clean state.
            w->CDetalle->cancel();
        }
    }
    // Debits kept: the original 1000, the two 5s kept despite their messages, and the computed 30;
    // credits do not add.
    EXPECT_EQ(r.Sumadebito(), money("1000") + money("5") + money("5") + money("30"));
    // The withholding line's percentage came from the account.
    w->CDetalle->last();
    w->CDetalle->prior();
    EXPECT_EQ(w->CDetalle->field(q("CODE_PORC")).asCurrency(), money("2.5"));
}

// Unbalanced vouchers by the setting; the balancing proposal (F5) squares it.
TEST_F(EditorTest, UnbalancedVoucherBySettingAndF5Balances) {
    auto w = editor(7001);
    ASSERT_TRUE(w->abierta());
    w->show();
    // Debit raised to 1200 against a credit of 1000: the difference of 200 shows on the debit side
    // only.
    escriba(*w, 0, "CODE_DEBITO", q("1200"));
    EXPECT_EQ(w->EDifDebito->text(), q("200.00"));
    EXPECT_TRUE(w->EDifCredito->text().isEmpty());
    // By default F2 refuses an unbalanced voucher: a message, nothing printed, the stored lines
    // unchanged.
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(dialogos->texts(), QStringList{q("No puede grabar un comprobante descuadrado")});
    EXPECT_TRUE(impresos.isEmpty());
    EXPECT_EQ(lineas(7001), q("110505 - / D 1000.00, 130505 890200756 / C 1000.00"));

    w->CDetalle->append();
    w->CDetalle->field(q("CUEN_COD")).setValue(q("110510"));
    // F5 on the new line proposes the credit that balances the voucher: 1200 - 1000 = 200.
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F5);
    EXPECT_EQ(w->CDetalle->field(q("CODE_CREDITO")).asCurrency(), money("200"));
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(impresos, QList<int>{7001});
    EXPECT_EQ(lineas(7001),
              q("110505 - / D 1200.00, 130505 890200756 / C 1000.00, 110510 - / C 200.00"));

    // With unbalanced vouchers allowed, a 1300 debit against a 1000 credit saves and prints.
    configure("PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    impresos.clear();
    auto otra = editor(7001);
    otra->show();
    escriba(*otra, 0, "CODE_DEBITO", q("1300"));
    QTest::keyClick(otra->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(impresos, QList<int>{7001});
    EXPECT_EQ(lineas(7001).section(q(", "), 0, 0), q("110505 - / D 1300.00"));
}

// The running balances of the current line, when the company shows them.
TEST_F(EditorTest, BalancesOfTheLineInTheVouchersMonth) {
    auto w = editor(7001);
    ASSERT_TRUE(w->abierta());
    // Second line: the customer's credit on 130505.
    w->CDetalle->first();
    w->CDetalle->next();
    // Balance of 130505 for October 2030, the voucher's month, computed by the server for
    // comparison.
    const Currency cuenta =
        fdm->Talmera.queryValue(q("select saldo from saldo_cuenta_mes('130505', 2030, 10, 'N')"))
            .toCurrency();
    EXPECT_EQ(w->ESaldoCuenta->text(), cuenta.format(q("#,##0.00")));
    // The customer line credits 1000, so kCliente's balance on 130505 reads -1,000.00.
    EXPECT_EQ(w->ESaldoTercero->text(), q("-1,000.00"));
    EXPECT_FALSE(w->ENomTercero->text().isEmpty());
    EXPECT_EQ(w->PCartera->isHidden(), true); // shows on leaving the account column

    configure("MOSTRAR SALDO POR CUENTA Y POR TERCERO AL DIGITAR MOVIMIENTOS", "NO");
    auto sin = editor(7001);
    sin->CDetalle->first();
    sin->CDetalle->next();
    EXPECT_TRUE(sin->ESaldoCuenta->text().isEmpty());
}

// F3: without option 32 the window and its edits stay; a generated voucher names its document;
// a hand-made one goes, header and lines together, after Yes.
TEST_F(EditorTest, DeleteWithAndWithoutTheRight) {
    const QString acceso = q("Acceso no permitido. comuníquese con el administrador del sistema.");
    // Not administrator, with option 30 granted but not 32, so F3 is refused with the access
    // message.
    fdm->administrador = false;
    sql(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values "
          "('ADMIN', 'CONTABILIDAD', 30, 'S')"));
    auto w = editor(7001);
    ASSERT_TRUE(w->abierta());
    w->show();
    // An edit before F3 shows that the refused delete keeps the window's changes.
    escriba(*w, 0, "CODE_CONCEPTO", q("Corregido"));
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F3);
    EXPECT_EQ(dialogos->texts(), QStringList{acceso});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->hay_cambios());
    EXPECT_EQ(w->CDetalle->field(q("CODE_CONCEPTO")).asString(), q("Corregido"));

    sql(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values "
          "('ADMIN', 'CONTABILIDAD', 32, 'S')"));
    // Marked as a receipt's voucher, F3 names the receipt option instead of deleting.
    sql(q("update comprobante_encabezado set enco_tiporef = 61, enco_idref = 5 where enco_consec "
          "= 7001"));
    dialogos->calls.clear();
    {
        auto generado = editor(7001);
        generado->show();
        QTest::keyClick(generado->DBGrid1->view(), Qt::Key_F3);
        EXPECT_EQ(dialogos->texts(),
                  QStringList{q("Debe utilizar la opcion Recibo de caja para borrar el "
                                "comprobante")});
        EXPECT_TRUE(generado->isVisible());
    }
    // Back to hand-made, so the voucher can be deleted after confirmation.
    sql(q("update comprobante_encabezado set enco_tiporef = 0, enco_idref = 0 where enco_consec "
          "= 7001"));
    dialogos->calls.clear();
    auto propio = editor(7001);
    propio->show();
    // No keeps both lines.
    dialogos->confirmAnswers = {false};
    QTest::keyClick(propio->DBGrid1->view(), Qt::Key_F3);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Desea borrar definitivamente el comprobante NC 0000 000501?")});
    EXPECT_EQ(valor(q("select count(*) from comprobante_detalle where enco_consec = 7001")),
              q("2"));
    dialogos->confirmAnswers = {true};
    QTest::keyClick(propio->DBGrid1->view(), Qt::Key_F3);
    EXPECT_FALSE(propio->isVisible());
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_consec = 7001")),
              q("0"));
    EXPECT_EQ(valor(q("select count(*) from comprobante_detalle where enco_consec = 7001")),
              q("0"));
    // With the voucher gone, the customer's October 2030 balance on 130505 is zero.
    EXPECT_EQ(fdm->Talmera
                  .queryValue(q("select saldo from saldo_tercero_mes('130505', :t, 2030, 10, "
                                "'S')"),
                              {{q("t"), q(kCliente)}})
                  .toCurrency(),
              Currency());
    // The first window still holds its edits.
    EXPECT_EQ(w->CDetalle->field(q("CODE_CONCEPTO")).asString(), q("Corregido"));
}

// Entering a column of a line: third party, centre and percentage are editable as the line's
// account asks for them.
TEST_F(EditorTest, ColumnsFollowTheAccount) {
    // Expected editability of third party, project/centre and percentage for each account and
    // setting.
    struct Caso {
        const char *cuenta;
        const char *inhabilitarPorcentaje;
        bool tercero, centro, porcentaje;
    };
    // 110505 asks for neither; 513530 asks for both; 135515 asks for a third party only, and its
    // percentage is locked when the withholding setting is SI.
    const Caso casos[] = {
        {"110505", "NO", false, false, true},
        {"513530", "NO", true, true, true},
        {"135515", "NO", true, false, true},
        {"135515", "SI", true, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.cuenta) + " " + c.inhabilitarPorcentaje);
        configure("INHABILITAR PORCENTAJE EN CUENTAS DE RETENCION", c.inhabilitarPorcentaje);
        auto w = editor(7001);
        ReglasComprobante &r = w->reglas();
        w->CDetalle->append();
        w->CDetalle->field(q("CUEN_COD")).setValue(q(c.cuenta));
        EXPECT_EQ(r.entre_columna(q("TERC_NIT")), c.tercero);
        EXPECT_EQ(r.entre_columna(q("PROY_COD")), c.centro);
        EXPECT_EQ(r.entre_columna(q("CENT_COD")), c.centro);
        EXPECT_EQ(r.entre_columna(q("CODE_PORC")), c.porcentaje);
        // Debit is editable whatever the account.
        EXPECT_TRUE(r.entre_columna(q("CODE_DEBITO")));
        // The grid follows the fields.
        DataSetModel *m = w->DBGrid1->model();
        // The row is the dataset's current record number; the cell's editable flag must match
        // entre_columna.
        const QModelIndex celda = m->index(w->CDetalle->recNo(), m->columnOf(q("TERC_NIT")));
        EXPECT_EQ(bool(m->flags(celda) & Qt::ItemIsEditable), c.tercero);
        // Cancels the appended line before the next case builds a new editor.
        w->CDetalle->cancel();
    }
}

} // namespace
