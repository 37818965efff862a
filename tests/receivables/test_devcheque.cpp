// A returned cheque: in the customer ledger when it affects it, consulted in "Consulta de
// devolución de cheques", printed on its format and posted from the consultation; a voided one
// cannot be posted.

#include "accounting/contabilizacion.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "print/cuadrodevcheque.h"
#include "print/formato.h"
#include "receivables/consdevcheque.h"
#include "receivables/dmbnc.h"
#include "receivables/dmcar.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char *const kCliente = "890200756";

class DevolucionChequeTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->administrador = true;
        attachGeneral(fdm->ConGeneral);
        fdm->compania = q("empresa1");
        fdm->nombre_usuario = q("ANA CAJERA");
    }
    void TearDown() override {
        bancos::imprimir_devolucion = nullptr;
        ModulosConectadosTest::TearDown();
    }

    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString().trimmed();
    }
    // What the customer owes as of today: the open balance of each of his documents.
    Currency saldo_cliente() {
        return fdm->Talmera
            .queryValue(q("select coalesce(sum(p.saldo), 0) from movimiento_clientes m "
                          "cross join pendiente_doc_cartera(m.mvcl_tiporef, m.mvcl_idref, "
                          "current_date) p where m.terc_nit = :nit and m.mvcl_tipomov = "
                          "m.mvcl_tiporef and m.mvcl_idmov = m.mvcl_idref and m.mvcl_item = 0"),
                        {{q("nit"), q(kCliente)}})
            .toCurrency();
    }
    // A returned cheque of the demo's series DC01 (account 1), numbered by the server.
    int devolucion(const char *cartera, const char *monto) {
        int id = 0;
        {
            db::Transaction tr(fdm->Talmera);
            db::Statement st(tr, q("execute procedure cambie_id_dev_cheques"));
            st.execute();
            id = st.value(q("ID")).toInt();
            st.close();
            tr.commit();
        }
        const QString numero = fdmbnc->tome_numerobco(77, 1, q("DC01"), QString());
        fdm->Talmera.execute(
            q("insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
              "dvch_conc, dvch_banco, dvch_cuenta, dvch_nroch, dvch_fecch, dvch_fecha, "
              "dvch_cartera, dvch_monto, terc_nit, dvch_nomterc) values (:id, 1, 'DC01', :n, "
              "'FONDOS INSUFICIENTES', '07', '2345-876512', '0045127', current_date - 3, "
              "current_date, :c, :m, :nit, 'CLIENTE DEL CHEQUE')"),
            {{q("id"), id},
             {q("n"), numero},
             {q("c"), q(cartera)},
             {q("m"), money(monto)},
             {q("nit"), q(kCliente)}});
        return id;
    }
    std::unique_ptr<Tfconsdevcheque> consulte(int id) {
        fdmbnc->id_encontrado[77] = QString::number(id);
        auto ventana = std::make_unique<Tfconsdevcheque>();
        ventana->show();
        return ventana;
    }
};

// Affecting the receivables, the customer owes the cheque again; not affecting them, nothing
// changes; voided, the balance goes back.
TEST_F(DevolucionChequeTest, LaDevolucionQueAfectaCarteraSubeElSaldoDelCliente) {
    const Currency antes = saldo_cliente();
    const int afecta = devolucion("S", "850000.00");
    EXPECT_EQ(saldo_cliente(), antes + money("850000.00"));
    EXPECT_EQ(fdmcar->saldo_doc_cartera(77, afecta, QDate::currentDate()), money("850000.00"));
    devolucion("N", "120000.00");
    EXPECT_EQ(saldo_cliente(), antes + money("850000.00"));
    fdm->Talmera.execute(q("update devolucion_cheques set dvch_anulado = 'S' where dvch_id = :id"),
                         {{q("id"), afecta}});
    EXPECT_EQ(saldo_cliente(), antes);
    // The series moved past both numbers.
    EXPECT_EQ(valor(q("select prba_numero from prefijos_bancos where tido_cod = 77 and cuba_cod = "
                      "1 and prba_pref = 'DC01'")),
              q("000003"));
}

