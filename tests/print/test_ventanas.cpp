/*
 * Drives the print-format list and designer, the print options dialog, the print window and the
 * preview through Qt Test, checking both what the widgets show and the rows written to the
 * database. VentanasFormatosTest makes the user an administrator before each test, counts rows of
 * document type 61 per prefix in a named table, and picks a format in the list by prefix.
 * OpcionesTest uses the plain ModulosTest base. Windows that may close themselves are created with
 * new and watched through QPointer, and asentar flushes deferred deletes and pending events before
 * the test checks whether they still exist. Messages and modal windows go through dialogos, which
 * records their texts and answers them from confirmAnswers or an onModal callback.
 */
#include "dm.h"
#include "print/disenoformato.h"
#include "print/formato.h"
#include "print/formatos.h"
#include "print/opciones.h"
#include "print/recibo.h"
#include "print/renderizadores.h"
#include "print/ventanaimpresion.h"
#include "print/vistaprevia.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/mnemonicos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace impresion;

namespace {

// Deferred deletes are delivered first, so a window closed with delete-on-close is already gone
// when a QPointer to it is tested; remaining posted events run afterwards.
void asentar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class VentanasFormatosTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        // Set after the base SetUp so every test starts allowed to delete and copy; the access
        // test clears it itself.
        fdm->administrador = true;
    }
    // The table name is spliced into the SQL text with arg, so it must be a literal table name;
    // only the prefix is a bound parameter. For example, filas("formatos", "0000") gives 1 while
    // that format exists and 0 after it is deleted.
    int filas(const char *tabla, const char *prefijo) {
        return fdm->Talmera
            .queryValue(QStringLiteral("select count(*) from %1 where tido_cod = 61 "
                                       "and pref_pre = :p")
                            .arg(q(tabla)),
                        {{q("p"), q(prefijo)}})
            .toInt();
    }
    // Waits until the window is active so the key clicks that follow reach it; a timeout is only a
    // non-fatal failure, and the test goes on.
    template <typename W> static void mostrar(W *w) {
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Makes the list's current row the format of that prefix.
    static void elegir(Tfformatos &w, const char *prefijo) {
        // An ASSERT inside a void helper only returns from the helper, so the calling test keeps
        // running after a failed locate.
        ASSERT_TRUE(w.TFormatos->locate(q("PREF_PRE"), q(prefijo))) << prefijo;
    }
};

TEST_F(VentanasFormatosTest, ListaMuestraLosFormatosDeCaja) {
    Tfformatos w;
    mostrar(&w);
    EXPECT_EQ(w.windowTitle(), q("Formatos de impresión"));
    // All rows are fetched first so that recordCount counts the whole list.
    w.TFormatos->fetchAll();
    // The demo's receipt, provisional receipt, disbursement, transfer, exchange and card
    // consignment formats, of prefixes 0000 and CE01.
    EXPECT_EQ(w.TFormatos->recordCount(), 12);
    elegir(w, "CE01");
    // The long name shown for the CE01 row must equal the name of type 61 in tipo_documento, both
    // trimmed of padding.
    EXPECT_EQ(
        w.TFormatos->field(q("TIDO_NOMLARGO")).asString().trimmed(),
        fdm->Talmera.queryValue(q("select tido_nomlargo from tipo_documento where tido_cod = 61"))
            .toString()
            .trimmed());
}

