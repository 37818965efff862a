#include "cash/recicaja.h"
#include "dm.h"
#include "formatoprueba.h"
#include "print/formato.h"
#include "print/imprrecicaja.h"
#include "print/opciones.h"
#include "print/recibo.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "ui/datagrid.h"
#include "ui/qtdialogs.h"

#include "db/statement.h"
#include "db/transaction.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace impresion;

namespace {

// A receipt of series CE01 saved as the receipt window saves it and posted: customer
// 890200756 pays two invoices (the first with its withholding at source and a discount) in
// cash and by cheque.
const char *const kRecibo =
    "execute block as begin "
    "execute procedure registre_doc_cartera(31, 9001, 'FV09', '000001', '890200756', '01', "
    "date '2026-12-01', date '2026-12-31', 'Factura', 1000, 25, 0, 0, 20, null, 'N'); "
    "execute procedure registre_doc_cartera(31, 9002, 'FV09', '000002', '890200756', '01', "
    "date '2026-12-02', date '2026-12-31', 'Factura', 500, 0, 0, 0, 0, null, 'N'); "
    "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, reca_fecha, terc_nit, "
    "reca_nomterc, reca_conc, reca_monto, reca_rtftemonto, reca_dtof, cobr_cod, reca_usuario) "
    "values (500, 1, 'CE01', '000045', date '2026-12-13', '890200756', 'SURTIDORA', "
    "'Abono facturas FV09', 700, 25, 20, 1, 'CAJERA'); "
    "insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, "
    "rcde_prefijo, rcde_numero, rcde_dtof, rcde_rtfte, rcde_abono) "
    "values (500, 1, 31, 9001, 'FV09', '000001', 20, 25, 400); "
    "insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, "
    "rcde_prefijo, rcde_numero, rcde_abono) values (500, 2, 31, 9002, 'FV09', '000002', 300); "
    "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_fecha, rcpa_monto) "
    "values (500, 1, 1, date '2026-12-13', 450); "
    "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, rcpa_cuenta, "
    "rcpa_numero, rcpa_fecha, rcpa_monto) values (500, 2, 2, '07', '4455', '000123', "
    "date '2026-12-13', 250); end";

void asentar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class ImprimirReciboTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        attachGeneral(fdm->ConGeneral);
        fdm->compania = q("empresa1");
        fdm->nombre_usuario = q("ANA CAJERA");
        fdm->Talmera.execute(q(kRecibo));
        const int interfaz =
            fdm->Talmera
                .queryValue(q("select min(incj_id) from interfaz_caja where tido_cod = 61 and "
                              "pref_pre = 'CE01'"))
                .toInt();
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, q("select errores from contabil_recicaja(500, :i)"));
        st.bind(q("i"), interfaz).execute();
        ASSERT_TRUE(st.next());
        ASSERT_EQ(st.value(0).toInt(), 0);
        st.close();
        tr.commit();
    }

    void configurar(const char *modulo, const char *categoria, const char *propiedad,
                    const char *valor) {
        fdm->Talmera.execute(q("update configuracion set conf_valor = :v where conf_modulo = :m "
                               "and conf_categoria = :c and conf_propiedad = :p"),
                             {{q("v"), q(valor)},
                              {q("m"), q(modulo)},
                              {q("c"), q(categoria)},
                              {q("p"), q(propiedad)}});
    }

    // The receipt drawn on its format, as the print window draws it.
    Documento dibujar(int id) {
        const Solicitud s = leer_documento(fuente_recibo(), id);
        const std::optional<Formato> f = cargar_formato(fdm->Talmera, 61, s.prefijo);
        if (!f)
            ADD_FAILURE() << "sin formato " << s.prefijo.toStdString();
        const Resultado r =
            f ? imprimir(*f, *s.descriptor, s.datos, contexto_impresion(s.titulo)) : Resultado{};
        EXPECT_EQ(r.filas_omitidas, 0);
        return r.documento;
    }

    // The options dialog sends the print to a PDF file.
    void imprimir_a_pdf(const QString &ruta) {
        dialogos->onModal = [ruta](QWidget *w) {
            if (auto *ventana = qobject_cast<Tfimprrecicaja *>(w)) {
                ventana->SBImprimirClick();
                return 1;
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
    }
};

// The hand-over after a save: the print window opens over the active window, F2 prints the
// receipt on the format of its series, here to a PDF.
TEST_F(ImprimirReciboTest, ImprimeElReciboGuardadoEnPdf) {
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext";
    const QString ruta = dataDir() + q("/recibo.pdf");
    imprimir_a_pdf(ruta);
    imprimir_recibo_caja(500);
    asentar();
    EXPECT_EQ(dialogos->texts(), (QStringList{q("Imprimir recibo de caja"), q("Opciones")}));
    ASSERT_TRUE(QFile::exists(ruta));
    QProcess p;
    p.start(q("pdftotext"), {q("-layout"), ruta, q("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &s :
         {q("CE01"), q("000045"), q("SURTIDORA"), q("890200756"), q("DISTRIBUCIONES LA CEIBA"),
          q("$700.00"), q("445.00"), q("300.00"), fdm->numero_a_letras(money("700")), q("EFECTIVO"),
          q("CHEQUE"), q("000123"), q("130505"), q("ANA CAJERA")})
        EXPECT_TRUE(texto.simplified().contains(s.simplified())) << s.toStdString() << "\n"
                                                                 << texto.toStdString();
}

// From the receipt window: F2 saves the receipt and its print window prints it on the format
// of its series.
TEST_F(ImprimirReciboTest, ElReciboGrabadoPasaASuVentanaDeImpresion) {
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext";
    const QString ruta = dataDir() + q("/guardado.pdf");
    imprimir_a_pdf(ruta);
    const QString nit = fdm->Talmera
                            .queryValue(q("select first 1 terc_nit from terceros where "
                                          "terc_clie = 'N' order by terc_nit"))
                            .toString();
    ASSERT_FALSE(nit.isEmpty());
    {
        Tfrecicaja recibo;
        ASSERT_TRUE(recibo.abierta()) << dialogos->texts().join(q(" | ")).toStdString();
        recibo.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&recibo));
        escribir(recibo.ETercero, nit);
        escribir(recibo.ETotal, q("250"));
        QTest::keyClick(recibo.GPago->view(), Qt::Key_Insert);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        asentar();
    }
    EXPECT_TRUE(dialogos->texts().contains(q("Imprimir recibo de caja")))
        << dialogos->texts().join(q(" | ")).toStdString();
    ASSERT_TRUE(QFile::exists(ruta));
    QProcess p;
    p.start(q("pdftotext"), {q("-layout"), ruta, q("-")});
    ASSERT_TRUE(p.waitForFinished());
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    const QString numero =
        fdm->Talmera
            .queryValue(q("select reca_numero from recibos_caja where terc_nit = :n"),
                        {{q("n"), nit}})
            .toString();
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_TRUE(texto.contains(numero)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(q("250.00"))) << texto.toStdString();
}

// On the recording canvas: the header of the receipt and of the company, each paid document on
// its line with its total (abono + withholding + discount), the payments and the posting lines.
TEST_F(ImprimirReciboTest, ElReciboEnElLienzoDeGrabacion) {
    const Solicitud s = leer_documento(fuente_recibo(), 500);
    EXPECT_EQ(s.prefijo, q("CE01"));
    EXPECT_EQ(s.titulo, q("Recibo de caja No. CE01000045"));
    EXPECT_EQ(s.datos.encabezado.value(q("USUARIO_REGISTRO")).toString(), q("CAJERA"));
    const Documento doc = dibujar(500);
    ASSERT_EQ(doc.paginas.size(), 1u);
    EXPECT_EQ(donde(doc, q("000045")).y, 205);
    EXPECT_EQ(donde(doc, q("SURTIDORA")).y, 405);
    const Dibujado f1 = donde(doc, q("000001")), f2 = donde(doc, q("000002"));
    EXPECT_EQ(f1.y, 650);
    EXPECT_EQ(f2.y, 650 + 36);
    EXPECT_EQ(donde(doc, q("445.00")).y, f1.y);
    EXPECT_TRUE(donde(doc, q("445.00")).derecha);
    EXPECT_EQ(donde(doc, q("EFECTIVO")).y, 1020);
    EXPECT_EQ(donde(doc, q("CHEQUE")).y, 1020 + 36);
    // Posting lines start one spacing below their items.
    const QString primera =
        fdm->Talmera.queryValue(q("select first 1 cuenta from impr_contabilizacion(61, 500)"))
            .toString();
    ASSERT_FALSE(primera.isEmpty());
    EXPECT_EQ(donde(doc, primera).y, 1360 + 36);
    EXPECT_EQ(donde(doc, fdm->numero_a_letras(money("700"))).pagina, 0);
    EXPECT_EQ(donde(doc, q("ANA CAJERA")).pagina, 0);
    // The company's logo, and no voided stamp.
    int imagenes = 0;
    for (const Elemento &e : doc.paginas[0].elementos)
        imagenes += e.tipo == Elemento::Tipo::Imagen;
    EXPECT_EQ(imagenes, 1);
}

// After sign-in the general database is closed: the company header is read by opening it
// again, and it is closed afterwards.
TEST_F(ImprimirReciboTest, LaCompaniaSeLeeReabriendoLaBaseGeneral) {
    fdm->ConGeneral.detach();
    fdm->ruta_general = generalDatabase();
    fdm->usuario = TestTarget::adminUser();
    fdm->recordar_clave(TestTarget::adminPassword());
    const Solicitud s = leer_documento(fuente_recibo(), 500);
    EXPECT_EQ(s.datos.encabezado.value(q("COM_NOMBRE")).toString(),
              q("DISTRIBUCIONES LA CEIBA S.A.S."));
    EXPECT_FALSE(fdm->ConGeneral.isAttached());
}

// A free receipt (no paid documents) prints its header and no empty document line.
TEST_F(ImprimirReciboTest, UnReciboLibreImprimeSuEncabezado) {
    fdm->Talmera.execute(q("execute block as begin "
                           "insert into recibos_caja (reca_id, caja_id, pref_pre, reca_numero, "
                           "reca_fecha, terc_nit, reca_conc, reca_monto) values (600, 1, 'CE01', "
                           "'000046', date '2026-12-13', '890200756', 'Arriendo', 80); "
                           "insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, "
                           "rcpa_monto) values (600, 1, 1, 80); end"));
    const Solicitud s = leer_documento(fuente_recibo(), 600);
    EXPECT_TRUE(s.datos.secciones.value(kSeccionDocumentos).empty());
    const Documento doc = dibujar(600);
    EXPECT_EQ(donde(doc, q("000046")).y, 205);
    EXPECT_EQ(donde(doc, q("Arriendo")).y, 525);
    EXPECT_EQ(donde(doc, q("$80.00")).pagina, 0);
    EXPECT_EQ(donde(doc, q("EFECTIVO")).y, 1020);
}

// A voided receipt carries the stamp at one inch from the top left corner, the installation's
// own or the program's.
TEST_F(ImprimirReciboTest, UnReciboAnuladoLlevaElSello) {
    fdm->Talmera.execute(q("update recibos_caja set reca_anulado = 'S' where reca_id = 500"));
    const Documento doc = dibujar(500);
    ASSERT_FALSE(doc.paginas.empty());
    bool sello = false;
    for (const Elemento &e : doc.paginas[0].elementos)
        sello |= e.tipo == Elemento::Tipo::Imagen && qFuzzyCompare(e.x, doc.unidadesX(1)) &&
                 qFuzzyCompare(e.y, doc.unidadesY(1)) && !e.imagen.isNull();
    EXPECT_TRUE(sello);
}

// A receipt that does not exist: the error is shown, nothing is printed and the window stays.
TEST_F(ImprimirReciboTest, UnReciboQueNoExisteNoCierraLaVentana) {
    QPointer<Tfimprrecicaja> w = new Tfimprrecicaja(999);
    EXPECT_EQ(w->id(), 999);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    QTest::keyClick(w.data(), Qt::Key_F2);
    asentar();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dialogos->texts(),
              QStringList{q("No se encontró el documento que se va a imprimir.")});
    delete w.data();
}

