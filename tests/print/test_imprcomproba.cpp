/*
 * Tests voucher printing for a ledger entry. The fixture seeds one voucher header under
 * consecutive 8001 and the company name, and lineas fills its detail rows with one SQL block.
 * lea_comprobante reads those rows back, and dibuje_comprobante lays them out on the design that
 * diseno_de_papel picks. imprimir_comprobante runs the whole path, from the voucher window through
 * the options dialog to a PDF. textos and pdf_a_texto flatten a page or a PDF into one string so
 * the checks can search it.
 */
#include "dm.h"
#include "print/comprobante.h"
#include "print/imprcomproba.h"
#include "print/opciones.h"
#include "support/modulos.h"
#include "support/texto.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace impresion;

// "Imprimir comprobante": a ledger voucher drawn on our letter ("Comprobante") and half-page
// ("Comprobantemed") layouts, chosen by the company's paper setting, through the print options.
namespace {

class ImprimirComprobanteTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // Stops if the base setup failed fatally, before writing rows into a database that may not
        // be open.
        if (HasFatalFailure())
            return;
        sql(q("update configuracion set conf_valor = 'COMPAÑIA DE PRUEBA' where conf_modulo = "
              "'GENERAL' and conf_categoria = 'GENERAL' and conf_propiedad = 'NOMBRE COMPAÑIA'"));
        sql(q("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, "
              "enco_fecha, enco_concepto, enco_refer) values (8001, 'NC', '0000', '000321', "
              "'20301015', 'Reclasificación de gastos', 'RG-9')"));
    }
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    // `n` lines of 100.00 alternating debit (expense, with its centre) and credit (cash).
    void lineas(int n) {
        // Odd items debit 100 to 513530 with a third party, project 01 and centre 02, and even
        // items credit 100 to 110505 without them. For n = 44 that gives 22 debits and 22 credits,
        // which total 2,200.00 on each side.
        sql(q("execute block (n integer = :n) as declare i integer = 1; begin while (i <= n) do "
              "begin insert into comprobante_detalle (enco_consec, code_item, cuen_cod, terc_nit, "
              "proy_cod, cent_cod, code_concepto, code_debito, code_credito) values (8001, :i, "
              "iif(mod(:i, 2) = 1, '513530', '110505'), iif(mod(:i, 2) = 1, '890200756', null), "
              "iif(mod(:i, 2) = 1, '01', null), iif(mod(:i, 2) = 1, '02', null), 'Linea ' || "
              ":i, iif(mod(:i, 2) = 1, 100, 0), iif(mod(:i, 2) = 1, 0, 100)); i = i + 1; end "
              "end"),
            {{q("n"), n}});
    }
    static QString textos(const Pagina &p) {
        QStringList t;
        for (const Elemento &e : p.elementos)
            if (e.tipo == Elemento::Tipo::Texto)
                t << e.texto;
        // Joined with "|" so that a search does not run two neighbouring texts together.
        return t.join(q("|"));
    }
    static QString pdf_a_texto(const QString &ruta) {
        QProcess p;
        p.start(q("pdftotext"), {q("-layout"), ruta, q("-")});
        p.waitForFinished();
        // simplified() collapses the column gaps and line breaks left by -layout into single
        // spaces, so phrases of several words still match.
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};

