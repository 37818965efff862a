#include "db/clientdataset.h"
#include "db/dberror.h"
#include "dm.h"
#include "parties/dmter.h"
#include "receivables/dmcar.h"
#include "receivables/dmcxp.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

namespace {

// The two ledgers under one table of cases: the procedures' suffix, the types the cases use
// and two parties of the demo company with the right role.
struct Libro {
    const char *nombre;
    const char *sufijo; // registre_doc_..., aplique_doc_..., anule_pago_...
    int factura;        // a debit document
    int nota;           // a credit document
    int anticipo;
    int pago; // the cash document that pays and receives advances
    const char *tablaAnticipo, *idAnticipo, *prefijoAnticipo, *enlace;
    const char *dueno, *otro;
    const char *deOtro; // message of a document of another party
    LibroDocumentos *modulo() const;
};

const Libro cartera{"cartera",
                    "cartera",
                    31,
                    42,
                    45,
                    61,
                    "anticipos_cliente",
                    "ancl_id",
                    "ancl",
                    "reca_id",
                    "890200756",
                    "900345678",
                    "El documento indicado pertenece a otro Cliente."};
const Libro cxpagar{"cxpagar",
                    "cxpagar",
                    21,
                    52,
                    55,
                    62,
                    "anticipos_proveedor",
                    "anpr_id",
                    "anpr",
                    "egre_id",
                    "860002964",
                    "5678901",
                    "El documento indicado pertenece a otro proveedor."};

void PrintTo(const Libro &libro, std::ostream *os) {
    *os << libro.nombre;
}

LibroDocumentos *Libro::modulo() const {
    return factura == cartera.factura ? static_cast<LibroDocumentos *>(fdmcar)
                                      : static_cast<LibroDocumentos *>(fdmcxp);
}

class LibroTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        linea = new db::ClientDataSet(&ventana, q("CLinea"));
        linea->addField(q("ID"), db::Value::Type::Integer);
        for (const char *n : {"RTFTE", "RTIVA", "RTICA", "DTOF", "ABONO"})
            linea->addField(q(n), db::Value::Type::Decimal).scale = 2;
        linea->createDataSet();
        linea->append();
        ensucie();
    }

    const Libro &libro() const { return *m_libro; }
    db::Field &f(const char *nombre) { return linea->field(q(nombre)); }
    // Values a failed validation must not leave behind.
    void ensucie() {
        f("ID").setValue(77);
        for (const char *n : {"RTFTE", "RTIVA", "RTICA", "DTOF", "ABONO"})
            f(n).setValue(money("9.99"));
    }
    bool valide(const char *nit, int tipo, const char *prefijo, const char *numero,
                const QDate &fecha) {
        return libro().modulo()->valide_doc(q(nit), tipo, q(prefijo), q(numero), fecha, f("ID"),
                                            f("RTFTE"), f("RTIVA"), f("RTICA"), f("DTOF"),
                                            f("ABONO"));
    }
    Currency saldo(int tipo, int id, const QDate &fecha) {
        return libro().modulo()->saldo_documento(tipo, id, fecha);
    }
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    // A document of the ledger: total 1,190.00 with withholdings 25.00, 28.50 and 6.90 and a
    // discount of 10.00 until ten days after its date.
    void documento(int tipo, int id, const char *prefijo, const char *numero, const char *nit,
                   const QDate &fecha) {
        sql(q("execute procedure registre_doc_%1(:tipo, :id, :prefijo, :numero, :nit, null, "
              ":fecha, :vence, 'Prueba', 1190, 25, 28.50, 6.90, 10, :dtofecha, 'N')")
                .arg(q(libro().sufijo)),
            {{q("tipo"), tipo},
             {q("id"), id},
             {q("prefijo"), q(prefijo)},
             {q("numero"), q(numero)},
             {q("nit"), q(nit)},
             {q("fecha"), fecha},
             {q("vence"), fecha.addDays(30)},
             {q("dtofecha"), fecha.addDays(10)}});
    }
    void aplique(int tipoPago, int idPago, const QDate &fecha, int tipo, int id, const char *abono,
                 const char *rtfte = "0") {
        sql(q("execute procedure aplique_doc_%1(:tipopago, :idpago, 1, :fecha, :tipo, :id, "
              ":abono, :rtfte, 0, 0, 0)")
                .arg(q(libro().sufijo)),
            {{q("tipopago"), tipoPago},
             {q("idpago"), idPago},
             {q("fecha"), fecha},
             {q("tipo"), tipo},
             {q("id"), id},
             {q("abono"), money(abono)},
             {q("rtfte"), money(rtfte)}});
    }
    void anule(int tipoPago, int idPago) {
        sql(q("execute procedure anule_pago_%1(:tipopago, :idpago)").arg(q(libro().sufijo)),
            {{q("tipopago"), tipoPago}, {q("idpago"), idPago}});
    }
    // An advance of 100.00 plus 19.00 of VAT, withholding 2.50, stored as its window stores it.
    void anticipo(int id, const char *numero, const QDate &fecha, int enlace) {
        const Libro &l = libro();
        sql(q("insert into %1 (%2, pref_pre, %3_numero, terc_nit, %3_fecha, %3_base, "
              "%3_ivamonto, %3_rtftemonto, %4) values (:id, 'A1', :numero, :nit, :fecha, 100, "
              "19, 2.50, :enlace)")
                .arg(q(l.tablaAnticipo), q(l.idAnticipo), q(l.prefijoAnticipo), q(l.enlace)),
            {{q("id"), id},
             {q("numero"), q(numero)},
             {q("nit"), q(l.dueno)},
             {q("fecha"), fecha},
             {q("enlace"), enlace}});
    }
    int enlace(int id) {
        const Libro &l = libro();
        return fdm->Talmera
            .queryValue(q("select %1 from %2 where %3 = :id")
                            .arg(q(l.enlace), q(l.tablaAnticipo), q(l.idAnticipo)),
                        {{q("id"), id}})
            .toInt();
    }

    QObject ventana;
    db::ClientDataSet *linea = nullptr;
    const Libro *m_libro = &cartera;
};

