/*
 * Tests, through the cash receipt window Tfrecicaja and the provisional receipt search
 * Tfbuscreciprov, how a cash receipt takes over a provisional receipt and crosses it when saved.
 * Before each test one SQL block loads two invoices and three provisional receipts, printing of
 * cash documents is redirected into the impresos vector, and the provisional search is registered
 * as the selector opened by F7. TearDown removes both hooks and destroys the window before the
 * base teardown. Keys are sent to whichever widget has focus, followed by two passes of events, so
 * a test moves focus before each key.
 */
#include "cash/documentocaja.h"
#include "cash/recicaja.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "reports/busquedadocumento.h"
#include "selectores.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The cash receipt settles a provisional receipt named in its "Provisional:" field, typed or
// picked with F7 in the provisional receipts' search: it takes the customer, documents and
// payments, and saving it crosses the provisional receipt, which then is neither offered nor
// taken again.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Invoice FV09000001 of 1,000 and three provisional receipts of 400 on it (250 cash, a cheque of
// 150): 0000-000001 open, 0000-000002 voided, 0000-000003 open.
const char *const kProvisionales =
    "execute block as declare n integer = 1; begin "
    "execute procedure registre_doc_cartera(31, 9001, 'FV09', '000001', '890200756', '01', "
    "current_date - 12, current_date + 18, 'Factura', 1000, 0, 0, 0, 0, null, 'N'); "
    "execute procedure registre_doc_cartera(31, 9002, 'FV09', '000002', '890200756', '01', "
    "current_date - 11, current_date + 18, 'Factura', 500, 0, 0, 0, 0, null, 'N'); "
    "while (n <= 3) do begin "
    "insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit, "
    "rcpr_nomterc, vend_cod, caja_id, rcpr_conc, rcpr_monto, rcpr_usuario) values (300 + :n, "
    "'0000', lpad(:n, 6, '0'), current_date - 1, '890200756', 'SURTIDORA', 2, 1, 'Abono "
    "cobrado', 400, 'COBRADOR'); "
    "insert into recibo_provisional_detalle (rcpr_id, rpde_item, rpde_tipodoc, rpde_iddoc, "
    "rpde_prefdoc, rpde_numdoc, rpde_abono) values (300 + :n, 1, 31, 9001, 'FV09', '000001', "
    "400); "
    "insert into recibo_provisional_pago (rcpr_id, rppa_item, fopa_id, rppa_fecha, rppa_monto) "
    "values (300 + :n, 1, 1, current_date - 1, 250); "
    "insert into recibo_provisional_pago (rcpr_id, rppa_item, fopa_id, rppa_banco, rppa_cuenta, "
    "rppa_numero, rppa_fecha, rppa_monto) values (300 + :n, 2, 2, '07', '4455', 'P' || :n, "
    "current_date - 1, 150); n = n + 1; end "
    "update recibo_provisional set rcpr_anulado = 'S' where rcpr_id = 302; end";

// Two passes, so events posted while the first pass runs are also handled.
void asentar() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class CruceTest : public ModulosConectadosTest {
public:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->Talmera.execute(q(kProvisionales));
        // Printing is replaced by recording the document id, so saving a receipt prints nothing
        // and a test can see which ids would have been printed.
        documentos_caja::imprimir = [this](int, int id) { impresos.push_back(id); };
        // F7 in the receipt window opens Tfbuscreciprov through this registration, under the
        // PROVISIONAL code.
        selectores::registrar(
            selectores::recibo_provisional,
            selectores::de_codigo(q("PROVISIONAL"), Tfbuscreciprov::elegir_provisional));
    }
    void TearDown() override {
        // The hooks are removed because the printing lambda captures this fixture, which is
        // destroyed after the test.
        selectores::registrar(selectores::recibo_provisional, {});
        documentos_caja::imprimir = nullptr;
        ventana.reset();
        ModulosTest::TearDown();
    }
    void abrir() {
        ventana = std::make_unique<Tfrecicaja>();
        // A failed open stops the helper with the window's messages; the calling test must check
        // HasFatalFailure itself to stop.
        ASSERT_TRUE(ventana->abierta()) << textos().toStdString();
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        asentar();
    }
    QString valor(const QString &sql) { return fdm->Talmera.queryValue(sql).toString(); }
    // The key goes to the focused widget, not to the window, so that widget's own key handling
    // runs.
    static void tecla(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        asentar();
    }
    void provisional(const char *texto) {
        escribir(ventana->EProvisional, q(texto));
        asentar();
    }
    // The lines of a dataset: the columns asked, joined by "|".
    static QStringList lineas(db::ClientDataSet &ds, std::initializer_list<const char *> columnas) {
        QStringList out;
        for (int fila = 0; fila < ds.recordCount(); ++fila) {
            QStringList valores;
            for (const char *c : columnas)
                valores << ds.valueAt(fila, ds.field(q(c)).index()).toString();
            out << valores.join(q("|"));
        }
        return out;
    }
    // Returns an empty string when there is no dialogos, so it can always be used in failure
    // output.
    QString textos() const { return dialogos ? dialogos->texts().join(q(" | ")) : QString(); }

    std::unique_ptr<Tfrecicaja> ventana;
    std::vector<int> impresos;
};

