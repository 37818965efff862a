#include "accounting/buscplantilla.h"
#include "accounting/centros.h"
#include "accounting/contabiliza.h"
#include "accounting/contabilizacion.h"
#include "accounting/cuentas.h"
#include "accounting/dmcnt.h"
#include "accounting/reglascontabiliza.h"
#include "db/clientdataset.h"
#include "db/scriptrunner.h"
#include "dm.h"
#include "selectores.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The posting review: a receipt whose interface asks for review opens "Contabilización", the
// user corrects, completes from templates and balances its lines, and F2 writes them and makes
// the voucher in one transaction; anything else leaves the posting pending.
namespace {

const char *const kCliente = "890200756";
const char *const kProveedor = "900345678";

class RevisionTest : public ModulosConectadosTest {
protected:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->administrador = true;
        // The receipt's posting procedure as its document has it: cash 1,000.00 to 110505 and
        // the customer's account for the base.
        db::runInOneTransaction(
            fdm->Talmera,
            {q("create or alter procedure contabil_recicaja (id integer, interfaz integer) "
               "returns (errores integer, revisar varchar(1), idcnt integer) as begin "
               "insert into contabiliza_partes (part_item, part_clase, part_db, part_valor, "
               "part_ctaforma) values (1, 'CAJA', 'S', 1000, '110505'); "
               "insert into contabiliza_partes (part_item, part_clase, part_db, part_valor) "
               "values (2, 'BASE', 'N', 1000); "
               "for select errores, revisar, idcnt from contabilice_documento(61, :id, "
               ":interfaz, '0000', lpad(:id, 6, '0'), '20261213', '890200756', 'Recibo', 'C') "
               "into :errores, :revisar, :idcnt do suspend; end")});
        interfaz = valor(q("select incj_id from interfaz_caja where tido_cod = 61 and pref_pre = "
                           "'0000'"))
                       .toInt();
        sql(q("update interfaz_caja set incj_confirmar = 'S' where incj_id = :id"),
            {{q("id"), interfaz}});
        contabiliza::instalar();
        selectores::registrar(selectores::tercero, [this](const QString &busqueda) {
            busquedasTercero << busqueda;
            return terceroElegido ? std::optional<Fila>({{q("TERC_NIT"), *terceroElegido}})
                                  : std::nullopt;
        });
        selectores::registrar(selectores::concepto, selectores::de_codigo(q("CONC_COD"), [] {
                                  return std::optional<QString>(q("0003"));
                              }));
    }
    void TearDown() override {
        contabilizacion::revision = nullptr;
        selectores::registrar(selectores::tercero, {});
        selectores::registrar(selectores::concepto, {});
        ModulosTest::TearDown();
    }
    void sql(const QString &texto, const db::Params &params = {}) {
        fdm->Talmera.execute(texto, params);
    }
    QString valor(const QString &texto, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(texto, params).toString();
    }
    // Posts receipt `id` as its save does; the review runs through `revisar`.
    bool contabilice(int id) {
        return contabilizacion::contabilice_documento(contabilizadores::recibo, id, interfaz);
    }
    // Leaves receipt `id` with a pending posting to review.
    void pendiente(int id) {
        ASSERT_GT(contabilizacion::contabilice(contabilizadores::recibo, id, interfaz), 0);
        ASSERT_TRUE(fdm->ver_contabilizacion);
    }
    // "cuenta tercero proy/cent D|C amount" per line, in line order, of the pending posting or
    // the voucher of receipt `id`.
    QString lineas(int id, bool comprobante) {
        return valor(
            comprobante
                ? q("select list(cuen_cod || ' ' || coalesce(terc_nit, '-') || ' ' || "
                    "coalesce(proy_cod, '') || '/' || coalesce(cent_cod, '') || ' ' || "
                    "iif(code_debito <> 0, 'D ' || code_debito, 'C ' || code_credito), ', ') "
                    "from (select d.* from comprobante_detalle d join comprobante_encabezado e on "
                    "e.enco_consec = d.enco_consec where e.enco_tiporef = 61 and e.enco_idref = "
                    ":id order by d.code_item)")
                : q("select list(cnde_cuenta || ' ' || coalesce(cnde_terc, '-') || ' ' || "
                    "coalesce(cnde_proy, '') || '/' || coalesce(cnde_centro, '') || ' ' || "
                    "iif(cnde_debitos <> 0, 'D ' || cnde_debitos, 'C ' || cnde_creditos), ', ') "
                    "from (select d.* from contabilizacion_det d join contabilizacion c on "
                    "c.cntb_id = d.cntb_id where c.cntb_tiporef = '61' and c.cntb_idref = :id "
                    "order by d.cnde_item)"),
            {{q("id"), id}});
    }
    bool hay_comprobante(int id) {
        return !valor(q("select count(*) from comprobante_encabezado where enco_tiporef = 61 "
                        "and enco_idref = :id"),
                      {{q("id"), id}})
                    .startsWith(QLatin1Char('0'));
    }
    bool hay_pendiente(int id) {
        return !valor(q("select count(*) from contabilizacion where cntb_tiporef = '61' and "
                        "cntb_idref = :id"),
                      {{q("id"), id}})
                    .startsWith(QLatin1Char('0'));
    }
    // Types `texto` into the cell of `campo` on line `fila`, as the grid's editor writes it.
    static void escriba(Tfcontabiliza &w, int fila, const char *campo, const QString &texto) {
        DataSetModel *m = w.DBGrid1->model();
        const QModelIndex celda = m->index(fila, m->columnOf(q(campo)));
        w.DBGrid1->view()->setCurrentIndex(celda);
        m->setData(celda, texto);
    }
    // The review of receipt `id`, opened as the posting protocol opens it.
    std::unique_ptr<Tfcontabiliza> ventana(int id) {
        fdm->tipo_contabiliza = 61;
        fdm->id_contabiliza = id;
        return std::make_unique<Tfcontabiliza>();
    }

