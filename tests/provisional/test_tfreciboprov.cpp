#include "cash/documentocaja.h"
#include "cash/reciboprov.h"
#include "cash/reglasreciprov.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "print/formato.h"
#include "print/reciprov.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The provisional receipt window on the template company: typed by keys like the cash receipt,
// saved in one transaction without posting and without touching any register, handed to print
// and followed by the next one of the series; and what it refuses.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

const char *const kFacturas =
    "execute block as begin "
    "execute procedure registre_doc_cartera(31, 9001, 'FV09', '000001', '890200756', '01', "
    "current_date - 12, current_date + 18, 'Factura', 1000, 0, 0, 0, 0, null, 'N'); "
    "execute procedure registre_doc_cartera(31, 9002, 'FV09', '000002', '890200756', '01', "
    "current_date - 11, current_date + 18, 'Factura', 50, 0, 0, 0, 0, null, 'N'); end";

void asentar() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class ReciboprovTest : public ModulosConectadosTest {
public:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->Talmera.execute(q(kFacturas));
        documentos_caja::imprimir = [this](int tipo, int id) {
            EXPECT_EQ(tipo, 65);
            impresos.push_back(id);
        };
    }
    void TearDown() override {
        documentos_caja::imprimir = nullptr;
        ventana.reset();
        ModulosTest::TearDown();
    }
    void abrir() {
        ventana = std::make_unique<Tfreciboprov>();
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
    static void teclear(const char *texto) {
        for (const QChar c : q(texto))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    void celda(DataGrid *grid, const char *columna, const char *texto) {
        QTableView *v = grid->view();
        const int c = grid->model()->columnOf(q(columna));
        ASSERT_GE(c, 0) << columna;
        v->setFocus();
        v->setCurrentIndex(grid->model()->index(v->currentIndex().row(), c));
        teclear(texto);
        tecla(Qt::Key_Return);
    }
    void documento(const char *numero, const char *abono = nullptr) {
        QTest::keyClick(ventana->GDetalle->view(), Qt::Key_Insert);
        celda(ventana->GDetalle, "RPDE_TIPODOC", "F");
        celda(ventana->GDetalle, "RPDE_PREFDOC", "FV09");
        celda(ventana->GDetalle, "RPDE_NUMDOC", numero);
        if (abono)
            celda(ventana->GDetalle, "RPDE_ABONO", abono);
    }
    // A payment line typed along its row: form, bank, account, number, then its amount.
    void pago(const char *forma, std::initializer_list<const char *> datos, const char *monto) {
        ventana->GPago->view()->setFocus();
        QTest::keyClick(ventana->GPago->view(), Qt::Key_Insert);
        teclear(forma);
        tecla(Qt::Key_Tab);
        for (const char *texto : datos) {
            teclear(texto);
            tecla(Qt::Key_Tab);
        }
        celda(ventana->GPago, "RPPA_MONTO", monto);
    }
    QString textos() const { return dialogos ? dialogos->texts().join(q(" | ")) : QString(); }

    std::unique_ptr<Tfreciboprov> ventana;
    std::vector<int> impresos;
};

// A collector's provisional receipt typed by keys: the customer's panel, a document in part,
// cash and a cheque; saved without posting and without any register moving, handed to print,
// and the next one proposed in the same series.
TEST_F(ReciboprovTest, KeyboardProvisionalReceiptIsSavedWithoutMovingMoney) {
    const auto movido = [this] {
        return valor(q("select (select count(*) from movimiento_caja) + (select count(*) from "
                       "documentos_pago_caja) + (select count(*) from contabilizacion) + (select "
                       "count(*) from movimiento_clientes) from rdb$database"));
    };
    const QString antes = movido();
    abrir();
    EXPECT_EQ(ventana->windowTitle(), q("Recibos provisionales"));
    EXPECT_EQ(ventana->ENumero->text(), q("000001"));
    escribir(ventana->ETercero, q("890200756"));
    asentar();
    ASSERT_TRUE(ventana->PCliente->isVisible()) << textos().toStdString();
    EXPECT_EQ(ventana->CReciprov->field(q("VEND_COD")).asInteger(), 1);
    documento("000001", "400");
    tecla(Qt::Key_F2);
    ASSERT_FALSE(ventana->PCliente->isVisible()) << textos().toStdString();
    EXPECT_EQ(ventana->CReciprov->field(q("RCPR_MONTO")).asCurrency(), money("400"));
    EXPECT_EQ(ventana->CReciprov->field(q("RCPR_CONC")).asString(),
              q("Abono a FACTURA FV09000001, "));
    pago("E", {}, "250");
    pago("C", {"07", "4455", "123"}, "150");
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);

    const int id = valor(q("select rcpr_id from recibo_provisional")).toInt();
    ASSERT_GT(id, 0) << textos().toStdString();
    EXPECT_EQ(impresos, std::vector<int>{id});
    EXPECT_EQ(fdmcja->id_imprimir_provisional, QString::number(id));
    EXPECT_EQ(filas(q("select pref_pre, rcpr_numero, terc_nit, vend_cod, caja_id, rcpr_monto, "
                      "rcpr_usuario, sucu_id, tido_cod from recibo_provisional")),
              QStringList{q("0000|000001|890200756|1|1|400.00|ADMIN|0|65")});
    EXPECT_EQ(filas(q("select rpde_item, rpde_iddoc, rpde_abono from "
                      "recibo_provisional_detalle")),
              QStringList{q("1|9001|400.00")});
    EXPECT_EQ(filas(q("select rppa_item, fopa_id, rppa_numero, rppa_monto from "
                      "recibo_provisional_pago order by rppa_item")),
              (QStringList{q("1|1||250.00"), q("2|2|123|150.00")}));
    EXPECT_EQ(movido(), antes);
    EXPECT_EQ(ventana->ENumero->text(), q("000002"));
    EXPECT_TRUE(ventana->CDetalle->isEmpty());
    EXPECT_TRUE(ventana->CPago->isEmpty());
}

