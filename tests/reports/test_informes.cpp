// The report windows offscreen: their checks and messages, a report to PDF (read back with
// pdftotext) with subtotals and a page break, the export to a workbook (read back), the preview
// growing page by page, the cancelled print options, the branch and the access option.
#include "dm.h"
#include "entradas.h"
#include "escritorio.h"
#include "print/opciones.h"
#include "print/vistainforme.h"
#include "reports/informescaja.h"
#include "reports/parametros.h"
#include "reports/registros.h"
#include "reports/ventanasinformes.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/dateedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace parametros;

// Returns only the program's standard output, decoded as UTF-8, after waiting up to 30 seconds.
// Standard error is dropped, so a failing or slow program shows up as empty or partial text in the
// checks that follow rather than as an error here.
QString ejecutar(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Table-driven checks of the parameter helpers, which fill in the range in place and return an
// empty message or a fixed one. The row {"5", "2"} shows that an inconsistent range still gets its
// numbers filled (5 and 2) along with kCajasInconsistente.
TEST(Parametros, ChecksAndTheirMessages) {
    struct Cajas {
        const char *desde, *hasta;
        int primera, ultima;
        QString mensaje;
    } saldo[] = {
        {"", "", 0, kUltimaCaja, {}},
        {"3", "", 3, 3, {}},
        {"", "4", 0, 4, {}}, // only "Hasta": from the first register
        {"5", "2", 5, 2, kCajasInconsistente},
        {"9", "10", 9, 10, {}},
    };
    // Each row builds a RangoCajas from the two texts, then checks the message and the bounds the
    // helper left behind; the streamed range labels a failing row.
    for (const Cajas &c : saldo) {
        RangoCajas r{q(c.desde), q(c.hasta)};
        EXPECT_EQ(complete_cajas_saldo(r), c.mensaje) << c.desde << ".." << c.hasta;
        EXPECT_EQ(r.primera, c.primera);
        EXPECT_EQ(r.ultima, c.ultima);
    }
    // A default range run through complete_cajas ends at kUltimaCaja, the same upper bound the
    // empty row of the table gets.
    RangoCajas todas;
    complete_cajas(todas);
    EXPECT_EQ(todas.ultima, kUltimaCaja); // every register, not 0 to 99

    // Equal dates pass, so only a start after the end is rejected.
    EXPECT_EQ(valide_fechas(QDate(2030, 3, 2), QDate(2030, 3, 1)), kFechasInconsistente);
    EXPECT_EQ(valide_fechas(QDate(2030, 3, 1), QDate(2030, 3, 1)), QString());

    struct Consecutivos {
        const char *p1, *p2, *n1, *n2;
        QString mensaje;
        const char *completos;
    } consecutivos[] = {
        {"", "", "", "", {}, "0|zz|0|zz"},
        {"0000", "0000", "9", "10", {}, "0000|0000|9|10"},
        {"0000", "0000", "000009", "000010", {}, "0000|0000|000009|000010"},
        {"0000", "0000", "10", "9", kNumerosInconsistente, "0000|0000|10|9"},
        {"0000", "0000", "B", "A", kNumerosInconsistente, "0000|0000|B|A"},
        {"A", "", "", "", kPrefijosInconsistente, "A||0|zz"},
        {"B", "A", "10", "9", kPrefijosInconsistente, "B|A|10|9"}, // prefixes first
    };
    // Empty bounds become "0" and "zz", as the first row's "0|zz|0|zz" shows. "9" to "10" passes
    // while "10" to "9" fails, so digit numbers are not compared as plain text. The row with only
    // prefix "A" leaves the empty upper prefix as it is. In the last row both pairs are reversed,
    // and the prefix message wins.
    for (const Consecutivos &c : consecutivos) {
        RangoConsecutivos r{q(c.p1), q(c.p2), q(c.n1), q(c.n2)};
        EXPECT_EQ(complete_consecutivos(r), c.mensaje) << c.completos;
        // Joins the four fields the helper left, with '|', so one string comparison against the
        // table covers them all.
        EXPECT_EQ(QStringList({r.prefijo_desde, r.prefijo_hasta, r.numero_desde, r.numero_hasta})
                      .join(QLatin1Char('|')),
                  q(c.completos));
    }

    // mascara sets bit i for each true entry: the first two give 1 + 2 = 3, and only the sixth
    // gives 32.
    const QList<bool> recibos_egresos{true, true, false, false, false, false};
    EXPECT_EQ(mascara(recibos_egresos), 3);
    EXPECT_EQ(mascara({false, false, false, false, false, false}), 0);
    EXPECT_EQ(mascara({false, false, false, false, false, true}), 32);
    EXPECT_EQ(titulo_cronologico(recibos_egresos, q("0000"), q("ZZ"), QDate(2030, 3, 1),
                                 QDate(2030, 3, 31)),
              q("Comprobantes:Recibos,Egresos,Pref: 0000:ZZ,Fechas: 2030/03/01:2030/03/31"));
    // Each bound is prefix plus number: {"0", "zz", "9", "10"} gives "0"+"9" = "09", then "...",
    // then "zz"+"10" = "zz10".
    EXPECT_EQ(titulo_consecutivos(recibos_egresos, {q("0"), q("zz"), q("9"), q("10")}),
              q("Comprobantes:Recibos,Egresos,Numeros: 09...zz10"));
    EXPECT_EQ(titulo_saldo(QDate(2024, 3, 31)), q("Fecha: 2024/03/31"));
    EXPECT_EQ(titulo_resumen(QDate(2030, 3, 1), QDate(2030, 3, 31)),
              q("Resumen : 2030/03/01...2030/03/31"));
    EXPECT_EQ(titulo_movimiento(q("1"), q("3"), QDate(2030, 3, 1), QDate(2030, 3, 31)),
              q("Cajas:1...3 Fechas: 2030/03/01...2030/03/31"));
    // Empty prefixes still leave the "Pref: :" text in the title.
    EXPECT_EQ(titulo_egresos(q(""), q(""), QDate(2030, 3, 1), QDate(2030, 3, 31)),
              q("Egresos:Pref: :,Fechas: 2030/03/01:2030/03/31"));
    // An empty register filter becomes "0"; any other text passes through unchanged.
    EXPECT_EQ(filtro_caja(q("")), q("0"));
    EXPECT_EQ(filtro_caja(q("7")), q("7"));
}

class InformesTest : public ModulosConectadosTest {
protected:
    // Skips seeding when the base setup failed fatally. Setting administrador lets every report
    // open without access rows. Receipt i is dated mod(i, 28) days after March 1, so the dates
    // spread over March 1 to 29. Register 1 takes 120 × 10.50 = 1,260.00 on top of its 1,000.00
    // opening balance.
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->administrador = true;
        // Register 1 opens March with 1,000.00 and takes 120 receipts of 10.50 in cash;
        // register 3 one of 70.00; register 2 holds nothing.
        fdm->Talmera.execute(q(
            "execute block as declare i integer = 1; begin "
            "execute procedure caja_saldo_inicial(1, '2030-02-28', 1000); "
            "execute procedure caja_saldo_inicial(2, '2030-02-28', 0); "
            "execute procedure caja_saldo_inicial(3, '2030-02-28', 0); "
            "while (i <= 120) do begin "
            "  execute procedure caja_registre_documento(61, 9000 + :i, 1, "
            "    dateadd(mod(:i, 28) day to date '2030-03-01'), '0000', lpad(:i, 6, '0'), "
            "    'CLIENTE ' || :i, 'ABONO'); "
            "  execute procedure caja_entre_documento(61, 9000 + :i, 1, 1, '', '', '', "
            "    '2030-03-01', 10.50); "
            "  i = i + 1; "
            "end "
            "execute procedure caja_registre_documento(61, 9500, 3, '2030-03-05', '0000', "
            "  '000500', 'CLIENTE CENTRO', 'ABONO'); "
            "execute procedure caja_entre_documento(61, 9500, 3, 1, '', '', '', '2030-03-05', 70); "
            "end"));
    }
    // Answers the print options with a file of the format.
    void a_archivo(const QString &ruta, const char *formato = "Adobe Acrobat (PDF)") {
        // Each modal dialog is expected to be the print setup form. Any other widget fails the
        // test, and the handler returns 0. For the setup form it picks file output, sets the path
        // and format, presses OK and returns 1.
        dialogos->onModal = [ruta, formato](QWidget *w) {
            auto *d = qobject_cast<impresion::TdtSetupForm *>(w);
            EXPECT_TRUE(d);
            if (!d)
                return 0;
            d->RBArchivo->setEnabled(true);
            d->RBArchivo->setChecked(true);
            d->EArchivo->setText(ruta);
            // findText gives -1 when the format text is not listed, which leaves no format
            // selected.
            d->CBFormato->setCurrentIndex(d->CBFormato->findText(q(formato)));
            d->BOKClick();
            return 1;
        };
    }
    // Creates the window with no parent and shows it. The returned QPointer turns null once the
    // window is destroyed, which the tests use to see whether a run closed it.
    template <typename W> QPointer<W> abrir() {
        auto *w = new W;
        w->show();
        return QPointer<W>(w);
    }
    // The March 2030 range covers every movement the fixture seeds.
    void marzo(DateEdit *desde, DateEdit *hasta) {
        desde->setDate(QDate(2030, 3, 1));
        hasta->setDate(QDate(2030, 3, 31));
    }
};

