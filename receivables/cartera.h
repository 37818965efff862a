#pragma once

#include "ventanalista.h"

#include <QDate>
#include <QPointer>

class DateEdit;
class Entradas;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Cartera por cliente": the documents a customer owes at a cut-off date, for one of his
// branches, with their withholdings, discount, due date, age and latest note; rows a
// provisional receipt covers show in red. Opened to pick (fdmcar->seleccion_cartera) it hands
// one document back through the document slots (Enter) or the marked ones as a batch
// (F5, consolidado_sel); it also consults a document (F4), lists its payments (F8), consults
// the provisional receipt that covers it (F7) and writes or opens notes on it (F9, a double
// click on "Nota"). It reads the customer from tercero_sel and, to pick, the branch from
// sucursal_sel.
class Tfcartera : public VentanaLista {
    Q_OBJECT
public:
    explicit Tfcartera(QWidget *parent = nullptr);
    ~Tfcartera() override;

    void SBConsultarClick();
    void SBSeleccionaClick();
    void SBAbonosClick();
    void SBMarcadosClick();
    void SBReciprovClick();
    void SBNotaClick();
    void SBActualizarClick();

    // Reads the list for the customer, the cut-off date and the branch on screen.
    void construya_lista();
    QString nit() const { return m_nit; }
    QString sucursal() const;

    db::ClientDataSet *CCartera;
    DataGrid *DBGrid1;
    QLineEdit *ECliente, *ENombre;
    DateEdit *ECorte;
    QComboBox *CBSucursal;
    QPushButton *SBConsultar, *SBAbonos, *SBMarcados, *SBReciprov, *SBNota, *SBActualizar;

protected:
    void consultar() override { SBConsultarClick(); }
    void al_elegir(const Fila &fila) override;
    void doble_click() override;

private:
    bool hay_filas();
    bool solicitante_abierto();
    void actualizar_botones();
    void completar_pie();
    void titulo_impresion();

    QString m_nit;
    QPointer<QWidget> m_solicitante;
    bool m_con_solicitante = false;
    bool m_seleccion = false;
    bool m_creando = true;
    bool m_activada = false;
    int m_lectura = 0;
};

// Registers the portfolio, its payments and the note windows.
void registrar_cartera(Entradas &entradas);
