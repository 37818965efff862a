#include "cash/cambdocu.h"
#include "cash/dmcja.h"
#include "cash/docencaja.h"
#include "cash/documentocaja.h"
#include "cash/reglascambio.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "print/cambdocu.h"
#include "print/formato.h"
#include "print/imprcambdocu.h"
#include "reports/busquedadocumento.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "ui/lookupcombo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The exchange window on the template company: typed by keys, checked, saved in one transaction
// and handed to print. Failures show the texts as text.
void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// CAJA GENERAL (1) holds 1,000.00 in cash and two cheques.
const char *const kCaja =
    "execute block as begin "
    "execute procedure caja_saldo_inicial(1, current_date - 40, 0); "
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

class CambdocuTest : public ModulosConectadosTest {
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
        ventana = std::make_unique<Tfcambdocu>();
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
    static void tecla(QKeyCombination key) {
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        asentar();
    }
    // Types `texto` in column `columna` of the current row of `grilla`, then Return.
    static void celda(DataGrid *grilla, const char *columna, const char *texto) {
        QTableView *v = grilla->view();
        v->setFocus();
        v->setCurrentIndex(grilla->model()->index(std::max(v->currentIndex().row(), 0),
                                                  grilla->model()->columnOf(q(columna))));
        for (const QChar c : q(texto))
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
        ventana->GEntregados->view()->setFocus();
        tecla(Qt::Key_F8);
        dialogos->onModal = nullptr;
        dialogos->calls.clear();
    }
    Currency efectivo() {
        return fdm->Talmera
            .queryValue(q("select saldo from saldo_en_efectivo(1, current_date + 1)"))
            .toCurrency();
    }
    QStringList cheques() {
        return filas(q("select dpca_numero, dpca_tipoent from documentos_pago_caja where "
                       "caja_id = 1 and dpca_tiposal = 0 order by dpca_numero"));
    }
    QString textos() const { return dialogos ? dialogos->texts().join(q(" | ")) : QString(); }

    std::unique_ptr<Tfcambdocu> ventana;
    std::vector<int> impresos;
};

// By keys: cheque CH-1 held in CAJA GENERAL is picked with F8 into "Documentos en caja",
// Shift+F12 moves to "Documentos recibidos", Insert proposes the whole 300.00 in cash, Shift+F12
// goes on to "Caja:", F2 saves it in one transaction and hands it to print: the cheque has left the
// register, the cash came in, and the next exchange of the series waits.
TEST_F(CambdocuTest, KeyboardExchangeOfAHeldChequeForCash) {
    abrir();
    EXPECT_EQ(ventana->CCambdocu->field(q("CAJA_ID")).asInteger(), 1);
    EXPECT_EQ(ventana->ENumero->text(), q("000001"));
    cheque("CH-1");
    db::ClientDataSet &entregados = *ventana->Ccambdocent, &recibidos = *ventana->CCambdocsal;
    EXPECT_EQ(entregados.field(q("CDEN_MONTO")).asCurrency(), money("300"));
    EXPECT_EQ(entregados.field(q("CDEN_FECHA")).asDate(), QDate::currentDate().addDays(-3));
    tecla(Qt::SHIFT | Qt::Key_F12);
    EXPECT_TRUE(ventana->GRecibidos->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(entregados.state(), db::ClientDataSet::State::Browse);
    tecla(Qt::Key_Insert);
    EXPECT_EQ(recibidos.field(q("FOPA_ID")).asInteger(), 1);
    EXPECT_EQ(recibidos.field(q("CDSA_MONTO")).asCurrency(), money("300"));
    // On to "Caja:": the received line is kept as it leaves the box.
    tecla(Qt::SHIFT | Qt::Key_F12);
    QWidget *caja = ventana->CBCaja;
    EXPECT_TRUE(QApplication::focusWidget() == caja ||
                caja->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(recibidos.state(), db::ClientDataSet::State::Browse);
    EXPECT_EQ(recibidos.recordCount(), 1);
    const Currency antes = efectivo();
    tecla(Qt::Key_F2);

    const int id = valor(q("select cado_id from cambio_documentos")).toInt();
    ASSERT_GT(id, 0) << textos().toStdString();
    EXPECT_EQ(textos(), QString());
    EXPECT_EQ(impresos, std::vector<int>{id});
    EXPECT_EQ(fdmcja->id_imprimir_cambdocu, QString::number(id));
    EXPECT_EQ(filas(q("select pref_pre, cado_numero, caja_id, tido_cod, cado_usuario from "
                      "cambio_documentos")),
              QStringList{q("0000|000001|1|63|ADMIN")});
    EXPECT_EQ(filas(q("select cden_item, fopa_id, cden_numero, cden_monto from "
                      "cambiodoc_entradas")),
              QStringList{q("1|2|CH-1|300.00")});
    EXPECT_EQ(filas(q("select cdsa_item, fopa_id, cdsa_monto from cambiodoc_salidas")),
              QStringList{q("1|1|300.00")});
    EXPECT_EQ(cheques(), QStringList{q("CH-2|61")});
    EXPECT_EQ(efectivo() - antes, money("300"));
    EXPECT_EQ(ventana->ENumero->text(), q("000002"));
    EXPECT_TRUE(entregados.isEmpty());
    EXPECT_TRUE(recibidos.isEmpty());

    tecla(Qt::Key_Escape);
    EXPECT_FALSE(ventana->isVisible());

    // "Búsqueda de cambios de documento" lists it with the total given up; F3 voids it and the
    // cheque is back in the register, the cash out again.
    fdm->Talmera.execute(q("update configuracion set conf_valor = 'NO' where conf_modulo = "
                           "'GENERAL' and conf_categoria = 'GENERAL' and conf_propiedad = "
                           "'ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS'"));
    fdm->administrador = true;
    Tfbusccambdocu busqueda;
    busqueda.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&busqueda));
    asentar();
    EXPECT_EQ(busqueda.windowTitle(), q("Búsqueda de cambios de documento"));
    ASSERT_TRUE(busqueda.lista()->locate(q("CADO_ID"), id));
    EXPECT_EQ(busqueda.lista()->field(q("CADO_MONTO")).asCurrency(), money("300"));
    dialogos->calls.clear();
    dialogos->confirmAnswers = {true};
    QTest::keyClick(busqueda.rejilla()->view(), Qt::Key_F3);
    asentar();
    EXPECT_EQ(textos(), q("Esta seguro de anular el CAMBIO 0000-000001?"));
    EXPECT_EQ(valor(q("select cado_anulado from cambio_documentos")), q("S"));
    EXPECT_EQ(cheques(), (QStringList{q("CH-1|61"), q("CH-2|61")}));
    EXPECT_EQ(efectivo(), antes);
}

