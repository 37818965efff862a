#include "cash/dmcja.h"
#include "cash/docencaja.h"
#include "cash/documentocaja.h"
#include "cash/reglastraslado.h"
#include "cash/traslados.h"
#include "cash/ventanascaja.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "print/formato.h"
#include "print/imprtraslado.h"
#include "print/traslado.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The transfer window on the template company: typed by keys, checked, saved in one
// transaction, posted and handed to print. Failures show the texts as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// CAJA GENERAL (1) holds 1,000.00 in cash and two cheques; the other registers are empty.
const char *const kCaja =
    "execute block as begin "
    "execute procedure caja_saldo_inicial(1, current_date - 40, 0); "
    "execute procedure caja_saldo_inicial(2, current_date - 40, 0); "
    "execute procedure caja_saldo_inicial(3, current_date - 40, 0); "
    "execute procedure caja_registre_documento(61, 9999, 1, current_date - 1, '0000', '000099', "
    "'CLIENTE', 'PRUEBA'); "
    "execute procedure caja_entre_documento(61, 9999, 1, 1, null, null, null, null, 1000); "
    "execute procedure caja_entre_documento(61, 9999, 1, 2, '07', '1234', 'CH-1', "
    "current_date - 3, 300); "
    "execute procedure caja_entre_documento(61, 9999, 1, 2, '07', '1234', 'CH-2', "
    "current_date - 2, 450.50); end";

void asentar() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class TrasladosTest : public ModulosConectadosTest {
public:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->Talmera.execute(q(kCaja));
        documentos_caja::imprimir = [this](int, int id) { impresos.push_back(id); };
    }
    void TearDown() override {
        documentos_caja::imprimir = nullptr;
        ventana.reset();
        ModulosTest::TearDown();
    }
    void abrir() {
        ventana = std::make_unique<Tftraslados>();
        ASSERT_TRUE(ventana->abierta()) << textos().toStdString();
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        asentar();
    }
    QString valor(const QString &sql, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(sql, params).toString();
    }
    QStringList filas(const QString &sql) {
        QStringList out;
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.execute();
        while (st.next()) {
            QStringList fila;
            for (int i = 0; i < st.columnCount(); ++i)
                fila << st.value(i).toString();
            out << fila.join(q("|"));
        }
        st.close();
        tr.commit();
        return out;
    }
    static void tecla(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        asentar();
    }
    // A cash line of that amount, typed in the grid.
    void efectivo(const char *monto) {
        QTableView *v = ventana->GDetalle->view();
        v->setFocus();
        QTest::keyClick(v, Qt::Key_Insert);
        v->setCurrentIndex(ventana->GDetalle->model()->index(
            std::max(v->currentIndex().row(), 0),
            ventana->GDetalle->model()->columnOf(q("TRCD_MONTO"))));
        for (const QChar c : q(monto))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        tecla(Qt::Key_Return);
    }
    // Cheque `numero` picked in "Documentos en caja" with F8.
    void cheque(const char *numero) {
        dialogos->onModal = [numero](QWidget *w) {
            auto *picker = qobject_cast<Tfdocencaja *>(w);
            if (!picker || !picker->CDocumentos->locate(q("DPCA_NUMERO"), q(numero)))
                return int(QDialog::Rejected);
            picker->SBSeleccionaClick();
            return int(QDialog::Accepted);
        };
        ventana->GDetalle->view()->setFocus();
        tecla(Qt::Key_F8);
        dialogos->onModal = nullptr;
    }
    void destino(int caja) {
        ventana->CTraslado->field(q("TRCJ_DESTINO")).setValue(caja);
        asentar();
    }
    Currency caja(int id) {
        return fdm->Talmera
            .queryValue(q("select saldo from saldo_en_efectivo(:caja, current_date + 1)"),
                        {{q("caja"), id}})
            .toCurrency();
    }
    void validar_efectivo() {
        fdm->Talmera.execute(q("update or insert into configuracion (conf_modulo, "
                               "conf_categoria, conf_propiedad, conf_valor) values ('CAJA', "
                               "'EGRESOS', 'VALIDAR EFECTIVO EN CAJA', 'SI') matching "
                               "(conf_modulo, conf_categoria, conf_propiedad)"));
    }
    QString textos() const { return dialogos ? dialogos->texts().join(q(" | ")) : QString(); }

    std::unique_ptr<Tftraslados> ventana;
    std::vector<int> impresos;
};

