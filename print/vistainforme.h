#pragma once

#include "pagina.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace impresion {

class HojaInforme;

// The preview of a table report that is still being laid out: it shows the first page as soon as
// it is closed and asks for the next ones as the user goes to them, with the progress of the
// reading below and "Cancelar" to stop it. "Imprimir" asks for the whole report.
class VistaInforme : public QDialog {
    Q_OBJECT
public:
    VistaInforme(const QString &titulo, QWidget *parent = nullptr);

    // The report as far as it goes: `cerradas` pages are final; `completo` when nothing follows.
    void mostrar(const Documento *documento, int cerradas, bool completo);
    void avance(const QString &texto, int valor, int maximo);

    int pagina() const { return m_pagina; }
    int paginas() const { return m_cerradas; }
    void ir(int pagina);
    // Whether the first page has been painted since it arrived.
    bool pintada() const;

    QLabel *LEstado;
    QProgressBar *PBAvance;
    QPushButton *BImprimir;
    QPushButton *BCancelar;

signals:
    void imprimir();
    void cancelar();
    // The user asks for a page (from 0) not laid out yet; -1 for the last one.
    void pedir(int pagina);

protected:
    // Closing the preview stops a reading still under way.
    void done(int resultado) override;

private:
    void estado();
    HojaInforme *m_hoja;
    QScrollArea *m_scroll;
    const Documento *m_documento = nullptr;
    int m_pagina = 0;
    int m_cerradas = 0;
    bool m_completo = false;
};

} // namespace impresion
