#include "db/connection.h"
#include "dm.h"
#include "parties/dmter.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

namespace {

// Real-form ids: companies and natural persons, with check digits of every kind, remainders 0
// and 1 among them.
TEST(Dv, ComputesTheCheckDigitOfRealFormIds) {
    struct Caso {
        const char *nit;
        int dv;
    } casos[] = {
        {"800", 6},
        {"1", 8},
        {"890200756", 7},
        {"800123456", 5},
        {"860002964", 4},
        {"890201222", 0},
        {"900654321", 0},
        {"900411236", 1},
        {"13845120", 1},
        {"5678901", 1},
        {"1098765432", 9},
        {"1234", 1},
        {"000000000000001", 8},
        {"999999999999999", 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nit);
        EXPECT_EQ(Tfdmter::dv(q(c.nit)), c.dv);
    }
}

TEST(Dv, RefusesWhatIsNotAnIdOfUpToFifteenDigits) {
    for (const char *nit :
         {"", "80012345-6", "890.200.756", "ABC", " 800", "800 ", "１２３", "1234567890123456"}) {
        SCOPED_TRACE(nit);
        EXPECT_EQ(Tfdmter::dv(q(nit)), Tfdmter::dv_invalido);
    }
}

class DmterTest : public ModulosConectadosTest {
protected:
    void sql(const char *texto) { fdm->Talmera.execute(q(texto)); }
};

// An apostrophe in the id is data like any other: found when on file, never breaking the query.
TEST_F(DmterTest, LookUpsAnswerForPartiesRolesAndIdsWithQuotes) {
    sql("insert into terceros (terc_nit, terc_nom, terc_clie, terc_prov) "
        "values ('D''C-1', 'D''COSTA E HIJOS', 'S', 'S')");
    sql("insert into clientes (terc_nit, clie_cod, cobr_cod) values ('D''C-1', 'D''C-1', 2)");
    sql("insert into proveedores (terc_nit) values ('D''C-1')");

    struct Caso {
        const char *nit;
        bool existe;
        const char *nombre, *cliente, *proveedor, *esProveedor, *esCliente;
        int cobrador;
    } casos[] = {
        {"D'C-1", true, "D'COSTA E HIJOS", "D'COSTA E HIJOS", "D'COSTA E HIJOS", "S", "S", 2},
        // Customer with branches, collector 1.
        {"890200756", true, "SURTIDORA DE VIVERES DEL ORIENTE S.A.",
         "SURTIDORA DE VIVERES DEL ORIENTE S.A.", "", "N", "S", 1},
        // Supplier only.
        {"860002964", true, "COLOMBIANA DE LACTEOS S.A.", "", "COLOMBIANA DE LACTEOS S.A.", "S",
         "N", 0},
        // Customer without collector.
        {"800123456", true, "DISTRIBUIDORA EL PORVENIR S.A.S.", "DISTRIBUIDORA EL PORVENIR S.A.S.",
         "", "N", "S", 0},
        {"' or '1'='1", false, "", "", "", "", "", 0},
        {"", false, "", "", "", "", "", 0},
        // Longer than any id on file.
        {"123456789012345678901234", false, "", "", "", "", "", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nit);
        const QString nit = q(c.nit);
        EXPECT_EQ(fdmter->existe_nit(nit), c.existe);
        EXPECT_EQ(fdmter->nom_tercero(nit), q(c.nombre));
        EXPECT_EQ(fdmter->nombre_cliente(nit), q(c.cliente));
        EXPECT_EQ(fdmter->nombre_proveedor(nit), q(c.proveedor));
        EXPECT_EQ(fdmter->valide_proveedor(nit), q(c.esProveedor));
        EXPECT_EQ(fdmter->valide_solocliente(nit), q(c.esCliente));
        EXPECT_EQ(fdmter->cobrador_cliente(nit), c.cobrador);
    }
    EXPECT_TRUE(dialogos->calls.empty());
}

TEST_F(DmterTest, CustomerChecksShowOnlyTheirOwnMessages) {
    QString fte, iva, ica, vendedor;
    // 28456789 is a blocked customer of the demo company.
    EXPECT_EQ(fdmter->valide_cliente(q("28456789"), fte, iva, ica, vendedor), QString());
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Cliente inactivo o bloqueado. consulte el estado del cliente.")});
    dialogos->calls.clear();

    EXPECT_EQ(fdmter->valide_cliente(q("890200756"), fte, iva, ica, vendedor),
              q("SURTIDORA DE VIVERES DEL ORIENTE S.A."));
    EXPECT_EQ(fte, q("2.5000"));
    EXPECT_TRUE(dialogos->calls.empty());

    EXPECT_TRUE(fdmter->valide_tercero(q("890200756")));
    EXPECT_FALSE(fdmter->valide_tercero(q("D'X")));
    EXPECT_EQ(dialogos->texts(), QStringList{q("Tercero no encontrado.")});
}

// A simplified-regime supplier's VAT withholding is the configured one; rates already given stay.
TEST_F(DmterTest, SupplierRatesFillOnlyWhatIsMissing) {
    QString fte = q("0"), iva, ica = q("1.1"), simplificado;
    EXPECT_EQ(fdmter->valide_proveedor_ret(q("5678901"), fte, iva, ica, simplificado),
              q("ARIZA PEDRO JOSE"));
    EXPECT_EQ(fte, q("2.5000"));
    EXPECT_EQ(iva, q("15.0000"));
    EXPECT_EQ(ica, q("1.1"));
    EXPECT_EQ(simplificado, q("S"));

    QString cobrador = q("9");
    EXPECT_EQ(fdmter->valide_clientCartera(q("860002964"), cobrador), QString());
    EXPECT_EQ(cobrador, QString());
    // 13845120's collector 3 is inactive: no collector is proposed.
    EXPECT_EQ(fdmter->valide_clientCartera(q("13845120"), cobrador), q("SUAREZ LUIS ALBERTO"));
    EXPECT_EQ(cobrador, QString());
    EXPECT_EQ(fdmter->valide_clientCartera(q("890200756"), cobrador),
              q("SURTIDORA DE VIVERES DEL ORIENTE S.A."));
    EXPECT_EQ(cobrador, q("1"));
}

TEST_F(DmterTest, AmountsAreZeroWhenNothingAnswers) {
    // 890200756 has no credit limit in the demo company, and no customer has overdue documents;
    // for a supplier the sum of overdue balances is empty.
    EXPECT_EQ(fdmter->cupo_credito(q("890200756")), Currency());
    EXPECT_EQ(fdmter->cupo_credito(q("860002964")), Currency());
    EXPECT_EQ(fdmter->cartera_vencida_cliente(q("890200756"), QDate(2025, 6, 30)), Currency());
    EXPECT_EQ(fdmter->cartera_vencida_cliente(q("860002964"), QDate(2025, 6, 30)), Currency());
    EXPECT_EQ(fdmter->cartera_vencida_cliente(QString(), QDate(2025, 6, 30)), Currency());
    EXPECT_EQ(fdmter->precio_proveedor(q("860002964"), q("LECHE1L"), QDate(2024, 12, 31)),
              money("3200"));
    EXPECT_EQ(fdmter->precio_proveedor(q("860002964"), q("LECHE1L"), QDate(2025, 1, 1)),
              money("3450"));
    EXPECT_EQ(fdmter->precio_proveedor(q("860002964"), q("LECHE1L"), QDate(2023, 1, 1)),
              Currency());
    EXPECT_EQ(fdmter->precio_proveedor(q("860002964"), QString(), QDate(2025, 1, 1)), Currency());
}

// Names and contacts are found as users type them: any case, with or without accents, quotes
// bound as data.
TEST_F(DmterTest, NamesAndContactsAreFoundWhateverTheirCaseAndAccents) {
    sql("insert into terceros (terc_nit, terc_nom, terc_contacto) "
        "values ('70001', 'INVERSIONES ÁVILA', 'José Núñez')");
    struct Caso {
        const char *columna, *texto, *nit;
    } casos[] = {
        {"terc_nom", "%d'costa%", "900777001"},
        {"terc_nom", "%avila%", "70001"},
        {"terc_nom", "Inversiones Á%", "70001"},
        {"terc_contacto", "%jose nunez%", "70001"},
        {"terc_contacto", "%LILIANA D'COSTA%", "900777001"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        // The column names come from the table above, never from the user.
        const QString sql =
            q("select list(terc_nit) from terceros where ") + q(c.columna) + q(" like :texto");
        EXPECT_EQ(fdm->Talmera.queryValue(sql, {{q("texto"), q(c.texto)}}).toString(), q(c.nit));
    }
}

} // namespace
