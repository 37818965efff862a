#include "cash/dmcja.h"
#include "cash/docencaja.h"
#include "cash/documentocaja.h"
#include "cash/fconsigna.h"
#include "cash/reglasconsignacion.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "print/consignatar.h"
#include "print/formato.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/gridmenu.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The card consignment window on the template company: vouchers picked by keys in the register,
// the amounts, the checks, one save, the posting and the print hand-over. Failures show the texts
// as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// CAJA GENERAL (1) holds three card vouchers: two VISA ones of a card form that stays in the
// register (9), held under the bank the receipt typed, and a MASTERCARD one (the demo's form 8)
// held under its card code.
const char *const kCaja =
    "execute block as begin "
    "insert into formas_pago (fopa_id, fopa_nom, fopa_ctaconta, fopa_consigna, fopa_tarjeta) "
    "values (9, 'VOUCHER VISA', '110505', 'N', 'VIS'); "
    "execute procedure caja_saldo_inicial(1, current_date - 40, 0); "
    "execute procedure caja_registre_documento(61, 9999, 1, current_date - 5, '0000', '000099', "
    "'CLIENTE', 'PRUEBA'); "
    "execute procedure caja_entre_documento(61, 9999, 1, 9, 'VI', '4111', 'V-1', "
    "current_date - 5, 119000); "
    "execute procedure caja_entre_documento(61, 9999, 1, 9, 'VI', '4222', 'V-2', "
    "current_date - 4, 50000); "
    "insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_banco, dpca_cuenta, "
    "dpca_numero, dpca_fecha, dpca_monto, dpca_tipoent, dpca_ident) values "
    "(gen_id(gen_documentos_pago_caja_id, 1), 8, 1, 'MCD', '5333', 'M-1', current_date - 3, "
    "1700, 61, 9999); end";

void asentar() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class ConsignacionVentanaTest : public ModulosConectadosTest {
public:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->Talmera.execute(q(kCaja));
        documentos_caja::imprimir = [this](int tipo, int id) {
            impresos.push_back(tipo * 1000000 + id);
        };
    }
    void TearDown() override {
        documentos_caja::imprimir = nullptr;
        ventana.reset();
        ModulosTest::TearDown();
    }
    void abrir() {
        ventana = std::make_unique<Tfconsignacion>();
        ASSERT_TRUE(ventana->abierta()) << textos().toStdString();
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        asentar();
    }
    QString valor(const QString &sql) { return fdm->Talmera.queryValue(sql).toString(); }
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
    // Voucher `numero` picked in "Documentos en caja" with F8; the vouchers it listed.
    QStringList voucher(const char *numero) {
        QStringList listados;
        dialogos->onModal = [numero, &listados](QWidget *w) {
            auto *picker = qobject_cast<Tfdocencaja *>(w);
            if (!picker)
                return int(QDialog::Rejected);
            EXPECT_TRUE(picker->modo_tarjetas());
            picker->CDocumentos->fetchAll();
            for (int i = 0; i < picker->CDocumentos->recordCount(); ++i)
                listados << picker->CDocumentos
                                ->valueAt(i, picker->CDocumentos->field(q("DPCA_NUMERO")).index())
                                .toString();
            if (!picker->CDocumentos->locate(q("DPCA_NUMERO"), q(numero)))
                return int(QDialog::Rejected);
            picker->SBSeleccionaClick();
            return int(QDialog::Accepted);
        };
        ventana->GDetalle->view()->setFocus();
        tecla(Qt::Key_F8);
        dialogos->onModal = nullptr;
        return listados;
    }
    QString textos() const { return dialogos ? dialogos->texts().join(q(" | ")) : QString(); }
    db::Field &linea(const char *campo) { return ventana->CConsignadet->field(q(campo)); }
    db::Field &encabezado(const char *campo) { return ventana->CConsigna->field(q(campo)); }

    std::unique_ptr<Tfconsignacion> ventana;
    std::vector<int> impresos;
};

