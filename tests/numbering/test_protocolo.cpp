/*
 * Drives a document window's numbering protocol through a small header dataset holding only a
 * prefix and a number field, after connecting as a cashier. abrir builds the protocol for a type
 * and replaces its consult and enable callbacks with recorders. It then loads the active prefixes,
 * and only on success appends the header row and binds the two fields, so later setValue calls on
 * those fields run the protocol. The helpers insert type-61 documents and force a series' current
 * number, which lets tests stage numbers taken outside the series.
 */
#include "db/clientdataset.h"
#include "dm.h"
#include "documentos.h"
#include "numbering/protocolonumeracion.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

namespace {

// A document window's header, reduced to its prefix and number, driven as the window's field
// binders drive it.
class ProtocoloTest : public ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        if (HasFatalFailure())
            return;
        conectar(q("CAJERO"));
        cabecera = new db::ClientDataSet(&ventana, q("CRecicaja"));
        cabecera->addField(q("PREF_PRE"), db::Value::Type::Text, 4);
        cabecera->addField(q("RECA_NUMERO"), db::Value::Type::Text, 6);
        cabecera->createDataSet();
    }
    // Opens the protocol of a type on the header, as the window does when it is created.
    bool abrir(int tipo) {
        protocolo = new ProtocoloNumeracion(tipo, &ventana);
        fdm->ConfigurarProviders(&ventana);
        // Consult requests are recorded as "type:id" in consultas, and the enable state lands in
        // habilitado; both are set before the prefixes are loaded.
        protocolo->abrir_consulta = [this](int t, const QString &id) {
            consultas << QString::number(t) + q(":") + id;
        };
        protocolo->habilitar_numero = [this](bool h) { habilitado = h; };
        // Loading fails when the type has no active series; the header then gets no row and
        // nothing is bound.
        if (!protocolo->cargar_prefijos())
            return false;
        cabecera->append();
        protocolo->enlazar(prefijo(), numero());
        return true;
    }
    void documento(int id, const char *pref, const char *num) {
        insertarDocumento(fdm->Talmera, 61, id, q(pref), q(num));
    }
    void actual(const char *pref, const char *num) {
        fdm->Talmera.execute(q("update prefijos set pref_actual = :n where tido_cod = 61 and "
                               "pref_pre = :p"),
                             {{q("n"), q(num)}, {q("p"), q(pref)}});
    }
    db::Field &prefijo() { return cabecera->field(q("PREF_PRE")); }
    db::Field &numero() { return cabecera->field(q("RECA_NUMERO")); }

    QObject ventana;
    db::ClientDataSet *cabecera = nullptr;
    ProtocoloNumeracion *protocolo = nullptr;
    QStringList consultas;
    bool habilitado = true;
};

TEST_F(ProtocoloTest, ChoosingAPrefixProposesItsNextFreeNumber) {
    // Another cashier took 120 and 121 without the series knowing.
    documento(1, "0000", "000120");
    documento(2, "0000", "000121");
    actual("0000", "000120");
    ASSERT_TRUE(abrir(61));
    EXPECT_EQ(protocolo->prefijos(), QStringList({q("0000"), q("CE01")}));
    EXPECT_TRUE(protocolo->prefijo_habilitado());
    EXPECT_EQ(protocolo->CPrefijos->packetRecords, 1000); // reached by ConfigurarProviders

    // The series says 000120, but 120 and 121 are taken, so choosing 0000 proposes the next free
    // number, 000122. Switching to CE01 proposes that series' own 000001.
    prefijo().setValue(q("0000"));
    EXPECT_EQ(numero().asString(), q("000122"));
    EXPECT_TRUE(protocolo->numero_habilitado());
    prefijo().setValue(q("CE01"));
    EXPECT_EQ(numero().asString(), q("000001"));
    EXPECT_TRUE(dialogos->calls.empty());
    EXPECT_TRUE(consultas.isEmpty());
}

TEST_F(ProtocoloTest, TypedNumbersArePaddedAndChecked) {
    documento(1, "0000", "000120");
    documento(2, "0000", "000121");
    actual("0000", "000125");
    ASSERT_TRUE(abrir(61));
    prefijo().setValue(q("0000"));
    EXPECT_EQ(numero().asString(), q("000125"));

    // Short typed numbers are left-padded to six characters.
    numero().setValue(q("7"));
    EXPECT_EQ(numero().asString(), q("000007"));
    numero().setValue(q("1234567")); // neither padded nor cut
    EXPECT_EQ(numero().asString(), q("1234567"));
    EXPECT_TRUE(dialogos->calls.empty());

    // Answers are consumed in order. No to 120 restores the series' 000125. Yes to 121 keeps
    // 000121 and calls the consult callback with "61:2", the id of the row holding it.
    dialogos->confirmAnswers = {false, true};
    numero().setValue(q("120")); // No: the series' own number comes back
    EXPECT_EQ(numero().asString(), q("000125"));
    numero().setValue(q("121")); // Yes: the existing document is consulted
    EXPECT_EQ(numero().asString(), q("000121"));
    // With nothing to consult the number is only said to be taken.
    bool consultable = false;
    // With consultable returning false, the message drops "Consultar?", no answer is consumed, and
    // the series' number comes back.
    protocolo->consultable = [&consultable] { return consultable; };
    numero().setValue(q("120"));
    EXPECT_EQ(numero().asString(), q("000125"));
    EXPECT_EQ(dialogos->texts(),
              QStringList({q("Documento 000120 previamente registrado. Consultar?"),
                           q("Documento 000121 previamente registrado. Consultar?"),
                           q("Documento 000120 previamente registrado.")}));
    EXPECT_EQ(consultas, QStringList{q("61:2")});
    // The series' own number taken as well and not a whole number: emptied.
    actual("0000", "00012A");
    documento(3, "0000", "00012A");
    // The refresh rereads the series so its new current number is seen.
    protocolo->CPrefijos->refresh();
    dialogos->confirmAnswers = {false};
    numero().setValue(q("120"));
    // With the series' number taken and not a whole number, nothing can be proposed, so the field
    // is emptied.
    EXPECT_TRUE(numero().isNull());
}

TEST_F(ProtocoloTest, AutomaticSeriesLocksTheNumber) {
    ASSERT_TRUE(abrir(65));
    prefijo().setValue(q("0000"));
    EXPECT_TRUE(protocolo->numero_habilitado());
    prefijo().setValue(q("CE01"));
    // Choosing CE01 for type 65 locks the number field and reports it through habilitar_numero,
    // while still proposing 000001.
    EXPECT_FALSE(protocolo->numero_habilitado());
    EXPECT_FALSE(habilitado);
    EXPECT_EQ(numero().asString(), q("000001"));
}

TEST_F(ProtocoloTest, TypeWithoutActiveSeriesCannotOpen) {
    fdm->Talmera.execute(q("update prefijos set pref_activo = 'N' where tido_cod = 66 and "
                           "pref_pre = 'CE01'"));
    ASSERT_TRUE(abrir(66));
    // With only one active series left there is nothing to choose, so the prefix is disabled. With
    // none left, abrir fails and shows the single message.
    EXPECT_FALSE(protocolo->prefijo_habilitado()); // one series left: nothing to choose
    fdm->Talmera.execute(q("update prefijos set pref_activo = 'N' where tido_cod = 66"));
    EXPECT_FALSE(abrir(66));
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Debe crear antes un prefijo válido para el documento.")});
}

} // namespace
