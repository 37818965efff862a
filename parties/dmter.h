#pragma once

#include "db/currency.h"
#include "idencontrado.h"

#include <QDate>
#include <QObject>
#include <QString>

// Third-party data module: look-ups and checks on third parties, the tax-id check digit and the
// hand-over slots of the third-party pickers. Every look-up binds the tax id it is given.
class Tfdmter : public QObject {
    Q_OBJECT
public:
    explicit Tfdmter(QObject *parent = nullptr);

    // Check digit of a tax id (modulus 11 with prime weights); dv_invalido when the id is empty,
    // holds anything but digits or is longer than 15 digits.
    static constexpr int dv_invalido = -1;
    static int dv(const QString &nit);

    bool existe_nit(const QString &nit);
    QString nom_tercero(const QString &nit);
    QString nombre_cliente(const QString &nit);
    QString nombre_proveedor(const QString &nit);
    // TERC_PROV / TERC_CLIE ("S"/"N"), empty when the party does not exist.
    QString valide_proveedor(const QString &nit);
    QString valide_solocliente(const QString &nit);
    // The customer's collector, 0 when none.
    int cobrador_cliente(const QString &nit);

    // Services offered to the sales, purchase and receivables windows of the suite.
    QString valide_cliente(const QString &nit, QString &rtefte, QString &rteiva, QString &rteica,
                           QString &vendedor);
    QString valide_proveedor_ret(const QString &nit, QString &rtefte, QString &rteiva,
                                 QString &rteica, QString &simplificado);
    QString valide_retenciones(const QString &nit, QString &rtefte, QString &rteiva,
                               QString &rteica);
    QString valide_clientCartera(const QString &nit, QString &cobrador);
    QString valide_retenCartera(const QString &nit, QString &rtefte, QString &rteiva,
                                QString &rteica, QString &cobrador);
    bool valide_tercero(const QString &nit);
    Currency base_rtfte(const QString &nit);
    Currency base_rtfte_cli(const QString &nit);
    double descuento_max(const QString &nit);
    Currency cupo_credito(const QString &nit);
    Currency cartera_vencida_cliente(const QString &nit, const QDate &fecha);
    Currency precio_proveedor(const QString &nit, const QString &articulo, const QDate &fecha);

    // Hand-over slots of the third-party, note and collector pickers.
    QString tercero_sel, nombre_tercero_sel, tercero_doc, sucursal_sel, nota_sel, cobrador_sel;
    bool nota_documento = false;
    // Found transport documents; both kinds of cargo remittance share a slot.
    IdsEncontrados id_encontrado{{85, 87}, {86}, {88}, {89}};
};

extern Tfdmter *fdmter;
