/*
 * Exercises the numbering-series window TFConsecut as it is opened through the Entradas registry
 * inside an MDI area. The user is CAJERO, and a second connection, otra, writes and reads as
 * another user. SetUp attaches otra, makes sure the voucher-type table exists, connects as CAJERO
 * and registers the window under "numeracion"; abrir then grants option 81 and opens it. Helpers
 * find grid rows by prefix, write or tick cells through the model, and read a stored series back
 * from otra. The tests cover access, saving several document types with one F2, a save refused by
 * a duplicate, leaving without saving, and input checks.
 */
#include "db/connection.h"
#include "dm.h"
#include "entradas.h"
#include "numbering/consecut.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/datanavigator.h"
#include "ventanas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// These are the six cash document names, in the order the drop-down must list them.
const QStringList tiposCaja = {q("Cambio de documentos en caja"), q("Comprobante de egreso"),
                               q("Consignación de tarjetas"),     q("Recibo de caja"),
                               q("Recibo provisional"),           q("Traslado entre cajas")};

// Lets queued updates run and frees the windows closed so far.
void asentar() {
    // Deferred deletes go first, so a QPointer to a window closed by the last key is already null
    // when the test looks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The numbering window opened from its entry, in an MDI area like the main window's, by the
// cashier (who holds no maintenance option in the demo company).
class ConsecutTest : public ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        // Nothing else runs when the base SetUp failed fatally.
        if (HasFatalFailure())
            return;
        attachCompany(otra);
        asegurarComprobantes();
        conectar(q("CAJERO"));
        fdm->nombre_usuario = q("Cajero de la sucursal Centro");
        mdi.resize(1000, 700);
        mdi.show();
        // The factory receives the parent that Entradas supplies, so the window is created inside
        // the MDI area.
        entradas.registrar_ventana(q("numeracion"),
                                   [](QWidget *parent) { return new TFConsecut(parent); });
    }
    void TearDown() override {
        // A test that closed the window leaves ventana null, and deleting null does nothing.
        // asentar then runs the deferred deletes before the base teardown.
        delete ventana.data();
        asentar();
        ModulosTest::TearDown();
    }

    // The voucher types come with the accounting tables; a company without them gets the table
    // here, so that the look-up has something to offer.
    void asegurarComprobantes() {
        // The Firebird catalogue is queried on otra, where unquoted table names are stored in
        // upper case.
        const bool existe =
            otra.queryValue(q("select count(*) from rdb$relations where rdb$relation_name = "
                              "'TIPO_COMPROBANTE'"))
                .toInt() > 0;
        if (existe)
            return;
        otra.execute(q("create table TIPO_COMPROBANTE (TICO_COD varchar(3) not null primary key, "
                       "TICO_NOM varchar(40))"));
        // Granting to public lets the CAJERO connection read the table as well.
        otra.execute(q("grant all on TIPO_COMPROBANTE to public"));
        otra.execute(q("insert into TIPO_COMPROBANTE values ('RC', 'Recibos de caja')"));
        otra.execute(q("insert into TIPO_COMPROBANTE values ('EG', 'Egresos')"));
    }

    void conceder(bool concedida) {
        // Only a true value inserts CAJERO's grant for option 81 of CAJA. Passing false leaves
        // access to whatever rows the caller kept.
        if (concedida)
            fdm->Talmera.execute(q("insert into acceso_usuario (user_cod, acus_modulo, "
                                   "acus_opcion, acus_si) values ('CAJERO', 'CAJA', 81, 'S')"));
    }
    // Opens the window through its entry, as "&Numeración" does.
    bool abrir() {
        // The grant is inserted on every call; LeavingWithoutF2WritesNothing deletes it after each
        // pass before calling abrir again.
        conceder(true);
        QWidget *w = entradas.ejecutar(q("numeracion"));
        // The cast yields null when the entry refused to open or returned something else, and the
        // return value reports exactly that.
        ventana = qobject_cast<TFConsecut *>(w);
        return ventana;
    }

    db::ClientDataSet &series() { return *ventana->TPrefijo; }
    QTableView *vista() { return ventana->DBGPrefijos->view(); }
    DataSetModel *modelo() { return ventana->DBGPrefijos->model(); }
    int columna(const char *campo) { return modelo()->columnOf(q(campo)); }
    // Searches the dataset's records by PREF_PRE, not the grid's rows, and returns -1 when the
    // prefix is absent.
    int fila(const char *prefijo) {
        const int c = series().field(q("PREF_PRE")).index();
        for (int r = 0; r < series().recordCount(); ++r)
            if (series().valueAt(r, c).toString() == q(prefijo))
                return r;
        return -1;
    }
    QModelIndex celda(int r, const char *campo) { return modelo()->index(r, columna(campo)); }
    // A cell finished as the grid's editor finishes it.
    void escribir(int r, const char *campo, const QString &texto) {
        // The cell is made current first, as a user's click would make it, before the value is set
        // through the model.
        vista()->setCurrentIndex(celda(r, campo));
        ASSERT_TRUE(modelo()->setData(celda(r, campo), texto, Qt::EditRole)) << campo;
    }
    void marcar(int r, const char *campo, bool marcado) {
        vista()->setCurrentIndex(celda(r, campo));
        // Check boxes take their value through CheckStateRole rather than EditRole.
        ASSERT_TRUE(modelo()->setData(celda(r, campo), marcado ? Qt::Checked : Qt::Unchecked,
                                      Qt::CheckStateRole));
    }
    QStringList prefijosVisibles() {
        QStringList lista;
        for (int r = 0; r < modelo()->rowCount(); ++r)
            lista << celda(r, "PREF_PRE").data().toString();
        return lista;
    }
    // A series as stored: number, auto, active, user, branch, voucher type.
    QString guardada(int tipo, const char *prefijo) {
        // Counting first lets a missing series return "(ninguna)". The coalesce calls turn a null
        // user, branch or voucher into an empty field. For example, "000050|N|S|CAJERO|3|" means
        // number 000050, not auto, active, saved by CAJERO, branch 3 and no voucher type.
        const db::Params p = {{q("t"), tipo}, {q("p"), q(prefijo)}};
        const QString donde = q(" from prefijos where tido_cod = :t and pref_pre = :p");
        if (otra.queryValue(q("select count(*)") + donde, p).toInt() == 0)
            return q("(ninguna)");
        return otra
            .queryValue(q("select pref_actual || '|' || pref_auto || '|' || pref_activo || '|' || "
                          "coalesce(pref_usuario, '') || '|' || "
                          "coalesce(cast(sucu_id as varchar(11)), '') || '|' || "
                          "coalesce(tico_cod, '')") +
                            donde,
                        p)
            .toString();
    }
    void tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Keys go to the grid view, where a user's focus would be.
        QTest::keyClick(vista(), Qt::Key(key), mods);
        asentar();
    }

    db::Connection otra; // another user's attachment
    QMdiArea mdi;
    Entradas entradas{&mdi};
    QPointer<TFConsecut> ventana;
};