// Checking Detalle picks the detailed definition and sets the fifth query parameter to "S". The
// events processed after printing let the window close before the null check.
TEST_F(InformesTest, MovementReportPrintsToPdfWithSubtotalsAndPages) {
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext";
    const QString ruta = dataDir() + q("/movcaja.pdf");
    a_archivo(ruta);
    QPointer<Tfrepmovcaja> w = abrir<Tfrepmovcaja>();
    EXPECT_EQ(w->windowTitle(), q("Reporte movimiento caja"));
    marzo(w->DDesde, w->DHasta);
    w->CHDetalle->setChecked(true);
    EXPECT_EQ(w->definicion().nombre, q("movcajadet"));
    EXPECT_EQ(w->consulta().params[4].value.toString(), q("S"));
    w->SBImprimirClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull()) << "the window serves one run";
    EXPECT_TRUE(dialogos->texts().contains(q("Output Options")))
        << dialogos->texts().join(q(" | ")).toStdString();

    // -layout keeps each row's columns on one line so the patterns can match \s+ between them. "-"
    // sends the text to standard output. The first movement shown is receipt 000028, because
    // mod(28, 28) = 0 dates it March 1, and its balance is 1,000.00 + 10.50 = 1,010.50. The totals
    // follow: register 1 is 1,000.00 + 1,260.00 = 2,260.00, and with register 3's 70.00 the grand
    // total reaches 1,330.00 and 2,330.00.
    const QString texto = ejecutar(q("pdftotext"), {q("-layout"), ruta, q("-")});
    for (const char *patron : {
             R"(Cajas:0\.\.\. Fechas: 2030/03/01\.\.\.2030/03/31\s+Página 1)",
             R"(Caja: 1 CAJA GENERAL\n)",
             R"(2030/03/01\s+RECCAJA\s+0000\s+000028\s+CLIENTE 28\s+ABONO\s+10.50\s+1,010.50\n)",
             R"(Total Caja: 1 CAJA GENERAL\s+1,000.00\s+1,260.00\s+\.00\s+\.00\s+\.00\s+2,260.00)",
             R"(Total Caja: 3 CAJA CENTRO\s+\.00\s+70.00\s+\.00\s+\.00\s+\.00\s+70.00)",
             R"(Total general\s+1,000.00\s+1,330.00\s+\.00\s+\.00\s+\.00\s+2,330.00)",
             R"(Página 3)",
         })
        EXPECT_TRUE(QRegularExpression(q(patron)).match(texto).hasMatch()) << patron << "\n"
                                                                           << texto.toStdString();
}

