/*
 * Drives the cash-position stored procedures directly on fdm->Talmera, each method being one
 * procedure call or query with named parameters bound from a map. A document is identified by its
 * type and id pair, which registre, entre, saque, saque_efectivo and anule all pass on. A test
 * therefore registers a document and then moves payment forms or cash in and out of a register
 * under that same pair. The query methods read the balances the procedures answer and the same
 * balances summed straight from movimiento_caja, so the two can be compared. They also count the
 * payment documents a register still holds.
 */
#pragma once

#include "db/connection.h"
#include "db/currency.h"
#include "dm.h"
#include "support/texto.h"

#include <QDate>
#include <QString>

// Cash documents as their triggers record them, through the shared procedures of the cash
// position, so the position is tested before the document windows exist.
struct Caja {
    // The company database of the test's fdm.
    static db::Connection &c() { return fdm->Talmera; }

    // Prefix '0000' and concept 'PRUEBA' are fixed in the SQL; only the number and the party can
    // vary.
    void registre(int tipo, int id, int caja, const QDate &fecha, const char *numero = "000001",
                  const char *tercero = "CLIENTE DE PRUEBA") {
        c().execute(q("execute procedure caja_registre_documento(:tipo, :id, :caja, :fecha, "
                      "'0000', :numero, :tercero, 'PRUEBA')"),
                    {{q("tipo"), tipo},
                     {q("id"), id},
                     {q("caja"), caja},
                     {q("fecha"), fecha},
                     {q("numero"), q(numero)},
                     {q("tercero"), q(tercero)}});
    }
    // The amount goes through money(), so it is written as decimal text. The defaults give every
    // entered document the same date, bank '07' and account '1234'.
    void entre(int tipo, int id, int caja, int forma, const char *numero, const char *monto,
               const QDate &fecha = QDate(2030, 3, 10), const char *banco = "07",
               const char *cuenta = "1234") {
        c().execute(q("execute procedure caja_entre_documento(:tipo, :id, :caja, :forma, :banco, "
                      ":cuenta, :numero, :fecha, :monto)"),
                    {{q("tipo"), tipo},
                     {q("id"), id},
                     {q("caja"), caja},
                     {q("forma"), forma},
                     {q("banco"), q(banco)},
                     {q("cuenta"), q(cuenta)},
                     {q("numero"), q(numero)},
                     {q("fecha"), fecha},
                     {q("monto"), money(monto)}});
    }
    // Takes the same bank and account defaults as entre, so a document entered with the defaults
    // is named the same way here.
    void saque(int tipo, int id, int caja, int forma, const char *numero, const char *banco = "07",
               const char *cuenta = "1234") {
        c().execute(q("execute procedure caja_saque_documento(:tipo, :id, :caja, :forma, :banco, "
                      ":cuenta, :numero)"),
                    {{q("tipo"), tipo},
                     {q("id"), id},
                     {q("caja"), caja},
                     {q("forma"), forma},
                     {q("banco"), q(banco)},
                     {q("cuenta"), q(cuenta)},
                     {q("numero"), q(numero)}});
    }
    // Cash comes out by amount alone, with no payment form, bank or number.
    void saque_efectivo(int tipo, int id, int caja, const char *monto) {
        c().execute(
            q("execute procedure caja_saque_efectivo(:tipo, :id, :caja, :monto)"),
            {{q("tipo"), tipo}, {q("id"), id}, {q("caja"), caja}, {q("monto"), money(monto)}});
    }
    void anule(int tipo, int id) {
        c().execute(q("execute procedure caja_anule_documento(:tipo, :id)"),
                    {{q("tipo"), tipo}, {q("id"), id}});
    }

    // What the procedures answer before a date.
    Currency efectivo(int caja, const QDate &antes) {
        return c()
            .queryValue(q("select saldo from saldo_en_efectivo(:caja, :fecha)"),
                        {{q("caja"), caja}, {q("fecha"), antes}})
            .toCurrency();
    }
    Currency total(int caja, const QDate &antes) {
        return c()
            .queryValue(q("select saldo from saldo_en_caja(:caja, :fecha)"),
                        {{q("caja"), caja}, {q("fecha"), antes}})
            .toCurrency();
    }
    // The same summed from every movement row: what the kept balances must equal.
    Currency total_recorrido(int caja, const QDate &antes) {
        // The strict < leaves out movements dated on the day itself.
        return c()
            .queryValue(q("select sum(moca_debito - moca_credito) from movimiento_caja "
                          "where caja_id = :caja and moca_fecha < :fecha"),
                        {{q("caja"), caja}, {q("fecha"), antes}})
            .toCurrency();
    }
    // Same filter as above, summing only the cash column of each row.
    Currency efectivo_recorrido(int caja, const QDate &antes) {
        return c()
            .queryValue(q("select sum(moca_efectivo) from movimiento_caja "
                          "where caja_id = :caja and moca_fecha < :fecha"),
                        {{q("caja"), caja}, {q("fecha"), antes}})
            .toCurrency();
    }
    // Counts the register's payment documents whose dpca_tiposal and dpca_idsal are both still 0.
    int en_caja(int caja) {
        return c()
            .queryValue(q("select count(*) from documentos_pago_caja where caja_id = :caja and "
                          "dpca_tiposal = 0 and dpca_idsal = 0"),
                        {{q("caja"), caja}})
            .toInt();
    }
};