class CarteraTest : public LibroTest, public ::testing::WithParamInterface<Libro> {
protected:
    void SetUp() override {
        m_libro = &GetParam();
        LibroTest::SetUp();
    }
};

const QDate marzo1(2024, 3, 1);

// Each answer of the look-up reached on real rows: the fields are filled only for a payable
// document, and a refusal says why once and leaves nothing of a previous line.
TEST_P(CarteraTest, EachLookUpAnswerFillsOrClearsTheLine) {
    const Libro &l = libro();
    // Quotes in prefix and number are data like any other.
    documento(l.factura, 9001, "T'1", "00'123", l.dueno, marzo1);
    documento(l.factura, 9002, "T1", "000124", l.dueno, marzo1);
    aplique(l.pago, 501, marzo1.addDays(2), l.factura, 9002, "1190");

    struct Caso {
        const char *nit, *prefijo, *numero;
        QDate fecha;
        bool ok;
        const char *mensaje;
    } casos[] = {
        {l.dueno, "T'1", "00'123", marzo1.addDays(5), true, nullptr},
        {l.dueno, "T'1", "000123", marzo1.addDays(5), false,
         "No se encontró el documento indicado."},
        {l.dueno, "T1", "' or '1'='1", marzo1.addDays(5), false,
         "No se encontró el documento indicado."},
        {l.otro, "T'1", "00'123", marzo1.addDays(5), false, l.deOtro},
        {l.dueno, "T'1", "00'123", marzo1.addDays(-1), false,
         "La fecha del abono es anterior al documento."},
        {l.dueno, "T1", "000124", marzo1.addDays(5), false, "Documento totalmente cancelado."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(l.nombre) + " " + c.nit + " " + c.numero);
        dialogos->calls.clear();
        ensucie();
        EXPECT_EQ(valide(c.nit, l.factura, c.prefijo, c.numero, c.fecha), c.ok);
        EXPECT_EQ(dialogos->texts(), c.mensaje ? QStringList{q(c.mensaje)} : QStringList());
        if (c.ok) {
            EXPECT_EQ(f("ID").asInteger(), 9001);
            EXPECT_EQ(f("ABONO").asCurrency(), money("1190"));
            EXPECT_EQ(f("RTFTE").asCurrency(), money("25"));
            EXPECT_EQ(f("RTIVA").asCurrency(), money("28.50"));
            EXPECT_EQ(f("RTICA").asCurrency(), money("6.90"));
            EXPECT_EQ(f("DTOF").asCurrency(), money("10"));
        } else {
            EXPECT_EQ(f("ID").asInteger(), 0);
            for (const char *n : {"RTFTE", "RTIVA", "RTICA", "DTOF", "ABONO"})
                EXPECT_EQ(f(n).asCurrency(), Currency()) << n;
        }
        EXPECT_EQ(libro().modulo()->id_doc(l.factura, q(c.prefijo), c.fecha, q(c.nit), q(c.numero)),
                  c.ok ? 9001 : 0);
        EXPECT_EQ(libro().modulo()->saldo_doc, c.ok ? money("1190") : Currency());
        EXPECT_EQ(libro().modulo()->rtfte_doc, c.ok ? money("25") : Currency());
    }
}

