#pragma once

#include "fichacaja.h"

// "Modificar caja": the register chosen in the list, its CAJA_ID given as text.
class Tfmodcaja : public FichaCaja {
    Q_OBJECT
public:
    explicit Tfmodcaja(const QString &caja, QWidget *parent = nullptr);

    bool encontrada() const { return m_encontrada; }
    void SBGrabarClick() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_encontrada = false;
    bool m_avisada = false;
};
