/*
 * Tests the print formats of document type 61 against a connected test database. They cover
 * loading a format by prefix, copying and deleting it across the formatos, formato_datos and
 * formato_lineas tables, drawing row numbers from a generator, building the company or branch
 * header, and laying out the demo receipt. The fixture's two helpers read those tables directly,
 * so each test can set what the print functions wrote against the stored rows. The later tests
 * drive the whole print path through imprimir_documento and answer the options dialog through the
 * dialog stub's onModal hook or its queued modalResults. They then check the returned status and
 * the messages the stub recorded.
 */
#include "dm.h"
#include "formatoprueba.h"
#include "print/formato.h"
#include "print/impresiondocumento.h"
#include "print/opciones.h"
#include "print/recibo.h"
#include "print/trabajo.h"
#include "support/modulos.h"

#include "db/statement.h"
#include "db/transaction.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace impresion;

namespace {

class FormatosTest : public ModulosConectadosTest {
protected:
    // Counts one table's rows for type 61 and the given prefix; the table name goes into the SQL
    // text through arg(), while the prefix is a bound parameter.
    int filas(const char *tabla, const char *prefijo) {
        return fdm->Talmera
            .queryValue(QStringLiteral("select count(*) from %1 where tido_cod = 61 "
                                       "and pref_pre = :p")
                            .arg(q(tabla)),
                        {{q("p"), q(prefijo)}})
            .toInt();
    }
    // Returns the item numbers of a prefix's data rows and line rows as one ascending list, where
    // union all keeps any duplicates, so two prefixes can be compared number for number.
    QList<int> items(const char *prefijo) {
        QList<int> r;
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select dafo_item from formato_datos where tido_cod = 61 and "
                               "pref_pre = :p union all select foli_item from formato_lineas "
                               "where tido_cod = 61 and pref_pre = :p order by 1"));
        // One bind serves both :p placeholders of the union.
        st.bind(q("p"), q(prefijo));
        st.execute();
        while (st.next())
            r << st.value(0).toInt();
        return r;
    }
};

// The demo letter format CE01 loads with its page settings and more than 30 rows of each kind,
// prefix 0000 is a half-page format 5.5 in tall, and an unknown prefix yields an empty optional.
TEST_F(FormatosTest, ElFormatoDemoDelReciboSeCarga) {
    const std::optional<Formato> f = cargar_formato(fdm->Talmera, 61, q("CE01"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->nroitems, 8);
    EXPECT_EQ(f->entrelinea, 36);
    EXPECT_EQ(f->paginas, q("S"));
    EXPECT_DOUBLE_EQ(f->papelAncho, 8.5);
    EXPECT_DOUBLE_EQ(f->papelAlto, 11);
    EXPECT_GT(f->datos.size(), 30u);
    EXPECT_GT(f->lineas.size(), 30u);
    const std::optional<Formato> media = cargar_formato(fdm->Talmera, 61, q("0000"));
    ASSERT_TRUE(media);
    EXPECT_DOUBLE_EQ(media->papelAlto, 5.5);
    EXPECT_FALSE(cargar_formato(fdm->Talmera, 61, q("ZZ99")));
}

// A copy onto a prefix that already has a format is refused and writes nothing; onto a free
// prefix it copies the header and every row with its number; a delete leaves no row behind.
TEST_F(FormatosTest, CopiaYBorrado) {
    // Counts taken before the refused copy, so the checks below can prove it wrote nothing onto
    // 0000.
    const int datos = filas("formato_datos", "0000"), lineas = filas("formato_lineas", "0000");
    EXPECT_EQ(copiar_formato(fdm->Talmera, 61, q("CE01"), q("0000")), ResultadoCopia::YaExiste);
    EXPECT_EQ(filas("formato_datos", "0000"), datos);
    EXPECT_EQ(filas("formato_lineas", "0000"), lineas);
    // An empty target gives SinPrefijo and an unknown source gives NoExiste; the check that
    // follows shows that neither left a CE02 header.
    EXPECT_EQ(copiar_formato(fdm->Talmera, 61, q("CE01"), q("")), ResultadoCopia::SinPrefijo);
    EXPECT_EQ(copiar_formato(fdm->Talmera, 61, q("ZZ99"), q("CE02")), ResultadoCopia::NoExiste);
    EXPECT_EQ(filas("formatos", "CE02"), 0);

    EXPECT_EQ(copiar_formato(fdm->Talmera, 61, q("CE01"), q("CE02")), ResultadoCopia::Copiado);
    EXPECT_EQ(filas("formatos", "CE02"), 1);
    // Equal lists mean the copied rows carry the source's item numbers rather than new ones.
    EXPECT_EQ(items("CE02"), items("CE01"));
    const std::optional<Formato> a = cargar_formato(fdm->Talmera, 61, q("CE01"));
    const std::optional<Formato> b = cargar_formato(fdm->Talmera, 61, q("CE02"));
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->lineas.size(), b->lineas.size());
    // Comparing by index needs cargar_formato to return both formats' lines in the same order.
    for (size_t i = 0; i < a->lineas.size(); ++i) {
        EXPECT_EQ(a->lineas[i].cadena, b->lineas[i].cadena);
        EXPECT_EQ(a->lineas[i].fuente, b->lineas[i].fuente);
        EXPECT_EQ(a->lineas[i].liquida, b->lineas[i].liquida);
    }

    borrar_formato(fdm->Talmera, 61, q("CE02"));
    EXPECT_EQ(filas("formatos", "CE02"), 0);
    EXPECT_EQ(filas("formato_datos", "CE02"), 0);
    EXPECT_EQ(filas("formato_lineas", "CE02"), 0);
    // The source is untouched by the delete: its data-row count still equals what was loaded from
    // it before.
    EXPECT_EQ(filas("formato_datos", "CE01"), int(a->datos.size()));
}

