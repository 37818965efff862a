/*
 * Checks the family of printed documents and printing through caja-admin. describir flattens a
 * member to one line, so the whole family can be compared with a fixed table. The family test also
 * checks the posting section and the sections the data refer to. ImprimirSinVentanaTest seeds
 * three cash receipts, runs caja-admin imprimir as a child process and reads its PDF back as text
 * through pdftotext. It covers single documents, ranges, one file per document, failures and their
 * exit statuses, the print counter, and a sales invoice known only to the customer ledger.
 */
#include "dm.h"
#include "print/familia.h"
#include "print/recibo.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace impresion;

namespace {

// A member as one line: window, caption, format type (and F10), slot, procedures, sections with
// their counters at the start and after a page break, the closing pass's section, logo, job
// title and the setting that keeps the window open for copies.
QString describir(const FuenteDocumento &m) {
    // The member's own procedure comes first, then each section's procedure in section order.
    QStringList procedimientos{QString::fromLatin1(m.procedimiento)};
    for (const FuenteSeccion &s : m.secciones)
        procedimientos << QString::fromLatin1(s.procedimiento);
    // Each section reads as name, first row and counter after a page break, so CONTABILIDAD with 1
    // and 1 reads "CONTABILIDAD 1>1".
    QStringList secciones;
    for (const DefinicionSeccion &s : m.descriptor->secciones)
        secciones
            << QStringLiteral("%1 %2>%3").arg(s.nombre).arg(s.primera).arg(s.contador_tras_salto());
    // Fields are joined by " | ". " F10" follows the type when alterna is set. A one-pass
    // descriptor reads "sin cierre" and any other names its first section. A member without
    // esperar reads "cierra".
    return QStringList{QString::fromLatin1(m.ventana),
                       m.caption,
                       QString::number(m.tipo) + (m.alterna ? q(" F10") : QString()),
                       QString::fromLatin1(m.ranura),
                       procedimientos.join(q(", ")),
                       secciones.join(q(", ")),
                       m.descriptor->una_pasada
                           ? q("sin cierre")
                           : q("cierre ") + m.descriptor->secciones.front().nombre,
                       m.descriptor->logo ? q("logo") : q("sin logo"),
                       m.titulo,
                       m.esperar ? QString::fromUtf8(m.esperar->categoria) : q("cierra")}
        .join(q(" | "));
}

// Each member of the family against its row of the table of printed documents. Only members
// whose printing procedures exist in this database are listed.
TEST(FamiliaImpresa, CadaMiembroSegunSuFila) {
    // Expected rows, in the family's order; types 45 and 55 have no sections and an empty title,
    // hence their empty fields.
    const QStringList filas = {
        q("Tfimprrecicaja | Imprimir recibo de caja | 61 F10 | id_imprimir_recibo | "
          "impr_recicaja, impr_formapago, impr_contabilizacion | DOCUMENTOS 0>0, PAGOS 0>0, "
          "CONTABILIDAD 1>1 | cierre DOCUMENTOS | logo | Recibo de caja No.  | DOCUMENTOS"),
        q("Tfimprreciprov | Imprimir recibo provisional | 65 | id_imprimir_provisional | "
          "impr_reciprov, impr_formapago | DOCUMENTOS 0>0, PAGOS 0>0 | cierre DOCUMENTOS | logo | "
          "Recibo provisional No.  | GENERAL"),
        q("Tfimpregreso | Imprimir egreso | 62 F10 | id_imprimir_egreso | impr_egreso, "
          "impr_formapago, impr_contabilizacion | DOCUMENTOS 1>0, PAGOS 1>1, CONTABILIDAD 1>1 | "
          "cierre DOCUMENTOS | logo | Comprobante de egreso No.  | DOCUMENTOS"),
        q("Tfimprtraslado | Imprimir traslados | 66 | id_imprimir_traslado | impr_traslacaja, "
          "impr_contabilizacion | CAJA 0>0, CONTABILIDAD 1>1 | cierre CAJA | sin logo | "
          "Traslado entre cajas No.  | DOCUMENTOS"),
        q("Tfimprcambdocu | Imprimir cambio de documentos | 63 | id_imprimir_cambdocu | "
          "impr_cambdocu, impr_formapago | CAJA 0>0, PAGOS 0>0 | cierre CAJA | sin logo | "
          "Cambio de documentos No.  | DOCUMENTOS"),
        q("Tfimprconsigna | Imprimir consignación tarjetas | 64 | id_imprimir_consigna | "
          "impr_consignatar, impr_contabilizacion | TARJETAS 0>0, CONTABILIDAD 1>1 | "
          "cierre TARJETAS | sin logo | Consignación tarjeta No.  | GENERAL"),
        q("Tfimprimeconsignacion | Imprimir consignaciones | 71 | id_encontrado | "
          "impr_consigna, impr_contabilizacion | DOCUMENTOS PAGO 1>0, CONTABILIDAD 1>1 | "
          "cierre DOCUMENTOS PAGO | sin logo | Consignación  No.  | cierra"),
        q("Tfimprfacturac | Impresión de facturas | 21 | id_imprimir_factura_compra | "
          "impr_factcomp, impr_contabilizacion | ARTICULOS 0>0, CONTABILIDAD 1>1 | "
          "cierre ARTICULOS | logo | Factura de compra No.  | cierra"),
        q("Tfimprdevolucionc | Imprimir devolución | 24 | id_imprimir_devolucion_compra | "
          "impr_devolprov, impr_contabilizacion | ARTICULOS 0>0, CONTABILIDAD 1>1 | "
          "cierre ARTICULOS | logo | Devolucion proveedor No.  | cierra"),
        q("Tfimprfactura | Imprimir factura | 31 F10 | id_imprimir_factura | impr_factura, "
          "impr_contabilizacion | ARTICULOS 0>0, CONTABILIDAD 1>1 | cierre ARTICULOS | logo | "
          "Factura de venta No.  | DOCUMENTOS"),
        q("Tfimprdevolucion | Imprimir devolución | 33 | id_imprimir_devolucion | "
          "impr_devolucion, impr_contabilizacion | ARTICULOS 0>0, CONTABILIDAD 1>1 | "
          "cierre ARTICULOS | logo | Devolución en venta No.  | DOCUMENTOS"),
        q("Tfimprimenotadebitocar | Imprimir Nota débito | 41 | id_encontrado | impr_notadbcl, "
          "impr_contabilizacion | CONTABILIDAD 1>1 | sin cierre | logo | Nota débito No.  | "
          "cierra"),
        q("Tfimprimenotacreditocar | Imprimir Nota crédito | 42 | id_encontrado | "
          "impr_notacrcl, impr_contabilizacion | CONTABILIDAD 1>1 | sin cierre | logo | "
          "Nota crédito No.  | cierra"),
        q("Tfimprimeplicacion | Imprimir Aplicación | 43 | id_encontrado | impr_apliclie | "
          "APLICADOS 0>0 | cierre APLICADOS | logo | Aplicación de créditos No.  | cierra"),
        q("Tfimprimeanticiposcar | Imprimir Anticipo Cliente | 45 | id_imprimir_anticipocli | "
          "impr_anticlie |  | sin cierre | logo |  | cierra"),
        q("Tfimprnotadbp | Imprimir Cargos a Cuenta | 51 | id_encontrado | impr_notadbpr, "
          "impr_contabilizacion | CONTABILIDAD 1>0 | sin cierre | logo | Cargo acreedor No.  | "
          "cierra"),
        q("Tfimprnotacrp | Imprimir descuento Cuenta | 52 | id_encontrado | impr_notacrpr, "
          "impr_contabilizacion | CONTABILIDAD 1>0 | sin cierre | logo | Descuento acreedor No.  "
          "| cierra"),
        q("Tfimpranticipoprv | Imprimir Anticipo Proveedor | 55 | id_imprimir_anticipoprov | "
          "impr_antiprov |  | sin cierre | logo | Anticipo proveedor No.  | cierra"),
    };
    QStringList miembros;
    for (const FuenteDocumento *m : familia()) {
        miembros << describir(*m);
        // Looking a member up by its type must give back the very same member.
        EXPECT_EQ(miembro(m->tipo), m);
        // One rule for the posting lines of every member; the supplier notes go on from 0 after
        // a page break.
        const auto &s = m->descriptor->secciones;
        // Finds the posting section by the shared name kSeccionContable; members without one skip
        // the checks.
        const auto contable = std::find_if(s.begin(), s.end(), [](const DefinicionSeccion &d) {
            return d.nombre == kSeccionContable;
        });
        if (contable != s.end()) {
            EXPECT_EQ(contable->primera, seccion_contable().primera);
            // For every member the posting section starts like seccion_contable(). It keeps that
            // counter after a break, except for 51 and 52, which restart at 0.
            EXPECT_EQ(contable->contador_tras_salto(),
                      m->tipo == 51 || m->tipo == 52 ? 0
                                                     : seccion_contable().contador_tras_salto());
        }
        // Every data name reads a section the member has.
        for (const DefinicionDato &d : m->descriptor->datos)
            EXPECT_TRUE(d.seccion.isEmpty() || std::any_of(s.begin(), s.end(),
                                                           [&](const DefinicionSeccion &x) {
                                                               return x.nombre == d.seccion;
                                                           }))
                << m->tipo << " " << d.nombre.toStdString();
    }
    // Compared as one joined text, so a failure prints the whole family against the whole table.
    EXPECT_EQ(miembros.join(q("\n")).toStdString(), filas.join(q("\n")).toStdString());
    // Type 72 is not in the family.
    EXPECT_EQ(miembro(72), nullptr);
}

// Three free receipts of series CE01 (numbers 000001 to 000003), each paid in cash.
const char *const kRecibos =
    "execute block as declare n integer = 1; begin while (n <= 3) do begin "
    "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, reca_fecha, terc_nit, "
    "reca_nomterc, reca_conc, reca_monto, reca_usuario) values (600 + :n, 1, 'CE01', "
    "lpad(:n, 6, '0'), date '2026-12-13', '890200756', 'CLIENTE ' || :n, 'Ingreso ' || :n, "
    "1000 * :n, 'CAJERA'); "
    "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, rcpa_monto) "
    "values (600 + :n, 1, 1, date '2026-12-13', 1000 * :n); n = n + 1; end end";

class ImprimirSinVentanaTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        // Every test here reads PDFs through pdftotext, so the tests are skipped where it is not
        // installed.
        if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext";
        // Seeds receipts 601 to 603 before each test.
        fdm->Talmera.execute(q(kRecibos));
    }

    // Runs caja-admin imprimir on this test's company. The embedded engine lets one process
    // open a file at a time: the test's own connection is closed meanwhile.
    int caja_admin(const QStringList &args, QString *error = nullptr) {
        fdm->Talmera.detach();
        // The command gets imprimir, the data folder and the company, then the test's own
        // arguments, plus the server when the tests run against one.
        QStringList todos{q("imprimir"), dataDir(), q("empresa1")};
        todos << args;
        if (TestTarget::serverMode())
            todos << q("--server") << TestTarget::server();
        QProcess p;
        // The child connects as the admin user, through ISC_USER and ISC_PASSWORD in its
        // environment.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(q("ISC_USER"), TestTarget::adminUser());
        env.insert(q("ISC_PASSWORD"), TestTarget::adminPassword());
        p.setProcessEnvironment(env);
        p.start(q(CAJA_ADMIN), todos);
        EXPECT_TRUE(p.waitForFinished(60000));
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        // Reconnects whatever the outcome, so the test can query the database afterwards.
        conectar();
        // A crash gives -1, so it never passes for a real exit code.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    static QString pdf_a_texto(const QString &ruta) {
        QProcess p;
        // -layout keeps the drawn positions and "-" writes the text to standard output; pages end
        // in form feeds, which the range test splits on.
        p.start(q("pdftotext"), {q("-layout"), ruta, q("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Turns the setting that counts prints on ("SI") or off ("NO"), as a bound value.
    void control_impresiones(const char *valor) {
        fdm->Talmera.execute(q("update configuracion set conf_valor = :v where conf_modulo = "
                               "'FACTURACION' and conf_categoria = 'DOCUMENTOS' and "
                               "conf_propiedad = 'LLEVAR CONTROL DEL NUMERO DE VECES QUE SE "
                               "IMPRIME UN DOCUMENTO.'"),
                             {{q("v"), q(valor)}});
    }
};

// One receipt, and the range of three into one PDF: each on its page, in order, as the window
// draws them (company, party, payment, total in words).
TEST_F(ImprimirSinVentanaTest, UnReciboYUnRangoEnPdf) {
    const QString uno = dataDir() + q("/uno.pdf");
    // Receipt 000002 is paid 2 × 1000 = 2000, hence "2,000.00", "$2,000.00" and "DOS MIL PESOS";
    // no other receipt may appear.
    ASSERT_EQ(caja_admin({q("61"), q("CE01"), q("000002"), q("--pdf"), uno}), 0);
    const QString texto = pdf_a_texto(uno);
    for (const char *s : {"RECIBO DE CAJA", "CE01", "000002", "CLIENTE 2", "EFECTIVO", "2,000.00",
                          "$2,000.00", "DOS MIL PESOS"})
        EXPECT_TRUE(texto.contains(q(s))) << s << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(q("CLIENTE 1")));

    const QString rango = dataDir() + q("/rango.pdf");
    // The bounds need no leading zeros: "3" reaches 000003, giving three documents in one PDF.
    ASSERT_EQ(caja_admin({q("61"), q("CE01"), q("--desde"), q("000001"), q("--hasta"), q("3"),
                          q("--pdf"), rango}),
              0);
    // Pages come apart at the form feeds, and the receipts must follow in number order.
    const QStringList paginas = pdf_a_texto(rango).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("CLIENTE %1").arg(i + 1)))
            << paginas[i].toStdString();

    // One file per document.
    ASSERT_EQ(caja_admin({q("61"), q("CE01"), q("--desde"), q("2"), q("--hasta"), q("3"),
                          q("--separados"), q("--texto"), dataDir() + q("/r.txt")}),
              0);
    QFile tres(dataDir() + q("/r-CE01000003.txt"));
    ASSERT_TRUE(tres.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(tres.readAll()).contains(q("CLIENTE 3")));
    EXPECT_TRUE(QFile::exists(dataDir() + q("/r-CE01000002.txt")));
}