TEST_F(ConsecutTest, OpensUnderOption81Only) {
    const struct { bool concedida; } casos[] = {{true}, {false}};
    // The first pass grants option 81 and the second does not. A denied entry returns null and
    // shows only the access message.
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.concedida);
        // Grants from earlier passes are removed so that only conceder decides access.
        fdm->Talmera.execute(q("delete from acceso_usuario where acus_opcion = 81"));
        dialogos->calls.clear();
        conceder(caso.concedida);
        QWidget *w = entradas.ejecutar(q("numeracion"));
        if (!caso.concedida) {
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(dialogos->texts(),
                      QStringList{
                          q("Acceso no permitido. Comuníquese con el administrador del sistema.")});
            continue;
        }
        ventana = qobject_cast<TFConsecut *>(w);
        ASSERT_TRUE(ventana);
        EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
        EXPECT_EQ(ventana->windowTitle(), q("Registro de consecutivos"));
        auto *sub = qobject_cast<QMdiSubWindow *>(ventana->parentWidget());
        ASSERT_TRUE(sub);
        // The subwindow is expected at 406 by 287, centred in the MDI client area.
        const QSize tamano(406, 287);
        EXPECT_EQ(sub->geometry(),
                  QRect(ventanas::centrada(ventanas::cliente(&mdi), tamano), tamano));

        // The cash types by long name, the first one current with its own series only.
        QStringList nombres;
        for (int i = 0; i < ventana->CBDocumento->count(); ++i)
            nombres << ventana->CBDocumento->itemText(i);
        EXPECT_EQ(nombres, tiposCaja);
        EXPECT_EQ(ventana->CBDocumento->currentIndex(), 0);
        // The first entry is document type 63, and only its series 0000 and CE01 are shown.
        EXPECT_EQ(ventana->TTipodoc->field(q("TIDO_COD")).asInteger(), 63);
        EXPECT_EQ(prefijosVisibles(), QStringList({q("0000"), q("CE01")}));
        QStringList titulos;
        for (int c = 0; c < modelo()->columnCount(); ++c)
            titulos << modelo()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos, QStringList({q("Prefijo"), q("Número"), q("Auto"), q("Centro"),
                                        q("Subc"), q("Act."), q("Agencia"), q("Tipo")}));
        // The branch column names code 3 as "3 - CENTRO", and the voucher column has names, taken
        // from the table SetUp ensures.
        EXPECT_EQ(modelo()->column(columna("SUCU_ID")).names.value(q("3")), q("3 - CENTRO"));
        EXPECT_FALSE(modelo()->column(columna("TICO_COD")).names.isEmpty());

        // Choosing another entry shows that type's series.
        ventana->CBDocumento->setCurrentText(q("Recibo provisional"));
        // Choosing "Recibo provisional" moves to type 65.
        EXPECT_EQ(ventana->TTipodoc->field(q("TIDO_COD")).asInteger(), 65);
        EXPECT_EQ(celda(fila("CE01"), "PREF_AUTO").data(Qt::CheckStateRole).toInt(),
                  int(Qt::Checked));

        // Shift+F12 reaches the drop-down; Enter there goes on to the grid.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&mdi));
        vista()->setFocus();
        tecla(Qt::Key_F12, Qt::ShiftModifier);
        EXPECT_TRUE(ventana->CBDocumento->hasFocus());
        QTest::keyClick(ventana->CBDocumento, Qt::Key_Return);
        EXPECT_TRUE(vista()->hasFocus());
        // The window is closed before the next pass, so ventana must be null by then.
        ventanas::cerrar(ventana);
        asentar();
        EXPECT_FALSE(ventana);
    }
}

