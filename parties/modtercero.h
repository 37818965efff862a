#pragma once

#include "fichatercero.h"

// "Modificar tercero": one party read by its tax id; saving keeps the window open. A new tax id
// goes through the same checks as in "Nuevo tercero".
class Tfmodtercero : public FichaTercero {
    Q_OBJECT
public:
    explicit Tfmodtercero(const QString &nit, QWidget *parent = nullptr);

    void SBGrabarClick() override;
    // False when the party was not found (the window then closes itself).
    bool encontrado() const { return m_encontrado; }

private:
    bool m_encontrado = false;
};