// What "F2: Grabar" refuses before an id is taken, each said: nothing received, received totals
// that differ from what is given up (with the difference), received lines with nothing given
// up. A received cheque the register already holds is refused when typed and when posted; a
// cash line whose account or number is typed keeps its amount, a given-up cheque the register
// does not hold takes 0; a given-up cash line of 0 is refused.
TEST_F(CambdocuTest, RefusalsAndLineRules) {
    abrir();
    db::ClientDataSet &entregados = *ventana->Ccambdocent, &recibidos = *ventana->CCambdocsal;
    cheque("CH-1");
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("Debe digitar en \"Documentos recibidos\" lo que la caja recibe a "
                          "cambio."));

    ventana->GRecibidos->view()->setFocus();
    tecla(Qt::Key_Insert);
    celda(ventana->GRecibidos, "CDSA_MONTO", "250");
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("La suma de las formas de pago salientes debe ser igual a la "
                          "entrante.\nDocumentos en caja: 300.00; documentos recibidos: 250.00; "
                          "diferencia: -50.00."));

    // A received cheque that duplicates one the register holds.
    dialogos->calls.clear();
    recibidos.append();
    recibidos.field(q("FOPA_ID")).setValue(2);
    recibidos.field(q("CDSA_BANCO")).setValue(q("07"));
    recibidos.field(q("CDSA_CUENTA")).setValue(q("1234"));
    recibidos.field(q("CDSA_NUMERO")).setValue(q("CH-2"));
    EXPECT_EQ(textos(), q("El documento de pago ya esta en caja."));
    EXPECT_TRUE(recibidos.field(q("CDSA_NUMERO")).isNull());
    {
        // Typed before the register held it: the post refuses it and keeps it typed.
        recibidos.field(q("CDSA_BANCO")).setValue(q("07"));
        recibidos.field(q("CDSA_CUENTA")).setValue(q("1234"));
        recibidos.field(q("CDSA_NUMERO")).setValue(q("CH-5"));
        fdm->Talmera.execute(q("execute procedure caja_entre_documento(61, 9999, 1, 2, '07', "
                               "'1234', 'CH-5', current_date, 50)"));
        dialogos->calls.clear();
        EXPECT_THROW(recibidos.post(), db::AbortOperation);
        EXPECT_EQ(textos(), q("El documento de pago ya esta en caja."));
        EXPECT_EQ(recibidos.state(), db::ClientDataSet::State::Insert);
        recibidos.cancel();
    }

    // Given-up lines: cash keeps its amount when account or number are typed; a cheque the
    // register does not hold takes 0 and, complete, is not accepted.
    entregados.append();
    entregados.field(q("FOPA_ID")).setValue(1);
    entregados.field(q("CDEN_MONTO")).setValue(money("40"));
    entregados.field(q("CDEN_CUENTA")).setValue(q("99"));
    entregados.field(q("CDEN_NUMERO")).setValue(q("77"));
    EXPECT_EQ(entregados.field(q("CDEN_MONTO")).asCurrency(), money("40"));
    entregados.field(q("CDEN_MONTO")).setValue(Currency());
    dialogos->calls.clear();
    EXPECT_THROW(entregados.post(), db::AbortOperation);
    EXPECT_EQ(textos(), q("No debe dejar el monto del efectivo en cero."));
    entregados.field(q("FOPA_ID")).setValue(2);
    entregados.field(q("CDEN_BANCO")).setValue(q("07"));
    entregados.field(q("CDEN_CUENTA")).setValue(q("1234"));
    entregados.field(q("CDEN_NUMERO")).setValue(q("CH-2"));
    EXPECT_EQ(entregados.field(q("CDEN_MONTO")).asCurrency(), money("450.50"));
    entregados.field(q("CDEN_NUMERO")).setValue(q("CH-404"));
    EXPECT_TRUE(entregados.field(q("CDEN_MONTO")).asCurrency().isZero());
    entregados.cancel();

    // Received lines with nothing given up.
    entregados.first();
    entregados.remove();
    dialogos->calls.clear();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(textos().startsWith(
        q("La suma de las formas de pago salientes debe ser igual a la entrante.")));
    EXPECT_EQ(valor(q("select count(*) from cambio_documentos")), q("0"));
    EXPECT_EQ(ventana->CCambdocu->field(q("CADO_ID")).asInteger(), 0);
    ventana->cancelar();
}