// What the window refuses, each with its message, and what stays: a document that is not the
// customer's (the lookup says why; the line goes), the same document twice, an abono above the
// balance (cut to it after saying so), a cash line of nothing, a cheque without its data, a
// provisional receipt without collector. Nothing is saved.
TEST_F(ReciboprovTest, RefusalsWithTheirMessages) {
    abrir();
    escribir(ventana->ETercero, q("890200756"));
    asentar();
    db::ClientDataSet &detalle = *ventana->CDetalle;
    // A payment line is posted, and checked, when the provisional receipt is saved.
    const auto grabar = [this] {
        ventana->SBGrabar->setFocus();
        tecla(Qt::Key_F2);
    };
    struct Caso {
        const char *nombre;
        std::function<void()> hacer;
        const char *mensaje;
        std::function<void()> despues;
    };
    const Caso casos[] = {
        {"no such document", [&] { documento("000099"); }, "No se encontró el documento indicado.",
         [&] {
             ventana->SBContinuar->setFocus();
             tecla(Qt::Key_F2);
             EXPECT_TRUE(detalle.isEmpty());
         }},
        {"abono above the balance", [&] { documento("000002", "80"); },
         "El monto del abono es mayor que el saldo del documento. Se ajustará el valor abonado.",
         [&] { EXPECT_EQ(detalle.field(q("RPDE_ABONO")).asCurrency(), money("50")); }},
        {"the same document twice", [&] { documento("000002"); },
         "El documento a pagar ya existe en este recibo.",
         [&] {
             ventana->SBContinuar->setFocus();
             tecla(Qt::Key_F2);
             EXPECT_EQ(detalle.recordCount(), 1);
         }},
        {"cash of nothing",
         [&] {
             pago("E", {}, "0");
             grabar();
         },
         "No debe dejar el monto del efectivo en cero.", [&] { ventana->CPago->cancel(); }},
        {"cheque without number",
         [&] {
             pago("C", {"07", "4455"}, "50");
             grabar();
         },
         "Debe digitar los datos completos de la forma de pago", [&] { ventana->CPago->cancel(); }},
        {"no collector",
         [&] {
             ventana->CReciprov->field(q("VEND_COD")).clear();
             pago("E", {}, "50");
             grabar();
         },
         "Debe indicar un Cobrador para el recibo.", [] {}},
    };
    for (const Caso &c : casos) {
        dialogos->calls.clear();
        c.hacer();
        EXPECT_NE(textos().indexOf(q(c.mensaje)), -1) << c.nombre << ": " << textos().toStdString();
        c.despues();
    }
    EXPECT_EQ(valor(q("select count(*) from recibo_provisional")), q("0"));
}

// Payment numbers of forms other than cash come from the numbering the receipt uses, with the
// configured bank: two cheques get two numbers, each its own.
TEST_F(ReciboprovTest, AutomaticPaymentNumbersComeFromTheReceiptsNumbering) {
    fdm->Talmera.execute(q("update configuracion set conf_valor = 'SI' where conf_propiedad = "
                           "'USAR NUMERACION CONSECUTIVA PARA LAS FORMAS DE PAGO'"));
    fdm->Talmera.execute(q("update configuracion set conf_valor = '77' where conf_propiedad = "
                           "'PREFIJO DEL BANCO PARA LAS FORMAS DE PAGO AUTOMATICAS'"));
    abrir();
    escribir(ventana->ETercero, q("890200756"));
    asentar();
    documento("000001", "300");
    tecla(Qt::Key_F2);
    pago("C", {}, "100");
    pago("C", {}, "200");
    db::ClientDataSet &pagos = *ventana->CPago;
    QStringList numeros;
    for (int fila = 0; fila < pagos.recordCount(); ++fila)
        numeros << pagos.valueAt(fila, pagos.field(q("RPPA_BANCO")).index()).toString() + q("/") +
                       pagos.valueAt(fila, pagos.field(q("RPPA_NUMERO")).index()).toString();
    ASSERT_EQ(numeros.size(), 2) << textos().toStdString();
    EXPECT_TRUE(numeros[0].startsWith(q("77/"))) << numeros.join(q(" ")).toStdString();
    EXPECT_NE(numeros[0], numeros[1]);
}