// Cash typed and two cheques picked in the origin's documents go to the petty cash register:
// one save, the rows, both registers, the voucher, the print hand-over and the next transfer.
TEST_F(TrasladosTest, KeyboardTransferOfCashAndTwoCheques) {
    abrir();
    EXPECT_EQ(ventana->CTraslado->field(q("CAJA_ID")).asInteger(), 1);
    EXPECT_EQ(ventana->ENumero->text(), q("000001"));
    destino(2);
    efectivo("400");
    cheque("CH-1");
    cheque("CH-2");
    db::ClientDataSet &lineas = *ventana->CTrasladodet;
    EXPECT_EQ(lineas.field(q("TRCD_MONTO")).asCurrency(), money("450.50"));
    EXPECT_EQ(lineas.field(q("TRCD_FECHA")).asDate(), QDate::currentDate().addDays(-2));
    const QString generador = valor(q("select gen_id(gen_traslados_caja_id, 0) from "
                                      "rdb$database"));
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);

    const int id = valor(q("select trcj_id from traslados_caja")).toInt();
    ASSERT_GT(id, 0) << textos().toStdString();
    EXPECT_EQ(id, generador.toInt() + 1);
    EXPECT_EQ(impresos, std::vector<int>{id});
    EXPECT_EQ(fdmcja->id_imprimir_traslado, QString::number(id));
    EXPECT_EQ(filas(q("select pref_pre, trcj_numero, caja_id, trcj_destino, trcj_usuario from "
                      "traslados_caja")),
              QStringList{q("0000|000001|1|2|ADMIN")});
    EXPECT_EQ(filas(q("select trcd_item, fopa_id, trcd_numero, trcd_monto from "
                      "traslados_caja_det order by trcd_item")),
              (QStringList{q("1|1||400.00"), q("2|2|CH-1|300.00"), q("3|2|CH-2|450.50")}));
    EXPECT_EQ(caja(1), money("600"));
    EXPECT_EQ(caja(2), money("400"));
    EXPECT_EQ(filas(q("select caja_id, dpca_numero from documentos_pago_caja where "
                      "dpca_tiposal = 0 order by dpca_numero")),
              (QStringList{q("2|CH-1"), q("2|CH-2")}));
    EXPECT_EQ(filas(q("select count(distinct e.enco_consec), sum(code_debito), "
                      "sum(code_debito) - sum(code_credito) from comprobante_detalle d join "
                      "comprobante_encabezado e on e.enco_consec = d.enco_consec where "
                      "e.enco_tiporef = 66")),
              QStringList{q("1|1150.50|0.00")});
    EXPECT_EQ(ventana->ENumero->text(), q("000002"));
    EXPECT_TRUE(lineas.isEmpty());
    EXPECT_EQ(ventana->CTraslado->field(q("CAJA_ID")).asInteger(), 1);
}

// What the window refuses before an id is taken, each with its message: one register at both
// ends (said when chosen and refused at the save; the choice stays, so that Down steps on to the
// next register), no destination, cash the origin does not have (an empty one too), a transfer
// without lines. A cash line above the origin's cash is cut to it when typed.
TEST_F(TrasladosTest, RefusalsBeforeAnId) {
    validar_efectivo();
    abrir();
    destino(1);
    EXPECT_EQ(textos(), q("Las cajas de origen y destino deben ser diferentes."));
    EXPECT_EQ(ventana->CTraslado->field(q("TRCJ_DESTINO")).asInteger(), 1);
    efectivo("100");
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("Las cajas de origen y destino deben ser diferentes."));
    destino(0);
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("Debe indicar las cajas de origen y destino."));

    destino(3);
    db::ClientDataSet &lineas = *ventana->CTrasladodet;
    ASSERT_EQ(lineas.recordCount(), 1);
    lineas.edit();
    lineas.field(q("TRCD_MONTO")).setValue(money("1500"));
    EXPECT_EQ(lineas.field(q("TRCD_MONTO")).asCurrency(), money("1000"));

    ventana->CTraslado->field(q("CAJA_ID")).setValue(2);
    lineas.field(q("TRCD_MONTO")).setValue(money("50"));
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("El saldo de efectivo es insuficiente."));

    lineas.remove();
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("No puede grabar un documento en cero."));
    EXPECT_EQ(ventana->CTraslado->field(q("TRCJ_ID")).asInteger(), 0);
    EXPECT_EQ(valor(q("select count(*) from traslados_caja")), q("0"));
    ventana->cancelar();
}