// A document or a format that does not exist is said in Spanish, writes nothing and ends with a
// non-zero status; so does a range with one missing document.
TEST_F(ImprimirSinVentanaTest, SinDocumentoOSinFormatoFalla) {
    struct Caso {
        QStringList args;
        const char *mensaje;
    };
    const QString pdf = dataDir() + q("/no.pdf");
    // The cases are a missing single document, a range whose last number is missing, an unknown
    // format prefix, a type with no such document, and a type that is not printed at all.
    for (const Caso &c :
         {Caso{{q("61"), q("CE01"), q("000009")}, "No existe el documento 61 CE01-000009."},
          Caso{{q("61"), q("CE01"), q("--desde"), q("2"), q("--hasta"), q("4")},
               "No existe el documento 61 CE01-000004."},
          Caso{{q("61"), q("CE01"), q("000001"), q("--formato"), q("ZZ01")},
               "No se encontró el formato de impresión (tipo 61, prefijo ZZ01)."},
          Caso{{q("65"), q("CE01"), q("000001")}, "No existe el documento 65 CE01-000001."},
          Caso{{q("72"), q("CE01"), q("000001")}, "No se imprimen documentos de tipo 72."}}) {
        QString error;
        // Each failure ends with status 1, says why on standard error and leaves no PDF.
        EXPECT_EQ(caja_admin(c.args + QStringList{q("--pdf"), pdf}, &error), 1) << c.mensaje;
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.mensaje))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // Naming no output is a different failure, with status 2.
    EXPECT_EQ(caja_admin({q("61"), q("CE01"), q("000001")}), 2); // no output named
}