// Three vouchers of two cards picked with F8 go to the second bank account: the card's rates,
// the amounts and totals (the VAT of a voucher typed: taken out of the base once), the date typed
// kept, one save, the vouchers out of the register, a balanced voucher of the ledger, the print
// hand-over and the next consignment.
TEST_F(ConsignacionVentanaTest, ThreeVouchersOfTwoCardsConsignedByKeys) {
    abrir();
    EXPECT_EQ(encabezado("CAJA_ID").asInteger(), 1);
    EXPECT_EQ(ventana->ENumero->text(), q("000001"));
    EXPECT_EQ(ventana->menu->printTitle, q("Consignación"));
    EXPECT_EQ(ventana->menu->fileName, q("Consignación"));
    const QDate ayer = QDate::currentDate().addDays(-1);
    encabezado("COTJ_FECHA").setValue(ayer);

    EXPECT_EQ(voucher("V-1"), (QStringList{q("V-1"), q("V-2"), q("M-1")}));
    EXPECT_EQ(linea("TARJ_COD").asString(), q("VIS"));
    EXPECT_EQ(linea("CTJD_BASE").asCurrency(), money("119000"));
    EXPECT_EQ(linea("CTJD_COMIPORC").asCurrency(), money("2.8"));
    EXPECT_EQ(linea("CTJD_RTICAPORC").asCurrency(), money("9.66"));
    linea("CTJD_IVA").setValue(money("19000"));
    // The voucher keeps its amount; the rates apply to 100,000 and the VAT.
    EXPECT_EQ(linea("CTJD_BASE").asCurrency(), money("119000"));
    EXPECT_EQ(linea("CTJD_COMIMONTO").asCurrency(), money("2800"));
    EXPECT_EQ(linea("CTJD_RTIVAMONTO").asCurrency(), money("2850"));
    voucher("V-2");
    // Until the save, the register still holds what the lines name.
    EXPECT_EQ(voucher("M-1"), (QStringList{q("V-1"), q("V-2"), q("M-1")}));
    EXPECT_EQ(linea("TARJ_COD").asString(), q("MCD"));
    // 1.5 % of 1,700 is 25.5: the even 26.
    EXPECT_EQ(linea("CTJD_COMIMONTO").asCurrency(), money("26"));
    encabezado("CUBA_COD").setValue(2);
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);

    const int id = valor(q("select cotj_id from consigna_tarjetas")).toInt();
    ASSERT_GT(id, 0) << textos().toStdString();
    EXPECT_EQ(impresos, std::vector<int>{64000000 + id});
    EXPECT_EQ(fdmcja->id_imprimir_consigna, QString::number(id));
    EXPECT_EQ(filas(q("select pref_pre, cotj_numero, cotj_fecha, caja_id, cuba_cod, "
                      "cotj_comision, cotj_rtfte, cotj_rtiva, cotj_rtica, cotj_monto, "
                      "cotj_usuario, cotj_cheque, numok from consigna_tarjetas")),
              QStringList{q("0000|000001|%1|1|2|4226.00|2276.00|2850.00|1465.00|159883.00|ADMIN|"
                            "S|N")
                              .arg(ayer.toString(q("yyyy/MM/dd")))});
    EXPECT_EQ(
        filas(q("select ctjd_item, fopa_id, tarj_cod, ctjd_comprob, ctjd_base, ctjd_iva, "
                "ctjd_rtcamonto from consigna_tarjetas_det order by ctjd_item")),
        (QStringList{q("1|9|VIS|V-1|119000.00|19000.00|966.00"),
                     q("2|9|VIS|V-2|50000.00|0.00|483.00"), q("3|8|MCD|M-1|1700.00|0.00|16.00")}));
    EXPECT_EQ(valor(q("select count(*) from documentos_pago_caja where dpca_tiposal = 0")), q("0"));
    EXPECT_EQ(filas(q("select count(distinct e.enco_consec), sum(code_debito), "
                      "sum(code_debito) - sum(code_credito) from comprobante_detalle d join "
                      "comprobante_encabezado e on e.enco_consec = d.enco_consec where "
                      "e.enco_tiporef = 64")),
              QStringList{q("1|170700.00|0.00")});
    EXPECT_EQ(ventana->ENumero->text(), q("000002"));
    EXPECT_TRUE(ventana->CConsignadet->isEmpty());
    EXPECT_EQ(ventana->EBase->text(), q(".00"));
    // "Documentos en caja" lists none of them any more.
    Tfdocencaja docs(true, q("1"));
    EXPECT_TRUE(docs.CDocumentos->isEmpty());
}

