/*
 * Checks the cities window end to end. It is shown, two rows are entered through its grid model,
 * and a key closes it, after which the table is read back. One row has a code, a name and an
 * unchecked active box, while the other has only a name.
 */
#include "db/clientdataset.h"
#include "dm.h"
#include "parties/ciudades.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CiudadesTest : public ModulosConectadosTest {
protected:
    QString ciudad(const char *codigo) {
        return fdm->Talmera
            .queryValue(
                q("select ciud_nom || '|' || ciud_activa from ciudades where ciud_cod = :c"),
                {{q("c"), q(codigo)}})
            .toString();
    }
    int total() { return fdm->Talmera.queryValue(q("select count(*) from ciudades")).toInt(); }
    // Writes into the grid model at the dataset's current record, so it edits whichever row append
    // just made. The assertion only leaves this helper, not the test.
    static void celda(Tfciudades *w, int columna, const QVariant &valor, int rol = Qt::EditRole) {
        DataSetModel *m = w->grid()->model();
        ASSERT_TRUE(m->setData(m->index(w->dataSet().recNo(), columna), valor, rol));
    }
};

// F2 writes the new rows and closes, dropping a row without code without a word; ESC writes
// nothing.
TEST_F(CiudadesTest, SavesOrDiscardsTheRowsAndDropsThoseWithoutCode) {
    const int antes = total();
    for (int tecla : {int(Qt::Key_Escape), int(Qt::Key_F2)}) {
        SCOPED_TRACE(tecla);
        QPointer<Tfciudades> w = new Tfciudades;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(w->windowTitle(), q("Ciudades"));
        w->CCiudades->append();
        celda(w, 0, q("99001"));
        celda(w, 1, q("VILLA PRUEBA"));
        // The active column is a check box, so it is set through CheckStateRole; Unchecked is read
        // back as N.
        celda(w, 2, Qt::Unchecked, Qt::CheckStateRole);
        w->CCiudades->append();
        celda(w, 1, q("SIN CODIGO"));
        QTest::keyClick(w, Qt::Key(tecla));
        // The window deletes itself on close later; flushing the deferred deletes lets the
        // QPointer go null, which proves the key closed the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
        if (tecla == Qt::Key_Escape) {
            EXPECT_EQ(total(), antes);
        } else {
            EXPECT_EQ(ciudad("99001"), q("VILLA PRUEBA|N"));
            EXPECT_EQ(total(), antes + 1);
        }
    }
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
}

} // namespace