// F8 offers the prefixes of the type; F2 onto a prefix that has a format says so and writes
// nothing; onto a free one it copies, and the list shows the copy.
TEST_F(VentanasFormatosTest, CopiaConF8YF2) {
    // Adds CE02 as a free prefix of type 61, so the F8 combo offers three prefixes (0000, CE01 and
    // CE02), and the second F2 has a free prefix to copy into.
    fdm->Talmera.execute(q("insert into prefijos (tido_cod, pref_pre) values (61, 'CE02')"));
    Tfformatos w;
    mostrar(&w);
    elegir(w, "0000");
    // Counted before the refused copy, to show that the refusal writes nothing under CE01.
    const int datos = filas("formato_datos", "CE01");
    w.TFormatos->fetchAll();
    const int formatos = w.TFormatos->recordCount();
    QTest::keyClick(&w, Qt::Key_F8);
    ASSERT_TRUE(w.PCopiar->isVisible());
    EXPECT_EQ(w.CBPrefijo->count(), 3);
    w.CBPrefijo->setCurrentText(q("CE01"));
    QTest::keyClick(w.CBPrefijo, Qt::Key_F2);
    EXPECT_FALSE(w.PCopiar->isVisible());
    EXPECT_TRUE(dialogos->shown(q("Ya existe un formato para ese documento y prefijo.")));
    EXPECT_EQ(filas("formato_datos", "CE01"), datos);

    // Picks 0000 again as the source of the second copy.
    elegir(w, "0000");
    QTest::keyClick(&w, Qt::Key_F8);
    w.CBPrefijo->setCurrentText(q("CE02"));
    QTest::keyClick(w.CBPrefijo, Qt::Key_F2);
    EXPECT_EQ(filas("formatos", "CE02"), 1);
    // The copy gives CE02 one formats row and exactly as many data rows as 0000 has.
    EXPECT_EQ(filas("formato_datos", "CE02"), filas("formato_datos", "0000"));
    w.TFormatos->fetchAll();
    EXPECT_EQ(w.TFormatos->recordCount(), formatos + 1);
    // Esc hides the panel first, then closes.
    QTest::keyClick(&w, Qt::Key_F8);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.PCopiar->isVisible());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(VentanasFormatosTest, BorrarPideConfirmacionYNoDejaFilas) {
    Tfformatos w;
    mostrar(&w);
    elegir(w, "0000");
    // Answers are used in order: the first F3 is declined and the second accepted.
    dialogos->confirmAnswers = {false, true};
    QTest::keyClick(&w, Qt::Key_F3);
    // After the declined prompt the format still has its one row.
    EXPECT_EQ(filas("formatos", "0000"), 1);
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_TRUE(dialogos->texts().first().startsWith(q("Esta seguro de borrar el formato de ")));
    EXPECT_TRUE(dialogos->texts().first().endsWith(q(" 0000?")));
    // Deleting a format also removes its data and line rows, so no row of prefix 0000 is left in
    // any of the three tables.
    EXPECT_EQ(filas("formatos", "0000"), 0);
    EXPECT_EQ(filas("formato_datos", "0000"), 0);
    EXPECT_EQ(filas("formato_lineas", "0000"), 0);
}

// Without the access option of the list, neither delete nor copy does anything.
TEST_F(VentanasFormatosTest, BorrarYCopiarPidenLaOpcionDeAcceso) {
    // With administrator cleared, the access option of the list is checked against user NADIE.
    fdm->administrador = false;
    fdm->usuario = q("NADIE");
    Tfformatos w;
    mostrar(&w);
    elegir(w, "0000");
    QTest::keyClick(&w, Qt::Key_F3);
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_FALSE(w.PCopiar->isVisible());
    EXPECT_EQ(filas("formatos", "0000"), 1);
    // One rejection message for each key: F3 and F8 each show mensaje_rechazo once.
    EXPECT_EQ(dialogos->texts(), QStringList(2, mensaje_rechazo()));
}