// The queued save answer gives a path without extension plus the spreadsheet format. The workbook
// is then read at ruta + ".xlsx", and the suggested name in the one save dialog is "Movcaja".
TEST_F(InformesTest, MovementExportsTheRowsToAWorkbook) {
    if (QStandardPaths::findExecutable(q("unzip")).isEmpty())
        GTEST_SKIP() << "unzip";
    const QString ruta = dataDir() + q("/Movcaja");
    dialogos->saveAnswers.push_back({ruta, int(ExportFormat::Spreadsheet)});
    QPointer<Tfrepmovcaja> w = abrir<Tfrepmovcaja>();
    marzo(w->DDesde, w->DHasta);
    w->CHDetalle->setChecked(true);
    w->SBExportarClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(dialogos->calls.size(), 1u);
    EXPECT_EQ(dialogos->calls[0].text, q("Movcaja"));
    // unzip -p prints one member of the workbook archive, so the sheet and shared strings XML can
    // be searched as text.
    const QString hoja =
        ejecutar(q("unzip"), {q("-p"), ruta + q(".xlsx"), q("xl/worksheets/sheet1.xml")});
    const QString cadenas =
        ejecutar(q("unzip"), {q("-p"), ruta + q(".xlsx"), q("xl/sharedStrings.xml")});
    // The export's columns in their order, and 121 movements under them.
    EXPECT_TRUE(cadenas.contains(q("<t>FECHA</t></si><si><t>TIPO</t></si><si><t>PREFIJO</t>")))
        << cadenas.left(600).toStdString();
    // Row 1 holds the headers and rows 2 to 122 hold the 120 + 1 = 121 movements, so cell O122
    // exists and nothing starts row 123.
    EXPECT_TRUE(hoja.contains(q("<c r=\"O122\"")));
    EXPECT_FALSE(hoja.contains(q("<c r=\"A123\"")));
    // DBEFECTIVO of the first movement is the number 10.5, its balance 1010.5.
    EXPECT_TRUE(QRegularExpression(q(R"(<c r="I2"[^>]*><v>10.5</v>)")).match(hoja).hasMatch())
        << hoja.left(3000).toStdString();
    EXPECT_TRUE(QRegularExpression(q(R"(<c r="M2"[^>]*><v>1010.5</v>)")).match(hoja).hasMatch());
}

