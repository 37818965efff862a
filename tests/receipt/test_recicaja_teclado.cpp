#include "recicajatest.h"
#include "selectores.h"

namespace {

// Answers each real box with Enter as it opens and records its text.
class Contestador {
public:
    Contestador() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!caja)
                return;
            textos << caja->text();
            QTest::keyClick(caja, Qt::Key_Return);
        });
        m_timer.start();
    }
    QStringList textos;

private:
    QTimer m_timer;
};

// A refusal raised by a grid cell, in a real box: once it closes the keyboard is back in the
// grid's cell, and what is typed next goes into the grid.
TEST_F(RecicajaTest, AfterABoxFromACellTheKeyboardIsBackInTheCell) {
    abrir();
    tercero("890200756");
    fdm->setDialogs(std::make_unique<QtDialogs>());
    dialogos = nullptr;
    Contestador contestador;
    QTableView *vista = ventana->GDetalle->view();
    QTest::keyClick(vista, Qt::Key_Insert);
    celda(ventana->GDetalle, "RCDE_TIPODOC", "F");
    celda(ventana->GDetalle, "RCDE_PREFIJO", "FV09");
    const int numero = ventana->GDetalle->model()->columnOf(q("RCDE_NUMERO"));
    ASSERT_EQ(vista->currentIndex().column(), numero);
    teclear("99");
    tecla(Qt::Key_Return);
    EXPECT_EQ(contestador.textos, QStringList{q("No se encontró el documento indicado.")});
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    asentar();
    QWidget *foco = QApplication::focusWidget();
    ASSERT_TRUE(foco);
    EXPECT_TRUE(foco == vista || vista->isAncestorOf(foco))
        << foco->metaObject()->className() << " " << foco->objectName().toStdString() << " "
        << (foco->parentWidget() ? foco->parentWidget()->objectName().toStdString() : "");
    EXPECT_EQ(vista->currentIndex().column(), numero);
    // The refused document left the line empty; it is typed again from where the keyboard is,
    // its number padded as a header's is.
    tecla(Qt::Key_Home);
    for (const char *texto : {"F", "FV09", "2"}) {
        teclear(texto);
        tecla(Qt::Key_Return);
    }
    EXPECT_EQ(detalle().field(q("RCDE_IDDOC")).asInteger(), 9002)
        << contestador.textos.join(q(" | ")).toStdString();
    ventana->cancelar();
}

} // namespace

namespace {

// "F9: Cajas" and "F10: Cobradores" open the registers' and the collectors' windows (here their
// pickers stand in) and what is picked there comes back into the receipt; a collector created
// there is listed at once.
TEST_F(RecicajaTest, RegistersAndCollectorsArePickedIntoTheReceipt) {
    QStringList abiertos;
    selectores::registrar(selectores::caja, [&](const QString &) -> std::optional<Fila> {
        abiertos << q("cajas");
        return Fila{{q("CAJA_ID"), db::Value(q("2"))}};
    });
    selectores::registrar(selectores::cobrador, [&](const QString &) -> std::optional<Fila> {
        abiertos << q("cobradores");
        fdm->Talmera.execute(q("insert into cobradores (cobr_cod, cobr_nom) values (60, 'NUEVO')"));
        return Fila{{q("COBR_COD"), db::Value(q("60"))}};
    });
    abrir();
    EXPECT_FALSE(ventana->SBVerPago->isEnabled()); // nothing to see on an empty receipt
    EXPECT_EQ(ventana->CRecicaja->field(q("CAJA_ID")).asInteger(), 1);
    tecla(Qt::Key_F9);
    EXPECT_EQ(ventana->CRecicaja->field(q("CAJA_ID")).asInteger(), 2);
    EXPECT_TRUE(ventana->CBCaja->currentText().contains(q("CAJA MENOR")))
        << ventana->CBCaja->currentText().toStdString();
    // The collectors' key acts while the customer's panel, where his field is, is open.
    tecla(Qt::Key_F10);
    EXPECT_EQ(abiertos, QStringList{q("cajas")});
    tercero("890200756");
    ASSERT_TRUE(ventana->PCliente->isVisible());
    EXPECT_TRUE(ventana->SBVerPago->isEnabled());
    tecla(Qt::Key_F10);
    EXPECT_EQ(ventana->CRecicaja->field(q("COBR_COD")).asInteger(), 60);
    EXPECT_TRUE(ventana->CBCobrador->currentText().contains(q("NUEVO")))
        << ventana->CBCobrador->currentText().toStdString();
    EXPECT_EQ(abiertos, (QStringList{q("cajas"), q("cobradores")}));
    EXPECT_TRUE(dialogos->calls.empty()) << dialogos->texts().join(q(" | ")).toStdString();
    ventana->cancelar();
    selectores::registrar(selectores::caja, {});
    selectores::registrar(selectores::cobrador, {});
}

} // namespace
