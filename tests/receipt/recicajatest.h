/*
 * Test fixture for the cash receipt window. Each test starts connected, with three open invoices
 * registered and the print hook redirected so that each hand-over to print records the receipt id
 * in impresos. Helpers open the window, type into its customer field and grids key by key through
 * whichever widget has focus, and read rows, balances and configuration back from the company
 * database. SetUp must succeed before anything else runs, and abrir must run before any helper
 * that touches ventana.
 */
#pragma once

#include "accounting/contabiliza.h"
#include "accounting/contabilizacion.h"
#include "cash/documentocaja.h"
#include "cash/recicaja.h"
#include "cash/reglasrecibo.h"
#include "cash/ventanascaja.h"
#include "clave.h"
#include "db/clientdataset.h"
#include "db/scriptrunner.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "parties/dmter.h"
#include "parties/fterceros.h"
#include "shell/principal.h"
#include "support/modulos.h"
#include "support/teclado.h"
#include "support/texto.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"
#include "ui/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The cash receipt window on the template company: typed by keys, checked, saved in one
// transaction, posted, handed to print and followed by the next receipt of the series.
// Failures show the texts as text.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.toStdString() << '"';
}

// Two open invoices of customer 890200756; the first with withholding at source and discount.
inline const char *const kFacturas =
    "execute block as begin "
    "execute procedure registre_doc_cartera(31, 9001, 'FV09', '000001', '890200756', '01', "
    "current_date - 12, current_date + 18, 'Factura', 1000, 25, 0, 0, 20, null, 'N'); "
    "execute procedure registre_doc_cartera(31, 9002, 'FV09', '000002', '890200756', '01', "
    "current_date - 11, current_date + 18, 'Factura', 500, 0, 0, 0, 0, null, 'N'); "
    "execute procedure registre_doc_cartera(31, 9003, 'FV09', '000003', '800123456', '01', "
    "current_date - 11, current_date + 18, 'Factura', 300, 0, 0, 0, 0, null, 'N'); end";

// Runs the event loop twice so that events posted while the first batch was handled are handled
// too.
inline void asentar() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class RecicajaTest : public ModulosConectadosTest {
public:
    void SetUp() override {
        ModulosConectadosTest::SetUp();
        // A fatal failure in the base setup leaves no database, so the invoices are not
        // registered.
        if (HasFatalFailure())
            return;
        fdm->Talmera.execute(q(kFacturas));
        // The document type is ignored; only the id is recorded, in the order of the hand-overs.
        documentos_caja::imprimir = [this](int, int id) { impresos.push_back(id); };
    }
    void TearDown() override {
        // Cleared before the fixture goes, since the hook captures this fixture's impresos.
        documentos_caja::imprimir = nullptr;
        ventana.reset();
        ModulosTest::TearDown();
    }
    void abrir() {
        ventana = std::make_unique<Tfrecicaja>();
        // A window that refuses to open leaves its reason in the dialogs, which are joined into
        // the failure message.
        ASSERT_TRUE(ventana->abierta()) << dialogos->texts().join(q(" | ")).toStdString();
        ventana->show();
        // Keys are sent to the focus widget, so the window must be active first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
        asentar();
    }
    QString valor(const QString &sql, const db::Params &params = {}) {
        return fdm->Talmera.queryValue(sql, params).toString();
    }
    // Example: a row with 1 and CB01 becomes "1|CB01". The read-only transaction is committed only
    // after the statement closes.
    QStringList filas(const QString &sql) {
        QStringList out;
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, sql);
        st.execute();
        while (st.next()) {
            QStringList fila;
            for (int i = 0; i < st.columnCount(); ++i)
                fila << st.value(i).toString();
            out << fila.join(q("|"));
        }
        st.close();
        tr.commit();
        return out;
    }
    // Both values are bound by name; a property that is not configured updates no row and raises
    // nothing.
    void configurar(const char *propiedad, const char *v) {
        fdm->Talmera.execute(q("update configuracion set conf_valor = :v where conf_propiedad = "
                               ":p"),
                             {{q("v"), q(v)}, {q("p"), q(propiedad)}});
    }
    static void tecla(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        asentar();
    }
    // Key by key: the first key of a cell opens its editor, which takes the rest.
    static void teclear(const char *texto) {
        for (const QChar c : q(texto))
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    // Types a value into the current cell of a grid and takes it with Enter (the grid then goes
    // on to the next column).
    void celda(DataGrid *grid, const char *columna, const char *texto) {
        QTableView *v = grid->view();
        // An unknown column name gives a negative index, which ends the helper here.
        const int c = grid->model()->columnOf(q(columna));
        ASSERT_GE(c, 0) << columna;
        v->setFocus();
        // Keeps the current row and moves only to the named column.
        v->setCurrentIndex(grid->model()->index(v->currentIndex().row(), c));
        teclear(texto);
        tecla(Qt::Key_Return);
    }
    // The customer lookup runs when the field's value is taken, so the events are let through.
    void tercero(const char *nit) {
        escribir(ventana->ETercero, q(nit));
        asentar();
    }
    void documento(const char *numero, const char *abono = nullptr) {
        // Insert appends an empty line to the detail grid; the cells that follow fill it in order.
        QTest::keyClick(ventana->GDetalle->view(), Qt::Key_Insert);
        celda(ventana->GDetalle, "RCDE_TIPODOC", "F");
        celda(ventana->GDetalle, "RCDE_PREFIJO", "FV09");
        celda(ventana->GDetalle, "RCDE_NUMERO", numero);
        if (abono)
            celda(ventana->GDetalle, "RCDE_ABONO", abono);
    }
    QString saldo(int factura) {
        // The balance is dated thirty days ahead, past every due date registered in kFacturas.
        return valor(q("select saldo from saldo_doc_cartera(31, :id, current_date + 30)"),
                     {{q("id"), factura}});
    }
    // Valid only after abrir has created the window.
    db::ClientDataSet &detalle() { return *ventana->CDetalle; }
    db::ClientDataSet &pago() { return *ventana->CPago; }

    std::unique_ptr<Tfrecicaja> ventana;
    std::vector<int> impresos;
};