// With reversed dates the check fails and the window stays open. January 2031 has no seeded
// movements, so the second run reports kSinDatos and closes. The recorded messages show both, in
// that order.
TEST_F(InformesTest, EmptyResultSaysSoAndClosesAFailedCheckKeepsTheWindow) {
    QPointer<Tfrepmovdoccaja> w = abrir<Tfrepmovdoccaja>();
    w->DDesde->setDate(QDate(2031, 1, 1));
    w->DHasta->setDate(QDate(2030, 12, 31));
    w->SBImprimirClick();
    EXPECT_FALSE(w.isNull());
    w->DHasta->setDate(QDate(2031, 1, 31));
    w->SBImprimirClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(dialogos->texts(), (QStringList{kFechasInconsistente, kSinDatos}));

    QPointer<Tfrepsaldocajas> s = abrir<Tfrepsaldocajas>();
    s->EDesde->setText(q("5"));
    s->EHasta->setText(q("2"));
    s->SBImprimirClick();
    EXPECT_FALSE(s.isNull());
    EXPECT_EQ(dialogos->texts().last(), kCajasInconsistente);
    // The window has no parent and stayed open, so the test deletes it itself.
    delete s.data();
}

// Cancelling the print options leaves the window open with what was typed, ready to try again.
TEST_F(InformesTest, CancelledPrintOptionsKeepTheWindow) {
    // Answers the setup form with Cancel and reports 0. The window must then stay usable, with its
    // default title already filled from the dates.
    dialogos->onModal = [](QWidget *w) {
        auto *d = qobject_cast<impresion::TdtSetupForm *>(w);
        EXPECT_TRUE(d);
        if (d)
            d->BCancelarClick();
        return 0;
    };
    QPointer<Tfrepresumencajas> w = abrir<Tfrepresumencajas>();
    marzo(w->DDesde, w->DHasta);
    w->SBImprimirClick();
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->ETitulo->text(), q("Resumen : 2030/03/01...2030/03/31"));
    EXPECT_EQ(w->DDesde->date(), QDate(2030, 3, 1));
    EXPECT_TRUE(w->BImprimir->isEnabled());
    EXPECT_TRUE(w->PAviso->isHidden());
    // The options dialog is the only text recorded, so cancelling shows no further message.
    EXPECT_EQ(dialogos->texts(), QStringList{q("Opciones ")});
    delete w.data();
}

