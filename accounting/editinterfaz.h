#pragma once

#include "ventanadatos.h"

#include <QList>
#include <QPair>
#include <QString>

#include <array>

class ComboBoxBinder;
class DataGrid;
class DataNavigator;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The edit window of one cash accounting interface, shared by "Nueva interface contable" and
// "Modificar interface contable": document type and prefix, name, voucher type and prefix, the
// source and fixed account of each part, the review flag and the additional accounts.
class VentanaInterfaz : public VentanaDatos {
    Q_OBJECT
public:
    db::ClientDataSet *CInterfaz, *CCuentas;
    QComboBox *CBDocumento, *CBPrefijo, *CBComprobante, *CBPrefijoConta;
    QLineEdit *ENombre;
    std::array<QComboBox *, 6> CBFuente;
    std::array<QLineEdit *, 6> ECuenta;
    QCheckBox *CBConfirmar;
    DataGrid *DBGCuentas;
    DataNavigator *NavCuentas;
    QPushButton *SBGrabar, *SBCancelar;

    // Stores the interface (a new one gets its id) and closes; a refused save keeps the window
    // open with the edits. True when written.
    bool SBGrabarClick();

protected:
    VentanaInterfaz(const char *nombre, const QString &titulo, bool nueva, QWidget *parent);
    // Opens the interface `id` (0: a new one) and its lines.
    void abrir(int id);

private:
    void prefijos();
    void prefijos_conta();
    void muestre_cuentas();
    void cuenta_cambia(db::Field &cuenta);

    bool m_nueva;
    int m_lineas = 0; // the last line number given to an additional account
    ComboBoxBinder *m_prefijo = nullptr, *m_prefijoConta = nullptr;
    QList<QPair<QString, QString>> m_comprobantes; // voucher types: code, name
};

class Tfnvainterfaz : public VentanaInterfaz {
    Q_OBJECT
public:
    explicit Tfnvainterfaz(QWidget *parent = nullptr);
};

// Opens the interface named by fdm's interfaz_sel, which it clears.
class Tfmodinterfaz : public VentanaInterfaz {
    Q_OBJECT
public:
    explicit Tfmodinterfaz(QWidget *parent = nullptr);
};