// The header shows the base (the vouchers less their VAT), the VAT and what the bank credits.
TEST_F(ConsignacionVentanaTest, HeaderTotalsAfterEachLine) {
    abrir();
    voucher("V-1");
    linea("CTJD_IVA").setValue(money("19000"));
    voucher("V-2");
    ventana->CConsignadet->post();
    asentar();
    EXPECT_EQ(ventana->EBase->text(), q("150,000.00"));
    EXPECT_EQ(ventana->EIva->text(), q("19,000.00"));
    EXPECT_EQ(ventana->ETotal->text(), q("158,251.00"));
    EXPECT_EQ(encabezado("COTJ_COMISION").asCurrency(), money("4200"));
}

// What the window refuses, each with its message, and nothing is written: "Documentos en caja"
// before a register, a voucher the register does not hold, a save without account or lines, and
// a total credited of zero or less.
TEST_F(ConsignacionVentanaTest, Refusals) {
    abrir();
    encabezado("CAJA_ID").clear();
    dialogos->calls.clear();
    ventana->GDetalle->view()->setFocus();
    tecla(Qt::Key_F8);
    EXPECT_EQ(textos(),
              q("Indique antes la caja de la que retirará los comprobantes de tarjetas."));
    encabezado("CAJA_ID").setValue(1);

    dialogos->calls.clear();
    ventana->CConsignadet->append();
    linea("FOPA_ID").setValue(9);
    linea("CTJD_NROTJ").setValue(q("4111"));
    linea("CTJD_COMPROB").setValue(q("V-7"));
    EXPECT_EQ(textos(), q("No existe la forma de pago en la caja indicada."));
    EXPECT_TRUE(linea("CTJD_COMPROB").isNull());
    ventana->CConsignadet->cancel();

    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("los datos Prefijo, Número, fecha y cuenta a abonar son obligatorios."));
    encabezado("CUBA_COD").setValue(2);
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("No puede grabar un documento en cero."));

    voucher("M-1");
    linea("CTJD_COMIPORC").setValue(money("100"));
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(),
              q("El total abonado debe ser mayor que cero: revise la comisión y las retenciones."));
    EXPECT_EQ(valor(q("select count(*) from consigna_tarjetas")), q("0"));
    EXPECT_TRUE(impresos.empty());
}

// Only the user's own unfinished consignment is offered. Yes edits it; No leaves it as it is (it
// is never deleted) and a new one starts.
TEST_F(ConsignacionVentanaTest, UnfinishedConsignmentIsPerUserAndNoLeavesIt) {
    const char *pregunta = "Se encontró una consignación previa que no está correctamente "
                           "registrada. Desea Consultarla?";
    const struct {
        const char *caso, *usuario;
        bool respuesta;
        const char *pregunto, *numero;
    } casos[] = {
        {"another user's", "OTRO", true, "", "000001"},
        {"own, No", "ADMIN", false, pregunta, "000001"},
        {"own, Yes", "ADMIN", true, pregunta, "X00555"},
    };
    for (const auto &k : casos) {
        fdm->Talmera.execute(q("delete from consigna_tarjetas"));
        fdm->Talmera.execute(q("insert into consigna_tarjetas (cotj_id, pref_pre, cotj_numero, "
                               "caja_id, cotj_usuario) values (0, '0000', 'X00555', 1, '%1')")
                                 .arg(q(k.usuario)));
        dialogos->calls.clear();
        dialogos->confirmAnswers = {k.respuesta};
        abrir();
        EXPECT_EQ(textos(), q(k.pregunto)) << k.caso;
        EXPECT_EQ(ventana->ENumero->text(), q(k.numero)) << k.caso;
        ventana->SBCancelarClick();
        ventana.reset();
        EXPECT_EQ(filas(q("select cotj_numero, cotj_usuario from consigna_tarjetas where "
                          "cotj_id = 0")),
                  QStringList{q("X00555|%1").arg(q(k.usuario))})
            << k.caso;
    }
}

