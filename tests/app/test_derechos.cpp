/*
 * Checks that a cashier signed in through the real sign-in can still store his own accounting
 * period, while the database turns down a settings change and the deletion of an account in use,
 * and lets an ordinary cash-box update through. SetUp builds the main window from launcher-style
 * arguments and must reach the signed-in state before any test body runs. refused runs raw SQL on
 * the company connection and turns a database error into the message the user would read.
 */
#include "accounting/dmcnt.h"
#include "clave.h"
#include "db/connection.h"
#include "db/dberror.h"
#include "dm.h"
#include "shell/principal.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <gtest/gtest.h>

namespace {

// The program signed in as the cashier, through the real sign-in.
class DerechosTest : public ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        if (HasFatalFailure())
            return;
        // On a server the cashier needs a server login, created through an admin connection,
        // before sign-in can authenticate him.
        if (TestTarget::serverMode()) {
            db::Connection admin;
            attachCompany(admin);
            DatabaseTest::serverUser(admin, q("CAJERO"), q("cajero"));
        }
        ventana = std::make_unique<Tfprincipal>(QStringList{
            q("ENTRADA"), q("CAJERO"), q("empresa1"), clave_a_argumento(cifrar_clave("cajero")),
            TestTarget::connectionString(dataDir())});
        // The recorded dialog texts are appended so that a failed sign-in shows why it failed.
        ASSERT_EQ(ventana->ingresar(), Tfprincipal::Ingreso::Ingresado)
            << dialogos->texts().join(q(" | ")).toStdString();
    }
    // The message the user reads for what the database refused.
    QString refused(const char *sql) {
        try {
            fdm->Talmera.execute(q(sql));
        } catch (const db::DbError &e) {
            return fdm->traducir_error(nullptr, nullptr, e);
        }
        // A marker no error message can equal, so each expectation tells acceptance apart from any
        // refusal text.
        return q("<aceptada>");
    }

    std::unique_ptr<Tfprincipal> ventana;
};

TEST_F(DerechosTest, CashierKeepsHisPeriodButTheDatabaseRefusesSettingsAndAccountsInUse) {
    fdmcnt->anocnt = q("2031");
    fdmcnt->percnt = 6;
    // Period 6 of 2031 becomes 7, which is why the stored row reads "2031/7".
    fdmcnt->mes_mas(); // stores the period in the user's row
    // A separate connection reads the row back, so the check sees what reached the database.
    db::Connection owner;
    attachCompany(owner);
    EXPECT_EQ(owner
                  .queryValue(q("select user_anocnt || '/' || user_percnt from usuario "
                                "where user_cod = 'CAJERO'"))
                  .toString(),
              q("2031/7"));

    EXPECT_EQ(refused("update configuracion set conf_valor = 'NO'"),
              q("Su usuario no tiene permiso para esta operación en la base de datos. Pida al "
                "administrador que revise sus derechos."));
    EXPECT_EQ(refused("delete from cuentas where cuen_cod = '110505'"),
              q("La cuenta 110505 está en uso en las cajas y no se puede borrar ni cambiar su "
                "código."));
    EXPECT_EQ(refused("update cajas set caja_resp = 'OTRO' where caja_id = 3"), q("<aceptada>"));
}

} // namespace
