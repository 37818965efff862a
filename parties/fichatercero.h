#pragma once

#include "db/clientdataset.h"
#include "ventanadatos.h"

class LookupCombo;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The form of one third party, shared by "Nuevo tercero" and "Modificar tercero": identification,
// location, remarks and the accounting panel on F11. The party and the customer and supplier
// rows its roles need are written in one transaction.
class FichaTercero : public VentanaDatos {
    Q_OBJECT
public:
    db::ClientDataSet *CTerceros;
    db::ClientDataSet *CClientes;
    db::ClientDataSet *CProveedores;
    db::ClientDataSet *CCiudades;
    db::ClientDataSet *CTipoId;

    QLineEdit *ETERC_NIT;
    QLineEdit *ETERC_DV;
    LookupCombo *CBTERC_TIPOID;
    QLineEdit *ETERC_NOM;
    QLineEdit *ETERC_APELLIDO1;
    QLineEdit *ETERC_APELLIDO2;
    QLineEdit *ETERC_NOMBRE1;
    QLineEdit *ETERC_NOMBRE2;
    QCheckBox *CHTERC_CLIE;
    QCheckBox *CHTERC_PROV;
    QCheckBox *CHTERC_EMPL;
    QLineEdit *ETERC_DIR;
    LookupCombo *CBCIUD_COD;
    QToolButton *SBCiudades; // opens "Ciudades"; the list is re-read on coming back
    QLineEdit *ETERC_TEL;
    QLineEdit *ETERC_FAX;
    QLineEdit *ETERC_CEL;
    QLineEdit *ETERC_EMAIL;
    QLineEdit *ETERC_CONTACTO;
    QDateEdit *DTERC_ANIV;
    QPlainTextEdit *MTERC_OBS;
    QGroupBox *PContabilidad;
    QLineEdit *ETERC_CTACLIENTE;
    QLineEdit *ETERC_CTARTFTE;
    QLineEdit *ETERC_CTAVENTA;
    QLineEdit *ETERC_CTARTIVA;
    QLineEdit *ETERC_CTARTICA;
    QCheckBox *CHTERC_EXENTO;
    QPushButton *SBGrabar;
    QPushButton *SBCancelar;

    virtual void SBGrabarClick() = 0;
    // Shows the accounting panel (focus on its first field) or hides it again.
    void mostrar_contabilidad(bool mostrar);
    // Re-reads the cities offered.
    void leer_ciudades();

protected:
    FichaTercero(const char *nombre, const QString &titulo, const QString &boton_grabar,
                 const QString &boton_cancelar, QWidget *parent);
    // Opens the party's dataset on a tax id and binds the fields; false when the read failed
    // (reported).
    bool abrir(const db::Value &nit);
    // Composes and checks the name, then writes the party with its role rows. True when it
    // was written; a refusal was shown.
    bool grabar();

private:
    // A tax id typed over `propio` (the party's own, empty for a new one) must not be on file;
    // with digits only, its check digit follows it.
    void revisar_nit(const QString &propio);
    void tipo_cambiado();
    void mostrar_marcas();
    bool m_leyendo = false;
};