// Row numbers come from one generator: never one already taken, never twice.
TEST_F(FormatosTest, NumerosDeFilaNoSeRepiten) {
    // Two calls in a row must give rising numbers.
    const int a = siguiente_item(fdm->Talmera);
    const int b = siguiente_item(fdm->Talmera);
    EXPECT_GT(b, a);
    // items() is sorted, so last() is the highest number in use; both demo formats have rows, so
    // last() is never taken on an empty list.
    EXPECT_GT(a, items("CE01").last());
    EXPECT_GT(a, items("0000").last());
}

// Branch 0 gives the company's own name; branch 3 swaps in the branch's name but keeps the company
// NIT, and the logo bytes decode as a 120 by 120 image.
TEST_F(FormatosTest, EncabezadoDeLaCompaniaODeLaSucursal) {
    db::Connection general;
    attachGeneral(general);
    Fila f = datos_compania(general, q("empresa1"), fdm->Talmera, 0);
    EXPECT_EQ(f.value(q("COM_NOMBRE")).toString(), q("DISTRIBUCIONES LA CEIBA S.A.S."));
    EXPECT_EQ(f.value(q("COMP_NIT")).toString(), q("900457321-6"));
    EXPECT_TRUE(f.value(q("COMP_ENCABEZADO")).toString().startsWith(q("NIT 900.457.321-6")));
    QImage logo;
    EXPECT_TRUE(logo.loadFromData(f.value(q("COMP_LOGO")).toBytes()));
    EXPECT_EQ(logo.size(), QSize(120, 120));
    const QString sucursal =
        fdm->Talmera.queryValue(q("select sucu_nombre from sucursales where sucu_id = 3"))
            .toString();
    // Guards against the comparison at the end passing on two empty names.
    ASSERT_FALSE(sucursal.isEmpty());
    f = datos_compania(general, q("empresa1"), fdm->Talmera, 3);
    EXPECT_EQ(f.value(q("COM_NOMBRE")).toString(), sucursal);
    EXPECT_EQ(f.value(q("COMP_NIT")).toString(), q("900457321-6"));
}