// Cancelling the customer in his panel, or typing another over him, asks, and his documents go
// with him: the next customer starts with none.
TEST_F(ReciboprovTest, CancellingTheCustomerTakesHisDocuments) {
    abrir();
    escribir(ventana->ETercero, q("890200756"));
    asentar();
    documento("000001", "300");
    ventana->GDetalle->view()->setFocus();
    dialogos->confirmAnswers = {true};
    tecla(Qt::Key_Escape);
    EXPECT_EQ(textos(), q("Esta seguro de borrar las documentos a pagar digitados?"));
    EXPECT_FALSE(ventana->PCliente->isVisible());
    EXPECT_TRUE(ventana->CDetalle->isEmpty());
    EXPECT_TRUE(ventana->CReciprov->field(q("TERC_NIT")).asString().isEmpty());

    // Another customer typed over one with documents: asked too; No keeps him and his documents.
    escribir(ventana->ETercero, q("890200756"));
    asentar();
    documento("000001", "300");
    dialogos->calls.clear();
    dialogos->confirmAnswers = {false};
    escribir(ventana->ETercero, q("800123456"));
    asentar();
    EXPECT_EQ(textos(), q("Esta seguro de borrar las documentos a pagar digitados?"));
    EXPECT_EQ(ventana->CReciprov->field(q("TERC_NIT")).asString(), q("890200756"));
    EXPECT_EQ(ventana->CDetalle->recordCount(), 1);
    dialogos->confirmAnswers = {true};
    escribir(ventana->ETercero, q("800123456"));
    asentar();
    EXPECT_EQ(ventana->CReciprov->field(q("TERC_NIT")).asString(), q("800123456"));
    EXPECT_TRUE(ventana->CDetalle->isEmpty());
}

// The hand-over opens "Imprimir recibo provisional"; the saved provisional receipt read for print
// draws on the demo format of its series: customer, document, payments, total and its words, no
// posting lines. Its consultation shows it, reading only, and is never posted.
TEST_F(ReciboprovTest, PrintsOnTheDemoFormatAndIsConsulted) {
    attachGeneral(fdm->ConGeneral);
    fdm->compania = q("empresa1");
    abrir();
    escribir(ventana->ETercero, q("890200756"));
    asentar();
    documento("000001", "400");
    tecla(Qt::Key_F2);
    pago("E", {}, "400");
    documentos_caja::imprimir = nullptr;
    QStringList ventanas;
    dialogos->onModal = [&](QWidget *w) {
        ventanas << w->windowTitle();
        return int(QDialog::Rejected);
    };
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);
    dialogos->onModal = nullptr;
    EXPECT_EQ(ventanas, QStringList{q("Imprimir recibo provisional")}) << textos().toStdString();
    const int id = valor(q("select rcpr_id from recibo_provisional")).toInt();
    ASSERT_GT(id, 0);

    const impresion::Solicitud s = impresion::leer_documento(impresion::fuente_reciprov(), id);
    EXPECT_EQ(s.titulo, q("Recibo provisional No. 0000000001"));
    const std::optional<impresion::Formato> f =
        impresion::cargar_formato(fdm->Talmera, 65, s.prefijo);
    ASSERT_TRUE(f);
    const impresion::Resultado r =
        impresion::imprimir(*f, *s.descriptor, s.datos, impresion::contexto_impresion(s.titulo));
    EXPECT_EQ(r.filas_omitidas, 0);
    QStringList impreso;
    for (const impresion::Pagina &p : r.documento.paginas)
        for (const impresion::Elemento &e : p.elementos)
            impreso << e.texto;
    for (const char *t :
         {"RECIBO PROVISIONAL", "000001", "FACTURA", "FV09", "1,000.00", "EFECTIVO", "400.00"})
        EXPECT_TRUE(impreso.contains(q(t))) << t << ": " << impreso.join(q("|")).toStdString();
    EXPECT_FALSE(impreso.contains(q("Débito")));

    ventana.reset();
    fdm->administrador = true;
    fdmcja->id_encontrado[65] = QString::number(id);
    Tfconsreciprov consulta;
    ASSERT_TRUE(consulta.abierta()) << textos().toStdString();
    EXPECT_EQ(consulta.windowTitle(), q("Consulta Recibos provisionales"));
    EXPECT_TRUE(fdmcja->id_encontrado[65].isEmpty());
    EXPECT_EQ(consulta.ETercero->text(), q("890200756"));
    EXPECT_TRUE(consulta.ETercero->isReadOnly());
    EXPECT_FALSE(consulta.SBContabilidad->isVisibleTo(&consulta));
    EXPECT_FALSE(consulta.PAnulado->isVisibleTo(&consulta));
    EXPECT_EQ(consulta.CPago->recordCount(), 1);

    dialogos->calls.clear();
    fdmcja->id_encontrado[65] = q("999");
    Tfconsreciprov ninguna;
    EXPECT_FALSE(ninguna.abierta());
    EXPECT_EQ(textos(), q("No se encontró el recibo provisional solicitado."));
}

} // namespace