// The consultation shows the cheque and clears the slot; F2 hands the cheque to the print
// window, whose print of the demo format carries the cheque, the customer and the posting, and
// which clears the slot too; F11 posts it once (a balanced voucher, the customer's account
// against the bank's), the second F11 goes to the voucher.
TEST_F(DevolucionChequeTest, SeConsultaImprimeYContabiliza) {
    const int id = devolucion("S", "850000.00");
    auto ventana = consulte(id);
    ASSERT_TRUE(ventana->abierta());
    EXPECT_TRUE(fdmbnc->id_encontrado[77].isEmpty());
    EXPECT_EQ(ventana->windowTitle(), q("Consulta de devolución de cheques"));
    EXPECT_EQ(ventana->EDCodcta->text(), q("001"));
    EXPECT_EQ(ventana->EDNumcta->text(), q("123-45678-9"));
    EXPECT_EQ(ventana->EDPrefijo->text(), q("DC01"));
    EXPECT_EQ(ventana->EDNumero->text(), q("000001"));
    EXPECT_EQ(ventana->EDMonto->text(), q("850,000.00"));
    EXPECT_EQ(ventana->EDNrocheque->text(), q("0045127"));
    EXPECT_EQ(ventana->EDNomtercero->text(), q("CLIENTE DEL CHEQUE"));
    EXPECT_TRUE(ventana->CBCartera->isChecked());
    EXPECT_TRUE(ventana->PNAnulado->isHidden());
    EXPECT_TRUE(ventana->SBContabilidad->isEnabled());

    QString entregado;
    bancos::imprimir_devolucion = [&] {
        entregado = fdmbnc->id_encontrado[77];
        Tfcuadrodevcheque impresion;
        EXPECT_EQ(impresion.id(), id);
        EXPECT_EQ(impresion.windowTitle(), q("Imprimir dev cheques"));
    };
    QTest::keyClick(ventana.get(), Qt::Key_F2);
    EXPECT_EQ(entregado, QString::number(id));
    EXPECT_TRUE(fdmbnc->id_encontrado[77].isEmpty());

    QTest::keyClick(ventana.get(), Qt::Key_F11);
    const QString consec = valor(q("select enco_consec from comprobante_encabezado where "
                                   "enco_tiporef = 77 and enco_idref = :id"),
                                 {{q("id"), id}});
    ASSERT_FALSE(consec.isEmpty()) << dialogos->texts().join(q("|")).toStdString();
    EXPECT_EQ(valor(q("select sum(code_debito) || '|' || sum(code_credito) from "
                      "comprobante_detalle where enco_consec = :c"),
                    {{q("c"), consec}}),
              q("850000.00|850000.00"));
    EXPECT_EQ(valor(q("select list(cuen_cod || ':' || code_debito || ':' || code_credito, ' ') "
                      "from (select cuen_cod, code_debito, code_credito from comprobante_detalle "
                      "where enco_consec = :c order by code_item)"),
                    {{q("c"), consec}}),
              q("130505:850000.00:0.00 11100501:0.00:850000.00"));
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q("|")).toStdString();

    // Printed after its posting: the demo format draws the cheque and the voucher's lines.
    fdmbnc->id_encontrado[77] = QString::number(id);
    Tfcuadrodevcheque impresion;
    EXPECT_TRUE(fdmbnc->id_encontrado[77].isEmpty());
    const impresion::Solicitud s =
        impresion::leer_documento(impresion::fuente_devcheque(), impresion.id());
    EXPECT_EQ(s.titulo, q("Devolución No. DC01000001"));
    const std::optional<impresion::Formato> f =
        impresion::cargar_formato(fdm->Talmera, 77, s.prefijo);
    ASSERT_TRUE(f);
    const impresion::Resultado r =
        impresion::imprimir(*f, *s.descriptor, s.datos, impresion::contexto_impresion(s.titulo));
    ASSERT_EQ(r.documento.paginas.size(), 1u);
    QStringList textos;
    for (const impresion::Elemento &e : r.documento.paginas.front().elementos)
        textos << e.texto;
    for (const char *t : {"DC01", "000001", "850,000.00", "CLIENTE DEL CHEQUE", "0045127",
                          "123-45678-9", "130505", "11100501", "ANA CAJERA"})
        EXPECT_TRUE(textos.contains(q(t))) << t << "\n" << textos.join(q("|")).toStdString();

    // The second F11 finds the voucher; with no voucher editor installed, the message names it.
    QTest::keyClick(ventana.get(), Qt::Key_F11);
    EXPECT_EQ(valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 77 and "
                      "enco_idref = :id"),
                    {{q("id"), id}}),
              q("1"));
    ASSERT_EQ(dialogos->texts().size(), 1);
    EXPECT_TRUE(dialogos->texts().front().startsWith(
        q("El documento ya está contabilizado en el comprobante ")))
        << dialogos->texts().front().toStdString();
}

// A voided returned cheque shows the voided panel and cannot be posted: F11 is disabled and its
// key does nothing.
TEST_F(DevolucionChequeTest, AnuladaNoSeContabiliza) {
    const int id = devolucion("S", "850000.00");
    fdm->Talmera.execute(q("update devolucion_cheques set dvch_anulado = 'S' where dvch_id = :id"),
                         {{q("id"), id}});
    auto ventana = consulte(id);
    ASSERT_TRUE(ventana->abierta());
    EXPECT_FALSE(ventana->PNAnulado->isHidden());
    EXPECT_FALSE(ventana->SBContabilidad->isEnabled());
    EXPECT_TRUE(ventana->SBImprimir->isEnabled());
    QTest::keyClick(ventana.get(), Qt::Key_F11);
    EXPECT_EQ(valor(q("select count(*) from contabilizacion where cntb_tiporef = '77' and "
                      "cntb_idref = :id"),
                    {{q("id"), id}}),
              q("0"));
    EXPECT_TRUE(dialogos->calls.empty());
}

// Without a document, or without the right to consult returned cheques, nothing opens.
TEST_F(DevolucionChequeTest, SinDocumentoOSinAccesoNoAbre) {
    auto ventana = consulte(424242);
    EXPECT_FALSE(ventana->abierta());
    EXPECT_EQ(dialogos->texts(), QStringList{q("No se encontró la devolución solicitada.")});
    dialogos->calls.clear();
    fdm->administrador = false;
    fdm->usuario = q("CAJERO");
    fdm->Talmera.execute(q("delete from acceso_usuario where user_cod = 'CAJERO' and acus_modulo "
                           "= 'BANCOS' and acus_opcion = 41"));
    const int id = devolucion("S", "10.00");
    ventana = consulte(id);
    EXPECT_FALSE(ventana->abierta());
    EXPECT_TRUE(fdmbnc->id_encontrado[77].isEmpty());
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Acceso no permitido. comuníquese con el administrador del sistema.")});
}

} // namespace