// The hand-over opens "Imprimir consignación tarjetas"; the saved consignment read for print
// draws on the demo format of its series: the register, the account, every voucher, the
// posting and the total credited.
TEST_F(ConsignacionVentanaTest, PrintsOnTheDemoFormat) {
    attachGeneral(fdm->ConGeneral);
    fdm->compania = q("empresa1");
    abrir();
    voucher("V-2");
    voucher("M-1");
    encabezado("CUBA_COD").setValue(2);
    documentos_caja::imprimir = nullptr;
    QStringList ventanas;
    dialogos->onModal = [&](QWidget *w) {
        ventanas << w->windowTitle();
        return int(QDialog::Rejected);
    };
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_EQ(ventanas, QStringList{q("Imprimir consignación tarjetas")}) << textos().toStdString();
    const int id = valor(q("select cotj_id from consigna_tarjetas")).toInt();
    ASSERT_GT(id, 0);

    const impresion::Solicitud s = impresion::leer_documento(impresion::fuente_consignatar(), id);
    EXPECT_EQ(s.titulo, q("Consignación tarjeta No. 0000000001"));
    EXPECT_EQ(s.datos.secciones.value(impresion::kSeccionVouchers).size(), 2u);
    const std::optional<impresion::Formato> f =
        impresion::cargar_formato(fdm->Talmera, 64, s.prefijo);
    ASSERT_TRUE(f);
    const impresion::Resultado r =
        impresion::imprimir(*f, *s.descriptor, s.datos, impresion::contexto_impresion(s.titulo));
    EXPECT_EQ(r.filas_omitidas, 0);
    QStringList impresos;
    for (const impresion::Pagina &p : r.documento.paginas)
        for (const impresion::Elemento &e : p.elementos)
            impresos << e.texto;
    // 50,000 less 1,400 + 750 + 483 and 1,700 less 26 + 26 + 16: 48,999.
    for (const char *t : {"CAJA GENERAL", "002", "456-123456-78", "VOUCHER VISA", "M-1", "V-2",
                          "50,000.00", "1,700.00", "1,426.00", "48,999.00", "11100502"})
        EXPECT_TRUE(impresos.contains(q(t))) << t << ": " << impresos.join(q("|")).toStdString();
}

// The real boxes, offscreen: the question about the user's unfinished consignment answered No
// (it stays), a voucher the register does not hold and a save without account; the window keeps
// working after each.
TEST_F(ConsignacionVentanaTest, RealBoxesLeaveTheWindowWorking) {
    fdm->Talmera.execute(q("insert into consigna_tarjetas (cotj_id, pref_pre, cotj_numero, "
                           "caja_id, cotj_usuario) values (0, '0000', 'X00555', 1, 'ADMIN')"));
    fdm->setDialogs(std::make_unique<QtDialogs>());
    dialogos = nullptr;
    QStringList vistos;
    QTimer contestador;
    contestador.setInterval(1);
    QObject::connect(&contestador, &QTimer::timeout, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        vistos << caja->text();
        if (QAbstractButton *no = caja->button(QMessageBox::No))
            no->click();
        else
            caja->accept();
    });
    contestador.start();
    abrir();
    EXPECT_EQ(ventana->ENumero->text(), q("000001"));
    ventana->CConsignadet->append();
    linea("FOPA_ID").setValue(9);
    linea("CTJD_NROTJ").setValue(q("4111"));
    linea("CTJD_COMPROB").setValue(q("V-7"));
    ventana->CConsignadet->cancel();
    QTest::keyClick(ventana->GDetalle->view(), Qt::Key_F2);
    asentar();
    contestador.stop();
    EXPECT_EQ(vistos, (QStringList{q("Se encontró una consignación previa que no está "
                                     "correctamente registrada. Desea Consultarla?"),
                                   q("No existe la forma de pago en la caja indicada."),
                                   q("los datos Prefijo, Número, fecha y cuenta a abonar son "
                                     "obligatorios.")}));
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(valor(q("select cotj_numero from consigna_tarjetas where cotj_id = 0")), q("X00555"));
}

} // namespace
