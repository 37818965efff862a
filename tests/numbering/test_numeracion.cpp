/*
 * Exercises document numbering against a connected company database. It covers per-type existence
 * checks, the per-module slots that receive a found document's id, validation of proposed and
 * typed numbers, and date checks against the configured lock date and future-day limit. It also
 * covers series creation and reactivation, number readback, series advance on insert, and a
 * duplicate refused across two connections. The fixture gives each test a one-row dataset with
 * NUMERO, PREFIJO and FECHA fields, plus helpers that insert documents and run statements on the
 * main connection. Dialog calls are captured in dialogos, so tests assert the exact Spanish texts
 * and queue yes/no answers that are consumed in order.
 */
#include "cash/dmcja.h"
#include "db/clientdataset.h"
#include "db/dates.h"
#include "dm.h"
#include "documentos.h"
#include "modulossuite.h"
#include "numbering/numeracion.h"
#include "numbering/tiposdocumento.h"
#include "parties/dmter.h"
#include "receivables/dmbnc.h"
#include "receivables/dmcar.h"
#include "receivables/dmcxp.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

namespace {

class NumeracionTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // A fatal failure in the base setup leaves no modules to work with; returning lets the
        // framework report it without a second failure on the dataset.
        if (HasFatalFailure())
            return;
        campos = new db::ClientDataSet(&ventana, q("CCampos"));
        // NUMERO takes up to seven characters, so six-digit series numbers fit with room for one
        // more.
        campos->addField(q("NUMERO"), db::Value::Type::Text, 7);
        campos->addField(q("PREFIJO"), db::Value::Type::Text, 4);
        campos->addField(q("FECHA"), db::Value::Type::Date);
        campos->createDataSet();
        // The appended row stays open for editing, so tests can set and read the fields directly
        // without posting.
        campos->append();
    }
    // Documents go in through the shared insert helper as real rows, so the table's unique key and
    // series behaviour apply to them.
    void documento(int tipo, int id, const char *prefijo, const char *numero) {
        insertarDocumento(fdm->Talmera, tipo, id, q(prefijo), q(numero));
    }
    void sql(const QString &text, const db::Params &params = {}) {
        fdm->Talmera.execute(text, params);
    }
    QString valor(const QString &text, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(text, params).toString();
    }
    db::Field &numero() { return campos->field(q("NUMERO")); }

    QObject ventana;
    db::ClientDataSet *campos = nullptr;
};

// Every table of the type table exists with its columns, keeps (prefix, number) unique, and the
// existence check finds its documents and fills the type's slot on its data module.
TEST_F(NumeracionTest, EveryDocumentTableAnswersTheExistenceCheck) {
    // Runs once for each type in the type table; the id is offset by the type code so the types'
    // rows do not collide on id.
    for (const numeracion::TipoDocumento &t : numeracion::tiposDocumento()) {
        SCOPED_TRACE(t.codigo);
        const int id = 100 + t.codigo;
        documento(t.codigo, id, "X1", "000001");
        try {
            // Same prefix and number under another id: the store must fail with the unique-key
            // code, and reaching the next line means it did not.
            documento(t.codigo, id + 1000, "X1", "000001");
            ADD_FAILURE() << "duplicate number stored";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.hasCode(db::gds::unique_key_violation)) << e.message().toStdString();
        }
        // Only types with an existence lookup are checked. A hit leaves the id in the type's slot,
        // and a miss empties it again. The short "1" finds the stored "000001".
        if (t.existencia) {
            EXPECT_TRUE(fdm->existe_numero(t.codigo, q("X1"), q("1")));
            EXPECT_EQ(numeracion::id_encontrado(t.codigo), QString::number(id));
            EXPECT_FALSE(fdm->existe_numero(t.codigo, q("X1"), q("000002")));
            EXPECT_EQ(numeracion::id_encontrado(t.codigo), q(""));
        }
        // Readback by id joins prefix and number, "X1" with "000001". Types without readback give
        // an empty string.
        EXPECT_EQ(fdm->num_documento(t.codigo, id), t.numeroPorId ? q("X1000001") : q(""));
    }
    // The two kinds of cargo remittance number apart in one table.
    documento(87, 500, "R1", "000003");
    // Types 85 and 87 share a table, but a row stored as 87 is invisible to 85 in both the
    // existence check and the readback.
    EXPECT_FALSE(fdm->existe_numero(85, q("R1"), q("3")));
    EXPECT_TRUE(fdm->existe_numero(87, q("R1"), q("3")));
    EXPECT_EQ(fdm->num_documento(85, 500), q(""));
    // Every check above answers silently; no dialog may have appeared.
    EXPECT_EQ(dialogos->calls.size(), 0u);
}