// The balance as of a date counts the applications dated up to it; voiding the payment takes
// its application back; the discount lapses after its date.
TEST_P(CarteraTest, BalanceAsOfADateAndAVoidedPayment) {
    const Libro &l = libro();
    documento(l.factura, 9010, "T1", "000200", l.dueno, marzo1);
    const QDate pago = marzo1.addDays(5);
    aplique(l.pago, 600, pago, l.factura, 9010, "500", "25");

    EXPECT_EQ(saldo(l.factura, 9010, marzo1.addDays(-1)), Currency());
    EXPECT_EQ(saldo(l.factura, 9010, pago.addDays(-1)), money("1190"));
    EXPECT_EQ(saldo(l.factura, 9010, pago), money("665"));
    ASSERT_EQ(libro().modulo()->id_doc(l.factura, q("T1"), pago, q(l.dueno), q("000200")), 9010);
    EXPECT_EQ(libro().modulo()->saldo_doc, money("665"));
    EXPECT_EQ(libro().modulo()->rtfte_doc, Currency());
    EXPECT_EQ(libro().modulo()->rtiva_doc, money("28.50"));

    ASSERT_TRUE(valide(l.dueno, l.factura, "T1", "000200", marzo1.addDays(20)));
    EXPECT_EQ(f("DTOF").asCurrency(), Currency());

    // Voiding one payment leaves another's application in place.
    aplique(l.pago, 602, pago, l.factura, 9010, "100");
    anule(l.pago, 600);
    EXPECT_EQ(saldo(l.factura, 9010, pago), money("1090"));
    anule(l.pago, 602);
    EXPECT_EQ(saldo(l.factura, 9010, pago), money("1190"));
    ASSERT_EQ(libro().modulo()->id_doc(l.factura, q("T1"), pago, q(l.dueno), q("000200")), 9010);
    EXPECT_EQ(libro().modulo()->rtfte_doc, money("25"));

    // A credit document keeps its sign, and a payment of it in its sign settles it.
    documento(l.nota, 9011, "T1", "000201", l.dueno, marzo1);
    EXPECT_EQ(saldo(l.nota, 9011, pago), money("-1190"));
    aplique(l.pago, 601, pago, l.nota, 9011, "-1190");
    EXPECT_EQ(saldo(l.nota, 9011, pago), Currency());
}

// An advance not yet received fills the line with its amounts reversed (the line brings that
// money in); the receipt that receives it links it instead of paying it, after which the
// advance pays with its own sign; voiding that receipt unlinks it.
TEST_P(CarteraTest, AdvancesFollowTheirLink) {
    const Libro &l = libro();
    anticipo(70, "000070", marzo1, 0);
    const QDate fecha = marzo1.addDays(1);

    ASSERT_TRUE(valide(l.dueno, l.anticipo, "A1", "000070", fecha));
    EXPECT_EQ(f("ID").asInteger(), 70);
    EXPECT_EQ(f("ABONO").asCurrency(), money("119"));
    EXPECT_EQ(f("RTFTE").asCurrency(), money("2.50"));
    EXPECT_EQ(saldo(l.anticipo, 70, fecha), money("119"));

    aplique(l.pago, 12, fecha, l.anticipo, 70, "116.50", "2.50");
    EXPECT_EQ(enlace(70), 12);
    ASSERT_TRUE(valide(l.dueno, l.anticipo, "A1", "000070", fecha));
    EXPECT_EQ(f("ABONO").asCurrency(), money("-119"));
    EXPECT_EQ(f("RTFTE").asCurrency(), money("-2.50"));
    EXPECT_EQ(saldo(l.anticipo, 70, fecha), money("-119"));

    aplique(l.pago, 13, fecha, l.anticipo, 70, "-116.50", "-2.50");
    EXPECT_EQ(saldo(l.anticipo, 70, fecha), Currency());
    anule(l.pago, 13);
    anule(l.pago, 12);
    EXPECT_EQ(enlace(70), 0);
    EXPECT_EQ(saldo(l.anticipo, 70, fecha), money("119"));

    // A new id given at save carries the advance's ledger row along.
    sql(q("update %1 set %2 = 71 where %2 = 70").arg(q(l.tablaAnticipo), q(l.idAnticipo)));
    EXPECT_EQ(saldo(l.anticipo, 71, fecha), money("119"));
    EXPECT_EQ(saldo(l.anticipo, 70, fecha), Currency());
}

// An advance that has no advance row is not there: one message, the line cleared, false; its
// balance is 0 whatever the server answers.
TEST_P(CarteraTest, AnAdvanceWithoutItsRowIsNotFound) {
    const Libro &l = libro();
    documento(l.anticipo, 80, "A1", "000080", l.dueno, marzo1);
    EXPECT_FALSE(valide(l.dueno, l.anticipo, "A1", "000080", marzo1));
    EXPECT_EQ(dialogos->texts(), QStringList{q("No se encontró el documento indicado.")});
    EXPECT_EQ(f("ID").asInteger(), 0);
    EXPECT_EQ(f("ABONO").asCurrency(), Currency());
    EXPECT_EQ(saldo(l.anticipo, 80, marzo1), Currency());
}