// The demo receipt on its letter format: 20 paid documents at 8 a page make three pages, each
// with the company header and the column headings; the totals and the amount in words only on
// the last.
TEST_F(FormatosTest, ReciboDemoEnElLienzoDeGrabacion) {
    const std::optional<Formato> f = cargar_formato(fdm->Talmera, 61, q("CE01"));
    ASSERT_TRUE(f);
    db::Connection general;
    attachGeneral(general);
    DatosDocumento d;
    d.encabezado = datos_compania(general, q("empresa1"), fdm->Talmera, 0);
    // Receipt fields added on top of the company header, so the layout finds both kinds of fields
    // in one row.
    const Fila cabeza{{q("PREFIJO"), q("CE01")},
                      {q("NUMERO"), q("000123")},
                      {q("FECHA"), QDate(2026, 12, 11)},
                      {q("NOMBRE"), q("FERRETERIA EL TORNILLO")},
                      {q("NIT"), q("800123456")},
                      {q("MONTO"), money("1250.50")},
                      {q("CONCEPTO"), q("Abono a facturas")}};
    for (auto it = cabeza.begin(); it != cabeza.end(); ++it)
        d.encabezado.insert(it.key(), it.value());
    std::vector<Fila> &docs = d.secciones[kSeccionDocumentos];
    // Twenty documents, numbered 000001 to 000020 by six-digit zero padding, each with 90 paid and
    // 10 discount.
    for (int i = 1; i <= 20; ++i)
        docs.push_back({{q("TIPODOC"), q("FV")},
                        {q("PREFDOC"), q("FV01")},
                        {q("NUMDOC"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))},
                        {q("ABONODOC"), money("90")},
                        {q("DSCTODOC"), money("10")}});
    // Runs over the document rows before printing; the per-document total found later as 100.00 is
    // 90 plus 10.
    totalice_abonos(docs);
    d.secciones[kSeccionPagos] = {
        {{q("FORPAGO"), q("EFECTIVO")}, {q("MONTOPAGO"), money("1250.50")}}};
    Contexto ctx;
    // Words come from the same numero_a_letras that the test checks further down, so both texts
    // agree.
    ctx.letras = [](const Currency &m) { return fdm->numero_a_letras(m); };
    const Resultado r = imprimir(*f, descriptor_recibo(), d, ctx);
    EXPECT_EQ(r.filas_omitidas, 0);
    const Documento &doc = r.documento;
    // At nroitems 8 per page, 20 documents split 8, 8 and 4, which gives three pages.
    ASSERT_EQ(doc.paginas.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        const QStringList t = textos(doc, p);
        for (const char *s : {"RECIBO DE CAJA", "CE01", "000123", "FERRETERIA EL TORNILLO",
                              "DISTRIBUCIONES LA CEIBA S.A.S.", "Total abono", "Forma de pago"})
            EXPECT_TRUE(t.contains(q(s))) << p << " " << s;
    }
    const Dibujado numero = donde(doc, q("000123"));
    EXPECT_DOUBLE_EQ(numero.x, 1215);
    EXPECT_DOUBLE_EQ(numero.y, 205);
    EXPECT_EQ(donde(doc, q("viernes, diciembre 11, 2026")).pagina, 0);
    // Document 9 opens page 2 at the place of document 1; its total is abono plus discount.
    const Dibujado d1 = donde(doc, q("000001")), d9 = donde(doc, q("000009"));
    EXPECT_EQ(d9.pagina, 1);
    EXPECT_DOUBLE_EQ(d9.y, d1.y);
    // Rows step down by the format's entrelinea of 36, so the eighth row sits 7 × 36 = 252 below
    // the first.
    EXPECT_DOUBLE_EQ(donde(doc, q("000008")).y, d1.y + 7 * 36);
    EXPECT_EQ(donde(doc, q("000020")).pagina, 2);
    const Dibujado total = donde(doc, q("100.00"));
    EXPECT_TRUE(total.derecha);
    // The total is right-aligned, so 1390 is its right edge rather than its left.
    EXPECT_DOUBLE_EQ(total.x, 1390);
    // The payment's 1,250.50 and the total received, in the currency format, on the last page.
    const Dibujado recibido = donde(doc, q("$1,250.50"));
    EXPECT_EQ(recibido.pagina, 2);
    EXPECT_DOUBLE_EQ(recibido.y, 1700);
    const QString letras = fdm->numero_a_letras(money("1250.50"));
    EXPECT_TRUE(letras.startsWith(q("UN MIL DOSCIENTOS CINCUENTA PESOS CON 1/50")));
    EXPECT_EQ(donde(doc, letras.left(95)).pagina, 2);
    EXPECT_EQ(donde(doc, q("$1,250.50"), 1).pagina, -1);
    // The logo on the first page only, at its natural size (120 px at 150 dpi: 0.8 in).
    int logos = 0;
    for (size_t p = 0; p < doc.paginas.size(); ++p)
        for (const Elemento &e : doc.paginas[p].elementos)
            if (e.tipo == Elemento::Tipo::Imagen) {
                ++logos;
                EXPECT_EQ(p, 0u);
                EXPECT_DOUBLE_EQ(e.x, 95);
                EXPECT_NEAR(doc.pulgadasX(e.ancho), 0.8, 0.001);
            }
    // Exactly one image in the whole document.
    EXPECT_EQ(logos, 1);
}