// The hand-over opens "Imprimir cambio de documentos"; the saved exchange read for print draws
// on the demo format of its series: the register, the received and the given-up documents.
TEST_F(CambdocuTest, PrintsOnTheDemoFormat) {
    attachGeneral(fdm->ConGeneral);
    fdm->compania = q("empresa1");
    abrir();
    cheque("CH-1");
    ventana->GRecibidos->view()->setFocus();
    tecla(Qt::Key_Insert);
    documentos_caja::imprimir = nullptr;
    QStringList ventanas;
    dialogos->onModal = [&](QWidget *w) {
        ventanas << w->windowTitle();
        return int(QDialog::Rejected);
    };
    tecla(Qt::Key_F2);
    EXPECT_EQ(ventanas, QStringList{q("Imprimir cambio de documentos")}) << textos().toStdString();
    const int id = valor(q("select cado_id from cambio_documentos")).toInt();
    ASSERT_GT(id, 0);

    const impresion::Solicitud s = impresion::leer_documento(impresion::fuente_cambdocu(), id);
    EXPECT_EQ(s.titulo, q("Cambio de documentos No. 0000000001"));
    EXPECT_EQ(s.datos.secciones.value(impresion::kSeccionCambio).size(), 1u);
    const std::optional<impresion::Formato> f =
        impresion::cargar_formato(fdm->Talmera, 63, s.prefijo);
    ASSERT_TRUE(f);
    const impresion::Resultado r =
        impresion::imprimir(*f, *s.descriptor, s.datos, impresion::contexto_impresion(s.titulo));
    EXPECT_EQ(r.filas_omitidas, 0);
    QStringList impresos_texto;
    for (const impresion::Pagina &p : r.documento.paginas)
        for (const impresion::Elemento &e : p.elementos)
            impresos_texto << e.texto;
    for (const char *t : {"CAJA GENERAL", "EFECTIVO", "CHEQUE", "CH-1", "300.00", "000001"})
        EXPECT_TRUE(impresos_texto.contains(q(t)))
            << t << ": " << impresos_texto.join(q("|")).toStdString();
}

