/*
 * Builds the read-only window of one bank consignment. The constructor names the header dataset,
 * its line dataset and three lookup lists, and opens them through the base class's abrir. If abrir
 * fails it returns before any control exists. Otherwise it lays out the controls and hands the
 * line grid to terminar_apertura. Header fields are bound to the consignment record, and the line
 * grid shows payment form names from CFormas and sums the amounts.
 */
#include "consconsignaban.h"

#include "controlescaja.h"
#include "db/clientdataset.h"
#include "db/texto.h"
#include "documentocaja.h"
#include "parties/dmter.h"
#include "ui/datagrid.h"
#include "ui/fieldbinder.h"
#include "ui/gridmenu.h"
#include "ui/lookupcombo.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace controles_caja;

Tconsconsignaban::Tconsconsignaban(QWidget *parent)
    : VentanaDocumentoCaja("consconsignaban", q("Consulta de Consignaciones"),
                           definicion_consignacion, parent, Modo::Consulta) {
    CConsigna = dataset("CConsigna");
    CDetalle = dataset("CDetalle");
    CCajas = lista("CCajas", "select * from cajas where 1 = 1", "caja_id");
    CCuentas = lista("CCuentas", "select * from cuentas_banco where 1 = 1", "cuba_cod");
    CFormas = lista("CFormas", "select * from formas_pago", "fopa_id");
    // The header carries CDetalle as its nested lines, and the third callback opens the three
    // lookup lists. crear_controles later reads those lists for the combo items and the form
    // names, so it runs only when abrir succeeded.
    if (!abrir({CConsigna,
                {CDetalle},
                {},
                [this] {
                    abrir_listas({CCajas, CCuentas, CFormas});
                },
                [] {},
                nullptr,
                [] {}}))
        return;
    crear_controles();
    terminar_apertura(GDetalle->view());
}

void Tconsconsignaban::crear_controles() {
    auto *columna = new QVBoxLayout(this);
    auto *arriba = new QGridLayout;
    crear_numeracion(arriba, q("Búsqueda de consignaciones"));
    CBCuenta = new LookupCombo(this);
    CBCuenta->setObjectName(q("CBCuenta"));
    CBCaja = new LookupCombo(this);
    CBCaja->setObjectName(q("CBCaja"));
    arriba->addWidget(etiqueta(this, "Cuenta:", CBCuenta), 1, 0);
    arriba->addWidget(CBCuenta, 1, 1, 1, 2);
    arriba->addWidget(etiqueta(this, "Caja:", CBCaja), 1, 3);
    arriba->addWidget(CBCaja, 1, 4, 1, 3);
    ETercero = edicion(this, "ETercero");
    ENomTercero = edicion(this, "ENomTercero");
    arriba->addWidget(etiqueta(this, "Tercero:", ETercero), 2, 0);
    arriba->addWidget(ETercero, 2, 1);
    arriba->addWidget(ENomTercero, 2, 2, 1, 5);
    crear_concepto(arriba, 3, "CONS_CONCEPTO", 4);
    EMonto = edicion(this, "EMonto");
    arriba->addWidget(etiqueta(this, "Monto:", EMonto), 3, 5);
    arriba->addWidget(EMonto, 3, 6);
    columna->addLayout(arriba);

    std::vector<DataSetModel::Column> lineas{
        {q("FOPA_ID"), q("Forma pago"), 110}, {q("COND_BANCO"), q("Banco"), 45},
        {q("COND_CUENTA"), q("Cuenta"), 90},  {q("COND_NUMERO"), q("Número"), 90},
        {q("COND_FECHA"), q("Fecha"), 75},    {q("COND_MONTO"), q("Monto"), 95},
    };
    // Column 0 is FOPA_ID: its codes show as the FOPA_NOM names of the loaded payment forms.
    // Column 5 is COND_MONTO, the only one summed in the grid's footer.
    lineas[0].names = nombres(*CFormas, "FOPA_ID", "FOPA_NOM");
    lineas[5].sum = true;
    GDetalle = grilla(this, *CDetalle, "GDetalle", std::move(lineas));
    menu = new GridMenu(GDetalle);
    menu->printTitle = q("Consulta de Consignaciones");
    menu->fileName = q("ConsCosig");
    columna->addWidget(GDetalle, 1);
    crear_pie(columna);

    // Each binder ties a combo to its header field, while the items come from the loaded lists as
    // code/text pairs: the account's number for CUBA_COD and the register's name for CAJA_ID.
    new LookupComboBinder(CBCuenta, CConsigna->field(q("CUBA_COD")));
    CBCuenta->setItems(pares(*CCuentas, "CUBA_COD", "CUBA_NUMERO"));
    new LookupComboBinder(CBCaja, CConsigna->field(q("CAJA_ID")));
    CBCaja->setItems(pares(*CCajas, "CAJA_ID", "CAJA_NOMBRE"));
    bindField(ETercero, CConsigna->field(q("TERC_NIT")));
    bindField(EMonto, CConsigna->field(q("CONS_MONTO")));
    // The party's name is looked up once, here, from the NIT of the current record. A blank NIT
    // leaves it empty without a lookup, and the field is read-only, so it is never typed.
    const QString nit = CConsigna->field(q("TERC_NIT")).asString().trimmed();
    ENomTercero->setText(nit.isEmpty() ? QString() : fdmter->nom_tercero(nit));
    ENomTercero->setReadOnly(true);
    setFixedSize(613, 317);
}