// A receipt of a few documents for the whole print path.
Solicitud solicitud(int documentos) {
    Solicitud s;
    s.tipo = 61;
    s.prefijo = q("CE01");
    s.descriptor = &descriptor_recibo();
    s.titulo = q("Recibo de caja No. CE01 000123");
    s.datos.encabezado = {{q("PREFIJO"), q("CE01")},
                          {q("NUMERO"), q("000123")},
                          {q("NOMBRE"), q("FERRETERIA EL TORNILLO")},
                          {q("MONTO"), money("300")}};
    for (int i = 1; i <= documentos; ++i)
        s.datos.secciones[kSeccionDocumentos].push_back(
            {{q("NUMDOC"), QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'))},
             {q("ABONODOC"), money("100")}});
    return s;
}

// With previews configured the options dialog comes first; a PDF file chosen there gets the
// receipt on its format.
TEST_F(FormatosTest, ImprimirAUnPdfDesdeLasOpciones) {
    // The path has no extension; the print adds ".pdf", as the file check below expects.
    const QString ruta = dataDir() + q("/recibo");
    // The stub calls this for each modal dialog, and the returned value stands as that dialog's
    // result; 1 accepts after the fields are set.
    dialogos->onModal = [&](QWidget *w) {
        auto *d = qobject_cast<TdtSetupForm *>(w);
        EXPECT_TRUE(d);
        if (!d)
            return 0;
        d->RBArchivo->setEnabled(true); // as with a printer installed
        d->RBArchivo->setChecked(true);
        d->EArchivo->setText(ruta);
        d->CBFormato->setCurrentIndex(d->CBFormato->findText(q("Adobe Acrobat (PDF)")));
        d->BOKClick();
        return 1;
    };
    EXPECT_EQ(imprimir_documento(solicitud(3)), Impresion::Impreso);
    ASSERT_TRUE(QFile::exists(ruta + q(".pdf")));
    // Without pdftotext the test ends after checking that the file exists.
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        return;
    QProcess p;
    p.start(q("pdftotext"), {q("-layout"), ruta + q(".pdf"), q("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(texto.contains(q("RECIBO DE CAJA")));
    EXPECT_TRUE(texto.contains(q("FERRETERIA EL TORNILLO")));
    // 000003 is the last of the three documents.
    EXPECT_TRUE(texto.contains(q("000003")));
}

// An unknown prefix stops with SinFormato and one message. With alterna, prefix 0000 is used and
// exists, so the options dialog appears, the queued 0 cancels it, and the result is Abandonado.
TEST_F(FormatosTest, ImprimirSinFormatoOCancelado) {
    Solicitud s = solicitud(1);
    s.prefijo = q("ZZ99");
    EXPECT_EQ(imprimir_documento(s), Impresion::SinFormato);
    EXPECT_EQ(dialogos->texts(), QStringList{q("No se encontró el formato de impresión.")});
    // Cleared so that the count below covers only the second print.
    dialogos->calls.clear();
    dialogos->modalResults = {0};
    s.alterna = true; // prefix 0000, whatever the document's
    EXPECT_EQ(imprimir_documento(s), Impresion::Abandonado);
    EXPECT_EQ(dialogos->calls.size(), 1u);
}

// A one-page format that cannot hold the document refuses it before the options dialog:
// nothing is printed short.
TEST_F(FormatosTest, FormatoDeUnaPaginaQueNoAlcanzaNoImprime) {
    // Turns CE01 into a one-page format; with 8 items a page, 8 documents fit and 9 do not.
    fdm->Talmera.execute(q("update formatos set form_paginas = 'N' where tido_cod = 61 "
                           "and pref_pre = 'CE01'"));
    dialogos->modalResults = {0}; // eight documents fit: the options dialog comes, cancelled
    EXPECT_EQ(imprimir_documento(solicitud(8)), Impresion::Abandonado);
    dialogos->calls.clear();
    // The refusal shows one message and no options dialog.
    EXPECT_EQ(imprimir_documento(solicitud(9)), Impresion::Fallido);
    ASSERT_EQ(dialogos->calls.size(), 1u);
    EXPECT_TRUE(dialogos->calls[0].text.startsWith(q("El documento no cabe en el formato")));
}

// The designer stores the code that "impresoras.cfg" maps to the chosen printer, so the print
// finds the same printer through the map; a printer without a code is stored by its name.
TEST_F(FormatosTest, ImpresoraDelFormatoPorSuCodigo) {
    // Writes the code-to-name map as "code,name" lines in the test data directory.
    QFile mapa(dataDir() + q("/impresoras.cfg"));
    ASSERT_TRUE(mapa.open(QIODevice::WriteOnly));
    mapa.write("1,Laser Caja\n11,Matriz Recibos\n");
    mapa.close();
    EXPECT_EQ(codigo_impresora(q("Matriz Recibos")), q("11"));
    EXPECT_EQ(impresora_de_formato(q("11")), q("Matriz Recibos"));
    // A name that is not in the map passes through unchanged in both directions.
    EXPECT_EQ(codigo_impresora(q("PDF")), q("PDF"));
    EXPECT_EQ(impresora_de_formato(q("PDF")), q("PDF"));
}

} // namespace
