#pragma once

#include <QObject>
#include <QString>

// Bank data module: bank documents and their posting.
class Tfdmbnc : public QObject {
    Q_OBJECT
public:
    explicit Tfdmbnc(QObject *parent = nullptr);
};

extern Tfdmbnc *fdmbnc;
