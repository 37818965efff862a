/*
 * Drives the masters' list windows (payment forms, cards, collectors and collector commissions)
 * through their grids and keys, then checks the rows each one leaves in the database. Each test
 * opens a window with mostrar, writes cells with celda on the dataset's current record, presses
 * F2, Esc, F8 or Return, and calls asentar so that a closed window is freed before its QPointer is
 * checked. Stored results are read back with filas as pipe-joined strings. Dialog texts from
 * dialogos are appended to failure messages so that a refused save explains itself.
 */
#include "dm.h"
#include "masters/cobrador.h"
#include "masters/comicobro.h"
#include "masters/formapago.h"
#include "masters/tarjetas.h"
#include "parties/dmter.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Deferred deletes are sent first, so a window closed with WA_DeleteOnClose is already freed and
// its QPointer reads null; processEvents then runs whatever the close queued.
void asentar() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Sorting a copy lets lists be compared without depending on query or model order.
QStringList ordenada(QStringList lista) {
    lista.sort();
    return lista;
}

class ListasTest : public ModulosConectadosTest {
protected:
    // Shows a window by itself, freed when closed, and waits until it is active.
    template <typename Ventana> QPointer<Ventana> mostrar() {
        // It has no parent, so it is a top-level window of its own, and a key that closes it
        // leaves the QPointer null once asentar has run.
        auto *w = new Ventana;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        // This is EXPECT and not ASSERT because gtest's ASSERT macros can only be used in
        // functions returning void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    // Every row of a table as text, to compare before and after.
    QStringList filas(const char *consulta) {
        // This is a throwaway dataset on the test's connection, and every field is read as a
        // string so that rows compare as plain text.
        db::ClientDataSet ds(nullptr, q("CFilas"));
        ds.setConnection(&fdm->Talmera);
        ds.setCommandText(q(consulta));
        ds.open();
        QStringList filas;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList fila;
            for (int i = 0; i < ds.fieldCount(); ++i)
                fila << ds.field(i).asString();
            // Each row becomes one string with its fields joined by "|", for example
            // "DATAFONO|S|2|CB02|NULL".
            filas << fila.join(q("|"));
        }
        return filas;
    }

    // Writes a cell as the grid's editor does.
    static void celda(GridEditor *w, int columna, const QVariant &valor, int rol = Qt::EditRole) {
        DataSetModel *m = w->grid()->model();
        // The row is the dataset's current record, so callers move the cursor with first, next,
        // append or locate before writing. A failed ASSERT here returns only from this helper.
        ASSERT_TRUE(m->setData(m->index(w->dataSet().recNo(), columna), valor, rol));
    }
};

// A new form starts with FOPA_CONSIGNA set to 'N', and the prefix list then offers all seven bank
// prefixes. The steps below narrow that list once the form consigns.
TEST_F(ListasTest, PrefixListFollowsTheBankAndCardOfAFormThatConsigns) {
    QPointer<Tfformapago> w = mostrar<Tfformapago>();
    const QStringList todos = ordenada(filas("select prba_pref from prefijos_bancos"));
    ASSERT_EQ(todos.size(), 7);
    EXPECT_EQ(ordenada(w->prefijos()), todos);

    w->CFormapago->append();
    EXPECT_EQ(w->CFormapago->field(q("FOPA_CONSIGNA")).asString(), q("N"));
    celda(w, 0, q("9"));
    celda(w, 1, q("DATAFONO"));

    struct Paso {
        const char *que;
        int columna;
        QVariant valor;
        int rol;
        QStringList prefijos;
    };
    const Paso pasos[] = {
        {"bank of a form that does not consign", 4, q("1"), Qt::EditRole, todos},
        {"ticking Consignar does not reload", 3, int(Qt::Checked), Qt::CheckStateRole, todos},
        {"a card: card consignment series", 5, q("VIS"), Qt::EditRole, {q("0000"), q("CE01")}},
        {"no card: the bank's active consignment series", 5, q(""), Qt::EditRole, {q("CB01")}},
        {"another bank", 4, q("2"), Qt::EditRole, {q("CB02")}},
    };
    // The steps run in order and each one depends on the state left by the one before. Ticking
    // column 3 turns consignment on without changing the list. A card in column 5 switches to that
    // card's series, clearing the card gives the bank's series, and bank 2 gives CB02.
    for (const Paso &p : pasos) {
        SCOPED_TRACE(p.que);
        celda(w, p.columna, p.valor, p.rol);
        EXPECT_EQ(ordenada(w->prefijos()), ordenada(p.prefijos));
    }
    EXPECT_EQ(w->CFormapago->field(q("FOPA_CONSIGNA")).asString(), q("S"));

    // Column 6 takes a prefix from the last list. F2 saves and closes the window, and the stored
    // row then has bank 2, CB02 and a null card.
    celda(w, 6, q("CB02"));
    QTest::keyClick(w, Qt::Key_F2);
    asentar();
    EXPECT_FALSE(w) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(filas("select fopa_nom, fopa_consigna, fopa_ctabco, fopa_prefbco, "
                    "coalesce(fopa_tarjeta, 'NULL') from formas_pago where fopa_id = 9"),
              QStringList{q("DATAFONO|S|2|CB02|NULL")});
}

