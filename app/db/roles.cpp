/*
 * Builds and applies a two-role rights scheme on a database through catalogue queries and
 * generated GRANT and REVOKE text. grantRoles reads roles, tables, procedures, generators,
 * exceptions and dependencies in one read-only transaction and collects the statements. It commits
 * that reader and then hands the whole list to runInOneTransaction. attachWithRole asks for the
 * administrator role first and falls back to the user role. grantUserRole moves a user from one
 * role to the other. Names are spliced in as quoted identifiers because these statements are built
 * as text.
 */
#include "db/roles.h"

#include "db/dberror.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"

#include <QRegularExpression>

namespace db {

namespace {

// The name is trimmed and inner double quotes are doubled so it stays one delimited identifier;
// MY"T becomes "MY""T".
QString quoted(const QString &name) {
    QString text = name.trimmed();
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Reports the role the attachment actually received, trimmed so it compares equal to adminRole.
QString currentRole(Connection &connection) {
    return connection.queryValue(QStringLiteral("select current_role from rdb$database"))
        .toString()
        .trimmed();
}

// Runs a one-column query in the caller's transaction and returns column 0 of each row, trimmed,
// in row order.
QStringList names(Transaction &tr, const QString &sql) {
    QStringList result;
    Statement st(tr, sql);
    st.execute();
    while (st.next())
        result << st.value(0).toString().trimmed();
    return result;
}

// The procedures and triggers that use object `name` of dependency type `type` (0 a table, 5 a
// procedure), as "trigger X" or "procedure X" for a grant.
QStringList dependents(Transaction &tr, const QString &name, int type) {
    // Dependent types of RDB$DEPENDENCIES: 2 trigger, 5 procedure.
    Statement users(tr, QStringLiteral("select distinct rdb$dependent_type, rdb$dependent_name "
                                       "from rdb$dependencies where rdb$depended_on_name = "
                                       ":nombre and rdb$depended_on_type = :tipo and "
                                       "rdb$dependent_type in (2, 5)"));
    // Type 2 rows become "trigger", and every other row becomes "procedure"; only 2 and 5 are
    // selected.
    users.bind(QStringLiteral("nombre"), name).bind(QStringLiteral("tipo"), type).execute();
    QStringList result;
    while (users.next())
        result << (users.value(0).toInt() == 2 ? QStringLiteral("trigger ")
                                               : QStringLiteral("procedure ")) +
                      quoted(users.value(1).toString());
    return result;
}

} // namespace

// These are upper case because grantRoles compares them with catalogue names by exact match.
QStringList protectedTables() {
    return {QStringLiteral("USUARIO"),       QStringLiteral("ACCESO_USUARIO"),
            QStringLiteral("CONFIGURACION"), QStringLiteral("NOMBRES_CAMPOS"),
            QStringLiteral("USO_CUENTAS"),   QStringLiteral("USO_CENTROS"),
            QStringLiteral("USO_TERCEROS"),  QStringLiteral("SCHEMA_VERSION"),
            QStringLiteral("DEMO_VERSION")};
}

QStringList ledgerTables() {
    return {QStringLiteral("MOVIMIENTO_CLIENTES"),  QStringLiteral("MOVIMIENTO_PROVEEDORES"),
            QStringLiteral("MOVIMIENTO_CAJA"),      QStringLiteral("SALDOS_CAJA_DIA"),
            QStringLiteral("SALDOS_CAJA_MES"),      QStringLiteral("SALDOS_CUENTA_MES"),
            QStringLiteral("DOCUMENTOS_PAGO_CAJA"), QStringLiteral("AUDITORIA")};
}

// Matched exactly against the procedure names read from the catalogue, so a name a database lacks
// gets no grant.
QStringList internalProcedures() {
    return {QStringLiteral("ANOTE_GRABACION"),
            QStringLiteral("ANOTE_REVISION"),
            QStringLiteral("ANULE_PAGO_CARTERA"),
            QStringLiteral("ANULE_PAGO_CXPAGAR"),
            QStringLiteral("APLIQUE_DOC_CARTERA"),
            QStringLiteral("APLIQUE_DOC_CXPAGAR"),
            QStringLiteral("AUDITE_DOCUMENTO"),
            QStringLiteral("CAJA_ACUMULE"),
            QStringLiteral("CAJA_ANULE_DOCUMENTO"),
            QStringLiteral("CAJA_ENTRE_DOCUMENTO"),
            QStringLiteral("CAJA_ENTRE_EFECTIVO"),
            QStringLiteral("CAJA_MUEVA"),
            QStringLiteral("CAJA_REGISTRE_DOCUMENTO"),
            QStringLiteral("CAJA_SALDO_INICIAL"),
            QStringLiteral("CAJA_SAQUE_DOCUMENTO"),
            QStringLiteral("CAJA_SAQUE_EFECTIVO"),
            QStringLiteral("CAMBIO_ENTREGUE"),
            QStringLiteral("CAMBIO_RECIBA"),
            QStringLiteral("CONSIGNE_PAGO"),
            QStringLiteral("CONSIGNE_VOUCHER"),
            QStringLiteral("CRUCE_RECIBO_PROVISIONAL"),
            QStringLiteral("DESCRUCE_RECIBO_PROVISIONAL"),
            QStringLiteral("DESHAGA_CONSIGNACIONES"),
            QStringLiteral("DESHAGA_EGRESO"),
            QStringLiteral("DESHAGA_RECIBO"),
            QStringLiteral("EGRESO_ENTRE_TRASLADO"),
            QStringLiteral("REGISTRE_DOC_CARTERA"),
            QStringLiteral("REGISTRE_DOC_CXPAGAR"),
            QStringLiteral("RETIRE_DETALLE_EGRESO"),
            QStringLiteral("RETIRE_DETALLE_RECIBO"),
            QStringLiteral("SALDO_CUENTA_ACUMULE"),
            QStringLiteral("TRASLADE_LINEA")};
}

void attachWithRole(Connection &connection, const QString &database, const QString &user,
                    const QString &password) {
    // When the user does not hold the administrator role, current_role comes back different and
    // attach is called again with the user role.
    connection.attach(database, user, password, adminRole);
    if (currentRole(connection) != adminRole)
        connection.attach(database, user, password, userRole);
}

void grantRoles(Connection &connection, bool generalDatabase) {
    // In the general database nothing needs guarding, because every table already takes the
    // read-only branch below.
    const QStringList guarded =
        generalDatabase ? QStringList() : protectedTables() + ledgerTables();
    QStringList statements;
    {
        // The read-only transaction only reads the catalogue, and the block ends it before any
        // statement runs.
        Transaction tr(connection, Transaction::Mode::ReadOnly);
        const QStringList roles = names(tr, QStringLiteral("select rdb$role_name from rdb$roles"));
        // A role is created only when missing, so running this again does not fail on existing
        // roles.
        for (const QString &role : {userRole, adminRole})
            if (!roles.contains(role))
                statements << QStringLiteral("create role ") + role;

        const QStringList tables =
            names(tr, QStringLiteral("select rdb$relation_name from rdb$relations "
                                     "where coalesce(rdb$system_flag, 0) = 0"));
        const QStringList procedures =
            names(tr, QStringLiteral("select rdb$procedure_name from rdb$procedures "
                                     "where coalesce(rdb$system_flag, 0) = 0"));
        const QStringList generators =
            names(tr, QStringLiteral("select rdb$generator_name from rdb$generators "
                                     "where coalesce(rdb$system_flag, 0) = 0"));
        const QStringList exceptions =
            names(tr, QStringLiteral("select rdb$exception_name from rdb$exceptions "
                                     "where coalesce(rdb$system_flag, 0) = 0"));
        // Revoking what PUBLIC does not hold is only a warning, which the client ignores.
        for (const QString &table : tables) {
            const QString t = quoted(table);
            statements << QStringLiteral("revoke all on %1 from public").arg(t);
            statements << QStringLiteral("grant all on %1 to role %2").arg(t, adminRole);
            // Guarded tables, and every table of the general database, first lose all user-role
            // rights so that an earlier wider grant is removed. Then they get select only; USUARIO
            // ends read-only, while an unlisted company table gets select, insert, update and
            // delete.
            if (generalDatabase || guarded.contains(table))
                statements << QStringLiteral("revoke all on %1 from role %2").arg(t, userRole)
                           << QStringLiteral("grant select on %1 to role %2").arg(t, userRole);
            else
                statements << QStringLiteral("grant select, insert, update, delete on %1 to "
                                             "role %2")
                                  .arg(t, userRole);
        }
        // In the general database no procedure counts as internal, so the user role executes them
        // all.
        const QStringList internal = generalDatabase ? QStringList() : internalProcedures();
        for (const QString &procedure : procedures) {
            const QString p = quoted(procedure);
            statements << QStringLiteral("revoke execute on procedure %1 from public").arg(p);
            // The explicit revoke removes an execute right a previous run may have granted to the
            // user role.
            if (internal.contains(procedure))
                statements << QStringLiteral("revoke execute on procedure %1 from role %2")
                                  .arg(p, userRole);
            else
                statements
                    << QStringLiteral("grant execute on procedure %1 to role %2").arg(p, userRole);
            statements
                << QStringLiteral("grant execute on procedure %1 to role %2").arg(p, adminRole);
        }
        // Each internal procedure that exists is granted to the triggers and procedures that call
        // it, so the user role reaches it only through them.
        for (const QString &procedure : internal)
            if (procedures.contains(procedure))
                for (const QString &user : dependents(tr, procedure, 5))
                    statements << QStringLiteral("grant execute on procedure %1 to %2")
                                      .arg(quoted(procedure), user);
        // Only the procedures and triggers that hand out ids use generators: a user's own
        // login could otherwise wind one back (GEN_ID(g, -n)) and have ids handed out twice.
        for (const QString &generator : generators) {
            const QString g = quoted(generator);
            // Usage is taken from the user role as well as from PUBLIC, leaving it to the
            // administrator role and, below, to the code that uses each generator.
            statements
                << QStringLiteral("revoke usage on generator %1 from public").arg(g)
                << QStringLiteral("revoke usage on generator %1 from role %2").arg(g, userRole)
                << QStringLiteral("grant usage on generator %1 to role %2").arg(g, adminRole);
        }
        {
            // Dependent types of RDB$DEPENDENCIES: 2 trigger, 5 procedure; 14 a generator.
            Statement users(tr, QStringLiteral("select distinct rdb$dependent_type, "
                                               "rdb$dependent_name, rdb$depended_on_name from "
                                               "rdb$dependencies where rdb$depended_on_type = 14 "
                                               "and rdb$dependent_type in (2, 5)"));
            users.execute();
            while (users.next()) {
                // Each row yields, for example, grant usage on generator "G" to trigger "T", with
                // the generator taken from column 2 and the user from column 1.
                const QString kind = users.value(0).toInt() == 2 ? QStringLiteral("trigger")
                                                                 : QStringLiteral("procedure");
                statements << QStringLiteral("grant usage on generator %1 to %2 %3")
                                  .arg(quoted(users.value(2).toString()), kind,
                                       quoted(users.value(1).toString()));
            }
        }
        // Unlike generators, exceptions are usable by both roles.
        for (const QString &exception : exceptions) {
            const QString e = quoted(exception);
            statements << QStringLiteral("revoke usage on exception %1 from public").arg(e);
            for (const QString &role : {userRole, adminRole})
                statements << QStringLiteral("grant usage on exception %1 to role %2").arg(e, role);
        }

        // Type 0 looks up the triggers and procedures that use the table, which may then write it
        // even when their caller holds only select.
        for (const QString &table : guarded)
            for (const QString &user : dependents(tr, table, 0))
                statements << QStringLiteral("grant insert, update, delete on %1 to %2")
                                  .arg(quoted(table), user);
        // All catalogue reads finish and commit before any GRANT or REVOKE is executed.
        tr.commit();
    }
    runInOneTransaction(connection, statements);
}

void grantUserRole(Connection &connection, const QString &user, bool admin) {
    // GRANT takes no parameters, so the name is checked before it becomes an identifier.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_$.@-]{1,31}$"));
    // Upper-casing makes the privilege query and the GRANT use the same text.
    const QString name = user.trimmed().toUpper();
    if (!valid.match(name).hasMatch())
        throw DbError(QStringLiteral("Nombre de usuario no válido: %1").arg(user));
    const QString granted = admin ? adminRole : userRole;
    const QString other = admin ? userRole : adminRole;
    // Privilege 'M' marks role membership; the revoke is issued only when the user holds the other
    // role.
    const int holdsOther =
        connection
            .queryValue(QStringLiteral("select count(*) from rdb$user_privileges where "
                                       "rdb$user = :usuario and rdb$relation_name = :rol and "
                                       "rdb$privilege = 'M'"),
                        {{QStringLiteral("usuario"), name}, {QStringLiteral("rol"), other}})
            .toInt();
    QStringList statements;
    if (holdsOther > 0)
        statements << QStringLiteral("revoke %1 from user %2").arg(other, quoted(name));
    statements << QStringLiteral("grant %1 to user %2").arg(granted, quoted(name));
    runInOneTransaction(connection, statements);
}

} // namespace db
