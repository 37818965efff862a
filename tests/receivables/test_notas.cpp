// The consultations of the customer and supplier notes and advances on the demo's documents:
// shown, not found, refused, voided; their posting from F11; the demo's books after its notes
// and advances.

#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "idencontrado.h"
#include "receivables/consnota.h"
#include "receivables/dmcar.h"
#include "receivables/dmcxp.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kRechazo = q("Acceso no permitido. comuníquese con el administrador del sistema.");

class NotasTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->administrador = true;
        anticipos_de_demostracion();
    }
    void TearDown() override {
        notas::imprimir = nullptr;
        ModulosConectadosTest::TearDown();
    }

    // The demo's advances are among its saved documents, which the template leaves out.
    void anticipos_de_demostracion() {
        QFile f(q(":/db/company/demo/movimientos/043_anticipos.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        db::runInOneTransaction(fdm->Talmera, db::splitScript(QString::fromUtf8(f.readAll())));
    }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString().trimmed();
    }
    // The demo's document of the type with that series and number.
    int id_de(int tipo, const char *numero) {
        const DefinicionNota &d = *definicion_nota(tipo);
        const QString p = QString::fromLatin1(d.prefijo);
        const QString tabla =
            QString::fromLatin1(d.sql).section(q("FROM"), 1).section(q("WHERE"), 0, 0);
        return fdm->Talmera
            .queryValue(q("select %1_id from %2 where %1_numero = :n").arg(p, tabla.trimmed()),
                        {{q("n"), q(numero)}})
            .toInt();
    }
    std::unique_ptr<Tfconsnota> consulte(int tipo, const QString &id) {
        const DefinicionNota &d = *definicion_nota(tipo);
        d.ranura() = id;
        auto ventana = std::make_unique<Tfconsnota>(d);
        ventana->show();
        return ventana;
    }
    int posteos(int tipo, int id) {
        return valor(q("select count(*) from contabilizacion where cntb_tiporef = :t and "
                       "cntb_idref = :id"),
                     {{q("t"), QString::number(tipo)}, {q("id"), id}})
                   .toInt() +
               valor(q("select count(*) from comprobante_encabezado where enco_tiporef = :t and "
                       "enco_idref = :id"),
                     {{q("t"), tipo}, {q("id"), id}})
                   .toInt();
    }
    void como_cajero() {
        fdm->administrador = false;
        fdm->usuario = q("CAJERO");
    }
};

// Each consultation opens on its demo document, under its caption and size, shows its fields
// with the computed total and net, and takes its slot.
TEST_F(NotasTest, CadaConsultaMuestraSuDocumento) {
    struct Caso {
        int tipo;
        const char *numero;
        const char *titulo;
        const char *etiqueta, *esperado; // one field of the member
        const char *total, *neto;
        bool contabilidad;
    };
    for (const Caso &c : {
             Caso{41, "000013", "Consulta Nota Debito", "Retefuente:", "2.50 25.00", "1,190.00",
                  "1,126.84", true},
             Caso{42, "000009", "Consulta Nota Credito ", "Iva:", "19.00 7,983.19", "50,000.00",
                  "50,000.00", true},
             Caso{45, "000002", "Consulta Anticipos", "Retefuente:", "2.50 5,000.00", "238,000.00",
                  "233,000.00", false},
             Caso{51, "000008", "Consulta Cargos en Cuenta", "Centro costos:", "01", "119,000.00",
                  "112,684.00", true},
             Caso{52, "000001", "Consulta Abonos en Cuenta", "Monto:", "42,500.00", "42,500.00",
                  "42,500.00", true},
             Caso{55, "000002", "Consulta Anticipos", "Retefuente:", "2.50 2,000.00", "80,000.00",
                  "78,000.00", false},
         }) {
        SCOPED_TRACE(c.tipo);
        const int id = id_de(c.tipo, c.numero);
        ASSERT_GT(id, 0);
        auto ventana = consulte(c.tipo, QString::number(id));
        ASSERT_TRUE(ventana->abierta()) << dialogos->texts().join(q("|")).toStdString();
        EXPECT_TRUE(definicion_nota(c.tipo)->ranura().isEmpty());
        EXPECT_EQ(ventana->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(ventana->texto(q("Número:")), QString::fromLatin1(c.numero));
        EXPECT_TRUE(
            ventana->texto(QString::fromUtf8(c.etiqueta)).startsWith(QString::fromUtf8(c.esperado)))
            << ventana->texto(QString::fromUtf8(c.etiqueta)).toStdString();
        EXPECT_EQ(ventana->texto(c.tipo == 45 || c.tipo == 55 ? q("Total") : q("Total:")),
                  QString::fromLatin1(c.total));
        EXPECT_EQ(ventana->texto(q("Neto:")), QString::fromLatin1(c.neto));
        EXPECT_TRUE(ventana->PNAnulado->isHidden());
        EXPECT_EQ(ventana->SBContabilidad != nullptr, c.contabilidad);
        EXPECT_FALSE(ventana->texto(c.tipo == 45 ? q("Cliente:") : q("Nit")).trimmed().isEmpty());
        EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q("|")).toStdString();
    }
}