// A line of a paying document must name a document of the ledger.
TEST_P(CarteraTest, ApplyingToAnUnknownDocumentFails) {
    const Libro &l = libro();
    EXPECT_THROW(aplique(l.pago, 700, marzo1, l.factura, 424242, "10"), db::DbError);
}

INSTANTIATE_TEST_SUITE_P(Libros, CarteraTest, ::testing::Values(cartera, cxpagar),
                         [](const auto &info) { return std::string(info.param.nombre); });

class CarteraClienteTest : public LibroTest {};

// Withholdings taken at accrual: the balance is net of them and none is left to withhold.
TEST_F(CarteraClienteTest, WithholdingsTakenAtAccrualLeaveANetBalance) {
    documento(31, 9020, "T1", "000300", cartera.dueno, marzo1);
    sql(q("update configuracion set conf_valor = 'SI' where conf_modulo = 'CARTERA' and "
          "conf_categoria = 'SALDOS' and conf_propiedad = 'DESCONTAR RETENCIONES POR CAUSACION'"));
    ASSERT_TRUE(fdmcar->valide_doc_cartera(q(cartera.dueno), 31, q("T1"), q("000300"), marzo1,
                                           f("ID"), f("RTFTE"), f("RTIVA"), f("RTICA"), f("DTOF"),
                                           f("ABONO")));
    EXPECT_EQ(f("ABONO").asCurrency(), money("1129.60"));
    EXPECT_EQ(f("RTFTE").asCurrency(), Currency());
    EXPECT_EQ(fdmcar->saldo_doc_cartera(31, 9020, marzo1), money("1129.60"));
}

// The overdue balance counts what is still open of documents past their due date.
TEST_F(CarteraClienteTest, OverdueBalanceOfACustomer) {
    documento(31, 9030, "T1", "000400", cartera.dueno, marzo1);             // due 31 March
    documento(31, 9031, "T1", "000401", cartera.dueno, marzo1.addDays(20)); // due 20 April
    aplique(61, 800, marzo1.addDays(3), 31, 9030, "190");
    EXPECT_EQ(fdmter->cartera_vencida_cliente(q(cartera.dueno), QDate(2024, 3, 31)), Currency());
    EXPECT_EQ(fdmter->cartera_vencida_cliente(q(cartera.dueno), QDate(2024, 4, 1)), money("1000"));
    EXPECT_EQ(fdmter->cartera_vencida_cliente(q(cartera.dueno), QDate(2024, 4, 30)), money("2190"));
}

// The demo company's book answers through the same services: a paid, a partly paid and
// overdue sales invoice, and a paid purchase invoice (dates follow the day it was created).
TEST_F(CarteraClienteTest, TheDemoBookAnswers) {
    const QDate manana = QDate::currentDate().addDays(1);
    EXPECT_FALSE(fdmcar->valide_doc_cartera(q("13845120"), 31, q("FV01"), q("000005"), manana,
                                            f("ID"), f("RTFTE"), f("RTIVA"), f("RTICA"), f("DTOF"),
                                            f("ABONO")));
    EXPECT_EQ(dialogos->texts(), QStringList{q("Documento totalmente cancelado.")});

    ASSERT_TRUE(fdmcar->valide_doc_cartera(q("900777001"), 31, q("FV01"), q("000001"), manana,
                                           f("ID"), f("RTFTE"), f("RTIVA"), f("RTICA"), f("DTOF"),
                                           f("ABONO")));
    const Currency total =
        fdm->Talmera
            .queryValue(q("select mvcl_valor from movimiento_clientes where mvcl_tiporef = 31 "
                          "and mvcl_idref = :id and mvcl_tipomov = 31 and mvcl_idmov = :id"),
                        {{q("id"), f("ID").asInteger()}})
            .toCurrency();
    EXPECT_GT(f("ABONO").asCurrency(), Currency());
    EXPECT_LT(f("ABONO").asCurrency(), total);
    EXPECT_GT(fdmter->cartera_vencida_cliente(q("900777001"), manana.addDays(60)), Currency());

    dialogos->calls.clear();
    EXPECT_FALSE(fdmcxp->valide_doc_cxpagar(q("890205063"), 21, q("FC01"), q("000004"), manana,
                                            f("ID"), f("RTFTE"), f("RTIVA"), f("RTICA"), f("DTOF"),
                                            f("ABONO")));
    EXPECT_EQ(dialogos->texts(), QStringList{q("Documento totalmente cancelado.")});
}

} // namespace
