// The numbering of the bank documents through fdmbnc, per account and prefix, for the seven
// types (and returned cheques numbered per prefix), and two connections taking numbers of one
// series at once.

#include "db/clientdataset.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "receivables/dmbnc.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// One bank type: how a document of it is stored with an account, a prefix and a number.
struct TipoBanco {
    int tipo;
    const char *insercion; // :id, :cuenta, :prefijo, :numero
    bool porCuenta = true; // returned cheques: "CONSECUTIVOS POR CUENTA"
};

void PrintTo(const TipoBanco &t, std::ostream *os) {
    *os << t.tipo << (t.porCuenta ? "" : " por prefijo");
}

const char *const kDevolucion =
    "insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, dvch_fecha) "
    "values (:id, :cuenta, :prefijo, :numero, current_date)";

const TipoBanco kTipos[] = {
    {71, "insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) values "
         "(:id, :cuenta, :prefijo, :numero, current_date)"},
    {72, "insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha) values "
         "(:id, :cuenta, :prefijo, :numero, current_date)"},
    {73, "insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, reti_fecha) values "
         "(:id, :cuenta, :prefijo, :numero, current_date)"},
    {74, "insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, ndbc_fecha) "
         "values (:id, :cuenta, :prefijo, :numero, current_date)"},
    {75, "insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha) "
         "values (:id, :cuenta, :prefijo, :numero, current_date)"},
    {76, "insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha) values "
         "(:id, :cuenta, :prefijo, :numero, current_date)"},
    {77, kDevolucion},
    {77, kDevolucion, false},
};

class NumeracionBancoTest : public ModulosConectadosTest,
                            public ::testing::WithParamInterface<TipoBanco> {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        numero = new db::ClientDataSet(modulos.get(), q("CNumero"));
        numero->addField(q("NUMERO"), db::Value::Type::Text, 20);
        numero->createDataSet();
        numero->append();
        consecutivos(GetParam().porCuenta ? "SI" : "NO");
    }

    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString().trimmed();
    }
    void consecutivos(const char *v) {
        sql(q("update configuracion set conf_valor = :v where conf_modulo = 'BANCOS' and "
              "conf_categoria = 'DEVOLUCIONES' and conf_propiedad = 'CONSECUTIVOS POR CUENTA'"),
            {{q("v"), q(v)}});
    }
    void documento(int id, int cuenta, const char *prefijo, const char *num) {
        sql(q(GetParam().insercion), {{q("id"), id},
                                      {q("cuenta"), cuenta},
                                      {q("prefijo"), q(prefijo)},
                                      {q("numero"), q(num)}});
    }
    // The next number the series of account 2 and prefix "0000" proposes.
    QString serie() {
        return GetParam().porCuenta
                   ? valor(q("select prba_numero from prefijos_bancos where tido_cod = :t and "
                             "cuba_cod = 2 and prba_pref = '0000'"),
                           {{q("t"), GetParam().tipo}})
                   : valor(q("select pref_actual from prefijos where tido_cod = 77 and pref_pre "
                             "= '0000'"));
    }
    void fije_serie(const char *n) {
        if (GetParam().porCuenta)
            sql(q("update prefijos_bancos set prba_numero = :n where tido_cod = :t and cuba_cod "
                  "= 2 and prba_pref = '0000'"),
                {{q("n"), q(n)}, {q("t"), GetParam().tipo}});
        else
            sql(q("update prefijos set pref_actual = :n where tido_cod = 77 and pref_pre = "
                  "'0000'"),
                {{q("n"), q(n)}});
    }
    bool valide(const char *escrito, const char *propuesto) {
        field().setValue(q(escrito));
        return fdmbnc->valide_numerobnco(GetParam().tipo, 2, q("0000"), field(), q(propuesto));
    }
    db::Field &field() { return numero->field(q("NUMERO")); }
    QString &ranura() { return fdmbnc->id_encontrado[GetParam().tipo]; }

    db::ClientDataSet *numero = nullptr;
};