    int interfaz = 0;
    std::optional<QString> terceroElegido = q(kProveedor);
    QStringList busquedasTercero;
};

// End to end: the posting asks for review, the user changes an account
// (searched with "?"), a third party (searched) and a cost centre (searched), and F2 makes the
// voucher from exactly those lines.
TEST_F(RevisionTest, EditedLinesBecomeTheVoucherOnF2) {
    int revisiones = 0;
    dialogos->onModal = [&](QWidget *w) -> int {
        if (auto *cuentas = qobject_cast<Tfcuentas *>(w)) {
            EXPECT_TRUE(cuentas->modo_busqueda());
            EXPECT_EQ(cuentas->CCuentas->field(q("CUEN_COD")).asString(), q("110510"));
            cuentas->SBSeleccionaClick();
            return cuentas->result();
        }
        if (auto *centros = qobject_cast<Tfcentros *>(w)) {
            EXPECT_TRUE(centros->CProyectos->locate(q("PROY_COD"), q("01")));
            EXPECT_TRUE(centros->CCentros->locate(q("CENT_COD"), q("02")));
            centros->SBSeleccionaClick();
            return centros->result();
        }
        auto *r = qobject_cast<Tfcontabiliza *>(w);
        if (!r) {
            ADD_FAILURE() << "unexpected window " << w->windowTitle().toStdString();
            return 0;
        }
        ++revisiones;
        EXPECT_EQ(fdm->tipo_contabiliza, 0); // consumed by the window
        EXPECT_EQ(r->EComprobante->text(), q("RC"));
        EXPECT_EQ(r->DBGrid1->model()->footerText(r->DBGrid1->model()->columnOf(q("CNDE_DEBITOS"))),
                  q("1,000.00"));
        // Line 1: the cash account searched from "?11051"; line 2: an expense account that
        // needs a third party and a cost centre, both searched.
        escriba(*r, 0, "CNDE_CUENTA", q("?11051"));
        EXPECT_EQ(r->ENomCuenta->text(), q("CAJAS MENORES"));
        escriba(*r, 1, "CNDE_CUENTA", q("519530"));
        escriba(*r, 1, "CNDE_TERC", q("?9003"));
        EXPECT_EQ(r->ENomTercero->text(), q("COMERCIALIZADORA SANTANDER LTDA"));
        escriba(*r, 1, "CNDE_CENTRO", q("?"));
        QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2);
        return r->result();
    };
    EXPECT_TRUE(contabilice(21));
    EXPECT_EQ(revisiones, 1);
    EXPECT_EQ(busquedasTercero, QStringList{q("9003")});
    EXPECT_EQ(dialogos->texts(), (QStringList{q("Contabilización"), q("Mantenimiento de cuentas"),
                                              q("Registro de centros de costo")}));
    EXPECT_EQ(lineas(21, true), q("110510 890200756 / D 1000.00, 519530 900345678 01/02 C "
                                  "1000.00"));
    EXPECT_FALSE(hay_pendiente(21));
}