TEST_F(ConsecutTest, F2SavesTheSeriesOfEveryTypeAndCloses) {
    ASSERT_TRUE(abrir());
    // The first voucher key offered by the column is used as the series' voucher type.
    const QString comprobante = modelo()->column(columna("TICO_COD")).names.keys().value(0);
    ASSERT_FALSE(comprobante.isEmpty());

    ventana->CBDocumento->setCurrentText(q("Recibo de caja"));
    ASSERT_EQ(prefijosVisibles(), QStringList({q("0000"), q("CE01")}));
    ASSERT_NO_FATAL_FAILURE(escribir(fila("CE01"), "PREF_ACTUAL", q("000050")));
    ASSERT_NO_FATAL_FAILURE(marcar(fila("0000"), "PREF_ACTIVO", false));

    // A new series: the type's defaults, then what the user chooses.
    ventana->DNPrefijos->press(DataNavigator::Insert);
    const int nueva = series().recNo();
    // The new row takes the current type, 61 for "Recibo de caja", with auto and active ticked and
    // PREF_IVAINC set to 'N'.
    EXPECT_EQ(series().field(q("TIDO_COD")).asInteger(), 61);
    EXPECT_EQ(celda(nueva, "PREF_AUTO").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(celda(nueva, "PREF_ACTIVO").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(series().field(q("PREF_IVAINC")).asString(), q("N"));
    ASSERT_NO_FATAL_FAILURE(escribir(nueva, "PREF_PRE", q("CE02")));
    ASSERT_NO_FATAL_FAILURE(escribir(nueva, "PREF_ACTUAL", q("000001")));
    ASSERT_NO_FATAL_FAILURE(escribir(nueva, "SUCU_ID", q("3")));
    ASSERT_NO_FATAL_FAILURE(escribir(nueva, "TICO_COD", comprobante));
    EXPECT_EQ(celda(nueva, "SUCU_ID").data().toString(), q("3"));

    // A row with a number and no prefix goes away silently when the cursor leaves it.
    ventana->DNPrefijos->press(DataNavigator::Insert);
    ASSERT_NO_FATAL_FAILURE(escribir(series().recNo(), "PREF_ACTUAL", q("000007")));
    // Moving the cursor off a row that has a number but no prefix discards it. The dataset returns
    // to Browse with three records.
    vista()->setCurrentIndex(celda(fila("0000"), "PREF_PRE"));
    asentar();
    EXPECT_EQ(series().state(), db::ClientDataSet::State::Browse);
    EXPECT_EQ(series().recordCount(), 3);

    // Another type's series is edited in the same session, and its number is still being typed
    // in the cell when F2 comes.
    ventana->CBDocumento->setCurrentText(q("Traslado entre cajas"));
    const QModelIndex numero = celda(fila("CE01"), "PREF_ACTUAL");
    vista()->setCurrentIndex(numero);
    vista()->edit(numero);
    // The open line editor allows six characters. Its text is left uncommitted when F2 arrives,
    // yet 000300 is stored, as the type-66 check below shows.
    auto *editor = qobject_cast<QLineEdit *>(vista()->indexWidget(numero));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->maxLength(), 6);
    editor->setText(q("000300"));
    tecla(Qt::Key_F2);

    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_FALSE(ventana);
    // User CAJERO is stored on each edited series. 0000 of type 61 keeps branch 0 but becomes
    // inactive, CE02 keeps auto ticked with branch 3 and the voucher, and the untouched type-66
    // row keeps an empty user.
    EXPECT_EQ(guardada(61, "CE01"), q("000050|N|S|CAJERO|3|"));
    EXPECT_EQ(guardada(61, "0000"), q("000001|N|N|CAJERO|0|"));
    EXPECT_EQ(guardada(61, "CE02"), q("000001|S|S|CAJERO|3|") + comprobante);
    EXPECT_EQ(guardada(66, "CE01"), q("000300|N|S|CAJERO|3|"));
    EXPECT_EQ(guardada(66, "0000"), q("000001|N|S||0|")); // untouched
    // The row dropped for lack of a prefix was not written: the type has its three series.
    EXPECT_EQ(otra.queryValue(q("select count(*) from prefijos where tido_cod = 61")).toInt(), 3);
}

TEST_F(ConsecutTest, RefusedApplyKeepsTheWindowAndItsEdits) {
    ASSERT_TRUE(abrir());
    ventana->CBDocumento->setCurrentText(q("Recibo de caja"));
    ASSERT_NO_FATAL_FAILURE(escribir(fila("CE01"), "PREF_ACTUAL", q("000020")));
    ventana->DNPrefijos->press(DataNavigator::Insert);
    ASSERT_NO_FATAL_FAILURE(escribir(series().recNo(), "PREF_PRE", q("ZZ01")));
    ASSERT_NO_FATAL_FAILURE(escribir(series().recNo(), "PREF_ACTUAL", q("000001")));
    // Meanwhile another user creates the same series.
    otra.execute(q("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, "
                   "pref_activo) values (61, 'ZZ01', '000500', 'N', 'S')"));

    tecla(Qt::Key_F2);
    // The refused save keeps the window open and the duplicate message is its only dialog. The
    // grid keeps ZZ01 and the CE01 edit, while CE01 is still stored as ADMIN left it and ZZ01
    // keeps the other user's values.
    ASSERT_TRUE(ventana);
    EXPECT_EQ(dialogos->texts(),
              QStringList{q(
                  "Ya existe un registro con los mismos valores de Tipo de documento y Prefijo.")})
        << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(prefijosVisibles(), QStringList({q("0000"), q("ZZ01"), q("CE01")}));
    EXPECT_EQ(celda(fila("CE01"), "PREF_ACTUAL").data().toString(), q("000020"));
    EXPECT_EQ(guardada(61, "CE01"), q("000001|N|S|ADMIN|3|")); // nothing written
    EXPECT_EQ(guardada(61, "ZZ01"), q("000500|N|S||0|"));

    // Corrected, the same edits save.
    ASSERT_NO_FATAL_FAILURE(escribir(fila("ZZ01"), "PREF_PRE", q("ZZ02")));
    ventana->SBGrabar->click();
    asentar();
    EXPECT_FALSE(ventana);
    EXPECT_EQ(guardada(61, "CE01"), q("000020|N|S|CAJERO|3|"));
    EXPECT_EQ(guardada(61, "ZZ02"), q("000001|S|S|CAJERO|0|"));
}

// Esc cancels on purpose; closing the window otherwise asks first, and No keeps the edits.
TEST_F(ConsecutTest, LeavingWithoutF2WritesNothing) {
    const QString pregunta =
        q("Hay cambios sin guardar en Registro de consecutivos. ¿Desea salir sin guardarlos?");
    // Esc and Cancelar close without asking. Closing the window asks first: the No answer keeps
    // the window and its edits, and the second close is answered Yes.
    const struct {
        const char *como;
        std::function<void()> cerrar;
        bool pregunta;
    } casos[] = {
        {"Esc", [this] { tecla(Qt::Key_Escape); }, false},
        {"Esc: Cancelar", [this] { ventana->SBCancelar->click(); }, false},
        {"closing the window", [this] { ventanas::cerrar(ventana); }, true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.como);
        dialogos->calls.clear();
        ASSERT_TRUE(abrir());
        ventana->CBDocumento->setCurrentText(q("Recibo de caja"));
        ASSERT_NO_FATAL_FAILURE(escribir(fila("CE01"), "PREF_ACTUAL", q("000040")));
        // Writing the second row posts the CE01 edit, while 0000 itself is left in Edit state, so
        // both a posted edit and a pending one are discarded.
        ASSERT_NO_FATAL_FAILURE(escribir(fila("0000"), "PREF_ACTUAL", q("000041"))); // posted
        ASSERT_EQ(series().state(), db::ClientDataSet::State::Edit); // still being edited
        if (caso.pregunta) {
            dialogos->confirmAnswers = {false};
            caso.cerrar();
            asentar();
            ASSERT_TRUE(ventana);
            EXPECT_EQ(dialogos->texts(), QStringList{pregunta});
            EXPECT_EQ(celda(fila("CE01"), "PREF_ACTUAL").data().toString(), q("000040"));
            dialogos->calls.clear();
            dialogos->confirmAnswers = {true};
        }
        caso.cerrar();
        asentar();
        EXPECT_FALSE(ventana);
        EXPECT_EQ(dialogos->texts(), caso.pregunta ? QStringList{pregunta} : QStringList{});
        // Both series stay as they were stored, whichever way the window was left.
        EXPECT_EQ(guardada(61, "CE01"), q("000001|N|S|ADMIN|3|"));
        EXPECT_EQ(guardada(61, "0000"), q("000001|N|S||0|"));
        // The grant is removed so that the next pass's abrir can insert it again.
        fdm->Talmera.execute(q("delete from acceso_usuario where acus_opcion = 81"));
    }
}

// A number with letters is refused naming its heading, and stays to be corrected; a prefix
// typed in lower case is stored upper-case, so it never starts a second series.
TEST_F(ConsecutTest, NumbersAreDigitsAndPrefixesUpperCase) {
    ASSERT_TRUE(abrir());
    ventana->CBDocumento->setCurrentText(q("Recibo de caja"));
    // A number containing letters is refused on save with a message that names the column heading
    // Número, and nothing is written.
    ASSERT_NO_FATAL_FAILURE(escribir(fila("CE01"), "PREF_ACTUAL", q("12ab56")));
    ventana->SBGrabar->click();
    asentar();
    ASSERT_TRUE(ventana);
    ASSERT_EQ(dialogos->calls.size(), 1u) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_EQ(dialogos->calls[0].text,
              q("'12ab56' no es un valor válido para el campo Número: el número lleva solo "
                "dígitos."));
    EXPECT_EQ(guardada(61, "CE01"), q("000001|N|S|ADMIN|3|"));

    dialogos->calls.clear();
    // "57" is accepted and stored as 000057, padded to six digits.
    ASSERT_NO_FATAL_FAILURE(escribir(fila("CE01"), "PREF_ACTUAL", q("57")));
    // Inserting a row posts the corrected CE01 row.
    ventana->DNPrefijos->press(DataNavigator::Insert); // posts the corrected row
    const int nueva = series().recNo();
    // The lower-case prefix is stored as RZ, and no "rz" series exists afterwards.
    ASSERT_NO_FATAL_FAILURE(escribir(nueva, "PREF_PRE", q("rz")));
    ASSERT_NO_FATAL_FAILURE(escribir(nueva, "PREF_ACTUAL", q("000003")));
    ventana->SBGrabar->click();
    asentar();
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    EXPECT_FALSE(ventana);
    EXPECT_EQ(guardada(61, "CE01").left(7), q("000057|"));
    EXPECT_EQ(guardada(61, "RZ").left(7), q("000003|"));
    EXPECT_EQ(guardada(61, "rz"), q("(ninguna)"));
}

} // namespace