// Typed in "Provisional:": the receipt takes the provisional receipt's customer, collector,
// documents and payments; continued and saved, it crosses it in the same save. Typed again in a
// new receipt, the same one is refused.
TEST_F(CruceTest, TypedProvisionalIsCopiedAndCrossedBySavingTheReceipt) {
    abrir();
    ASSERT_TRUE(ventana->EProvisional->isEnabled());
    // The typed text is prefix 0000 followed by number 000001, and the receipt links to id 301.
    provisional("0000000001");
    EXPECT_EQ(textos(), QString());
    db::ClientDataSet &recibo = *ventana->CRecicaja;
    EXPECT_EQ(recibo.field(q("RECA_PROVID")).asInteger(), 301);
    EXPECT_EQ(recibo.field(q("TERC_NIT")).asString(), q("890200756"));
    EXPECT_EQ(recibo.field(q("COBR_COD")).asInteger(), 2);
    EXPECT_TRUE(ventana->PCliente->isVisible());
    // The single detail line copies the 400 paid on invoice 9001, and the payments copy the 250 in
    // cash and the cheque P1 of 150.
    EXPECT_EQ(lineas(*ventana->CDetalle, {"RCDE_TIPODOC", "RCDE_IDDOC", "RCDE_ABONO"}),
              QStringList{q("31|9001|400.00")});
    EXPECT_EQ(lineas(*ventana->CPago, {"FOPA_ID", "RCPA_NUMERO", "RCPA_MONTO"}),
              (QStringList{q("1||250.00"), q("2|P1|150.00")}));

    ventana->GDetalle->view()->setFocus();
    // F2 in the detail grid moves on, and the customer panel must be hidden before Grabar takes
    // focus.
    tecla(Qt::Key_F2);
    ASSERT_FALSE(ventana->PCliente->isVisible()) << textos().toStdString();
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);
    // recibos_caja was empty before, so its only reca_id is the new receipt.
    const int id = valor(q("select reca_id from recibos_caja")).toInt();
    ASSERT_GT(id, 0) << textos().toStdString();
    EXPECT_EQ(valor(q("select reca_provisional || '/' || reca_provid || '/' || reca_monto from "
                      "recibos_caja")),
              q("0000000001/301/400.00"));
    EXPECT_EQ(valor(q("select rcpr_idcruce from recibo_provisional where rcpr_id = 301")),
              QString::number(id));
    EXPECT_EQ(valor(q("select rcpr_feccruce from recibo_provisional where rcpr_id = 301")),
              valor(q("select reca_fecha from recibos_caja")));
    // The invoice of 1,000 less the crossed 400 leaves 600.
    EXPECT_EQ(valor(q("select saldo from saldo_doc_cartera(31, 9001, current_date + 30)")),
              q("600.00"));

    // The next receipt: the crossed one, an unknown one and a voided one are refused and the
    // field is emptied.
    const struct {
        const char *texto;
        const char *mensaje;
    } casos[] = {
        {"0000000001", "Recibo provisional previamente usado en otro recibo."},
        {"0000000099", "Recibo provisional no encontrado."},
        {"000099", "Recibo provisional no encontrado."},
        {"0000000002", "El recibo provisional 0000000002 está anulado."},
    };
    for (const auto &c : casos) {
        dialogos->calls.clear();
        provisional(c.texto);
        EXPECT_EQ(textos(), q(c.mensaje)) << c.texto;
        EXPECT_TRUE(ventana->EProvisional->text().isEmpty()) << c.texto;
        // Each refused text clears both the field and the link in RECA_PROVID.
        EXPECT_TRUE(recibo.field(q("RECA_PROVID")).isNull()) << c.texto;
    }
}