// With "VALIDAR EFECTIVO EN CAJA", cash given up above the register's 1,000.00 is cut to it when
// typed, and the save refuses the cash lines that together exceed it.
TEST_F(CambdocuTest, CashGivenUpIsCheckedAgainstTheRegister) {
    fdm->Talmera.execute(q("update or insert into configuracion (conf_modulo, conf_categoria, "
                           "conf_propiedad, conf_valor) values ('CAJA', 'EGRESOS', 'VALIDAR "
                           "EFECTIVO EN CAJA', 'SI') matching (conf_modulo, conf_categoria, "
                           "conf_propiedad)"));
    abrir();
    db::ClientDataSet &entregados = *ventana->Ccambdocent, &recibidos = *ventana->CCambdocsal;
    for (const char *monto : {"1500", "10"}) {
        entregados.append();
        entregados.field(q("FOPA_ID")).setValue(1);
        entregados.field(q("CDEN_MONTO")).setValue(money(monto));
        entregados.post();
    }
    entregados.first();
    EXPECT_EQ(entregados.field(q("CDEN_MONTO")).asCurrency(), money("1000"));
    recibidos.append();
    recibidos.field(q("FOPA_ID")).setValue(2);
    recibidos.field(q("CDSA_BANCO")).setValue(q("07"));
    recibidos.field(q("CDSA_CUENTA")).setValue(q("1234"));
    recibidos.field(q("CDSA_NUMERO")).setValue(q("CH-9"));
    EXPECT_EQ(recibidos.field(q("CDSA_MONTO")).asCurrency(), money("1010"));
    recibidos.post();
    dialogos->calls.clear();
    ventana->SBGrabar->setFocus();
    tecla(Qt::Key_F2);
    EXPECT_EQ(textos(), q("El saldo de efectivo es insuficiente."));
    EXPECT_EQ(valor(q("select count(*) from cambio_documentos")), q("0"));
    ventana->cancelar();
}

// Only the user's own unfinished exchange is offered; Esc with lines asks and No keeps them.
TEST_F(CambdocuTest, RecoveryIsTheUsersOwnAndEscAsks) {
    fdm->Talmera.execute(q("insert into cambio_documentos (cado_id, pref_pre, cado_numero, "
                           "caja_id, cado_usuario) values (0, '0000', 'X00555', 1, 'OTRO')"));
    abrir();
    EXPECT_EQ(textos(), QString());
    EXPECT_EQ(valor(q("select cado_usuario from cambio_documentos where cado_id = 0")), q("OTRO"));
    cheque("CH-2");
    dialogos->confirmAnswers = {false};
    tecla(Qt::Key_Escape);
    EXPECT_EQ(textos(), q("Si cancela ahora perderá los datos no grabados, continuar?"));
    EXPECT_TRUE(ventana->isVisible());
    EXPECT_EQ(ventana->Ccambdocent->recordCount(), 1);
    dialogos->confirmAnswers = {true};
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(ventana->isVisible());
    EXPECT_EQ(valor(q("select count(*) from cambio_documentos")), q("1"));
}

// The consultation of a saved exchange reads only, shows both boxes and its voided mark.
TEST_F(CambdocuTest, ConsultationOfASavedExchange) {
    fdm->Talmera.execute(q("execute block as begin "
                           "insert into cambio_documentos (cado_id, pref_pre, cado_numero, "
                           "caja_id, cado_usuario) values (700, '0000', '000007', 1, 'OTRA'); "
                           "insert into cambiodoc_entradas (cado_id, cden_item, fopa_id, "
                           "cden_banco, cden_cuenta, cden_numero, cden_monto) values (700, 1, 2, "
                           "'07', '1234', 'CH-1', 300); "
                           "insert into cambiodoc_salidas (cado_id, cdsa_item, fopa_id, "
                           "cdsa_monto) values (700, 1, 1, 300); end"));
    fdm->Talmera.execute(q("update cambio_documentos set cado_anulado = 'S' where cado_id = 700"));
    fdm->administrador = true;
    fdmcja->id_encontrado[63] = q("700");
    Tfconscambdocu consulta;
    ASSERT_TRUE(consulta.abierta()) << textos().toStdString();
    consulta.show();
    asentar();
    EXPECT_EQ(consulta.windowTitle(), q("Consulta cambio de documentos en caja"));
    EXPECT_TRUE(fdmcja->id_encontrado[63].isEmpty());
    EXPECT_EQ(consulta.ENumero->text(), q("000007"));
    EXPECT_EQ(consulta.Ccambdocent->recordCount(), 1);
    EXPECT_EQ(consulta.CCambdocsal->recordCount(), 1);
    EXPECT_TRUE(consulta.PAnulado->isVisibleTo(&consulta));
    EXPECT_FALSE(consulta.SBContabilidad->isVisibleTo(&consulta));

    fdmcja->id_encontrado[63] = q("701");
    Tfconscambdocu ninguna;
    EXPECT_FALSE(ninguna.abierta());
    EXPECT_TRUE(textos().endsWith(q("No se encontró el cambio de documentos.")));
}

} // namespace
