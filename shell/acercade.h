#pragma once

#include <QTimer>
#include <QWidget>

// "Acerca de": the About window, also the start-up splash. It closes itself when its timer
// fires: after one second as the splash, seven from the menu.
class Tfacercade : public QWidget {
    Q_OBJECT
public:
    explicit Tfacercade(int intervaloMs = 1000, QWidget *parent = nullptr);

    QTimer Timer1;
};
