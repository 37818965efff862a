// Linked into a copy of the program for tests: someone at the keys who gives up at every
// message box. Each box's text goes to standard output, then its "No" (or its only button) is
// pressed, so start-up runs through the program's own main, sign-in and real boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

void contestar() {
    auto *reloj = new QTimer(QCoreApplication::instance());
    QObject::connect(reloj, &QTimer::timeout, [] {
        auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caja || !caja->isVisible() || caja->property("contestada").toBool())
            return;
        caja->setProperty("contestada", true);
        std::printf("%s\n", caja->text().toUtf8().constData());
        std::fflush(stdout);
        QAbstractButton *boton = caja->buttons().value(0);
        for (QAbstractButton *b : caja->buttons())
            if (caja->buttonRole(b) == QMessageBox::NoRole ||
                caja->buttonRole(b) == QMessageBox::RejectRole)
                boton = b;
        if (boton)
            boton->click();
    });
    reloj->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(contestar)