// Esc leaves the posting pending and no voucher is made from the rejected lines; the posting
// can be reviewed again and saved then.
TEST_F(RevisionTest, EscapeLeavesThePostingPendingForAnotherReview) {
    dialogos->onModal = [&](QWidget *w) -> int {
        auto *r = qobject_cast<Tfcontabiliza *>(w);
        if (!r)
            return 0;
        escriba(*r, 0, "CNDE_CUENTA", q("110510"));
        dialogos->confirmAnswers.push_back(true);
        QTest::keyClick(r->DBGrid1->view(), Qt::Key_Escape);
        return r->result();
    };
    EXPECT_FALSE(contabilice(22));
    EXPECT_TRUE(dialogos->shown(q("Desea salir del comprobante y perder los movimientos que no "
                                  "ha grabado?")));
    EXPECT_TRUE(dialogos->shown(q("El documento quedó sin contabilizar: RECCAJA id 22 la "
                                  "revisión no se grabó; la contabilización queda pendiente.")));
    EXPECT_FALSE(hay_comprobante(22));
    EXPECT_EQ(lineas(22, false), q("110505 890200756 / D 1000.00, 130505 890200756 / C 1000.00"));

    dialogos->onModal = [&](QWidget *w) -> int {
        auto *r = qobject_cast<Tfcontabiliza *>(w);
        if (!r)
            return 0;
        QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2);
        return r->result();
    };
    EXPECT_TRUE(contabiliza::revise(61, 22));
    EXPECT_EQ(lineas(22, true), q("110505 890200756 / D 1000.00, 130505 890200756 / C 1000.00"));
    EXPECT_FALSE(hay_pendiente(22));
}

