/*
 * Tests that the database's roles keep a cashier login (CAJERO) from changing users, rights,
 * settings, generators and saved money documents, while the administrator login and the procedures
 * the windows call still work. Each test attaches fresh connections, either through attachWithRole
 * or with an explicit role, and checks current_role before relying on it. The fixture creates the
 * two server logins only in server mode. fails runs one statement and turns a DbError into a
 * value, so each case checks either the engine's no-privilege code or a message raised by the
 * database's own checks.
 */
#include "db/connection.h"
#include "db/dberror.h"
#include "db/roles.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "support/testdatabase.h"
#include "support/texto.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Compared through DbError::hasCode wherever a write must be refused for a missing grant rather
// than by a trigger or procedure message.
constexpr long noPermission = 335544352; // isc_no_priv

// The demo users, as server logins too when the tests run against the server.
class RolesTest : public DatabaseTest {
protected:
    // In server mode the logins must exist on the server before any test attaches as CAJERO or
    // ADMIN. A fatal failure in the base setup returns early, so the owner attach is not tried on
    // a broken fixture.
    void SetUp() override {
        DatabaseTest::SetUp();
        if (HasFatalFailure() || !TestTarget::serverMode())
            return;
        db::Connection admin;
        attachCompany(admin);
        DatabaseTest::serverUser(admin, q("CAJERO"), q("cajero"));
        DatabaseTest::serverUser(admin, q("ADMIN"), q("admin"));
    }

    // The error of one statement run in its own transaction; empty when it succeeds.
    static std::optional<db::DbError> fails(db::Connection &cn, const QString &sql) {
        try {
            cn.execute(sql);
        } catch (const db::DbError &e) {
            return e;
        }
        return std::nullopt;
    }
};

// Writes to user rights, settings and account use that only the administrator role may make. The
// cashier test expects each one to fail with the no-privilege code, and the administrator test
// expects each one to succeed.
const char *const protectedWrites[] = {
    "update usuario set sucu_id = 0 where user_cod = 'CAJERO'",
    "insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
    "values ('CAJERO', 'CAJA', 999, 'S')",
    "update acceso_usuario set acus_si = 'S'",
    "update configuracion set conf_valor = 'NO'",
    "delete from uso_cuentas",
};

TEST_F(RolesTest, CashierOwnLoginCannotChangeUsersRightsOrSettings) {
    // As a plain SQL client would try: with his role, claiming the administrator's, with none.
    for (const QString &role : {db::userRole, db::adminRole, QString()}) {
        SCOPED_TRACE(role.toStdString());
        db::Connection cn;
        cn.attach(companyDatabase(), q("CAJERO"), q("cajero"), role);
        for (const char *sql : protectedWrites) {
            const auto error = fails(cn, q(sql));
            ASSERT_TRUE(error.has_value()) << sql;
            EXPECT_TRUE(error->hasCode(noPermission)) << error->message().toStdString();
        }
        // The general database holds the users' admin flag, so the cashier's attempt to make
        // himself administrator is checked there too.
        db::Connection general;
        general.attach(generalDatabase(), q("CAJERO"), q("cajero"), role);
        const auto error =
            fails(general, q("update usuario set usua_admin = 'S' where usua_cod = 'CAJERO'"));
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->hasCode(noPermission)) << error->message().toStdString();
    }
}

