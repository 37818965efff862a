// The receivables and payables members of the print family on the demo's notes, application
// and advances: what each reads and what its demo format draws.

#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "print/formato.h"
#include "print/notas.h"
#include "print/recibo.h"
#include "receivables/dmcar.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace impresion;

namespace {

// Fixture on connected modules: after the base setup it attaches the general connection, sets the
// company and user, and loads the demo advances so the advance cases have rows to read.
class NotasImpresasTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // A fatal failure in the base setup leaves no usable connection, so the rest is skipped.
        if (HasFatalFailure())
            return;
        attachGeneral(fdm->ConGeneral);
        fdm->compania = q("empresa1");
        fdm->nombre_usuario = q("ANA CAJERA");
        anticipos_de_demostracion();
    }
    // The demo's advances are among its saved documents, which the template leaves out.
    void anticipos_de_demostracion() {
        QFile f(q(":/db/company/demo/movimientos/043_anticipos.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // All statements of the script run in a single transaction on Talmera.
        db::runInOneTransaction(fdm->Talmera, db::splitScript(QString::fromUtf8(f.readAll())));
    }
    // Runs a scalar query and takes its value as an int; the queries on rdb$database, Firebird's
    // one-row system table, just return a fixed id.
    int id(const char *sql) { return fdm->Talmera.queryValue(q(sql)).toInt(); }
};

// Each member reads its document's row (and its lines or posting), titles the job with its own
// words and draws the party, the number and its figures on the demo format of its series.
TEST_F(NotasImpresasTest, CadaMiembroLeeYDibujaSuDocumento) {
    // One document per case: its member code, the query that finds its id, the expected job title,
    // and texts that must appear on the first page.
    struct Caso {
        int tipo;
        const char *buscar;
        const char *titulo;
        size_t lineas; // rows of the first section
        std::vector<const char *> textos;
    };
    const std::vector<Caso> casos = {
        {41,
         "select 5113 from rdb$database",
         "Nota débito No. ND01000013",
         0,
         {"ND01", "000013", "SURTIDORA DE VIVERES DEL ORIENTE S.A.", "1,126.84",
          "Servicio de transporte refrigerado"}},
        {42,
         "select 5209 from rdb$database",
         "Nota crédito No. NC01000009",
         0,
         {"NC01", "000009", "900345678", "7,983.19"}},
        {43,
         "select 5209 from rdb$database",
         "Aplicación de créditos No. AP01000009",
         2,
         {"AP01", "000009", "FACTURA", "FV01", "AC01", "100,000.00"}},
        {45,
         "select ancl_id from anticipos_cliente where ancl_numero = '000001'",
         "",
         0,
         {"AC01", "000001", "Anticipo de pedido", "100,000.00"}},
        {51,
         "select 5108 from rdb$database",
         "Cargo acreedor No. CC01000008",
         0,
         {"CC01", "000008", "Mantenimiento de montacargas", "112,684.00", "2,850.00"}},
        {52,
         "select 5201 from rdb$database",
         "Descuento acreedor No. DC01000001",
         0,
         {"DC01", "000001", "Descuento por volumen", "42,500.00"}},
        {55,
         "select anpr_id from anticipos_proveedor where anpr_numero = '000001'",
         "Anticipo proveedor No. AP01000001",
         0,
         {"AP01", "000001", "Separación de mercancía importada.", "150,000.00"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        const FuenteDocumento *f = fuente_nota(c.tipo);
        ASSERT_NE(f, nullptr);
        // Reads the document's row and sections for the id the query returns.
        const Solicitud s = leer_documento(*f, id(c.buscar));
        EXPECT_EQ(s.titulo, QString::fromUtf8(c.titulo));
        // The line count is checked only where the member has sections and the case expects lines.
        if (!f->descriptor->secciones.empty() && c.lineas > 0)
            EXPECT_EQ(s.datos.secciones.value(f->descriptor->secciones.front().nombre).size(),
                      c.lineas);
        // The format is looked up by member code and the series prefix read from the document; the
        // demo must hold one for each case.
        const std::optional<Formato> formato = cargar_formato(fdm->Talmera, c.tipo, s.prefijo);
        ASSERT_TRUE(formato);
        const Resultado r =
            imprimir(*formato, *s.descriptor, s.datos, contexto_impresion(s.titulo));
        // No row may be dropped for lack of room.
        EXPECT_EQ(r.filas_omitidas, 0);
        ASSERT_FALSE(r.documento.paginas.empty());
        QStringList textos;
        for (const Elemento &e : r.documento.paginas.front().elementos)
            textos << e.texto;
        const QString todo = textos.join(q("|"));
        // Substring checks on the joined first-page texts, so drawing order does not matter.
        for (const char *t : c.textos)
            EXPECT_TRUE(todo.contains(QString::fromUtf8(t))) << t << "\n" << todo.toStdString();
    }
}

// A posted note prints its posting lines under its figures.
TEST_F(NotasImpresasTest, LaNotaContabilizadaImprimeSusLineas) {
    // The cash interface row for member 51 supplies the second argument of the posting procedure.
    const int interfaz =
        fdm->Talmera.queryValue(q("select incj_id from interfaz_caja where tido_cod = 51")).toInt();
    int idcnt = 0;
    {
        // The posting procedure runs in its own transaction, committed before
        // contabiliza_pendiente runs as a separate statement.
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, q("select idcnt from contabil_notadbpr(5108, :i)"));
        st.bind({{q("i"), interfaz}}).execute();
        ASSERT_TRUE(st.next());
        idcnt = st.value(0).toInt();
        st.close();
        tr.commit();
    }
    ASSERT_GT(idcnt, 0);
    fdm->Talmera.execute(q("execute procedure contabiliza_pendiente(:id)"), {{q("id"), idcnt}});
    const Solicitud s = leer_documento(*fuente_nota(51), 5108);
    // A missing section comes back as an empty list, which fails the size check.
    const std::vector<Fila> lineas = s.datos.secciones.value(kSeccionContable);
    ASSERT_EQ(lineas.size(), 2u);
    QStringList cuentas;
    // Accounts are trimmed of padding and sorted so the check does not depend on the order the
    // lines come back in.
    for (const Fila &l : lineas)
        cuentas << l.value(q("CUENTA")).toString().trimmed();
    cuentas.sort();
    EXPECT_EQ(cuentas, (QStringList{q("220505"), q("530520")}));
}

// The print window takes the document from its member's slot and clears it.
TEST_F(NotasImpresasTest, LaVentanaTomaLaRanura) {
    // The advance member takes its id from this string slot; the window parses it and empties the
    // slot.
    fdmcar->id_imprimir_anticipocli = q("7");
    Tfimprnota ventana(*fuente_nota(45));
    EXPECT_EQ(ventana.id(), 7);
    EXPECT_TRUE(fdmcar->id_imprimir_anticipocli.isEmpty());
    EXPECT_EQ(ventana.windowTitle(), q("Imprimir Anticipo Cliente"));
    // The application member reads its id from id_encontrado under its member code instead.
    fdmcar->id_encontrado[43] = q("5209");
    Tfimprnota aplicacion(*fuente_nota(43));
    EXPECT_EQ(aplicacion.id(), 5209);
    EXPECT_EQ(aplicacion.windowTitle(), q("Imprimir Aplicación"));
}

} // namespace