// The default series, then documents of account 2 (41, 42 and 15) and of account 1 (43): each
// number is found only in its own account (returned cheques numbered per prefix: in any
// account), a typed 15 is looked up as 000015, and the proposed 41 found taken moves to the
// first free number, 43 (44 when account 1's 43 counts), the series left after it.
TEST_P(NumeracionBancoTest, NumerosPorCuentaYPrefijo) {
    const TipoBanco &t = GetParam();
    sql(q("update cuentas_banco set sucu_id = 3 where cuba_cod = 2"));
    fdmbnc->registre_prefijoBnco(t.tipo, 2);
    if (t.porCuenta) {
        EXPECT_EQ(valor(q("select prba_activo || prba_auto || prba_numero from prefijos_bancos "
                          "where tido_cod = :t and cuba_cod = 2 and prba_pref = '0000'"),
                        {{q("t"), t.tipo}}),
                  q("SN000001"));
    } else {
        EXPECT_EQ(valor(q("select pref_activo || sucu_id || pref_actual from prefijos where "
                          "tido_cod = 77 and pref_pre = '0000'")),
                  q("S3000001"));
        EXPECT_EQ(valor(q("select count(*) from prefijos_bancos where tido_cod = 77 and cuba_cod "
                          "= 2 and prba_pref = '0000'")),
                  q("0"));
    }
    // A second registration makes an inactive series active again instead of failing.
    sql(t.porCuenta ? q("update prefijos_bancos set prba_activo = 'N' where prba_pref = '0000'")
                    : q("update prefijos set pref_activo = 'N' where tido_cod = 77"));
    fdmbnc->registre_prefijoBnco(t.tipo, 2);
    EXPECT_EQ(valor(t.porCuenta ? q("select prba_activo from prefijos_bancos where tido_cod = :t "
                                    "and cuba_cod = 2 and prba_pref = '0000'")
                                : q("select pref_activo from prefijos where tido_cod = :t and "
                                    "pref_pre = '0000'"),
                    {{q("t"), t.tipo}}),
              q("S"));

    documento(9041, 2, "0000", "000041");
    documento(9042, 2, "0000", "000042");
    documento(9015, 2, "0000", "000015");
    documento(9043, 1, "0000", "000043");

    EXPECT_TRUE(fdmbnc->existe_numerobco(t.tipo, 2, q("0000"), q("15")));
    EXPECT_EQ(ranura(), q("9015"));
    EXPECT_TRUE(fdmbnc->existe_numerobco(t.tipo, 2, q("0000"), q("000042")));
    EXPECT_EQ(ranura(), q("9042"));
    EXPECT_FALSE(fdmbnc->existe_numerobco(t.tipo, 2, q("0001"), q("000042")));
    EXPECT_TRUE(ranura().isEmpty());
    EXPECT_EQ(fdmbnc->existe_numerobco(t.tipo, 2, q("0000"), q("000043")), !t.porCuenta);
    EXPECT_FALSE(fdmbnc->existe_numerobco(t.tipo, 2, q("0000"), q("1234567")));
    EXPECT_FALSE(fdmbnc->existe_numerobco(t.tipo, 2, q("0000"), QString()));

    fije_serie("000041");
    EXPECT_TRUE(valide("000041", "000041"));
    const char *libre = t.porCuenta ? "000043" : "000044";
    EXPECT_EQ(field().asString(), q(libre));
    EXPECT_EQ(serie(), Tfdm::complete_numero(QString::number(q(libre).toInt() + 1)));
    EXPECT_TRUE(ranura().isEmpty());
    // A free number passes as it is, and the series is not touched.
    EXPECT_TRUE(valide("000050", "000041"));
    EXPECT_EQ(field().asString(), q("000050"));
    EXPECT_TRUE(dialogos->calls.empty());
}

// A typed number that belongs to another document is never accepted: Yes hands the document
// over for its consultation, No forgets it; the field is emptied either way.
TEST_P(NumeracionBancoTest, UnNumeroYaUsadoSeConsultaNuncaSeGraba) {
    const TipoBanco &t = GetParam();
    fdmbnc->registre_prefijoBnco(t.tipo, 2);
    documento(9042, 2, "0000", "000042");
    fdmbnc->id_encontrado[71] = q("1"); // every bank slot starts empty
    dialogos->confirmAnswers = {true, false};
    EXPECT_FALSE(valide("000042", "000041"));
    EXPECT_TRUE(field().asString().isEmpty());
    EXPECT_EQ(ranura(), q("9042"));
    if (t.tipo != 71) {
        EXPECT_TRUE(fdmbnc->id_encontrado[71].isEmpty());
    }
    EXPECT_FALSE(valide("000042", "000041"));
    EXPECT_TRUE(field().asString().isEmpty());
    EXPECT_TRUE(ranura().isEmpty());
    EXPECT_EQ(dialogos->texts(), (QStringList{q("Documento 000042 previamente registrado. "
                                                "Consultar?"),
                                              q("Documento 000042 previamente registrado. "
                                                "Consultar?")}));
}

INSTANTIATE_TEST_SUITE_P(Tipos, NumeracionBancoTest, ::testing::ValuesIn(kTipos));

class SerieConcurrenteTest : public ModulosConectadosTest {};

// Two users take the next number of one cheque series at once: the second waits for the first
// one's commit and gets the number after it; the series ends after both.
TEST_F(SerieConcurrenteTest, DosConexionesTomanNumerosDistintos) {
    fdm->Talmera.execute(q("update prefijos_bancos set prba_numero = '004501' where tido_cod = 72 "
                           "and cuba_cod = 1 and prba_pref = 'CH01'"));
    const auto tome = [](db::Transaction &tr) {
        db::Statement st(tr, q("select numero from tome_numero_banco(72, 1, 'CH01', '004501')"));
        st.execute();
        const QString n = st.next() ? st.value(0).toString() : QString();
        st.close();
        return n;
    };
    db::Connection otra;
    attachCompany(otra);
    db::Transaction primera(fdm->Talmera);
    const QString uno = tome(primera);
    QString dos;
    std::string error;
    std::thread segunda([&] {
        try {
            db::Transaction tr(otra);
            dos = tome(tr);
            tr.commit();
        } catch (const std::exception &e) {
            error = e.what();
        }
    });
    // Gives the second user the time to reach the locked series; either order must hold.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    primera.commit();
    segunda.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(uno, q("004501"));
    EXPECT_EQ(dos, q("004502"));
    EXPECT_EQ(fdm->Talmera
                  .queryValue(q("select prba_numero from prefijos_bancos where tido_cod = 72 and "
                                "cuba_cod = 1 and prba_pref = 'CH01'"))
                  .toString(),
              q("004503"));
    // Stored documents keep one number per account, type and prefix.
    fdm->Talmera.execute(q("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, "
                           "cheq_fecha) values (9001, 1, 'CH01', '004501', current_date)"));
    EXPECT_THROW(fdm->Talmera.execute(q("insert into cheques (cheq_id, cuba_cod, prba_pref, "
                                        "cheq_numero, cheq_fecha) values (9002, 1, 'CH01', "
                                        "'004501', current_date)")),
                 db::DbError);
}

} // namespace