// Waiting for more copies: after each print the window stays for another one, until Esc.
TEST_F(ImprimirReciboTest, EsperarVariasCopiasDejaLaVentanaAbierta) {
    configurar("CAJA", "DOCUMENTOS", "ESPERAR PARA IMPRIMIR VARIAS COPIAS DEL DOCUMENTO", "SI");
    const QString ruta = dataDir() + q("/copia.pdf");
    imprimir_a_pdf(ruta);
    QPointer<Tfimprrecicaja> w = new Tfimprrecicaja(500);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    for (int copia = 1; copia <= 2; ++copia) {
        QFile::remove(ruta);
        QTest::keyClick(w.data(), Qt::Key_F2);
        asentar();
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible()) << copia;
        EXPECT_TRUE(QFile::exists(ruta)) << copia;
    }
    QTest::keyClick(w.data(), Qt::Key_Escape);
    asentar();
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(dialogos->texts(), QStringList(2, q("Opciones")));
    delete w.data();
}

// Without previewing, the receipt goes straight to the printer: no options dialog; with no
// printer installed that is said and the window stays.
TEST_F(ImprimirReciboTest, SinPrevisualizarVaDirectoALaImpresora) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed: nothing is sent to it from the tests";
    configurar("GENERAL", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    QPointer<Tfimprrecicaja> w = new Tfimprrecicaja(500);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
    QTest::keyClick(w.data(), Qt::Key_Return);
    asentar();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dialogos->texts(), QStringList{q("No hay impresoras instaladas!")});
    delete w.data();
}

// With the program's real dialogs: the print window opens modally, the error of a failed
// preparation comes over it, and the window stays until Esc.
TEST_F(ImprimirReciboTest, ConDialogosRealesElErrorLlegaSobreLaVentana) {
    fdm->setDialogs(std::make_unique<QtDialogs>());
    dialogos = nullptr;
    QStringList mensajes;
    bool pedido = false;
    QTimer contestador;
    contestador.setInterval(1);
    QObject::connect(&contestador, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *caja = qobject_cast<QMessageBox *>(modal)) {
            mensajes << caja->text();
            caja->accept();
        } else if (auto *ventana = qobject_cast<Tfimprrecicaja *>(modal)) {
            if (!pedido) {
                pedido = true;
                // Out of this timer's slot, so that the slot can answer the box meanwhile.
                QTimer::singleShot(0, ventana, [ventana] { ventana->SBImprimirClick(); });
            } else if (!mensajes.isEmpty()) {
                QTest::keyClick(ventana, Qt::Key_Escape);
            }
        }
    });
    contestador.start();
    imprimir_recibo_caja(999);
    EXPECT_EQ(mensajes, QStringList{q("No se encontró el documento que se va a imprimir.")});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