TEST_F(RolesTest, CashierSignedInSavesWhatTheWindowsWrite) {
    db::Connection cn;
    db::attachWithRole(cn, companyDatabase(), q("CAJERO"), q("cajero"));
    // Trimmed so that any padding of the role name does not affect the comparison. attachWithRole
    // must have picked the user role for this login.
    EXPECT_EQ(cn.queryValue(q("select current_role from rdb$database")).toString().trimmed(),
              db::userRole);
    // The user role can read the settings, and more than 40 rows shows that the template's rows
    // are visible, not just a few.
    EXPECT_GT(cn.queryValue(q("select count(*) from configuracion")).toInt(), 40);
    {
        db::Transaction tr(cn);
        // The procedure hands out the next expense id. A positive ID output shows the role may run
        // it even though it cannot touch generators directly.
        db::Statement id(tr, q("execute procedure cambie_id_egreso"));
        id.execute();
        EXPECT_GT(id.value(q("ID")).toInt(), 0);
        tr.execute(q("update cajas set caja_resp = 'OTRO RESPONSABLE' where caja_id = 3"));
        tr.execute(q("insert into cuentas (cuen_cod, cuen_nom) values ('11100504', 'NUEVA')"));
        // His own accounting period goes through the procedure that may write USUARIO.
        tr.execute(q("execute procedure guarde_periodo_usuario('CAJERO', '2031', 7)"));
        tr.commit();
    }
    // Concatenating year and period gives one string, so the '2031' and 7 saved by the procedure
    // read back as 2031/7.
    EXPECT_EQ(cn.queryValue(q("select user_anocnt || '/' || user_percnt from usuario "
                              "where user_cod = 'CAJERO'"))
                  .toString(),
              q("2031/7"));
    // The same procedure called for another user is refused by the procedure's own message, not by
    // a missing grant.
    const auto other = fails(cn, q("execute procedure guarde_periodo_usuario('ADMIN', '2031', 7)"));
    ASSERT_TRUE(other.has_value());
    EXPECT_TRUE(
        other->message().contains(q("Solo el propio usuario puede cambiar su periodo contable.")));

    db::Connection general;
    db::attachWithRole(general, generalDatabase(), q("CAJERO"), q("cajero"));
    EXPECT_EQ(general.queryValue(q("select usua_nombre from usuario where usua_cod = 'CAJERO'"))
                  .toString(),
              q("María Fernanda Gómez Peña"));
}

TEST_F(RolesTest, CashierCannotMoveGeneratorsButGetsHisIds) {
    db::Connection cn;
    db::attachWithRole(cn, companyDatabase(), q("CAJERO"), q("cajero"));
    ASSERT_EQ(cn.queryValue(q("select current_role from rdb$database")).toString().trimmed(),
              db::userRole);
    // Even an increment of 0, which only reads the generator, is refused, and so is next value
    // for. Each is expected to throw with the no-privilege code.
    for (const char *sql : {"select gen_id(gen_egresos_id, -5) from rdb$database",
                            "select gen_id(gen_recibos_caja_id, 0) from rdb$database",
                            "select next value for gen_formato_item from rdb$database"}) {
        SCOPED_TRACE(sql);
        try {
            cn.queryValue(q(sql));
            ADD_FAILURE() << "the user role used a generator";
        } catch (const db::DbError &e) {
            EXPECT_TRUE(e.hasCode(noPermission)) << e.message().toStdString();
        }
    }
    // The procedures that hand out ids and numbers still do it for him, one after another.
    const auto pedir = [&cn](const char *sql) {
        db::Transaction tr(cn);
        db::Statement st(tr, q(sql));
        st.execute();
        const QString valor =
            QString(sql).startsWith(q("execute")) || st.next() ? st.value(0).toString() : QString();
        st.close();
        tr.commit();
        return valor;
    };
    for (const char *sql :
         {"execute procedure cambie_id_recicaja", "execute procedure cambie_id_egreso",
          "execute procedure cambie_id_traslacaja", "select item from siguiente_item_formato",
          "select numero from numero_forma_pago('01')"}) {
        SCOPED_TRACE(sql);
        // Two calls in a row must give two different values, such as two successive receipt ids.
        const QString primero = pedir(sql);
        const QString segundo = pedir(sql);
        EXPECT_FALSE(primero.isEmpty());
        EXPECT_NE(segundo, primero);
    }
}