TEST_F(InformesTest, BranchOfTheUserOrChosen) {
    {
        // With the user tied to branch 3, the branch panel is hidden and the query uses 3. The
        // window lives on the stack and is destroyed at the end of the block.
        fdm->sucursal = 3;
        Tfrepsaldocajas w;
        EXPECT_TRUE(w.PAgencias->isHidden());
        EXPECT_EQ(w.sucursal(), 3);
        w.DFecha->setDate(QDate(2024, 3, 31));
        ASSERT_EQ(w.complete(), QString());
        // The balance date 31 March is passed as 1 April in the first parameter, while the title
        // keeps the date the user chose.
        const Consulta c = w.consulta();
        // The balances at the end of the 31st: the procedure gets 1 April.
        EXPECT_EQ(c.params[0].value.toDate(), QDate(2024, 4, 1));
        EXPECT_EQ(w.titulo_defecto(), q("Fecha: 2024/03/31"));
    }
    {
        // With branch 0 the panel is shown. Its first item, "Todas", maps to 0, and any later item
        // yields a non-zero branch.
        fdm->sucursal = 0;
        Tfrepcronologico w;
        EXPECT_FALSE(w.PAgencias->isHidden());
        EXPECT_EQ(w.CBAgencias->itemText(0), q("Todas"));
        EXPECT_EQ(w.sucursal(), 0);
        ASSERT_GT(w.CBAgencias->count(), 1);
        w.CBAgencias->setCurrentIndex(1);
        EXPECT_NE(w.sucursal(), 0);
    }
}

TEST_F(InformesTest, SaldoCajasPreviewsTheRegisters) {
    // Chooses the on-screen preview instead of a file. The preview is then found among the
    // top-level widgets, keeping the last match, and deleted by the test.
    dialogos->onModal = [](QWidget *w) {
        auto *d = qobject_cast<impresion::TdtSetupForm *>(w);
        EXPECT_TRUE(d);
        if (!d)
            return 0;
        d->RBVista->setChecked(true);
        d->BOKClick();
        return 1;
    };
    QPointer<Tfrepsaldocajas> w = abrir<Tfrepsaldocajas>();
    w->DFecha->setDate(QDate(2030, 3, 31));
    w->SBImprimirClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isNull());
    impresion::VistaInforme *vista = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<impresion::VistaInforme *>(t))
            vista = v;
    ASSERT_TRUE(vista);
    EXPECT_EQ(vista->windowTitle(), q("Vista preliminar"));
    // The balances of the three registers fit on one page, so the status reads "Página 1 de 1".
    EXPECT_EQ(vista->paginas(), 1);
    EXPECT_EQ(vista->LEstado->text(), q("Página 1 de 1"));
    delete vista;
}

