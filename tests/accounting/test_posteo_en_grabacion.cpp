#include "accounting/contabilizacion.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

// Posting inside the transaction of the save that wrote the document: one call posts the
// document and the documents it derived, each under its own savepoint, and the user hears of it
// only once the transaction has ended.
namespace {

using contabilizacion::EnTransaccion;

class PosteoEnGrabacionTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        // Stand-ins for the receipt's and the card consignment's posting: fixed amounts that
        // balance; receipt 13 does not, receipt 66 fails.
        for (const auto &[proc, tipo] :
             {std::pair{"contabil_recicaja", 61}, std::pair{"contabil_consignatar", 64}})
            ddl(q("create or alter procedure %1 (id integer, interfaz integer) returns "
                  "(errores integer, revisar varchar(1), idcnt integer) as begin "
                  "if (id = 66) then id = 1 / 0; "
                  "insert into contabiliza_partes (part_item, part_clase, part_db, part_valor, "
                  "part_ctaforma) values (1, 'CAJA', 'S', 100, '110505'); "
                  "insert into contabiliza_partes (part_item, part_clase, part_db, part_valor) "
                  "values (2, 'BASE', 'N', iif(:id = 13, 90, 100)); "
                  "for select errores, revisar, idcnt from contabilice_documento(%2, :id, "
                  ":interfaz, '0000', lpad(:id, 6, '0'), '20261213', '890200756', 'Doc', 'C') "
                  "into :errores, :revisar, :idcnt do suspend; end")
                    .arg(q(proc))
                    .arg(tipo));
        ddl(q("create table marca (n integer)"));
        recibo0000 = valor(q("select incj_id from interfaz_caja where tido_cod = 61 and "
                             "pref_pre = '0000'"))
                         .toInt();
    }
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    void ddl(const QString &texto) { db::runInOneTransaction(fdm->Talmera, {texto}); }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString();
    }
    // What a save does: its own write, then the posting, then the commit.
    std::vector<EnTransaccion> grabe(int id) {
        db::Transaction tr(fdm->Talmera);
        tr.execute(q("insert into marca values (:n)"), {{q("n"), id}});
        std::vector<EnTransaccion> r = contabilizacion::contabilice_en(tr, contabilizadores::recibo,
                                                                       id, recibo0000, derivados);
        tr.commit();
        return r;
    }
    // "voucher|pending" of document (tipo, id).
    QString estado(int tipo, int id) {
        const db::Params p{{q("t"), tipo}, {q("id"), id}};
        return valor(q("select count(*) from comprobante_encabezado where enco_tiporef = :t and "
                       "enco_idref = :id"),
                     p) +
               q("|") +
               valor(q("select count(*) from contabilizacion where cntb_tiporef = :t and "
                       "cntb_idref = :id"),
                     p);
    }
    void deriva(int recibo, int tipo, int id, int lista, const char *unidad) {
        sql(q("insert into consolidado_faltantes (cofa_tipoori, cofa_idori, cofa_tipodes, "
              "cofa_iddes, cofa_lista, cofa_unidad) values (61, :r, :t, :id, :l, :u)"),
            {{q("r"), recibo},
             {q("t"), tipo},
             {q("id"), id},
             {q("l"), lista},
             {q("u"), q(unidad)}});
    }

    int recibo0000 = 0;
    const std::vector<contabilizacion::PosteoDerivado> derivados{
        {64, &interfaces::caja, &contabilizadores::consignatj}};
};

TEST_F(PosteoEnGrabacionTest, EachPostingStandsOrFallsAloneAndTheWritesStay) {
    ASSERT_GT(recibo0000, 0);
    // Clean: the voucher within the save, nothing said.
    std::vector<EnTransaccion> r = grabe(1);
    ASSERT_EQ(r.size(), 1u);
    ASSERT_TRUE(r[0].resultado);
    EXPECT_TRUE(r[0].resultado->finalizado);
    EXPECT_EQ(estado(61, 1), q("1|0"));
    contabilizacion::concluya(contabilizadores::recibo, r);
    EXPECT_TRUE(dialogos->calls.empty());

    // A posting that fails is undone alone: the save's write stays, nothing of the posting;
    // after the commit the posting runs again on its own and the user sees why.
    r = grabe(66);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].resultado);
    EXPECT_EQ(r[0].interfaz, recibo0000);
    EXPECT_EQ(valor(q("select count(*) from marca where n = 66")), q("1"));
    EXPECT_EQ(estado(61, 66), q("0|0"));
    EXPECT_TRUE(dialogos->calls.empty());
    contabilizacion::concluya(contabilizadores::recibo, r);
    ASSERT_EQ(dialogos->calls.size(), 1u);
    EXPECT_EQ(dialogos->calls[0].kind, ScriptedDialogs::Kind::Error);
    EXPECT_EQ(estado(61, 66), q("0|0"));

    // Errors recorded stay pending with their rows, listed after the commit.
    dialogos->calls.clear();
    r = grabe(13);
    ASSERT_TRUE(r[0].resultado);
    EXPECT_GT(r[0].resultado->errores, 0);
    EXPECT_EQ(estado(61, 13), q("0|1"));
    contabilizacion::concluya(contabilizadores::recibo, r);
    ASSERT_EQ(dialogos->texts().size(), 2);
    EXPECT_TRUE(dialogos->texts()[0].startsWith(
        q("Se presentaron los siguientes errores en la contabilización: DESCUADRE:")));
}

TEST_F(PosteoEnGrabacionTest, DerivedDocumentsPostInTheSaveWhenTheirInterfaceIsTheOnlyOne) {
    const int tarjetas = valor(q("select incj_id from interfaz_caja where tido_cod = 64 and "
                                 "pref_pre = '0000'"))
                             .toInt();
    ASSERT_GT(tarjetas, 0);
    // Card consignment 7 posts in the save; 66 fails alone; a bank consignment has no posting
    // of its own here and is handed back untouched.
    deriva(1, 64, 7, 2, "0000");
    deriva(1, 64, 66, 2, "0000");
    deriva(1, 71, 8, 1, "CB01");
    std::vector<EnTransaccion> r = grabe(1);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(estado(61, 1), q("1|0"));
    EXPECT_EQ(r[1].tipo, 64);
    EXPECT_EQ(r[1].id, 7);
    EXPECT_EQ(r[1].interfaz, tarjetas);
    ASSERT_TRUE(r[1].resultado);
    EXPECT_TRUE(r[1].resultado->finalizado);
    EXPECT_EQ(estado(64, 7), q("1|0"));
    EXPECT_EQ(r[2].id, 66);
    EXPECT_EQ(r[2].interfaz, tarjetas);
    EXPECT_FALSE(r[2].resultado);
    EXPECT_EQ(estado(64, 66), q("0|0"));
    EXPECT_EQ(r[3].tipo, 71);
    EXPECT_EQ(r[3].interfaz, 0);
    EXPECT_EQ(r[3].lista, 1);
    EXPECT_EQ(r[3].unidad, q("CB01"));
    EXPECT_FALSE(r[3].resultado);

    // With two interfaces for its prefix the consignment waits for the chooser after the commit.
    sql(q("insert into interfaz_caja (incj_id, tido_cod, pref_pre, incj_nombre, tico_cod, "
          "prco_pre) values (500, 64, '0000', 'OTRA', 'RC', '0000')"));
    deriva(2, 64, 9, 2, "0000");
    r = grabe(2);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].interfaz, 0);
    EXPECT_FALSE(r[1].resultado);
    EXPECT_EQ(estado(64, 9), q("0|0"));
}

} // namespace