// A document that is not there, or no id at all (or not a number), says so and closes without
// reading anything.
TEST_F(NotasTest, NoEncontradaDiceYCierra) {
    for (const DefinicionNota *d : definiciones_notas())
        for (const QString &id : {q("987654"), QString(), q("x1")}) {
            SCOPED_TRACE(d->tipo);
            dialogos->calls.clear();
            auto ventana = consulte(d->tipo, id);
            EXPECT_FALSE(ventana->abierta());
            EXPECT_EQ(dialogos->texts(), QStringList{QString::fromUtf8(d->no_encontrado)});
            // Without a usable id nothing was read at all.
            if (id.toInt() == 0)
                EXPECT_FALSE(ventana->CNota->isActive());
        }
    // The advances have their own message.
    EXPECT_EQ(QString::fromUtf8(definicion_nota(45)->no_encontrado),
              q("No se encuentra el Anticipo solicitado"));
}

// A user without the option of the consultation is refused before anything is read; the
// supplier notes open for everyone, but posting one without a voucher needs the right to make
// vouchers.
TEST_F(NotasTest, SinAccesoNoAbreNiContabiliza) {
    como_cajero();
    fdm->Talmera.execute(q("delete from acceso_usuario where user_cod = 'CAJERO' and "
                           "acus_modulo in ('CARTERA', 'C. X PAGAR', 'CONTABILIDAD')"));
    for (int tipo : {41, 42, 45, 55}) {
        SCOPED_TRACE(tipo);
        dialogos->calls.clear();
        auto ventana = consulte(tipo, QString::number(id_de(tipo, "000001")));
        EXPECT_FALSE(ventana->abierta());
        EXPECT_FALSE(ventana->CNota->isActive());
        EXPECT_EQ(dialogos->texts(), QStringList{kRechazo});
        EXPECT_TRUE(definicion_nota(tipo)->ranura().isEmpty());
    }
    for (int tipo : {51, 52}) {
        SCOPED_TRACE(tipo);
        dialogos->calls.clear();
        const int id = id_de(tipo, "000002");
        auto ventana = consulte(tipo, QString::number(id));
        ASSERT_TRUE(ventana->abierta());
        QTest::keyClick(ventana.get(), Qt::Key_F11);
        EXPECT_EQ(dialogos->texts(), QStringList{kRechazo});
        EXPECT_EQ(posteos(tipo, id), 0);
    }
}

// A voided note shows its panel, still prints, and cannot be posted: F11 is disabled and the
// key does nothing. Advances have no posting at all.
TEST_F(NotasTest, AnuladaNoSeContabiliza) {
    struct Caso {
        int tipo;
        const char *numero;
    };
    for (const Caso &c : {Caso{41, "000014"}, Caso{52, "000005"}, Caso{45, "000003"}}) {
        SCOPED_TRACE(c.tipo);
        const int id = id_de(c.tipo, c.numero);
        auto ventana = consulte(c.tipo, QString::number(id));
        ASSERT_TRUE(ventana->abierta());
        EXPECT_FALSE(ventana->PNAnulado->isHidden());
        EXPECT_TRUE(ventana->SBImprimir->isEnabled());
        if (ventana->SBContabilidad)
            EXPECT_FALSE(ventana->SBContabilidad->isEnabled());
        QTest::keyClick(ventana.get(), Qt::Key_F11);
        EXPECT_EQ(posteos(c.tipo, id), 0);
        EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q("|")).toStdString();
    }
}

// F11 posts a note once on its interface: the customer's account against the interface's; F2
// hands the document to its own print (the customer advance to 45, not to the supplier's).
TEST_F(NotasTest, ContabilizaEImprimeConLaSuya) {
    const int id = id_de(41, "000013");
    auto ventana = consulte(41, QString::number(id));
    ASSERT_TRUE(ventana->abierta());
    QTest::keyClick(ventana.get(), Qt::Key_F11);
    const QString consec = valor(q("select enco_consec from comprobante_encabezado where "
                                   "enco_tiporef = 41 and enco_idref = :id"),
                                 {{q("id"), id}});
    ASSERT_FALSE(consec.isEmpty()) << dialogos->texts().join(q("|")).toStdString();
    EXPECT_EQ(valor(q("select list(cuen_cod || ':' || code_debito || ':' || code_credito, ' ') "
                      "from (select cuen_cod, code_debito, code_credito from comprobante_detalle "
                      "where enco_consec = :c order by code_item)"),
                    {{q("c"), consec}}),
              q("130505:1190.00:0.00 421005:0.00:1190.00"));

    for (int tipo : {41, 45, 55}) {
        const int doc = id_de(tipo, tipo == 41 ? "000013" : "000001");
        auto v = consulte(tipo, QString::number(doc));
        ASSERT_TRUE(v->abierta());
        int impreso = 0;
        QString entregado;
        notas::imprimir = [&](int t) {
            impreso = t;
            entregado = definicion_nota(tipo)->ranura();
        };
        QTest::keyClick(v.get(), Qt::Key_F2);
        EXPECT_EQ(impreso, tipo);
        EXPECT_EQ(entregado, QString::number(doc));
        EXPECT_TRUE(definicion_nota(tipo)->ranura().isEmpty());
    }
}