// The mechanism's promises on a transfer: only the user's own unfinished transfer is offered;
// Esc with lines asks and No keeps them; a number another cashier saved meanwhile goes to the
// next one, with one id for the save.
// Stepping through the destination list with Down passes over the origin: it is said, and the
// next Down reaches the register after it.
TEST_F(TrasladosTest, DownStepsPastTheOriginInTheDestinationList) {
    abrir();
    ventana->CBCajaDestino->setFocus();
    QTest::keyClick(ventana->CBCajaDestino, Qt::Key_Down);
    EXPECT_EQ(ventana->CTraslado->field(q("TRCJ_DESTINO")).asInteger(), 1);
    EXPECT_EQ(textos(), q("Las cajas de origen y destino deben ser diferentes."));
    QTest::keyClick(ventana->CBCajaDestino, Qt::Key_Down);
    const int elegida = ventana->CTraslado->field(q("TRCJ_DESTINO")).asInteger();
    EXPECT_NE(elegida, 0);
    EXPECT_NE(elegida, 1);
}

TEST_F(TrasladosTest, RecoveryCancelAndNumberTakenMeanwhile) {
    fdm->Talmera.execute(q("insert into traslados_caja (trcj_id, pref_pre, trcj_numero, "
                           "caja_id, trcj_destino, trcj_usuario) values (0, '0000', 'X00555', "
                           "1, 2, 'OTRO')"));
    abrir();
    EXPECT_EQ(textos(), QString());
    EXPECT_EQ(valor(q("select trcj_usuario from traslados_caja where trcj_id = 0")), q("OTRO"));

    destino(3);
    efectivo("100");
    dialogos->confirmAnswers = {false};
    tecla(Qt::Key_Escape);
    EXPECT_EQ(textos(), q("Si cancela ahora perderá los datos no grabados, continuar?"));
    EXPECT_TRUE(ventana->isVisible());
    ASSERT_EQ(ventana->CTrasladodet->recordCount(), 1);

    db::Connection otro;
    attachCompany(otro);
    otro.execute(q("execute block as begin "
                   "insert into traslados_caja (trcj_id, pref_pre, trcj_numero, caja_id, "
                   "trcj_destino, trcj_usuario) values (900, '0000', '000001', 1, 3, 'OTRA'); "
                   "insert into traslados_caja_det (trcj_id, trcd_item, fopa_id, trcd_monto) "
                   "values (900, 1, 1, 10); end"));
    otro.detach();
    const int generador =
        valor(q("select gen_id(gen_traslados_caja_id, 0) from rdb$database")).toInt();
    dialogos->calls.clear();
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_EQ(filas(q("select trcj_numero, trcj_usuario from traslados_caja where trcj_id <> 0 "
                      "order by trcj_numero")),
              (QStringList{q("000001|OTRA"), q("000002|ADMIN")}))
        << textos().toStdString();
    EXPECT_EQ(valor(q("select gen_id(gen_traslados_caja_id, 0) from rdb$database")).toInt(),
              generador + 1);
    EXPECT_EQ(impresos.size(), 1u);
}

// The hand-over opens "Imprimir traslados"; the saved transfer read for print draws on the
// demo format of its series: both registers, every line, the posting, the total and the page.
TEST_F(TrasladosTest, PrintsOnTheDemoFormat) {
    attachGeneral(fdm->ConGeneral);
    fdm->compania = q("empresa1");
    abrir();
    destino(2);
    efectivo("400");
    cheque("CH-1");
    documentos_caja::imprimir = nullptr;
    QStringList ventanas;
    dialogos->onModal = [&](QWidget *w) {
        ventanas << w->windowTitle();
        return int(QDialog::Rejected);
    };
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_EQ(ventanas, QStringList{q("Imprimir traslados")}) << textos().toStdString();
    const int id = valor(q("select trcj_id from traslados_caja")).toInt();
    ASSERT_GT(id, 0);

    const impresion::Solicitud s = impresion::leer_documento(impresion::fuente_traslado(), id);
    EXPECT_EQ(s.titulo, q("Traslado entre cajas No. 0000000001"));
    EXPECT_EQ(s.datos.secciones.value(impresion::kSeccionTraslado).size(), 2u);
    const std::optional<impresion::Formato> f =
        impresion::cargar_formato(fdm->Talmera, 66, s.prefijo);
    ASSERT_TRUE(f);
    const impresion::Resultado r =
        impresion::imprimir(*f, *s.descriptor, s.datos, impresion::contexto_impresion(s.titulo));
    EXPECT_EQ(r.filas_omitidas, 0);
    QStringList textos_impresos;
    for (const impresion::Pagina &p : r.documento.paginas)
        for (const impresion::Elemento &e : p.elementos)
            textos_impresos << e.texto;
    for (const char *t : {"CAJA GENERAL", "CAJA MENOR", "EFECTIVO", "CHEQUE", "CH-1", "400.00",
                          "300.00", "700.00", "110505", "110510", "000001", "1"})
        EXPECT_TRUE(textos_impresos.contains(q(t)))
            << t << ": " << textos_impresos.join(q("|")).toStdString();
}

} // namespace