// Typed with keys in the grid: Escape in an open cell editor undoes that cell only, the next
// one drops the line being typed and keeps the window; Escape with nothing typed closes it.
TEST_F(RevisionTest, EscapeInTheGridDropsOnlyTheLineBeingTyped) {
    pendiente(24);
    auto r = ventana(24);
    r->show();
    QApplication::setActiveWindow(r.get());
    QTableView *vista = r->DBGrid1->view();
    vista->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), vista);
    const auto teclee = [&](const char *campo, const QString &texto) {
        vista->setCurrentIndex(
            r->DBGrid1->model()->index(0, r->DBGrid1->model()->columnOf(q(campo))));
        QTest::keyClicks(vista, texto.left(1));
        QTest::keyClicks(QApplication::focusWidget(), texto.mid(1));
    };
    teclee("CNDE_CUENTA", q("110510"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents(); // the editor hands its text over queued
    EXPECT_EQ(r->CContabilizaDet->field(q("CNDE_CUENTA")).asString(), q("110510"));
    EXPECT_EQ(r->ENomCuenta->text(), q("CAJAS MENORES"));
    const QString concepto = r->CContabilizaDet->field(q("CNDE_CONC")).asString();
    teclee("CNDE_CONC", q("OTRO"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(r->CContabilizaDet->field(q("CNDE_CONC")).asString(), concepto);
    EXPECT_EQ(r->CContabilizaDet->field(q("CNDE_CUENTA")).asString(), q("110510"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(r->CContabilizaDet->state(), db::ClientDataSet::State::Browse);
    EXPECT_EQ(r->CContabilizaDet->field(q("CNDE_CUENTA")).asString(), q("110505"));
    EXPECT_TRUE(r->isVisible());
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(r->result(), QDialog::Rejected);
    EXPECT_TRUE(hay_pendiente(24));
}

// A template loaded over the lines with Yes leaves only its lines (also after the save), the
// header keeps its concept, and the template search binds what is typed in its filters.
TEST_F(RevisionTest, TemplateWithYesReplacesEveryLine) {
    pendiente(23);
    auto r = ventana(23);
    const QString concepto = r->EConcepto->text();
    ASSERT_FALSE(concepto.isEmpty());
    QStringList vistas;
    int plantillasVistas = 0;
    dialogos->onModal = [&](QWidget *w) -> int {
        auto *b = qobject_cast<Tfbuscplantilla *>(w);
        if (!b)
            return 0;
        // Preset to the voucher type: the demo has no receipt templates.
        EXPECT_EQ(b->CBTipo->currentData().toString(), q("RC"));
        EXPECT_EQ(b->CPlantillas->recordCount(), 0);
        b->CBTipo->setCurrentIndex(0);
        b->EConcepto->setText(q("O'BRIEN"));
        b->SBBuscarClick();
        EXPECT_EQ(b->CPlantillas->recordCount(), 0);
        b->EConcepto->setText(q("BANCARIOS"));
        b->SBBuscarClick();
        EXPECT_EQ(b->CPlantillas->recordCount(), 1);
        ++plantillasVistas;
        QTest::keyClick(b->DBGrid1->view(), Qt::Key_Return);
        return b->result();
    };
    // No keeps the lines as they were.
    dialogos->confirmAnswers.push_back(false);
    r->SBPlantillasClick();
    EXPECT_EQ(r->CContabilizaDet->recordCount(), 2);
    dialogos->confirmAnswers.push_back(true);
    r->SBPlantillasClick();
    EXPECT_EQ(plantillasVistas, 2);
    EXPECT_EQ(r->CContabilizaDet->recordCount(), 3);
    EXPECT_EQ(r->EConcepto->text(), concepto);
    EXPECT_TRUE(fdmcnt->plantilla_sel.isEmpty());
    QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(r->result(), QDialog::Accepted);
    EXPECT_EQ(lineas(23, true), q("530505 - / D 12000.00, 530515 - / D 8000.00, 11100502 - / C "
                                  "20000.00"));
    EXPECT_EQ(valor(q("select enco_concepto from comprobante_encabezado where enco_tiporef = 61 "
                      "and enco_idref = 23")),
              concepto);
}

// F5 proposes the exact amount that balances the voucher on a line with no amount, and gives
// it the header's concept and reference.
TEST_F(RevisionTest, F5ProposesTheBalancingAmount) {
    struct Caso {
        const char *debitos, *creditos; // the two lines of the posting
        const char *actual;             // debit already on the new line, or null
        const char *debito, *credito;   // the new line afterwards
    };
    const Caso casos[] = {
        {"1000", "600", nullptr, "0.00", "400.00"},
        {"600", "1000", nullptr, "400.00", "0.00"},
        {"1000", "1000", nullptr, "0.00", "0.00"},
        {"1000", "600", "5", "5.00", ""},
    };
    int doc = 30;
    for (const Caso &c : casos) {
        SCOPED_TRACE(q("%1/%2").arg(q(c.debitos), q(c.creditos)).toStdString());
        pendiente(++doc);
        auto r = ventana(doc);
        ReglasContabiliza &reglas = r->reglas();
        db::ClientDataSet &det = *r->CContabilizaDet;
        det.first();
        det.edit();
        det[q("CNDE_DEBITOS")].setValue(money(c.debitos));
        det.next();
        det.edit();
        det[q("CNDE_CREDITOS")].setValue(money(c.creditos));
        det.append();
        if (c.actual)
            det[q("CNDE_DEBITOS")].setValue(money(c.actual));
        QTest::keyClick(r->DBGrid1->view(), Qt::Key_F5);
        EXPECT_EQ(det[q("CNDE_DEBITOS")].asString(), q(c.debito));
        EXPECT_EQ(det[q("CNDE_CREDITOS")].asString(), q(c.credito));
        if (!c.actual) {
            EXPECT_EQ(reglas.SumDebitos(), reglas.SumCreditos());
            // The line speaks of the voucher as its header does.
            EXPECT_EQ(det[q("CNDE_CONC")].asString(),
                      r->CContabiliza->field(q("CNTB_CONCEPTO")).asString());
            EXPECT_EQ(det[q("CNDE_REF")].asString(),
                      r->CContabiliza->field(q("CNTB_REF")).asString());
            EXPECT_FALSE(det[q("CNDE_CONC")].asString().isEmpty());
        }
    }
}

// A base and a percentage give the amount of a withholding line.
TEST_F(RevisionTest, BaseAndPercentageGiveTheAmount) {
    sql(q("update cuentas set cuen_basemin = 100, cuen_porc = 2.5 where cuen_cod = '135515'"));
    struct Caso {
        const char *base, *porc; // porc typed before the base, or null
        const char *porcDespues, *debito, *credito;
    };
    const Caso casos[] = {
        {"80", nullptr, "", "", ""},
        {"200", nullptr, "2.5000", "5.00", "0.00"},
        {"-200", "2.5", "2.5000", "0.00", "5.00"},
    };
    pendiente(40);
    auto r = ventana(40);
    db::ClientDataSet &det = *r->CContabilizaDet;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.base);
        det.append();
        det[q("CNDE_CUENTA")].setValue(q("135515"));
        if (c.porc)
            det[q("CNDE_PORC")].setValue(money(c.porc));
        det[q("CNDE_BASE")].setValue(money(c.base));
        EXPECT_EQ(det[q("CNDE_PORC")].asString(), q(c.porcDespues));
        EXPECT_EQ(det[q("CNDE_DEBITOS")].asString(), q(c.debito));
        EXPECT_EQ(det[q("CNDE_CREDITOS")].asString(), q(c.credito));
        det.cancel();
    }
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

// What a line needs before it is stored, and what F2 refuses.
TEST_F(RevisionTest, LineChecksAndUnbalancedSave) {
    pendiente(50);
    auto r = ventana(50);
    db::ClientDataSet &det = *r->CContabilizaDet;
    // An account that does not exist is refused like any other and erased.
    det.append();
    det[q("CNDE_CUENTA")].setValue(q("999999"));
    EXPECT_TRUE(det[q("CNDE_CUENTA")].isNull());
    // An account without amounts cannot be stored; a line with nothing disappears.
    det[q("CNDE_CUENTA")].setValue(q("530505"));
    QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(det.state(), db::ClientDataSet::State::Insert);
    det[q("CNDE_CUENTA")].clear();
    QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2); // balanced: saved, the empty line gone
    EXPECT_EQ(r->result(), QDialog::Accepted);
    EXPECT_EQ(dialogos->texts(),
              (QStringList{q("La cuenta especificada no existe."),
                           q("Debe indicar un valor débito o crédito para la cuenta 530505 o "
                             "eliminar el registro completo.")}));
    EXPECT_EQ(lineas(50, true), q("110505 890200756 / D 1000.00, 130505 890200756 / C 1000.00"));

    // A third party and a centre the account needs; the ditto mark repeats the last line's.
    pendiente(51);
    r = ventana(51);
    dialogos->calls.clear();
    db::ClientDataSet &d2 = *r->CContabilizaDet;
    d2.last();
    d2.edit(); // a line stored here gives the ditto values
    d2[q("CNDE_REF")].setValue(q("R1"));
    d2.append();
    d2[q("CNDE_CUENTA")].setValue(q("519530"));
    d2[q("CNDE_DEBITOS")].setValue(money("10"));
    QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2);
    d2[q("CNDE_TERC")].setValue(q("\""));
    EXPECT_EQ(d2[q("CNDE_TERC")].asString(), q(kCliente));
    QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2);
    d2[q("CNDE_PROY")].setValue(q("01"));
    d2[q("CNDE_CENTRO")].setValue(q("99"));
    EXPECT_TRUE(d2[q("CNDE_PROY")].isNull());
    d2[q("CNDE_PROY")].setValue(q("01"));
    d2[q("CNDE_CENTRO")].setValue(q("02"));
    // Unbalanced by 10.00: refused with the difference, nothing written.
    QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(dialogos->texts(),
              (QStringList{q("Debe indicar un NIT para el movimiento."),
                           q("Debe indicar un Proyecto-Centro para el movimiento."),
                           q("Debe indicar un Proyecto-Centro para el movimiento."),
                           q("Centro-subcentro no encontrado."),
                           q("No puede grabar un comprobante descuadrado. Débitos: 1,010.00, "
                             "créditos: 1,000.00, diferencia: 10.00.")}));
    EXPECT_NE(r->result(), QDialog::Accepted);
    EXPECT_EQ(lineas(51, false), q("110505 890200756 / D 1000.00, 130505 890200756 / C 1000.00"));
    // Allowed by the configuration, it is saved.
    sql(q("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, "
          "conf_valor) values ('CONTABILIDAD', 'GENERAL', 'PERMITIR COMPROBANTES DESCUADRADOS', "
          "'SI') matching (conf_modulo, conf_categoria, conf_propiedad)"));
    QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2);
    EXPECT_EQ(r->result(), QDialog::Accepted);
    EXPECT_EQ(lineas(51, true), q("110505 890200756 / D 1000.00, 130505 890200756 / C 1000.00, "
                                  "519530 890200756 01/02 D 10.00"));
}