// F7 offers only the valid provisional receipts nobody crossed, and the one picked comes into
// the field; documents already typed stay when the user says not to replace them.
TEST_F(CruceTest, F7PicksAnOpenOneAndTheTypedDocumentsMayStay) {
    // An idcruce of 0 does not count as crossed: 303 is still offered and picked below.
    fdm->Talmera.execute(q("update recibo_provisional set rcpr_idcruce = 0 where rcpr_id = 303"));
    abrir();
    // Typing the customer shows the customer panel, where a line for invoice 9002 is added by
    // hand.
    escribir(ventana->ETercero, q("890200756"));
    asentar();
    ASSERT_TRUE(ventana->PCliente->isVisible());
    db::ClientDataSet &detalle = *ventana->CDetalle;
    detalle.append();
    detalle.field(q("RCDE_TIPODOC")).setValue(31);
    detalle.field(q("RCDE_PREFIJO")).setValue(q("FV09"));
    detalle.field(q("RCDE_NUMERO")).setValue(q("000002"));
    detalle.post();
    ASSERT_EQ(detalle.recordCount(), 1) << textos().toStdString();

    QStringList ofrecidos;
    // The search is answered inside its own modal: the offered rows are kept, 000003 is located,
    // Return picks it, and the dialog's result is returned.
    dialogos->onModal = [&](QWidget *modal) {
        auto *w = qobject_cast<Tfbuscreciprov *>(modal);
        if (!w)
            return 0;
        EXPECT_EQ(w->windowTitle(), q("Búsqueda de recibos provisionales"));
        ofrecidos = lineas(*w->lista(), {"PREF_PRE", "RCPR_NUMERO"});
        w->lista()->locate(q("RCPR_NUMERO"), q("000003"));
        QTest::keyClick(w->rejilla()->view(), Qt::Key_Return);
        return w->result();
    };
    // Declining the replacement keeps the typed 9002 line and appends the 9001 line of the
    // provisional receipt after it.
    dialogos->confirmAnswers = {false};
    ventana->ETercero->setFocus();
    tecla(Qt::Key_F7);
    dialogos->onModal = nullptr;
    ofrecidos.sort();
    // 000002 is voided, so only 000001 and 000003 are offered.
    EXPECT_EQ(ofrecidos, (QStringList{q("0000|000001"), q("0000|000003")}));
    EXPECT_EQ(ventana->EProvisional->text(), q("0000000003"));
    EXPECT_EQ(textos(), q("Búsqueda de recibos provisionales | Desea reemplazar los items "
                          "actuales por los items del recibo provisional?"));
    EXPECT_EQ(lineas(detalle, {"RCDE_IDDOC", "RCDE_ABONO"}),
              (QStringList{q("9002|500.00"), q("9001|400.00")}));
    EXPECT_EQ(ventana->CRecicaja->field(q("RECA_PROVID")).asInteger(), 303);
    EXPECT_TRUE(fdmcja->provisional_sel.isEmpty());
}

// The search shows which receipt crossed each provisional receipt ("Cruce"), and browsing it
// does not pick.
TEST_F(CruceTest, TheSearchShowsTheCrossing) {
    // Receipt 900, saved with text 0000000001, crosses provisional receipt 301 on the server, and
    // the search shows its prefix and number, 0000000077, as the crossing.
    fdm->Talmera.execute(
        q("execute block as begin "
          "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, terc_nit, "
          "reca_monto, reca_provisional) values (900, 1, '0000', '000077', '890200756', 400, "
          "'0000000001'); "
          "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) values "
          "(900, 1, 1, 400); end"));
    Tfbuscreciprov busqueda;
    // Nothing is picked yet, so the pick button starts disabled.
    EXPECT_FALSE(busqueda.boton_elegir()->isEnabled());
    // Each row with its colour: red while nobody crossed it.
    DataSetModel *modelo = busqueda.rejilla()->model();
    QStringList filas = lineas(*busqueda.lista(), {"RCPR_NUMERO", "RCPR_ANULADO", "RCPR_CRUCE"});
    for (int fila = 0; fila < filas.size(); ++fila)
        filas[fila] +=
            q("|") +
            modelo->data(modelo->index(fila, 0), Qt::ForegroundRole).value<QColor>().name();
    filas.sort();
    // Only the crossed row is black (#000000); both the voided 000002 and the open 000003 are red
    // (#ff0000).
    EXPECT_EQ(filas, (QStringList{q("000001|N|0000000077|#000000"), q("000002|S||#ff0000"),
                                  q("000003|N||#ff0000")}));
}

} // namespace