TEST_F(RolesTest, AdministratorChangesRightsAndSettings) {
    db::Connection cn;
    db::attachWithRole(cn, companyDatabase(), q("ADMIN"), q("admin"));
    EXPECT_EQ(cn.queryValue(q("select current_role from rdb$database")).toString().trimmed(),
              db::adminRole);
    for (const char *sql : protectedWrites)
        EXPECT_FALSE(fails(cn, q(sql)).has_value()) << sql;
    db::Connection general;
    db::attachWithRole(general, generalDatabase(), q("ADMIN"), q("admin"));
    EXPECT_FALSE(
        fails(general, q("update usuario set usua_nombre = 'CAJERA' where usua_cod = 'CAJERO'")));
}

TEST_F(RolesTest, GrantingTheAdministratorRoleTakesBackTheUserRole) {
    db::Connection owner;
    attachCompany(owner);
    // Grants the administrator role, using the lowercase login name. The attach below as CAJERO
    // then lands on the administrator role.
    db::grantUserRole(owner, q("cajero"), true);
    db::Connection cn;
    db::attachWithRole(cn, companyDatabase(), q("CAJERO"), q("cajero"));
    EXPECT_EQ(cn.queryValue(q("select current_role from rdb$database")).toString().trimmed(),
              db::adminRole);
    // Detached so that the next attach sees the changed grant.
    cn.detach();
    db::grantUserRole(owner, q("CAJERO"), false);
    // Once the administrator role is taken back, asking for it gives NONE, while the user role is
    // granted again.
    for (const QString &role : {db::adminRole, db::userRole}) {
        cn.attach(companyDatabase(), q("CAJERO"), q("cajero"), role);
        EXPECT_EQ(cn.queryValue(q("select current_role from rdb$database")).toString().trimmed(),
                  role == db::userRole ? db::userRole : q("NONE"));
    }
    // A name holding a double quote and an SQL comment must throw DbError rather than change any
    // grant.
    EXPECT_THROW(db::grantUserRole(owner, q("X\" to public --"), false), db::DbError);
}