// A save the server refuses writes nothing: the lines, the earlier voucher and the pending
// posting stay as they were, and the window stays open with what was typed.
TEST_F(RevisionTest, RefusedSaveKeepsThePreviousState) {
    sql(q("update interfaz_caja set incj_confirmar = 'N' where incj_id = :id"),
        {{q("id"), interfaz}});
    ASSERT_TRUE(contabilice(60));
    const QString anterior = lineas(60, true);
    sql(q("update interfaz_caja set incj_confirmar = 'S' where incj_id = :id"),
        {{q("id"), interfaz}});
    pendiente(60);
    auto r = ventana(60);
    escriba(*r, 0, "CNDE_CUENTA", q("110510"));
    // Another user removes the voucher series meanwhile.
    sql(q("delete from prefijos_conta where tico_cod = 'RC' and prco_pref = '0000'"));
    dialogos->calls.clear();
    QTest::keyClick(r->DBGrid1->view(), Qt::Key_F2);
    EXPECT_NE(r->result(), QDialog::Accepted);
    ASSERT_EQ(dialogos->calls.size(), 1u);
    EXPECT_TRUE(dialogos->calls[0].text.contains(q("no está definido")))
        << dialogos->calls[0].text.toStdString();
    EXPECT_EQ(lineas(60, true), anterior);
    EXPECT_EQ(lineas(60, false), q("110505 890200756 / D 1000.00, 130505 890200756 / C 1000.00"));
    EXPECT_EQ(r->CContabilizaDet->field(q("CNDE_CUENTA")).asString(), q("110510"));
}