// Each type code maps to a slot on one area module; the table states which module owns which
// codes.
TEST_F(NumeracionTest, FoundSlotsLiveOnTheAreaModules) {
    struct Caso {
        IdsEncontrados &modulo;
        std::vector<int> tipos;
    } casos[] = {
        {fdmInv->id_encontrado, {11, 12, 13, 14, 15, 16, 17, 18}},
        {fdmfact->id_encontrado, {21, 22, 23, 24, 25, 31, 32, 33, 34, 35}},
        {fdmcar->id_encontrado, {41, 42, 43, 44}},
        {fdmcja->id_encontrado, {45, 54, 55, 61, 62, 63, 64, 65, 66}},
        {fdmcxp->id_encontrado, {51, 52, 53}},
        {fdmter->id_encontrado, {85, 86, 87, 88, 89}},
        {fdmbnc->id_encontrado, {71, 72, 73, 74, 75, 76, 77}},
    };
    for (Caso &c : casos)
        for (int tipo : c.tipos)
            EXPECT_EQ(numeracion::ranura_encontrado(tipo), &c.modulo[tipo]) << tipo;
    // Pairs of codes that must share one slot, so a document found under either code is read from
    // the same place.
    const std::pair<int, int> compartidas[] = {{21, 31}, {22, 32}, {23, 34}, {24, 33},
                                               {25, 35}, {54, 62}, {85, 87}};
    for (auto [a, b] : compartidas)
        EXPECT_EQ(numeracion::ranura_encontrado(a), numeracion::ranura_encontrado(b)) << a;
    // The shared slot lives on the first code of the pair, so code 31 writes into the invoicing
    // module's slot 21.
    EXPECT_EQ(numeracion::ranura_encontrado(31), &fdmfact->id_encontrado[21]);
    // Code 62 is paired with 54, so it must not land on 61's slot even though all three sit on the
    // cash module.
    EXPECT_NE(numeracion::ranura_encontrado(61), numeracion::ranura_encontrado(62));
    // A code outside the table has no slot at all.
    EXPECT_EQ(numeracion::ranura_encontrado(99), nullptr);
}

// Types outside the table, and bank documents, answer without a statement.
TEST_F(NumeracionTest, ExisteNumeroOutsideTheTableSendsNothing) {
    // The engine call counter is sampled before and after, so any statement sent inside the loop
    // shows up as a difference.
    const quint64 antes = fdm->Talmera.engineCalls();
    for (int tipo : {0, 71, 72, 77, 99})
        EXPECT_FALSE(fdm->existe_numero(tipo, q("0000"), q("1"))) << tipo;
    // An empty number answers true without a lookup, which is part of why the counter must not
    // move.
    EXPECT_TRUE(fdm->existe_numero(61, q("0000"), q(""))); // an empty number is not looked up
    EXPECT_EQ(fdm->Talmera.engineCalls(), antes);
}

