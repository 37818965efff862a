#include "clave.h"
#include "dm.h"
#include "escritorio.h"
#include "shell/acercade.h"
#include "shell/aplicacion.h"
#include "shell/principal.h"
#include "support/modulos.h"
#include "support/texto.h"
#include "ui/qtdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

QString sinAtajo(QString texto) {
    return texto.remove(QLatin1Char('&'));
}

// The program's icon travels inside it: no window shows the toolkit's logo.
TEST(IconoTest, ElProgramaTieneSuIcono) {
    const QIcon icono = icono_programa();
    ASSERT_FALSE(icono.isNull());
    EXPECT_EQ(icono.pixmap(128).size(), QSize(128, 128));
}

TEST(TraduccionesTest, StandardButtonsReadSpanish) {
    ASSERT_TRUE(instalar_traducciones(*QCoreApplication::instance()));
    QMessageBox caja(QMessageBox::Question, q("Tesorería"), q("¿Desea continuar?"),
                     QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(sinAtajo(caja.button(QMessageBox::Yes)->text()), q("Sí"));
    EXPECT_EQ(sinAtajo(caja.button(QMessageBox::No)->text()), q("No"));
    QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(sinAtajo(botones.button(QDialogButtonBox::Ok)->text()), q("Aceptar"));
    EXPECT_EQ(sinAtajo(botones.button(QDialogButtonBox::Cancel)->text()), q("Cancelar"));
}

// Sign-in with Qt's real message boxes, as the program runs: the start-up splash is the active
// window and closes itself (freeing itself) while the first box is open.
class IngresoRealTest : public ModulosTest {
protected:
    void SetUp() override {
        ModulosTest::SetUp();
        if (HasFatalFailure())
            return;
        fdm->setDialogs(std::make_unique<QtDialogs>(&ventana_principal));
        dialogos = nullptr;
    }

    Tfprincipal::Ingreso ingresar(const QStringList &argumentos) {
        // Not shown: showing starts the sign-in by itself; here the test starts it.
        ventana = std::make_unique<Tfprincipal>(argumentos);
        QPointer<Tfacercade> splash = new Tfacercade(60000);
        splash->show();
        splash->activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), splash.data());
        splash->Timer1.start(0);

        // Answers each box once the splash is gone: "No" where it asks, else its only button.
        QTimer contestador;
        contestador.setInterval(1);
        QObject::connect(&contestador, &QTimer::timeout, [&] {
            auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (splash || !caja)
                return;
            textos << caja->text();
            if (QAbstractButton *no = caja->button(QMessageBox::No))
                no->click();
            else
                caja->accept();
        });
        contestador.start();
        const Tfprincipal::Ingreso resultado = ventana->ingresar();
        EXPECT_TRUE(splash.isNull());
        return resultado;
    }

    std::unique_ptr<Tfprincipal> ventana;
    QStringList textos;
};

TEST_F(IngresoRealTest, SignInErrorsShowTheirMessageAndEndCleanly) {
    const QString cifrada = clave_a_argumento(cifrar_clave(QByteArray("admin")));
    const QString datos = TestTarget::connectionString(dataDir());
    struct Caso {
        QStringList argumentos;
        Tfprincipal::Ingreso esperado;
        QString primero; // the first message shown
        int mensajes;
    } casos[] = {
        {{q("ENTRADA"), q("ADMIN"), q("empresa1")},
         Tfprincipal::Ingreso::Rechazado,
         q("Acceso no permitido. Ingrese al módulo principal o especifique un nombre de "
           "usuario válido."),
         1},
        // An unknown company: the error, then the question whether to try again (No).
        {{q("ENTRADA"), q("ADMIN"), q("noexiste"), cifrada, datos},
         Tfprincipal::Ingreso::Fallido,
         {},
         2},
    };
    for (const Caso &c : casos) {
        textos.clear();
        EXPECT_EQ(ingresar(c.argumentos), c.esperado) << textos.join(q(" | ")).toStdString();
        ASSERT_EQ(textos.size(), c.mensajes) << textos.join(q(" | ")).toStdString();
        if (!c.primero.isEmpty()) {
            EXPECT_EQ(textos.first(), c.primero);
        }
        if (c.esperado == Tfprincipal::Ingreso::Fallido) {
            EXPECT_EQ(textos.last(),
                      q("No fue posible ingresar al módulo. ¿Desea intentarlo de nuevo?"));
        }
        ventana.reset();
    }
}

// After a real box closes, the keyboard is back where the user was typing in the workspace, not
// on the main window's first field; when that field went away meanwhile (a grid's cell editor),
// its focusable container gets it.
TEST(DialogosRealesTest, FocusReturnsWhereTheUserWas) {
    QMainWindow principal;
    auto *centro = new QWidget(&principal);
    auto *primero = new QLineEdit(centro);
    auto *mdi = new QMdiArea(centro);
    auto *layout = new QVBoxLayout(centro);
    layout->addWidget(primero);
    layout->addWidget(mdi);
    principal.setCentralWidget(centro);
    auto *hija = new QWidget;
    auto *lista = new QListWidget(hija);
    (new QVBoxLayout(hija))->addWidget(lista);
    QPointer<QLineEdit> editor = new QLineEdit(lista);
    mdi->addSubWindow(hija)->show();
    principal.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    QtDialogs dialogos([&] { return static_cast<QWidget *>(&principal); });
    bool borrarEditor = false;
    QTimer contestador;
    contestador.setInterval(1);
    QObject::connect(&contestador, &QTimer::timeout, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        if (borrarEditor)
            delete editor;
        caja->accept();
    });
    contestador.start();
    auto foco = [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&principal));
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    };

    editor->setFocus();
    ASSERT_EQ(foco(), editor.data());
    dialogos.error(q("'2x' no es un valor válido para el campo %Com."));
    EXPECT_EQ(foco(), editor.data());
    dialogos.confirmNo(q("¿Desea salir sin guardarlos?"));
    EXPECT_EQ(foco(), editor.data());

    borrarEditor = true;
    dialogos.warning(q("El registro fue modificado o borrado por otro usuario."));
    EXPECT_EQ(foco(), lista);
}

// The question about an unfinished document reads "Recuperar" / "Eliminar"; Enter and Esc both
// recover it, only "Eliminar" itself throws it away.
TEST(DialogosRealesTest, RecoveryQuestionNamesItsButtons) {
    QtDialogs dialogos([] { return static_cast<QWidget *>(nullptr); });
    QStringList botones;
    int tecla = Qt::Key_Return;
    QTimer contestador;
    contestador.setInterval(1);
    QObject::connect(&contestador, &QTimer::timeout, [&] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja)
            return;
        botones.clear();
        for (QAbstractButton *b : caja->buttons())
            botones << sinAtajo(b->text());
        if (tecla)
            QTest::keyClick(caja, Qt::Key(tecla));
        else
            for (QAbstractButton *b : caja->buttons())
                if (sinAtajo(b->text()) == q("Eliminar"))
                    b->click();
    });
    contestador.start();
    EXPECT_TRUE(dialogos.abortRetry(q("Existe un documento sin terminar, ¿desea recuperarlo?")));
    botones.sort();
    EXPECT_EQ(botones, (QStringList{q("Eliminar"), q("Recuperar")}));
    tecla = Qt::Key_Escape;
    EXPECT_TRUE(dialogos.abortRetry(q("¿Recuperar?")));
    tecla = 0;
    EXPECT_FALSE(dialogos.abortRetry(q("¿Recuperar?")));
}
} // namespace