// Arriving at a line that has an account puts it into editing; leaving it stores it again
// unchanged, so nothing counts as typed.
TEST_F(RevisionTest, MovingToALineStartsEditingIt) {
    pendiente(70);
    auto r = ventana(70);
    r->show();
    db::ClientDataSet &det = *r->CContabilizaDet;
    QTableView *vista = r->DBGrid1->view();
    for (int fila : {1, 0}) {
        vista->setCurrentIndex(r->DBGrid1->model()->index(fila, 0));
        QApplication::processEvents(); // the line is opened once the move is over
        EXPECT_EQ(det.recNo(), fila);
        EXPECT_EQ(det.state(), db::ClientDataSet::State::Edit) << fila;
    }
    EXPECT_FALSE(r->hay_cambios());
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

// The window's own close button asks the review's question: No keeps the window and the lines,
// Yes closes it and leaves the posting pending.
TEST_F(RevisionTest, ClosingTheWindowAsksTheReviewsQuestion) {
    pendiente(71);
    auto r = ventana(71);
    r->show();
    escriba(*r, 0, "CNDE_CUENTA", q("110510"));
    dialogos->confirmAnswers = {false};
    r->close();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(r->CContabilizaDet->field(q("CNDE_CUENTA")).asString(), q("110510"));
    dialogos->confirmAnswers = {true};
    r->close();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(dialogos->texts(),
              QStringList(2, q("Desea salir del comprobante y perder los movimientos que no ha "
                               "grabado?")));
    EXPECT_TRUE(hay_pendiente(71));
    EXPECT_FALSE(hay_comprobante(71));
}

} // namespace