TEST_F(NumeracionTest, ProposedNumberTakenMovesSilentlyToTheNextFree) {
    documento(61, 1, "0000", "000120");
    documento(61, 2, "0000", "000121");
    fdmInv->id_encontrado[11] = q("9");
    numero().setValue(q("000120"));
    // The field holds the proposal itself, so a taken proposal moves on to the next free number
    // without asking. With 120 and 121 stored, 000120 becomes 000122 and the result is true.
    EXPECT_TRUE(fdm->valide_numero(61, q("0000"), numero(), q("000120")));
    EXPECT_EQ(numero().asString(), q("000122"));
    EXPECT_EQ(fdmcja->id_encontrado[61], q(""));
    // A slot on an unrelated module, set beforehand, is empty afterwards.
    EXPECT_EQ(fdmInv->id_encontrado[11], q("")); // every module's slots were cleared
    EXPECT_TRUE(dialogos->calls.empty());
    // Another prefix has its own numbers.
    numero().setValue(q("000120"));
    // Under prefix CE01 no row holds 000120, so the same number is kept.
    EXPECT_TRUE(fdm->valide_numero(61, q("CE01"), numero(), q("000120")));
    EXPECT_EQ(numero().asString(), q("000120"));
}

TEST_F(NumeracionTest, TypedExistingNumberAsksToConsult) {
    documento(61, 7, "0000", "000120");
    const QString pregunta = q("Documento 000120 previamente registrado. Consultar?");
    dialogos->confirmAnswers = {false, true};
    numero().setValue(q("000120"));
    // The typed 000120 differs from the proposal 000125, so a taken number is asked about rather
    // than moved. The first queued answer (No) gives false and an empty slot.
    EXPECT_FALSE(fdm->valide_numero(61, q("0000"), numero(), q("000125")));
    EXPECT_EQ(fdmcja->id_encontrado[61], q(""));
    // The second answer (Yes) gives true and leaves id 7 in the slot.
    EXPECT_TRUE(fdm->valide_numero(61, q("0000"), numero(), q("000125")));
    EXPECT_EQ(fdmcja->id_encontrado[61], q("7")); // the caller opens that document
    EXPECT_EQ(dialogos->texts(), QStringList({pregunta, pregunta}));
    // Neither answer changes the typed number in the field.
    EXPECT_EQ(numero().asString(), q("000120"));
}

// A series whose next number is not a number: the taken number is asked about, not counted on.
TEST_F(NumeracionTest, ProposalThatIsNotANumberAsks) {
    // The series' next number "00012A" is taken but cannot be counted past, so it is asked about
    // like a typed number, and the answer No gives false.
    documento(61, 3, "0000", "00012A");
    dialogos->confirmAnswers = {false};
    numero().setValue(q("00012A"));
    EXPECT_FALSE(fdm->valide_numero(61, q("0000"), numero(), q("00012A")));
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Documento 00012A previamente registrado. Consultar?")});
    const quint64 antes = fdm->Talmera.engineCalls();
    // A cleared field validates true and sends no statement, as the unchanged engine counter
    // shows.
    numero().clear();
    EXPECT_TRUE(fdm->valide_numero(61, q("0000"), numero(), q("00012A")));
    EXPECT_EQ(fdm->Talmera.engineCalls(), antes);
}