// A register is read only as far as the preview is looked at; the end key reads the rest.
TEST_F(InformesTest, RegisterPreviewGrowsAsItIsRead) {
    // Adds 150 receipts of 20 to register 1 directly in the tables, which is enough for the
    // chronological preview to run past three pages.
    fdm->Talmera.execute(
        q("execute block as declare i integer = 1; begin "
          "while (i <= 150) do begin "
          "  insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, reca_fecha, "
          "    terc_nit, reca_nomterc, reca_conc, reca_monto) values (8000 + :i, 1, '0000', "
          "    lpad(:i, 6, '0'), dateadd(mod(:i, 28) day to date '2030-03-01'), '890200756', "
          "    'CLIENTE', 'INGRESO', 20); "
          "  insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_monto) "
          "    values (8000 + :i, 1, 1, 20); "
          "  i = i + 1; "
          "end end"));
    dialogos->onModal = [](QWidget *w) {
        auto *d = qobject_cast<impresion::TdtSetupForm *>(w);
        if (!d)
            return 0;
        d->RBVista->setChecked(true);
        d->BOKClick();
        return 1;
    };
    QPointer<Tfrepcronologico> w = abrir<Tfrepcronologico>();
    marzo(w->DDesde, w->DHasta);
    w->SBImprimirClick();
    // The preview is looked for right after the click, before events run, and at that point it
    // holds just one page.
    impresion::VistaInforme *vista = nullptr;
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *v = qobject_cast<impresion::VistaInforme *>(t))
            vista = v;
    ASSERT_TRUE(vista);
    EXPECT_EQ(vista->windowTitle(), q("Report Preview"));
    EXPECT_EQ(vista->paginas(), 1);
    // After events run and the view repaints, the first page has been painted and the status shows
    // that page 2 is still being generated.
    QCoreApplication::processEvents();
    vista->repaint();
    EXPECT_TRUE(vista->pintada());
    EXPECT_TRUE(vista->LEstado->text().startsWith(q("Página 1 (Generando pagina 2)")))
        << vista->LEstado->text().toStdString();
    // Going to the last page reads the rest of the rows. The page index counts from zero, so the
    // last one is paginas() - 1, and the status then shows the final count twice.
    vista->ir(-1);
    EXPECT_GE(vista->paginas(), 3);
    EXPECT_EQ(vista->pagina(), vista->paginas() - 1);
    EXPECT_EQ(vista->LEstado->text(), q("Página %1 de %1").arg(vista->paginas()));
    delete vista;
}

TEST_F(InformesTest, EntriesOpenTheReportsAndClassifiedDisbursementsNeedTheirOption) {
    // Registers the report entries on a local MDI desktop and checks that each of the nine
    // routines is available.
    QMdiArea mdi;
    Entradas entradas(&mdi);
    establecer_escritorio({&mdi, &mdi, &entradas});
    registrar_informes(entradas);
    for (const char *rutina :
         {"saldo_caja", "resumen_movimiento", "documentos_caja", "cuadre_caja", "movimiento_caja",
          "movimiento_documento", "cronologico", "consecutivos", "egresos_clasificados"})
        EXPECT_TRUE(entradas.disponible(q(rutina))) << rutina;
    QWidget *cuadre = entradas.ejecutar(q("cuadre_caja"));
    ASSERT_TRUE(cuadre);
    EXPECT_EQ(cuadre->windowTitle(), q("Documentos en caja"));

    // Without administrator rights the classified disbursements entry opens nothing and shows the
    // rejection message. An access row for option 102 in module CAJA then lets it open.
    fdm->administrador = false;
    EXPECT_EQ(entradas.ejecutar(q("egresos_clasificados")), nullptr);
    EXPECT_EQ(dialogos->texts().last(), mensaje_rechazo());
    fdm->Talmera.execute(q("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, "
                           "acus_si) values ('ADMIN', 'CAJA', 102, 'S')"));
    QWidget *egresos = entradas.ejecutar(q("egresos_clasificados"));
    ASSERT_TRUE(egresos);
    EXPECT_EQ(egresos->windowTitle(), q("Egresos clasificados"));
    // Clears the desktop set above, since mdi and entradas are locals that end with this test.
    establecer_escritorio({});
}

} // namespace
