/*
 * Builds the frameless, always-on-top About window, centres it on the primary screen, and closes
 * it when its single-shot timer fires after the given interval.
 */
#include "shell/acercade.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

Tfacercade::Tfacercade(int intervaloMs, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
    setObjectName(QStringLiteral("facercade"));
    // The window deletes itself when it closes, so callers create it with new and never delete it
    // or keep a pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Acerca de"));
    setFixedSize(370, 202);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Tesorería - Talmera"), this);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 8);
    f.setBold(true);
    titulo->setFont(f);
    titulo->setAlignment(Qt::AlignCenter);
    auto *revision = new QLabel(QStringLiteral("Revisión: 2008.08.30"), this);
    revision->setAlignment(Qt::AlignCenter);
    auto *fabricante =
        new QLabel(QStringLiteral("Talmera Software - Sistemas administrativos"), this);
    fabricante->setAlignment(Qt::AlignCenter);
    layout->addStretch();
    layout->addWidget(titulo);
    layout->addWidget(revision);
    layout->addStretch();
    layout->addWidget(fabricante);
    setStyleSheet(QStringLiteral("Tfacercade { border: 2px solid #4a6fa5; background: #f4f7fb; }"));

    // Centring relies on the fixed size set above. Without a primary screen, the window stays
    // wherever the system places it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Timer1.setInterval(intervaloMs);
    // Single-shot, so the timeout closes the window once and the timer does not fire again.
    Timer1.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &QWidget::close);
    Timer1.start();
}
