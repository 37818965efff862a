#include "dm.h"
#include "formatoprueba.h"
#include "print/egreso.h"
#include "print/formato.h"
#include "print/impregreso.h"
#include "print/opciones.h"
#include "print/recibo.h"
#include "print/renderizadores.h"
#include "support/modulos.h"

#include "db/statement.h"
#include "db/transaction.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace impresion;

namespace {

// A disbursement of series CE01 saved as the disbursement window saves it and posted: supplier
// 890200756 is paid two invoices (the first with its withholding at source and a discount),
// half in cash and half by a cheque of account 1 (series CH01).
const char *const kEgreso =
    "execute block as begin "
    "execute procedure registre_doc_cxpagar(21, 9001, 'FC09', '000001', '890200756', 'F-77', "
    "current_date - 5, current_date + 25, 'Compra', 1000, 40, 28.5, 9.66, 20, null, 'N'); "
    "execute procedure registre_doc_cxpagar(21, 9002, 'FC09', '000002', '890200756', null, "
    "current_date - 4, current_date + 25, 'Compra', 500, 0, 0, 0, 0, null, 'N'); "
    "insert into egresos (egre_id, pref_pre, egre_numero, egre_fecha, terc_nit, egre_nomterc, "
    "egre_conc, egre_monto, egre_rtftemonto, egre_dtof, egre_tipo, cleg_id, egre_usuario) "
    "values (500, 'CE01', '000077', current_date, '890200756', 'PROVEEDOR DEL EGRESO', "
    "'Cancela FACTURA FC09000001', 1300, 40, 20, '1', 1, 'CAJERA'); "
    "insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_prefijo, "
    "egde_numero, egde_dtof, egde_rtfte, egde_abono) "
    "values (500, 1, 21, 9001, 'FC09', '000001', 20, 40, 940); "
    "insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_prefijo, "
    "egde_numero, egde_abono) values (500, 2, 21, 9002, 'FC09', '000002', 360); "
    "insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_fecha, egca_monto) "
    "values (500, 1, 1, 1, current_date, 650); "
    "insert into egresos_banco (egre_id, egbc_tipobco, cuba_cod, egbc_numero, egbc_fecha, "
    "prba_pref, egbc_benef, egbc_monto, egbc_concepto, egbc_gmf) values (500, 72, 1, '004501', "
    "current_date, 'CH01', 'PROVEEDOR DEL EGRESO', 650, 'Pago facturas', 'N'); end";

void asentar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class ImprimirEgresoTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        attachGeneral(fdm->ConGeneral);
        fdm->compania = q("empresa1");
        fdm->nombre_usuario = q("ANA CAJERA");
        fdm->Talmera.execute(q(kEgreso));
        const int interfaz =
            fdm->Talmera
                .queryValue(q("select min(incj_id) from interfaz_caja where tido_cod = 62 and "
                              "pref_pre = 'CE01'"))
                .toInt();
        db::Transaction tr(fdm->Talmera);
        db::Statement st(tr, q("select errores from contabil_egreso(500, :i)"));
        st.bind(q("i"), interfaz).execute();
        ASSERT_TRUE(st.next());
        ASSERT_EQ(st.value(0).toInt(), 0);
        st.close();
        tr.commit();
    }

    void formato_cheque(const char *valor) {
        fdm->Talmera.execute(q("update configuracion set conf_valor = :v where conf_modulo = "
                               "'CAJA' and conf_categoria = 'EGRESOS' and conf_propiedad = "
                               "'IMPRIMIR CON FORMATO DEL CHEQUE SI EL PAGO ES DEL BANCO'"),
                             {{q("v"), q(valor)}});
    }

    // The options dialog sends the print to a PDF file.
    void imprimir_a_pdf(const QString &ruta) {
        dialogos->onModal = [ruta](QWidget *w) {
            if (auto *ventana = qobject_cast<Tfimpregreso *>(w)) {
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

    static QString pdf_a_texto(const QString &ruta) {
        QProcess p;
        p.start(q("pdftotext"), {q("-layout"), ruta, q("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};

// The hand-over after a save: imprimir_egreso opens "Imprimir egreso", F2 prints the disbursement
// on the format of its series (the cheque's format is not asked for, though part is paid by
// cheque), here to a PDF.
TEST_F(ImprimirEgresoTest, ImprimeElEgresoGuardadoEnPdf) {
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext";
    formato_cheque("NO");
    const QString ruta = dataDir() + q("/egreso.pdf");
    imprimir_a_pdf(ruta);
    imprimir_egreso(500);
    asentar();
    EXPECT_EQ(dialogos->texts(), (QStringList{q("Imprimir egreso"), q("Opciones")}));
    ASSERT_TRUE(QFile::exists(ruta));
    const QString texto = pdf_a_texto(ruta);
    const QString cuenta =
        fdm->Talmera.queryValue(q("select first 1 cuenta from impr_contabilizacion(62, 500)"))
            .toString();
    ASSERT_FALSE(cuenta.isEmpty());
    for (const QString &s :
         {q("CE01"), q("000077"), q("PROVEEDOR DEL EGRESO"), q("890200756"), q("$1,300.00"),
          fdm->numero_a_letras(money("1300")), q("000001"), q("000002"), q("1,000.00"), q("360.00"),
          q("EFECTIVO"), q("650.00"), cuenta, q("ANA CAJERA")})
        EXPECT_TRUE(texto.contains(s.simplified())) << s.toStdString() << "\n"
                                                    << texto.toStdString();
}

// The disbursement's own names on the recording canvas: the supplier's number on its document
// line (document lines start one spacing below their items), the bank amount in words on the
// payment line, the sums of the document lines' balances, the page number and the
// registration date.
TEST_F(ImprimirEgresoTest, LosDatosPropiosDelEgreso) {
    fdm->Talmera.execute(
        q("execute block as declare p varchar(4) = 'CE01'; begin "
          "insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, "
          "dafo_posy, dafo_long, dafo_repite) select 62, :p, next value for gen_formato_item, "
          "'NUMERO PROVEEDOR', 1700, dafo_posy, 10, 'S' from formato_datos where tido_cod = 62 "
          "and pref_pre = :p and dafo_dato = 'DOCUMENTO NUMERO'; "
          "insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, "
          "dafo_posy, dafo_long, dafo_repite) select 62, :p, next value for gen_formato_item, "
          "'MONTO BANCO LETRAS', 1700, dafo_posy, 200, 'S' from formato_datos where tido_cod = 62 "
          "and pref_pre = :p and dafo_dato = 'PAGO FORMA'; "
          "insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, "
          "dafo_posy, dafo_long, dafo_formato) values (62, :p, next value for gen_formato_item, "
          "'TOTAL SALDO ANTERIOR', 1700, 40, 20, '2'); "
          "insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, "
          "dafo_posy, dafo_long, dafo_formato) values (62, :p, next value for gen_formato_item, "
          "'TOTAL NUEVO SALDO', 1700, 80, 20, '2'); "
          "insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, "
          "dafo_posy, dafo_long) values (62, :p, next value for gen_formato_item, "
          "'NUMERO PAGINA', 1700, 120, 5); "
          "insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, "
          "dafo_posy, dafo_long) values (62, :p, next value for gen_formato_item, "
          "'FECHA REGISTRO', 1700, 160, 10); end"));
    const Solicitud s = leer_documento(fuente_egreso(), 500);
    EXPECT_EQ(s.tipo, 62);
    EXPECT_EQ(s.prefijo, q("CE01"));
    EXPECT_EQ(s.titulo, q("Comprobante de egreso No. CE01000077"));
    const Fila &e = s.datos.encabezado;
    const QString sumas = fdm->Talmera
                              .queryValue(q("select sum(anterdoc) || '|' || sum(saldodoc) "
                                            "from impr_egreso(500)"))
                              .toString();
    EXPECT_EQ(e.value(q("TOTALANTERDOC")).toString() + q("|") +
                  e.value(q("TOTALSALDODOC")).toString(),
              sumas);
    EXPECT_EQ(e.value(q("TOTALMONTOPAGO")).toCurrency(), money("650"));
    const std::optional<Formato> f = cargar_formato(fdm->Talmera, 62, q("CE01"));
    ASSERT_TRUE(f);
    const Resultado r = imprimir(*f, *s.descriptor, s.datos, contexto_impresion(s.titulo));
    EXPECT_EQ(r.filas_omitidas, 0);
    const Documento &doc = r.documento;
    ASSERT_EQ(doc.paginas.size(), 1u);
    int posy = -1;
    for (const DatoFormato &d : f->datos)
        if (d.dato == q("DOCUMENTO NUMERO"))
            posy = d.posy;
    EXPECT_EQ(donde(doc, q("000001")).y, posy + f->entrelinea);
    EXPECT_EQ(donde(doc, q("F-77")).y, donde(doc, q("000001")).y);
    EXPECT_EQ(donde(doc, fdm->numero_a_letras(money("650"))).y, donde(doc, q("EFECTIVO")).y);
    // Whether a text was drawn at (x, y) of the first page.
    const auto en = [&](const QString &texto, double x, double y) {
        for (const Elemento &el : doc.paginas[0].elementos)
            if (el.tipo == Elemento::Tipo::Texto && el.texto == texto && el.x == x && el.y == y)
                return true;
        return false;
    };
    EXPECT_TRUE(en(formatear_monto(e.value(q("TOTALANTERDOC")).toCurrency(), 2, true), 1700, 40));
    EXPECT_TRUE(en(formatear_monto(e.value(q("TOTALSALDODOC")).toCurrency(), 2, true), 1700, 80));
    EXPECT_TRUE(en(q("1"), 1700, 120));
    EXPECT_TRUE(en(QDate::currentDate().toString(q("yyyy/MM/dd")), 1700, 160));
}

// Which format a disbursement prints on: F10 always the type's "0000"; with the company's
// setting and a bank amount on the payment rows, the cheque type with the bank series' prefix.
TEST(FormatoEgreso, EligeElFormatoDelChequeSoloConPagoDelBanco) {
    struct Caso {
        bool alterna, cheque;
        const char *montobco;
        int tipo;
        const char *prefijo;
    };
    for (const Caso &c :
         {Caso{false, false, "650", 62, "CE01"}, Caso{false, true, "650", 72, "CH01"},
          Caso{false, true, "0", 62, "CE01"}, Caso{false, true, nullptr, 62, "CE01"},
          Caso{true, true, "650", 62, "CE01"}}) {
        Solicitud s;
        s.tipo = 62;
        s.prefijo = q("CE01");
        Fila pago{{q("MONTOPAGO"), money("100")}, {q("PREFBCO"), q("CH01")}};
        if (c.montobco)
            pago.insert(q("MONTOBCO"), money(c.montobco));
        s.datos.secciones.insert(kSeccionPagos, {pago});
        elija_formato_egreso(s, c.alterna, c.cheque);
        EXPECT_EQ(s.tipo, c.tipo) << c.alterna << c.cheque << (c.montobco ? c.montobco : "null");
        EXPECT_EQ(s.prefijo, q(c.prefijo));
    }
}

// Paging of the disbursement: its document lines start one spacing below their items on the
// first page and at the items on the next ones; "NUMERO PAGINA" prints each page's number.
TEST(FormatoEgreso, DocumentosDesdeElSegundoRenglonYNumeroDePagina) {
    Formato f = formato_prueba(3, 40);
    f.datos = {dato("NUMERO PAGINA", 1400, 100), dato("DOCUMENTO NUMERO", 100, 300, "S")};
    DatosDocumento d;
    for (int i = 1; i <= 5; ++i)
        d.secciones[kSeccionDocumentos].push_back({{q("NUMDOC"), QStringLiteral("D%1").arg(i)}});
    const Resultado r = imprimir(f, descriptor_egreso(), d, {});
    EXPECT_EQ(r.filas_omitidas, 0);
    ASSERT_EQ(r.documento.paginas.size(), 2u);
    struct Caso {
        const char *texto;
        int pagina;
        double y;
    };
    for (const Caso &c : {Caso{"D1", 0, 340}, Caso{"D2", 0, 380}, Caso{"D3", 1, 300},
                          Caso{"D5", 1, 380}, Caso{"1", 0, 100}, Caso{"2", 1, 100}}) {
        const Dibujado en = donde(r.documento, q(c.texto));
        EXPECT_EQ(en.pagina, c.pagina) << c.texto;
        EXPECT_EQ(en.y, c.y) << c.texto;
    }
}

// With the cheque's format asked for: F2 looks for the cheque format of the bank series (none
// in this company, which is said); F10 prints on the disbursement's "0000".
TEST_F(ImprimirEgresoTest, ConFormatoDelChequeF10UsaElAlterno) {
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext";
    formato_cheque("SI");
    fdm->Talmera.execute(q("delete from formatos where tido_cod = 72"));
    const QString ruta = dataDir() + q("/alterno.pdf");
    imprimir_a_pdf(ruta);
    for (const Qt::Key tecla : {Qt::Key_F2, Qt::Key_F10}) {
        QPointer<Tfimpregreso> w = new Tfimpregreso(500);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
        QTest::keyClick(w.data(), tecla);
        asentar();
        delete w.data();
    }
    EXPECT_EQ(dialogos->texts(),
              (QStringList{q("No se encontró el formato de impresión."), q("Opciones")}));
    ASSERT_TRUE(QFile::exists(ruta));
    EXPECT_TRUE(pdf_a_texto(ruta).contains(q("000077")));
}

// The printed disbursement adds up on every demo format: on each paid document's line the
// payment, its withholdings and discount make the line's total, and the payment lines (the cash
// line and the cheque) make the total paid.
TEST_F(ImprimirEgresoTest, LoImpresoSumaElTotal) {
    if (QStandardPaths::findExecutable(q("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext";
    const QRegularExpression monto(q("-?[0-9][0-9,]*\\.[0-9]{2}"));
    const auto montos = [&](const QString &linea) {
        std::vector<Currency> r;
        for (auto it = monto.globalMatch(linea); it.hasNext();)
            r.push_back(*Currency::parse(it.next().captured().remove(QLatin1Char(','))));
        return r;
    };
    for (const char *prefijo : {"CE01", "0000"}) {
        Solicitud s = leer_documento(fuente_egreso(), 500);
        s.prefijo = q(prefijo);
        const Dibujo d = LectorDocumentos().dibujar(s);
        ASSERT_TRUE(d.formato) << prefijo;
        const QString ruta = dataDir() + q("/suma.pdf");
        ASSERT_TRUE(escribir_pdf(d.resultado.documento, ruta));
        QProcess p;
        p.start(q("pdftotext"), {q("-layout"), ruta, q("-")});
        p.waitForFinished();
        const QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split(q("\n"));
        Currency pagado, total;
        int documentos = 0, pagos = 0;
        for (const QString &l : lineas) {
            const std::vector<Currency> m = montos(l);
            if (l.contains(QRegularExpression(q("FC09\\s+00000[12]")))) {
                // Previous balance, payment, three withholdings, discount, line total.
                ASSERT_EQ(m.size(), 7u) << l.toStdString();
                EXPECT_EQ(m[1] + m[2] + m[3] + m[4] + m[5], m[6]) << l.toStdString();
                ++documentos;
            } else if (l.contains(q("EFECTIVO")) || l.contains(q("CHEQUE"))) {
                pagado += m.back();
                ++pagos;
            } else if (l.contains(q("TOTAL EGRESO"))) {
                total = m.back();
            }
        }
        EXPECT_EQ(documentos, 2) << prefijo;
        EXPECT_EQ(pagos, 2) << prefijo;
        EXPECT_EQ(total, money("1300")) << prefijo;
        EXPECT_EQ(pagado, total) << prefijo;
    }
}

} // namespace