TEST_F(ListasTest, CardsKeepTheirRowsUnlessSaved) {
    const char *consulta = "select * from tarjetas order by tarj_cod";
    const QStringList antes = filas(consulta);
    ASSERT_EQ(antes.size(), 2);
    // Each key gets a fresh window on the same two rows. Esc runs first, so its check still sees
    // the original rows; F2 then stores the edits and the new AMX row, which makes three.
    for (int tecla : {int(Qt::Key_Escape), int(Qt::Key_F2)}) {
        SCOPED_TRACE(tecla);
        QPointer<Tftarjetas> w = mostrar<Tftarjetas>();
        w->CTarjetas->first();
        celda(w, 1, q("MASTERCARD DEBITO MAESTRO"));
        celda(w, 2, q("1.75"));
        w->CTarjetas->next();
        celda(w, 3, q("2.5"));
        w->CTarjetas->append();
        celda(w, 0, q("AMX"));
        celda(w, 1, q("AMERICAN EXPRESS"));
        QTest::keyClick(w, Qt::Key(tecla));
        asentar();
        EXPECT_FALSE(w);
        if (tecla == Qt::Key_Escape)
            EXPECT_EQ(filas(consulta), antes);
        else
            EXPECT_EQ(filas(consulta).size(), 3);
    }
    // Neither the cancel nor the save may show a dialog.
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

TEST_F(ListasTest, DuplicateCollectorFailsAndStaysPending) {
    QPointer<Tfcobrador> w = mostrar<Tfcobrador>();
    // Another user takes code 50 after the window read the collectors.
    fdm->Talmera.execute(q("insert into cobradores (cobr_cod, cobr_nom) values (50, 'OTRO')"));
    // Each appended row starts with COBR_ESTADO 'S'. Code 49 is free, but code 50 now clashes with
    // the row inserted above.
    for (const auto &[codigo, nombre] : {std::pair{"49", "NUEVO UNO"}, {"50", "NUEVO DOS"}}) {
        w->CCobradores->append();
        EXPECT_EQ(w->CCobradores->field(q("COBR_ESTADO")).asString(), q("S"));
        celda(w, 0, q(codigo));
        celda(w, 1, q(nombre));
    }
    QTest::keyClick(w, Qt::Key_F2);
    asentar();
    // The failed save keeps the window open. Code 49 is written, code 50 still holds OTRO, and the
    // dataset keeps the unsaved NUEVO DOS row pending.
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(dialogos->shown(q("Ya existe un registro con el mismo valor de Cod.")))
        << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(filas("select cobr_nom from cobradores where cobr_cod in (49, 50) order by 1"),
              (QStringList{q("NUEVO UNO"), q("OTRO")}));
    EXPECT_TRUE(w->CCobradores->hasChanges());
    ASSERT_TRUE(w->CCobradores->locate(q("COBR_COD"), db::Value(50)));
    EXPECT_EQ(w->CCobradores->field(q("COBR_NOM")).asString(), q("NUEVO DOS"));
    // Cancelling drops the pending row before the test ends.
    w->cancelar();
}

// With this configuration set to 'SI', Grabar starts disabled with a tooltip. F2 shows
// motivo_sin_grabar, whose text names the property, and Esc then closes without changing any
// collector.
TEST_F(ListasTest, UnifiedCollectorCodesExplainWhyNothingIsSaved) {
    fdm->Talmera.execute(q("update configuracion set conf_valor = 'SI' where conf_modulo = "
                           "'CARTERA' and conf_categoria = 'COMISIONES' and conf_propiedad = "
                           "'UNIFICAR CODIGOS DE VENDEDORES Y COBRADORES'"));
    const char *consulta = "select * from cobradores order by cobr_cod";
    const QStringList antes = filas(consulta);
    QPointer<Tfcobrador> w = mostrar<Tfcobrador>();
    EXPECT_FALSE(w->SBGrabar->isEnabled());
    EXPECT_FALSE(w->SBGrabar->toolTip().isEmpty());
    w->CCobradores->append();
    celda(w, 0, q("49"));
    celda(w, 1, q("NUEVO"));
    QTest::keyClick(w, Qt::Key_F2);
    asentar();
    ASSERT_TRUE(w);
    EXPECT_TRUE(dialogos->shown(w->motivo_sin_grabar()));
    EXPECT_TRUE(dialogos->calls.back().text.contains(q("UNIFICAR CODIGOS")));
    QTest::keyClick(w, Qt::Key_Escape);
    asentar();
    EXPECT_FALSE(w);
    EXPECT_EQ(filas(consulta), antes);
}

// The commissions window open by itself, if any.
Tfcomicobro *comisiones_abiertas() {
    // The commissions window is opened by the code under test, so it is found among the top-level
    // widgets. Only a visible one counts, which skips a closed window not yet deleted.
    for (QWidget *t : QApplication::topLevelWidgets())
        if (auto *c = qobject_cast<Tfcomicobro *>(t); c && c->isVisible())
            return c;
    return nullptr;
}

// A new row without a code makes F8 show exactly one dialog and open nothing. With code 60, F8
// sets fdmter->cobrador_sel to "60" and opens an empty commissions window whose appended rows
// carry COBR_COD 60.
TEST_F(ListasTest, CommissionsOfANewCollectorCarryItsCode) {
    QPointer<Tfcobrador> w = mostrar<Tfcobrador>();
    w->CCobradores->append();
    // Without a code there is no collector to read: the window says why nothing opens.
    QTest::keyClick(w, Qt::Key_F8);
    asentar();
    EXPECT_FALSE(comisiones_abiertas());
    ASSERT_EQ(dialogos->calls.size(), 1u);

    celda(w, 0, q("60"));
    QTest::keyClick(w, Qt::Key_F8);
    asentar();
    EXPECT_EQ(fdmter->cobrador_sel, q("60"));
    Tfcomicobro *comisiones = comisiones_abiertas();
    ASSERT_TRUE(comisiones);
    EXPECT_TRUE(comisiones->CComicobro->isEmpty());
    comisiones->CComicobro->append();
    EXPECT_EQ(comisiones->CComicobro->field(q("COBR_COD")).asInteger(), 60);
    comisiones->close(); // a new row nobody typed in: nothing to ask
    w->cancelar();
    // The count is still one, so neither closing the commissions window nor cancelling asked
    // anything.
    EXPECT_EQ(dialogos->calls.size(), 1u) << dialogos->texts().join(q(" | ")).toStdString();
}

// "Cobradores" as the receipt's picker: F8 reaches the commissions over it (modally, as the
// picker is), a collector typed there is stored before it is chosen, and Enter chooses.
TEST_F(ListasTest, CollectorsPickerStoresWhatWasTypedAndChooses) {
    QStringList comisiones;
    // onModal receives each window shown modally, and its return value stands for that window's
    // result.
    dialogos->onModal = [&](QWidget *w) {
        if (auto *c = qobject_cast<Tfcomicobro *>(w)) {
            // The commissions window reached by F8 is recorded by its collector and dismissed with
            // 0.
            comisiones << c->cobrador().toString();
            return 0;
        }
        auto *lista = qobject_cast<Tfcobrador *>(w);
        if (!lista) {
            ADD_FAILURE() << "not the collectors";
            return 0;
        }
        // The picker is shown here so that key clicks reach it.
        lista->setWindowModality(Qt::ApplicationModal);
        lista->show();
        // Collector 2 is made current, so F8 opens the commissions for 2, as the check on
        // comisiones below expects.
        EXPECT_TRUE(lista->CCobradores->locate(q("COBR_COD"), 2));
        QTest::keyClick(lista, Qt::Key_F8);
        lista->CCobradores->append();
        celda(lista, 0, q("61"));
        celda(lista, 1, q("COBRADOR NUEVO"));
        // Return chooses the new row 61, which is stored first: the query on code 61 below finds
        // COBRADOR NUEVO.
        QTest::keyClick(lista, Qt::Key_Return);
        return lista->result();
    };
    // elegir_cobrador returns the chosen code as an optional string.
    EXPECT_EQ(elegir_cobrador(), std::optional<QString>(q("61")));
    EXPECT_EQ(comisiones, QStringList{q("2")});
    EXPECT_EQ(filas("select cobr_nom from cobradores where cobr_cod = 61"),
              QStringList{q("COBRADOR NUEVO")});
    EXPECT_TRUE(comisiones_abiertas() == nullptr);
}

} // namespace