// Opened through the found-document slot of its type (how abrir_consulta hands the id), an
// advance consultation takes it from there and clears it.
TEST_F(NotasTest, AnticipoDesdeLaRanuraDeEncontrados) {
    IdsEncontrados otro{{45}};
    const int id = id_de(45, "000001");
    otro[45] = QString::number(id);
    auto ventana = consulte(45, QString());
    ASSERT_TRUE(ventana->abierta()) << dialogos->texts().join(q("|")).toStdString();
    EXPECT_EQ(ventana->texto(q("Número:")), q("000001"));
    EXPECT_TRUE(otro[45].isEmpty());
}

// The total and net of a note, exactly.
TEST(TotalesNota, SumaIvaYRestaRetenciones) {
    struct Caso {
        const char *monto, *iva, *rtfte, *rtiva, *rtica, *total, *neto;
    };
    for (const Caso &c : {Caso{"1000.00", "190.00", "25.00", "28.50", "9.66", "1190.00", "1126.84"},
                          Caso{"100.00", "19.00", "2.50", "2.85", "0.97", "119.00", "112.68"},
                          Caso{"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}}) {
        const TotalesNota t = totales_nota(money(c.monto), money(c.iva), money(c.rtfte),
                                           money(c.rtiva), money(c.rtica));
        EXPECT_EQ(t.total, money(c.total)) << c.monto;
        EXPECT_EQ(t.neto, money(c.neto)) << c.monto;
    }
}

// After its notes and advances the demo owes and is owed nothing negative: no debit document
// with a balance below zero, no credit note or advance above it, no party with a negative total.
TEST_F(NotasTest, LaDemoNoTieneSaldosNegativos) {
    EXPECT_EQ(valor(q("select count(*) from movimiento_clientes m cross join "
                      "pendiente_doc_cartera(m.mvcl_tiporef, m.mvcl_idref, current_date) p "
                      "where m.mvcl_tipomov = m.mvcl_tiporef and m.mvcl_idmov = m.mvcl_idref and "
                      "m.mvcl_item = 0 and iif(m.mvcl_tiporef in (33, 42, 45), -p.saldo, "
                      "p.saldo) < 0")),
              q("0"));
    EXPECT_EQ(valor(q("select count(*) from movimiento_proveedores m cross join "
                      "pendiente_doc_cxpagar(m.mvpr_tiporef, m.mvpr_idref, current_date) p "
                      "where m.mvpr_tipomov = m.mvpr_tiporef and m.mvpr_idmov = m.mvpr_idref and "
                      "m.mvpr_item = 0 and iif(m.mvpr_tiporef in (24, 52, 55), -p.saldo, "
                      "p.saldo) < 0")),
              q("0"));
    EXPECT_EQ(valor(q("select count(*) from (select m.terc_nit from movimiento_clientes m cross "
                      "join pendiente_doc_cartera(m.mvcl_tiporef, m.mvcl_idref, current_date) p "
                      "where m.mvcl_tipomov = m.mvcl_tiporef and m.mvcl_idmov = m.mvcl_idref and "
                      "m.mvcl_item = 0 group by m.terc_nit having sum(p.saldo) < 0)")),
              q("0"));
    EXPECT_EQ(valor(q("select count(*) from (select m.terc_nit from movimiento_proveedores m "
                      "cross join pendiente_doc_cxpagar(m.mvpr_tiporef, m.mvpr_idref, "
                      "current_date) p where m.mvpr_tipomov = m.mvpr_tiporef and m.mvpr_idmov = "
                      "m.mvpr_idref and m.mvpr_item = 0 group by m.terc_nit having sum(p.saldo) "
                      "< 0)")),
              q("0"));
    // The applied advances are settled; the demo's notes all carry their party.
    EXPECT_EQ(valor(q("select saldo from saldo_doc_cartera(45, (select ancl_id from "
                      "anticipos_cliente where ancl_numero = '000001'), current_date)")),
              q("0.00"));
    EXPECT_EQ(valor(q("select count(*) from notas_debito_clientes where terc_nit is null")),
              q("0"));
}

} // namespace