// Each case writes the lock date as yyyyMMdd and the future-day limit into configuracion, runs
// valide_fecha on FECHA, and checks the resulting date and the single message, if any.
TEST_F(NumeracionTest, ValideFechaAgainstLockDateAndFutureLimit) {
    const QDate hoy = QDate::currentDate();
    const QString bloqueada = q("La compañía esta bloqueada a: ");
    const QString lejana = q("La fecha del documento es demasiado lejana. Revise la fecha del "
                             "mismo y la fecha del sistema.");
    struct Caso {
        QString bloqueo, maximo;
        QDate fecha, esperada;
        QString mensaje;
    } casos[] = {
        {q("20240315"), q("30"), QDate(2024, 3, 15), QDate(2024, 3, 15), {}},
        {q("20240315"), q("30"), QDate(2024, 3, 14), hoy, bloqueada + q("2024/03/15")},
        {q("20240315"), q("0"), hoy, hoy, {}},
        {q("20240315"), q("0"), hoy.addDays(1), hoy, lejana},
        {q("20240315"), q("30"), hoy.addDays(30), hoy.addDays(30), {}},
        // A lock date still ahead: the document takes the lock date.
        {hoy.addDays(10).toString(q("yyyyMMdd")), q("30"), hoy, hoy.addDays(10),
         bloqueada + dates::toText(hoy.addDays(10))},
        // No lock date: nothing is checked.
        {q(""), q("0"), hoy.addDays(400), hoy.addDays(400), {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE((c.bloqueo + q(" ") + dates::toText(c.fecha)).toStdString());
        sql(q("update configuracion set conf_valor = :v where conf_propiedad = 'FECHA DE BLOQUEO'"),
            {{q("v"), c.bloqueo}});
        sql(q("update configuracion set conf_valor = :v where conf_propiedad = "
              "'MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS'"),
            {{q("v"), c.maximo}});
        // Messages are cleared before each case so each expectation sees only its own dialog.
        dialogos->calls.clear();
        db::Field &fecha = campos->field(q("FECHA"));
        fecha.setValue(c.fecha);
        fdm->valide_fecha(fecha);
        EXPECT_EQ(fecha.asDate(), c.esperada);
        EXPECT_EQ(dialogos->texts(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
    }
    // A lock date that is not eight digits is an error for the handler; the date stays.
    sql(q("update configuracion set conf_valor = '2024-03' "
          "where conf_propiedad = 'FECHA DE BLOQUEO'"));
    db::Field &fecha = campos->field(q("FECHA"));
    fecha.setValue(QDate(2020, 1, 1));
    // A lock date of "2024-03" makes valide_fecha throw ErrorConversion, and the field keeps its
    // date.
    EXPECT_THROW(fdm->valide_fecha(fecha), ErrorConversion);
    EXPECT_EQ(fecha.asDate(), QDate(2020, 1, 1));
}

TEST_F(NumeracionTest, RegistrePrefijoCreatesOrReactivatesTheDefaultSeries) {
    // The current number and the three flags are concatenated into one string, so one comparison
    // checks the whole series row; no row gives an empty string.
    const QString serie = q("select pref_actual || pref_auto || pref_ivainc || pref_activo "
                            "from prefijos where tido_cod = :t and pref_pre = '0000'");
    EXPECT_EQ(valor(serie, {{q("t"), 31}}), q(""));
    // Type 31 has no default series, so one is created with number 000001, flags N and N, and
    // active S.
    fdm->registre_prefijo(31);
    EXPECT_EQ(valor(serie, {{q("t"), 31}}), q("000001NNS"));
    // An inactive default series with current 000050 is reactivated, and its number is kept rather
    // than reset.
    sql(q("update prefijos set pref_activo = 'N', pref_actual = '000050' where tido_cod = 61 "
          "and pref_pre = '0000'"));
    fdm->registre_prefijo(61);
    EXPECT_EQ(valor(serie, {{q("t"), 61}}), q("000050NNS"));
}

// Covers the type name lookup, readback by id, filling fields from an existing document, and the
// configured currency words.
TEST_F(NumeracionTest, TypeNamesDocumentNumbersAndAmountInWords) {
    EXPECT_EQ(fdm->nombre_tipo(61), q("RECCAJA"));
    EXPECT_EQ(fdm->nombre_tipo(99), q(""));

    documento(31, 45, "0001", "000045");
    documento(77, 3, "B001", "000009");
    documento(61, 8, "0000", "000008");
    EXPECT_EQ(fdm->num_documento(31, 45), q("0001000045"));
    EXPECT_EQ(fdm->num_documento(77, 3), q("B001000009"));
    EXPECT_EQ(fdm->num_documento(61, 8), q("")); // cash documents are not read back by id
    EXPECT_EQ(fdm->num_documento(31, 46), q(""));
    campos->field(q("PREFIJO")).setValue(q("ZZZZ"));
    numero().setValue(q("999999"));
    // For id 46 no document exists, so the prefix and number fields keep their ZZZZ and 999999
    // values; for id 45 both are overwritten.
    fdm->numero_documento(31, 46, numero(), campos->field(q("PREFIJO")));
    EXPECT_EQ(campos->field(q("PREFIJO")).asString() + numero().asString(), q("ZZZZ999999"));
    fdm->numero_documento(31, 45, numero(), campos->field(q("PREFIJO")));
    EXPECT_EQ(campos->field(q("PREFIJO")).asString() + numero().asString(), q("0001000045"));

    // The unit name and closing tag come from configuracion, so with DOLARES and USD the amount
    // reads in the same words as in the text helper test.
    sql(q("update configuracion set conf_valor = 'DOLARES' where conf_propiedad = "
          "'NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS'"));
    sql(q("update configuracion set conf_valor = 'USD' where conf_propiedad = "
          "'FINAL DE LA CADENA DE MONTOS EN LETRAS'"));
    EXPECT_EQ(fdm->numero_a_letras(*Currency::parse(q("2000000000.05"))),
              q("DOS MIL MILLONES DOLARES CON 1/5 USD"));
}

// Storing a cash document moves its series past the stored number.
TEST_F(NumeracionTest, StoringACashDocumentAdvancesItsSeries) {
    const QString actual =
        q("select pref_actual from prefijos where tido_cod = :t and pref_pre = :p");
    // Storing 000010 under prefix 0000 moves each cash type's own series to 000011. Its CE01
    // series stays at 000001.
    for (int tipo = 61; tipo <= 66; ++tipo) {
        documento(tipo, 1, "0000", "000010");
        EXPECT_EQ(valor(actual, {{q("t"), tipo}, {q("p"), q("0000")}}), q("000011")) << tipo;
        EXPECT_EQ(valor(actual, {{q("t"), tipo}, {q("p"), q("CE01")}}), q("000001")) << tipo;
    }
    struct Paso {
        const char *numero;
        const char *antes; // PREF_ACTUAL set before storing; nullptr leaves it
        const char *despues;
    } pasos[] = {
        {"000005", nullptr, "000011"}, // behind the series: nothing moves
        {"000011", nullptr, "000012"}, // exactly the proposed number
        {"000AB1", nullptr, "000012"}, // not a number: stored, series left alone
        {"000020", "00X", "000021"},   // a series that is not a number is repaired
        {"999999", nullptr, "000021"}, // the last number has no next
    };
    // Ids continue from 11, since id 1 was already used for type 61 in the loop above.
    int id = 10;
    for (const Paso &p : pasos) {
        if (p.antes)
            sql(q("update prefijos set pref_actual = :a where tido_cod = 61 and pref_pre = '0000'"),
                {{q("a"), q(p.antes)}});
        documento(61, ++id, "0000", p.numero);
        EXPECT_EQ(valor(actual, {{q("t"), 61}, {q("p"), q("0000")}}), q(p.despues)) << p.numero;
    }
}

// Two users save the same number: the database refuses the second, and the user reads why in
// Spanish through the error handler.
TEST_F(NumeracionTest, SameNumberFromTwoConnectionsIsRefused) {
    // A second connection attached to the same company stores 000001 first, so the main
    // connection's row collides on the unique key.
    db::Connection otro;
    attachCompany(otro);
    insertarDocumento(otro, 61, 1, q("0000"), q("000001"));

    auto *recibo = new db::ClientDataSet(&ventana, q("CRecicaja"));
    recibo->setConnection(&fdm->Talmera);
    recibo->setCommandText(q("select reca_id, caja_id, pref_pre, reca_numero from recibos_caja "
                             "where reca_id = :id"));
    // An id of -1 matches no receipt, so the open yields an empty set to append the new row into.
    recibo->setParam(q("id"), -1);
    fdm->ConfigurarProviders(&ventana);
    recibo->open();
    recibo->append();
    recibo->field(q("RECA_ID")).setValue(2);
    recibo->field(q("CAJA_ID")).setValue(1);
    recibo->field(q("PREF_PRE")).setValue(q("0000"));
    recibo->field(q("RECA_NUMERO")).setValue(q("000001"));
    recibo->post();
    // The update reports one row refused: the translated message is shown once, and the row stays
    // pending for the user to correct and save.
    EXPECT_EQ(recibo->applyUpdates(0), 1);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Ya existe un registro con los mismos valores de Prefijo y "
                            "Número.")});
    EXPECT_TRUE(recibo->hasChanges()); // kept for the user to correct and save again
    // Only the other connection's row is in the table.
    EXPECT_EQ(valor(q("select count(*) from recibos_caja")), q("1"));
}

} // namespace
