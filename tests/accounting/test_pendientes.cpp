#include "accounting/contabilizacion.h"
#include "accounting/pendientes.h"
#include "db/clientdataset.h"
#include "dm.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// "Documentos pendientes de contabilizar": a saved receipt whose posting failed stays listed
// with its errors until it is posted from the window, one by F2 or the marked ones by F5.
namespace {

class PendientesTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->administrador = true;
        interfaz = valor(q("select incj_id from interfaz_caja where tido_cod = 61 and pref_pre = "
                           "'0000'"))
                       .toInt();
        // The register's cash goes to the interface's own account: a missing one fails.
        cuenta_de_caja(q("999999"));
    }
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString();
    }
    void cuenta_de_caja(const QString &cuenta) {
        sql(q("update interfaz_caja set incj_caja = 'K', incj_ctacaja = :c where incj_id = :id"),
            {{q("c"), cuenta}, {q("id"), interfaz}});
    }
    // A saved cash receipt of 100.00 in cash from the demo customer.
    void recibo(int id) {
        const db::Params p{{q("id"), id}, {q("n"), QString::number(id).rightJustified(6, '0')}};
        // Header and payment in one statement: the totals are checked at its end.
        sql(q("execute block (id integer = :id, n varchar(6) = :n) as begin "
              "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, reca_fecha, "
              "terc_nit, reca_conc, reca_monto, reca_usuario) values (:id, 1, '0000', :n, "
              "current_date, '890200756', 'Abono', 100, 'ADMIN'); "
              "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) values "
              "(:id, 1, 1, 100); end"),
            p);
    }
    QString comprobantes(int id) {
        return valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 61 and "
                       "enco_idref = :id"),
                     {{q("id"), id}});
    }
    std::unique_ptr<Tfpendientes> abrir() {
        auto w = std::make_unique<Tfpendientes>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
        return w;
    }
    static bool listado(Tfpendientes &w, int id) {
        return w.CPendientes->locate({q("TIDO_COD"), q("DOCU_ID")}, {db::Value(61), db::Value(id)});
    }

    int interfaz = 0;
};

TEST_F(PendientesTest, AFailedReceiptIsListedWithItsErrorsAndF2PostsItOnceFixed) {
    ASSERT_GT(interfaz, 0);
    recibo(800);
    // The posting after the save fails: the document stays pending with its errors kept.
    EXPECT_FALSE(contabilizacion::contabilice_documento(contabilizadores::recibo, 800, interfaz));
    dialogos->calls.clear();
    ASSERT_EQ(comprobantes(800), q("0"));

    auto w = abrir();
    ASSERT_TRUE(listado(*w, 800));
    EXPECT_EQ(w->CPendientes->field(q("DOCU_NUMERO")).asString(), q("000800"));
    EXPECT_TRUE(w->CPendientes->field(q("ERRORES")).asString().contains(q("999999")))
        << w->CPendientes->field(q("ERRORES")).asString().toStdString();

    // While the account is missing F2 fails again and says why; the document stays.
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(comprobantes(800), q("0"));
    ASSERT_FALSE(dialogos->texts().isEmpty());
    EXPECT_TRUE(dialogos->texts().first().startsWith(
        q("Se presentaron los siguientes errores en la contabilización: ")));
    EXPECT_TRUE(listado(*w, 800));

    cuenta_de_caja(q("110505"));
    dialogos->calls.clear();
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(comprobantes(800), q("1")) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_FALSE(listado(*w, 800));
}

TEST_F(PendientesTest, F5PostsTheMarkedInBatchesAndReportsWhatFailed) {
    cuenta_de_caja(q("110505"));
    for (int id : {801, 802, 803})
        recibo(id);
    auto w = abrir();
    w->lote = 2;
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F5);
    EXPECT_EQ(dialogos->texts().value(0),
              q("Marque con la barra espaciadora los documentos que va a contabilizar."));
    dialogos->calls.clear();
    for (int id : {801, 803}) {
        ASSERT_TRUE(listado(*w, id));
        QTest::keyClick(w->DBGrid1->view(), Qt::Key_Space);
        EXPECT_TRUE(w->marcado(61, id));
    }
    EXPECT_EQ(w->marcados(), 2);
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F5);
    EXPECT_EQ(dialogos->texts(), QStringList{q("Se contabilizaron 2 de 2 documentos.")});
    EXPECT_EQ(comprobantes(801), q("1"));
    EXPECT_EQ(comprobantes(803), q("1"));
    EXPECT_EQ(comprobantes(802), q("0"));
    EXPECT_FALSE(listado(*w, 801));
    EXPECT_TRUE(listado(*w, 802));
    EXPECT_EQ(w->marcados(), 0);
}

// The demo company's notes were saved without voucher: marked one by one with the space bar
// and posted with F5, the list is left empty.
TEST_F(PendientesTest, TheDemosPendingDocumentsPostByKeyboard) {
    auto w = abrir();
    const int filas = valor(q("select count(*) from documentos_sin_comprobante")).toInt();
    ASSERT_GT(filas, 0);
    w->CPendientes->first();
    for (int i = 0; i < filas; ++i)
        QTest::keyClick(w->DBGrid1->view(), Qt::Key_Space);
    EXPECT_EQ(w->marcados(), filas);
    QTest::keyClick(w->DBGrid1->view(), Qt::Key_F5);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Se contabilizaron %1 de %1 documentos.").arg(filas)});
    EXPECT_EQ(w->CPendientes->recordCount(), 0);
    EXPECT_EQ(valor(q("select count(*) from documentos_sin_comprobante")), q("0"));
}

// Without a window: what a batch cannot post stays pending, with its reason, and the rest of
// its batch is committed.
TEST_F(PendientesTest, TheBatchLeavesPendingWhatItCannotPostAndSaysWhy) {
    recibo(804); // its account is missing
    cuenta_de_caja(q("999999"));
    recibo(805);
    sql(q("update recibos_caja set pref_pre = 'ZZ' where reca_id = 805"));
    struct Caso {
        pendientes::Pendiente doc;
        const char *motivo;
    } casos[] = {
        {{61, 804, q("0000"), q("000804")}, "999999"},
        {{61, 805, q("ZZ"), q("000805")}, "no hay interfaz contable definida"},
    };
    std::vector<pendientes::Pendiente> docs;
    for (const Caso &c : casos)
        docs.push_back(c.doc);
    std::vector<int> avances;
    const std::vector<pendientes::Fallo> fallos = pendientes::contabilice(docs, 1, [&](int n) {
        avances.push_back(n);
        return true;
    });
    EXPECT_EQ(avances, (std::vector<int>{1, 2}));
    ASSERT_EQ(fallos.size(), 2u);
    for (size_t i = 0; i < fallos.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fallos[i].documento.id, casos[i].doc.id);
        EXPECT_TRUE(fallos[i].motivo.contains(q(casos[i].motivo)))
            << fallos[i].motivo.toStdString();
    }
    const QString texto = pendientes::informe(3, fallos);
    EXPECT_TRUE(texto.startsWith(q("Se contabilizaron 1 de 3 documentos.\nQuedaron pendientes:\n")))
        << texto.toStdString();
}

} // namespace
