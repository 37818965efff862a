#pragma once

#include "idencontrado.h"

#include <QObject>

// Data modules of the suite's sales, purchase and inventory areas. The program creates them in
// the suite's order; they hold only what the treasury windows call on them.
class Tfdmfact : public QObject {
    Q_OBJECT
public:
    explicit Tfdmfact(QObject *parent = nullptr) : QObject(parent) {
        setObjectName(QStringLiteral("fdmfact"));
    }
    // Purchase and sales documents of the same kind share a slot.
    IdsEncontrados id_encontrado{{21, 31}, {22, 32}, {23, 34}, {24, 33}, {25, 35}};
};

class TfdmInv : public QObject {
    Q_OBJECT
public:
    explicit TfdmInv(QObject *parent = nullptr) : QObject(parent) {
        setObjectName(QStringLiteral("fdmInv"));
    }
    IdsEncontrados id_encontrado{{11}, {12}, {13}, {14}, {15}, {16}, {17}, {18}};
};

class TfdmArt : public QObject {
    Q_OBJECT
public:
    explicit TfdmArt(QObject *parent = nullptr) : QObject(parent) {
        setObjectName(QStringLiteral("fdmArt"));
    }
};

class Tfdmcmp : public QObject {
    Q_OBJECT
public:
    explicit Tfdmcmp(QObject *parent = nullptr) : QObject(parent) {
        setObjectName(QStringLiteral("fdmcmp"));
    }
};

extern Tfdmfact *fdmfact;
extern TfdmInv *fdmInv;
extern TfdmArt *fdmArt;
extern Tfdmcmp *fdmcmp;