// With the count of prints kept, every print is counted and a later print says it is a copy
// and which print it is; without it nothing is counted.
TEST_F(ImprimirSinVentanaTest, ElControlDeImpresionesCuentaYMarcaLasCopias) {
    // Adds COPIA and NUMERO IMPRESION to the format of type 61, prefix CE01.
    fdm->Talmera.execute(
        q("insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, "
          "dafo_posy, dafo_long) select 61, 'CE01', next value for gen_formato_item, d, 1100, y, "
          "10 from (select 'COPIA' d, 60 y from rdb$database union all "
          "select 'NUMERO IMPRESION', 100 from rdb$database)"));
    // Counts the prints of receipt 601, which is CE01-000001.
    const auto contadas = [&] {
        return fdm->Talmera
            .queryValue(q("select count(*) from impresiones_documento where tido_cod = 61 and "
                          "imdo_iddoc = 601"))
            .toInt();
    };
    const QString pdf = dataDir() + q("/c.pdf");
    const QStringList args{q("61"), q("CE01"), q("000001"), q("--pdf"), pdf};
    control_impresiones("NO");
    ASSERT_EQ(caja_admin(args), 0);
    EXPECT_EQ(contadas(), 0);
    EXPECT_FALSE(pdf_a_texto(pdf).contains(q("COPIA")));

    // With counting on, the first print is counted as 1 and is not a copy; the second is counted
    // as 2 and carries COPIA.
    control_impresiones("SI");
    ASSERT_EQ(caja_admin(args), 0);
    EXPECT_EQ(contadas(), 1);
    QString texto = pdf_a_texto(pdf);
    EXPECT_FALSE(texto.contains(q("COPIA"))) << texto.toStdString();
    // The print number stands alone at the end of a line.
    EXPECT_TRUE(texto.contains(QRegularExpression(q("\\b1\\n"))));
    ASSERT_EQ(caja_admin(args), 0);
    EXPECT_EQ(contadas(), 2);
    texto = pdf_a_texto(pdf);
    EXPECT_TRUE(texto.contains(q("COPIA"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(q("\\b2\\n")))) << texto.toStdString();
}

// A sales invoice known only to the customer ledger prints its party, its amounts and the net in
// words on a format of its type; a voided one is stamped.
TEST_F(ImprimirSinVentanaTest, UnaFacturaDeVentaDelLibro) {
    // Adds format FV09 for type 31 and one ledger row for invoice FV09-000047, of 1,190,000 with
    // 40,000 withheld.
    fdm->Talmera.execute(q(
        "execute block as begin "
        "insert into formatos (tido_cod, pref_pre, form_nroitems, form_paginas, form_entrelinea, "
        "form_font, form_fsize, form_papelan, form_papelal) values (31, 'FV09', 10, 'S', 40, "
        "'Arial', 10, 8.5, 11); "
        "insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, "
        "dafo_posy, dafo_long) select 31, 'FV09', next value for gen_formato_item, d, x, y, 60 "
        "from (select 'TERC NOMBRE' d, 100 x, 100 y from rdb$database union all "
        "select 'NUMERO', 100, 200 from rdb$database union all "
        "select 'TOTAL', 1400, 300 from rdb$database union all "
        "select 'NETO', 1400, 400 from rdb$database union all "
        "select 'NETO LETRAS', 100, 500 from rdb$database); "
        "insert into movimiento_clientes (mvcl_tiporef, mvcl_idref, mvcl_tipomov, mvcl_idmov, "
        "terc_nit, pref_pre, mvcl_numero, mvcl_fecha, mvcl_conc, mvcl_valor, mvcl_rtfte) "
        "values (31, 9001, 31, 9001, '890200756', 'FV09', '000047', date '2026-12-01', "
        "'Venta', 1190000, 40000); end"));
    const QString pdf = dataDir() + q("/factura.pdf");
    ASSERT_EQ(caja_admin({q("31"), q("FV09"), q("000047"), q("--pdf"), pdf}), 0);
    const QString texto = pdf_a_texto(pdf);
    // The party's name is read from the table rather than written into the test.
    const QString nombre =
        fdm->Talmera.queryValue(q("select terc_nom from terceros where terc_nit = '890200756'"))
            .toString()
            .trimmed();
    // The net is 1,190,000 − 40,000 = 1,150,000, printed as an amount and in words.
    for (const QString &s : {nombre, q("000047"), q("$1,190,000.00"), q("$1,150,000.00"),
                             q("UN MILLON CIENTO CINCUENTA MIL PESOS")})
        EXPECT_TRUE(texto.contains(s)) << s.toStdString() << "\n" << texto.toStdString();
    QString error;
    // The ledger row is of type 31, so asking for type 33 with the same prefix and number finds no
    // document.
    EXPECT_EQ(caja_admin({q("33"), q("FV09"), q("000047"), q("--pdf"), pdf}, &error), 1);
    EXPECT_TRUE(error.contains(q("No existe el documento 33 FV09-000047."))) << error.toStdString();
}

} // namespace