// The lines fill as many pages as they need: 42 a letter page, 17 a half page; the totals and
// signatures close the last page only.
TEST_F(ImprimirComprobanteTest, LayoutsPageTheLinesAndCloseWithTotals) {
    lineas(44);
    const std::vector<Fila> filas = lea_comprobante(8001);
    ASSERT_EQ(filas.size(), 44u);
    const EncabezadoComprobante enc{q("COMPAÑIA"), q("ANA"),
                                    QDateTime(QDate(2030, 10, 20), QTime(9, 30))};
    struct Caso {
        const DisenoComprobante &diseno;
        double alto;
        size_t paginas;
    };
    // 44 lines make 2 letter pages at 42 a page, and 3 half pages at 17 a page (17, 17, 10).
    for (const Caso &c : {Caso{diseno_de_papel(q("CARTA")), 11.0, 2},
                          Caso{diseno_de_papel(q("MEDIA CARTA")), 5.5, 3}}) {
        SCOPED_TRACE(c.diseno.nombre);
        const Documento d = dibuje_comprobante(filas, c.diseno, enc);
        EXPECT_EQ(d.papel.height(), c.alto);
        ASSERT_EQ(d.paginas.size(), c.paginas);
        for (size_t p = 0; p < d.paginas.size(); ++p) {
            const QString t = textos(d.paginas[p]);
            EXPECT_TRUE(t.contains(q("NC 0000 No. 000321"))) << t.toStdString();
            EXPECT_TRUE(t.contains(q("Página %1 de %2").arg(p + 1).arg(c.paginas)));
            EXPECT_EQ(t.contains(q("SUMAS IGUALES")), p + 1 == c.paginas);
            // Every element stays on the page.
            for (const Elemento &e : d.paginas[p].elementos)
                EXPECT_TRUE(e.y > 0 && e.y < kUnidadesAlto && e.x > 0 && e.x <= 1500)
                    << e.texto.toStdString() << " " << e.y;
        }
        // The sum of the 22 debit lines of 100.
        EXPECT_TRUE(textos(d.paginas.back()).contains(q("2,200.00")));
    }
}

// From the window: F2, the options dialog sends it to a PDF, whose text holds the voucher.
TEST_F(ImprimirComprobanteTest, PrintsTheVoucherToPdfOnEachPaper) {
    // The whole test depends on pdftotext, so it is skipped when the tool is missing.
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext";
    lineas(3);
    for (const char *papel : {"CARTA", "MEDIA CARTA"}) {
        SCOPED_TRACE(papel);
        sql(q("update configuracion set conf_valor = :p where conf_modulo = 'CONTABILIDAD' and "
              "conf_propiedad = 'TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES'"),
            {{q("p"), q(papel)}});
        // The first five characters of the paper name, "CARTA" and "MEDIA", give each paper its
        // own file.
        const QString ruta = dataDir() + q("/comprobante-") + q(papel).left(5) + q(".pdf");
        dialogos->calls.clear();
        // The voucher window comes first: its print click opens the options dialog, which the
        // second branch answers. The window's own result is then returned, matching the dialog
        // order expected below.
        dialogos->onModal = [ruta](QWidget *w) {
            if (auto *ventana = qobject_cast<Tfimprcomproba *>(w)) {
                ventana->SBImprimirClick();
                return ventana->result();
            }
            auto *d = qobject_cast<TdtSetupForm *>(w);
            EXPECT_TRUE(d);
            if (!d)
                return 0;
            d->RBArchivo->setEnabled(true);
            d->RBArchivo->setChecked(true);
            d->EArchivo->setText(ruta);
            d->CBFormato->setCurrentIndex(d->CBFormato->findText(q("Adobe Acrobat (PDF)")));
            d->BOKClick();
            return 1;
        };
        imprimir_comprobante(8001);
        EXPECT_EQ(dialogos->texts(), (QStringList{q("Imprimir comprobante"), q("Opciones")}));
        ASSERT_TRUE(QFile::exists(ruta));
        const QString texto = pdf_a_texto(ruta);
        for (const char *s :
             {"COMPAÑIA DE PRUEBA", "NOTAS DE CONTABILIDAD", "NC 0000 No. 000321", "2030/10/15",
              "Reclasificación de gastos", "RG-9", "513530", "ENERGIA ELECTRICA", "890200756",
              "01-02", "110505", "CAJA GENERAL", "Linea 2", "SUMAS IGUALES", "200.00", "Débito",
              "Crédito", "Página 1 de 1"})
            EXPECT_TRUE(texto.contains(q(s))) << s << "\n" << texto.toStdString();
    }
}

} // namespace