// A code other rows use cannot vanish nor change; the engine says where it is used.
TEST_F(RolesTest, CodesInUseAreKeptByTheDatabase) {
    db::Connection cn;
    db::attachWithRole(cn, companyDatabase(), q("CAJERO"), q("cajero"));
    cn.execute(q("insert into proyectos (proy_cod, proy_nom) values ('P9', 'PRUEBA')"));
    cn.execute(q("insert into centros (proy_cod, cent_cod, cent_nom) values ('P9', 'C1', 'UNO')"));
    cn.execute(q("insert into centros (proy_cod, cent_cod, cent_nom) values ('P9', 'C2', 'DOS')"));
    // The numbering series of document type 61 now point at cost centre P9-C1, so C1 is in use and
    // C2 is not.
    cn.execute(q("update prefijos set pref_proy = 'P9', pref_centro = 'C1' where tido_cod = 61"));
    // refused holds part of the expected message, not all of it. The cases run in order against
    // the same rows, so the allowed rename of 110505 and the delete of 11100503 stay in effect for
    // the later checks.
    const struct {
        const char *sql;
        const char *refused; // nullptr: allowed
    } cases[] = {
        {"delete from cuentas where cuen_cod = '110505'",
         "La cuenta 110505 está en uso en las cajas y no se puede borrar ni cambiar su código."},
        {"update cuentas set cuen_cod = '110599' where cuen_cod = '110505'",
         "La cuenta 110505 está en uso en las cajas"},
        {"delete from cuentas where cuen_cod = '530515'",
         "La cuenta 530515 está en uso en las interfaces contables (cuenta de descuento)"},
        {"delete from cuentas where cuen_cod = '11100501'",
         "La cuenta 11100501 está en uso en las cuentas bancarias"},
        {"update cuentas set cuen_nom = 'CAJA PRINCIPAL' where cuen_cod = '110505'", nullptr},
        {"delete from cuentas where cuen_cod = '11100503'", nullptr},
        {"delete from centros where proy_cod = 'P9' and cent_cod = 'C1'",
         "El centro de costo P9-C1 está en uso en las series de numeración"},
        {"update centros set cent_cod = 'C3' where proy_cod = 'P9' and cent_cod = 'C1'",
         "El centro de costo P9-C1 está en uso"},
        {"delete from centros where proy_cod = 'P9' and cent_cod = 'C2'", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const auto error = fails(cn, q(c.sql));
        if (!c.refused) {
            // gtest streams the message only when the check fails, so error is dereferenced only
            // when it holds a value.
            EXPECT_FALSE(error.has_value()) << error->message().toStdString();
            continue;
        }
        ASSERT_TRUE(error.has_value());
        // The refusal is a database exception raised by the checks, not a privilege error.
        EXPECT_TRUE(error->hasCode(db::gds::exception));
        EXPECT_TRUE(error->message().contains(q(c.refused))) << error->message().toStdString();
    }
    // A third party with ledger rows, and accounts of interfaces, templates and disbursement
    // lines, are in use too.
    cn.execute(q("insert into terceros (terc_nit, terc_nom) values ('777', 'SIN MOVIMIENTOS')"));
    {
        // The owner registers invoice FV09-000301 for third party 890200756, giving that party
        // ledger rows that keep it in use. The connection closes before the cases run.
        db::Connection owner;
        attachCompany(owner);
        owner.execute(q("execute procedure registre_doc_cartera(31, 9301, 'FV09', '000301', "
                        "'890200756', '01', current_date, current_date, 'Factura', 10, 0, 0, 0, "
                        "0, null, 'N')"));
    }
    const struct {
        const char *sql;
        const char *refused;
    } more[] = {
        {"delete from terceros where terc_nit = '890200756'",
         "El tercero 890200756 está en uso en la cartera de clientes y no se puede borrar ni "
         "cambiar su código."},
        {"update terceros set terc_nit = '890200757' where terc_nit = '890200756'",
         "El tercero 890200756 está en uso en la cartera de clientes"},
        {"delete from terceros where terc_nit = '777'", nullptr},
        {"delete from cuentas where cuen_cod = '236540'",
         "La cuenta 236540 está en uso en las interfaces contables (cuenta de retefuente)"},
        {"delete from cuentas where cuen_cod = '513530'",
         "La cuenta 513530 está en uso en las plantillas contables"},
    };
    // Works like the loop above but checks only the message, not the exception code.
    for (const auto &c : more) {
        SCOPED_TRACE(c.sql);
        const auto error = fails(cn, q(c.sql));
        if (!c.refused) {
            EXPECT_FALSE(error.has_value()) << error->message().toStdString();
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->message().contains(q(c.refused))) << error->message().toStdString();
    }
    // An empty account column in a register does not hold anything.
    cn.execute(q("update cajas set caja_cuenta = null where caja_id = 2"));
    cn.execute(q("delete from plantilla_detalle where cuen_cod = '110510'"));
    EXPECT_FALSE(fails(cn, q("delete from cuentas where cuen_cod = '110510'")).has_value());
}

// A cashier's own login saves, voids and reads a receipt as the windows do, but cannot rewrite
// it once saved, delete it, nor write the ledgers, the registers' balances, the documents held
// in a register or the audit trail; the administrator deletes the voided receipt.
TEST_F(RolesTest, SavedMoneyDocumentsChangeOnlyByVoiding) {
    {
        // Invoice 9301 of third party 890200756 owes 1000, and the receipt below pays 400 of it.
        db::Connection owner;
        attachCompany(owner);
        owner.execute(q("execute procedure registre_doc_cartera(31, 9301, 'FV09', '000301', "
                        "'890200756', '01', current_date, current_date, 'Factura', 1000, 0, 0, "
                        "0, 0, null, 'N')"));
    }
    db::Connection cn;
    db::attachWithRole(cn, companyDatabase(), q("CAJERO"), q("cajero"));
    {
        // Receipt 900 of 400 in register 3 is saved in one transaction, as a window does: a
        // header, one line paying 400 of invoice 9301, and one payment of 400.
        db::Transaction tr(cn);
        tr.execute(q("insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                     "terc_nit, reca_monto, cobr_cod) values (900, 3, 'CE01', '000900', "
                     "'890200756', 400, 1)"));
        tr.execute(q("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, "
                     "rcde_iddoc, rcde_prefijo, rcde_numero, rcde_abono) values (900, 1, 31, "
                     "9301, 'FV09', '000301', 400)"));
        tr.execute(q("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) "
                     "values (900, 1, 1, 400)"));
        tr.commit();
    }
    const char *const grabado = "ya está grabado";
    const char *const lineas = "ya están grabadas y no se pueden cambiar; anule el documento.";
    // The void is the last case, so every earlier case acts on the saved, unvoided receipt.
    const struct {
        const char *sql;
        const char *refused; // nullptr: allowed; "": refused for want of the right
    } cases[] = {
        {"update recibos_caja set reca_monto = 100 where reca_id = 900", grabado},
        {"update recibos_caja set reca_fecha = reca_fecha - 1 where reca_id = 900", grabado},
        {"update recibos_caja set terc_nit = '900345678' where reca_id = 900", grabado},
        {"update recibos_caja set reca_conc = 'Abono de marzo' where reca_id = 900", nullptr},
        {"update recibos_caja_detalle set rcde_abono = 100 where reca_id = 900", lineas},
        {"delete from recibos_caja_detalle where reca_id = 900", lineas},
        {"insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, "
         "rcde_abono) values (900, 2, 31, 9301, 1)",
         lineas},
        {"delete from recibos_caja where reca_id = 900",
         "Solo el administrador puede borrar el recibo de caja CE01-000900."},
        {"insert into movimiento_clientes (mvcl_tiporef, mvcl_idref, mvcl_tipomov, mvcl_idmov, "
         "terc_nit, mvcl_fecha, mvcl_valor) values (31, 9301, 61, 999, '890200756', "
         "current_date, 600)",
         ""},
        {"delete from movimiento_clientes where mvcl_tipomov = 61", ""},
        {"update saldos_caja_dia set sacd_efectivo = 0", ""},
        {"delete from documentos_pago_caja", ""},
        {"delete from movimiento_caja", ""},
        {"delete from auditoria", ""},
        // What the saves' own procedures write, never called by the cashier himself.
        {"execute procedure caja_acumule(3, current_date, 1000000, 1000000)", ""},
        {"execute procedure caja_entre_efectivo(61, 900, 3, 1000000)", ""},
        {"execute procedure audite_documento(61, 900, 'D', 'OTRO')", ""},
        {"update recibos_caja set reca_anulado = 'S' where reca_id = 900", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const auto error = fails(cn, q(c.sql));
        if (!c.refused) {
            EXPECT_FALSE(error.has_value()) << error->message().toStdString();
            continue;
        }
        ASSERT_TRUE(error.has_value());
        // A non-empty refused is matched against the message. An empty one means the refusal must
        // carry the no-privilege code.
        if (*c.refused)
            EXPECT_TRUE(error->message().contains(q(c.refused))) << error->message().toStdString();
        else
            EXPECT_TRUE(error->hasCode(noPermission)) << error->message().toStdString();
    }
    // Receipt 900 is voided and the refused 600 movement was never written, so the invoice still
    // owes its full 1000.00.
    EXPECT_EQ(
        cn.queryValue(q("select saldo from saldo_doc_cartera(31, 9301, current_date)")).toString(),
        q("1000.00"));

    db::Connection admin;
    db::attachWithRole(admin, companyDatabase(), q("ADMIN"), q("admin"));
    // The administrator role, which the cashier lacked, deletes the voided receipt.
    EXPECT_FALSE(fails(admin, q("delete from recibos_caja where reca_id = 900")).has_value());
    // Even the administrator cannot rewrite the audit trail, and the refusal is the database's own
    // message.
    const auto audit = fails(admin, q("update auditoria set audi_usuario = 'OTRO'"));
    ASSERT_TRUE(audit.has_value());
    EXPECT_TRUE(audit->message().contains(
        q("La auditoría de los documentos no se puede cambiar ni borrar.")));
}

} // namespace