// F4 opens the designer on the chosen format; F2 writes the change and closes it.
TEST_F(VentanasFormatosTest, ModificarYGrabar) {
    // The designer takes the type and prefix to open from these fields, so they are set before it
    // is constructed.
    fdm->formato_tipo_sel = q("61");
    fdm->formato_prefijo_sel = q("0000");
    // Held in a QPointer because F2 may close and delete the window; the final delete does nothing
    // once the pointer has become null.
    QPointer<Tfmodformato> w = new Tfmodformato;
    ASSERT_TRUE(w->abierta());
    mostrar(w.data());
    EXPECT_EQ(w->EPrefijo->text(), q("0000"));
    // Format 61/0000 starts with 4 items and pages on; the test changes both values to see them
    // written.
    EXPECT_EQ(w->EFORM_NROITEMS->text(), q("4"));
    EXPECT_EQ(w->CHFORM_PAGINAS->isChecked(), true);
    escribir(w->EFORM_NROITEMS, q("6"));
    w->CHFORM_PAGINAS->setChecked(false);
    QTest::keyClick(w.data(), Qt::Key_F2);
    asentar();
    EXPECT_TRUE(dialogos->texts().isEmpty()) << dialogos->texts().join(q(" | ")).toStdString();
    // A window that is deleted and one that is only hidden both count as closed.
    EXPECT_TRUE(!w || !w->isVisible());
    // The format is read back from the database, not from the window, to show the save reached it;
    // the unchecked pages box is stored as "N".
    const std::optional<Formato> f = cargar_formato(fdm->Talmera, 61, q("0000"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->nroitems, 6);
    EXPECT_EQ(f->paginas, q("N"));
    delete w.data();
}

TEST_F(VentanasFormatosTest, ModificarUnFormatoQueNoExiste) {
    fdm->formato_tipo_sel = q("61");
    fdm->formato_prefijo_sel = q("ZZ99");
    Tfmodformato w;
    // With no format for prefix ZZ99 the designer does not open, and the not-found message is the
    // only dialog shown.
    EXPECT_FALSE(w.abierta());
    EXPECT_EQ(dialogos->texts(), QStringList{q("Formato no encontrado.")});
}

// A new format on a prefix that has one is refused at once; a save that fails (no prefix)
// keeps the designer open with what was typed; with a free prefix it is written with its rows.
TEST_F(VentanasFormatosTest, NuevoFormato) {
    fdm->Talmera.execute(q("insert into prefijos (tido_cod, pref_pre) values (61, 'CE02')"));
    QPointer<Tfnvoformato> w = new Tfnvoformato;
    ASSERT_TRUE(w->abierta());
    mostrar(w.data());
    const int i = w->CBTipo->findData(61);
    ASSERT_GE(i, 0);
    // tipo_elegido is called directly with the combo index of type 61; the refusal comes at once
    // and leaves no prefix selected.
    w->tipo_elegido(i);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Ya existe un formato para ese documento y prefijo.")});
    EXPECT_EQ(w->CBPrefijo->currentIndex(), -1);
    escribir(w->EFORM_NROITEMS, q("7"));
    // Cleared so the count below covers only the save that fails for lack of a prefix.
    dialogos->calls.clear();
    QTest::keyClick(w.data(), Qt::Key_F2);
    asentar();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // Exactly one message for the failed save, and the typed item count survives it.
    EXPECT_EQ(dialogos->calls.size(), 1u);
    EXPECT_EQ(w->EFORM_NROITEMS->text(), q("7"));

    // The free prefix is chosen, and one data row and one line row are added through the window's
    // datasets before saving.
    w->prefijo_elegido(q("CE02"));
    w->CDatos->append();
    w->CDatos->field(q("DAFO_DATO")).setValue(q("NUMERO"));
    w->CDatos->post();
    w->CLineas->append();
    w->CLineas->field(q("FOLI_CADENA")).setValue(q("RECIBO"));
    w->CLineas->post();
    dialogos->calls.clear();
    // SBGrabarClick returns whether the save succeeded; on failure its messages are printed.
    EXPECT_TRUE(w->SBGrabarClick()) << dialogos->texts().join(q(" | ")).toStdString();
    const std::optional<Formato> f = cargar_formato(fdm->Talmera, 61, q("CE02"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->nroitems, 7);
    // Values left untouched are filled on save: pages "S", a data row printed from position 1, and
    // a line of tipo "T" with liquida "S".
    EXPECT_EQ(f->paginas, q("S"));
    ASSERT_EQ(f->datos.size(), 1u);
    EXPECT_EQ(f->datos[0].imprime, q("S"));
    EXPECT_EQ(f->datos[0].ini, 1);
    ASSERT_EQ(f->lineas.size(), 1u);
    EXPECT_EQ(f->lineas[0].tipo, q("T"));
    EXPECT_EQ(f->lineas[0].liquida, q("S"));
    delete w.data();
}

TEST_F(VentanasFormatosTest, CancelarUnFormatoNuevoPregunta) {
    QPointer<Tfnvoformato> w = new Tfnvoformato;
    mostrar(w.data());
    // Declining the warning keeps the new-format window open.
    dialogos->confirmAnswers = {false};
    QTest::keyClick(w.data(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("Si cancela ahora perderá los datos no grabados, continuar?")});
    delete w.data();
}

// The extension is added only when the last part of the path has no dot; dots in directory names
// do not count, as the second and fourth cases show.
TEST(NombreConExtension, SoloCuandoElNombreNoTienePunto) {
    struct Caso {
        const char *nombre, *esperado;
    } casos[] = {{"recibo", "recibo.pdf"},
                 {"/tmp/copias.v2/recibo", "/tmp/copias.v2/recibo.pdf"},
                 {"recibo.final", "recibo.final"},
                 {"/tmp/a.b/recibo.x", "/tmp/a.b/recibo.x"}};
    for (const Caso &c : casos)
        EXPECT_EQ(nombre_con_extension(q(c.nombre), q("pdf")), q(c.esperado)) << c.nombre;
}

class OpcionesTest : public ModulosTest {};

// A file destination with the PDF renderer: the name gets ".pdf"; letters typed in the copies
// have no effect.
TEST_F(OpcionesTest, ArchivoConFormatoYCopias) {
    Trabajo t;
    t.destino = Trabajo::Destino::Vista;
    TdtSetupForm d(t, Permitidos{});
    d.show();
    EXPECT_EQ(d.windowTitle(), q("Opciones"));
    EXPECT_TRUE(d.RBVista->isChecked());
    // The printer-dependent controls are checked against the printers actually installed, so the
    // test holds on a machine with or without one.
    const bool hay = !QPrinterInfo::availablePrinterNames().isEmpty();
    EXPECT_EQ(d.RBImpresora->isEnabled(), hay);
    EXPECT_EQ(d.BConfigurar->isEnabled(), hay);
    EXPECT_FALSE(d.ECopias->isEnabled());
    // A file needs no printer; only the printer's own output (PRN) does.
    EXPECT_TRUE(d.RBArchivo->isEnabled());
    const auto *modelo = qobject_cast<QStandardItemModel *>(d.CBFormato->model());
    EXPECT_EQ(modelo->item(d.CBFormato->findText(q("Salida de impresora (PRN)")))->isEnabled(),
              hay);
    EXPECT_TRUE(modelo->item(d.CBFormato->findText(q("Adobe Acrobat (PDF)")))->isEnabled());
    if (!hay) {
        EXPECT_EQ(d.LImpresora->text(), q("No hay impresoras instaladas!"));
        EXPECT_FALSE(d.CHDuplex->isEnabled());
        d.RBImpresora->setEnabled(true); // as when a printer is installed
    }
    d.RBArchivo->setChecked(true);
    // OK stays disabled until a file name is typed; a name padded with spaces enables it, and on
    // OK it is trimmed and gets ".pdf", giving recibo.pdf.
    EXPECT_FALSE(d.BOK->isEnabled());
    d.EArchivo->setText(q("  recibo  "));
    EXPECT_TRUE(d.BOK->isEnabled());
    d.CBFormato->setCurrentIndex(d.CBFormato->findText(q("Adobe Acrobat (PDF)")));
    // Copies starts disabled for the preview destination, so the test enables it by hand before
    // typing; only the digit of "2x" is accepted.
    d.ECopias->setEnabled(true);
    d.ECopias->setFocus();
    d.ECopias->selectAll();
    QTest::keyClicks(d.ECopias, q("2x"));
    EXPECT_EQ(d.ECopias->text(), q("2"));
    // BOKClick is called directly and writes the choices back into the Trabajo the dialog was
    // built on.
    d.BOKClick();
    EXPECT_FALSE(t.abandonado);
    EXPECT_EQ(t.destino, Trabajo::Destino::Archivo);
    EXPECT_EQ(t.formato, Trabajo::Formato::Pdf);
    EXPECT_EQ(t.archivo, q("recibo.pdf"));
    EXPECT_EQ(t.copias, 2);
}

TEST_F(OpcionesTest, CancelarAbandonaElTrabajo) {
    Trabajo t;
    TdtSetupForm d(t, Permitidos{});
    // Cancel marks the job as abandoned, and the dialog does not even have to be shown.
    d.BCancelarClick();
    EXPECT_TRUE(t.abandonado);
}

TEST_F(OpcionesTest, RangoDePaginasDesdeLaVista) {
    Trabajo t;
    // The third argument is the page count of the document: 7 fills Hasta with 7 and the selection
    // with "1-7".
    TdtSetupForm d(t, Permitidos{}, 7);
    EXPECT_EQ(d.EHasta->text(), q("7"));
    EXPECT_EQ(d.ESeleccion->text(), q("1-7"));
    EXPECT_TRUE(d.RBTodo->isChecked());
    d.RBSeleccion->setChecked(true);
    d.ESeleccion->setText(q("2-4"));
    // The selection "2-4" becomes desde 2 and hasta 4.
    d.BOKClick();
    EXPECT_EQ(t.desde, 2);
    EXPECT_EQ(t.hasta, 4);
}

// Builds the configuration of the cash receipt print window. Its request callback runs antes
// first, so a test can make preparation fail, and then asks for receipt CE01 000007 of type 61
// with the receipt descriptor. antes is captured by value so the callback outlives this function.
VentanaImpresion::Config impresion_recibo(std::function<void()> antes = {}) {
    return {"fimprrecicaja", q("Imprimir recibo de caja"),
            q("Prepare la impresora y presione Imprimir para generar el recibo"), [antes] {
                if (antes)
                    antes();
                Solicitud s;
                s.tipo = 61;
                s.prefijo = q("CE01");
                s.descriptor = &descriptor_recibo();
                s.datos.encabezado = {{q("PREFIJO"), q("CE01")}, {q("NUMERO"), q("000007")}};
                return s;
            }};
}

// F2 prints (here to a PDF chosen in the options dialog) and closes the window.
TEST_F(VentanasFormatosTest, ImprimirYCerrar) {
    const QString ruta = dataDir() + q("/recibo.pdf");
    // When the options dialog opens as a modal, the callback chooses a PDF file at ruta and
    // accepts; any other modal is answered with 0.
    dialogos->onModal = [&](QWidget *w) {
        auto *d = qobject_cast<TdtSetupForm *>(w);
        if (!d)
            return 0;
        d->RBArchivo->setEnabled(true);
        d->RBArchivo->setChecked(true);
        d->EArchivo->setText(ruta);
        d->CBFormato->setCurrentIndex(d->CBFormato->findText(q("Adobe Acrobat (PDF)")));
        d->BOKClick();
        return 1;
    };
    QPointer<VentanaImpresion> w = new VentanaImpresion(impresion_recibo());
    mostrar(w.data());
    QTest::keyClick(w.data(), Qt::Key_F2);
    asentar();
    // The file exists only if printing went through the destination chosen in the dialog.
    EXPECT_TRUE(QFile::exists(ruta));
    EXPECT_TRUE(!w || !w->isVisible());
    delete w.data();
}

// A document that cannot be read shows the error and the window stays for another try.
TEST_F(VentanasFormatosTest, ErrorAlPrepararNoCierraLaVentana) {
    QPointer<VentanaImpresion> w = new VentanaImpresion(
        impresion_recibo([] { fdm->Talmera.queryValue(q("select x from tabla_que_no_existe")); }));
    mostrar(w.data());
    QTest::keyClick(w.data(), Qt::Key_F2);
    asentar();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // One dialog only: the error, with no options dialog after it.
    EXPECT_EQ(dialogos->calls.size(), 1u);
    delete w.data();
}

// F10 prints on the alternative format, and keeps it: without one, the message, and the window
// closes all the same.
TEST_F(VentanasFormatosTest, F10UsaElFormatoAlterno) {
    // With format 61/0000 deleted, F10 finds no format to print with.
    impresion::borrar_formato(fdm->Talmera, 61, q("0000"));
    QPointer<VentanaImpresion> w = new VentanaImpresion(impresion_recibo());
    mostrar(w.data());
    QTest::keyClick(w.data(), Qt::Key_F10);
    asentar();
    EXPECT_EQ(dialogos->texts(), QStringList{q("No se encontró el formato de impresión.")});
    EXPECT_TRUE(!w || !w->isVisible());
    delete w.data();
}

// "Imprimir" in the preview asks for the pages of the document in the options dialog, then
// prints them.
TEST_F(OpcionesTest, LaVistaPreviaPidePaginasAlImprimir) {
    Documento doc;
    doc.paginas.resize(3);
    int rango = 0;
    // The preview opens first; its Imprimir, clicked from inside this callback, opens the options
    // dialog as a second modal that the same callback handles.
    dialogos->onModal = [&](QWidget *w) {
        if (auto *vista = qobject_cast<VistaPrevia *>(w)) {
            EXPECT_EQ(w->windowTitle(), q("Vista preliminar"));
            vista->SBImprimirClick();
            return 0;
        }
        auto *d = qobject_cast<TdtSetupForm *>(w);
        EXPECT_TRUE(d);
        if (!d)
            return 0;
        // rango keeps Hasta, which the dialog fills with the page count of the document, 3.
        rango = d->EHasta->text().toInt();
        d->RBPaginas->setChecked(true);
        d->EDesde->setText(q("2"));
        d->BOKClick();
        return 1;
    };
    Trabajo t;
    t.destino = Trabajo::Destino::Vista;
    QString error;
    EXPECT_TRUE(enviar(doc, t, &error));
    EXPECT_EQ(rango, 3);
    // Without printers the job ends on the no-printer message, while enviar still returns true.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_EQ(dialogos->texts().last(), q("No hay impresoras instaladas!"));
    }
}

// The real preview, shown offscreen: it draws every page of the document, maximised with the
// page as wide as the window, and no two of its buttons share an Alt key.
TEST_F(OpcionesTest, LaVistaPreviaMuestraLasPaginas) {
    Documento doc;
    doc.paginas.resize(2);
    Elemento e;
    e.texto = q("RECIBO");
    e.fuente = q("Arial");
    e.puntos = 12;
    e.x = 100;
    e.y = 100;
    // Page 1 stays empty and page 2 holds the only element, yet the preview must count both pages.
    doc.paginas[1].elementos.push_back(e);
    QPrinter printer(QPrinter::HighResolution);
    preparar_impresora(doc, printer);
    VistaPrevia vista(doc, printer);
    vista.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    // updatePreview and a pass of events make the widget lay out its pages before pageCount is
    // read.
    vista.vista()->updatePreview();
    QCoreApplication::processEvents();
    EXPECT_EQ(vista.vista()->pageCount(), 2);
    EXPECT_TRUE(vista.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(vista.vista()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    // choques lists clashing Alt keys among the preview's widgets; an empty list means there are
    // none.
    EXPECT_EQ(mnemonicos::choques(&vista), QStringList());
    vista.close();
}

} // namespace
