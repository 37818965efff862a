/*
 * Builds the option windows of five cash-register reports on top of VentanaInforme. Each
 * constructor lays out its date and register inputs in cuerpo(). complete() checks them and
 * settles the register range, and titulo_defecto() names the report. consulta() turns the inputs
 * into a select over a parameterised database routine, and definicion() lists the printed columns,
 * totals, groups and exported fields. Methods that read m_rango depend on complete having filled
 * it first. Tfrepmovdoccaja reuses the Tfrepmovcaja window without its detail box and replaces its
 * statement and layout.
 */
#include "informescaja.h"

#include "cash/cajas.h"
#include "dm.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using informes::Columna;
using informes::Resumen;
using informes::Tipo;

namespace {

// Texts passed in each window's Config; the two movement reports take the English pair below
// instead.
const QString kOpciones = QStringLiteral("Opciones ");
const QString kVista = QStringLiteral("Vista preliminar");
const QString kOpcionesMov = QStringLiteral("Output Options");
const QString kVistaMov = QStringLiteral("Report Preview");

// First day of the current month, the default start of the date ranges.
QDate primero_del_mes() {
    const QDate hoy = QDate::currentDate();
    return QDate(hoy.year(), hoy.month(), 1);
}

QDate ultimo_del_mes() {
    // Next month's first day minus one day is this month's last day: day 28, 29, 30 or 31, as the
    // month has.
    return primero_del_mes().addMonths(1).addDays(-1);
}

DateEdit *fecha(QWidget *padre, const char *nombre, const QDate &valor) {
    auto *d = new DateEdit(padre);
    d->setObjectName(QLatin1String(nombre));
    // Every date field shares this same fixed span of years.
    d->setDateRange(QDate(1995, 12, 31), QDate(2099, 12, 31));
    d->setDate(valor);
    return d;
}

LookupCombo *caja(QWidget *padre, const char *nombre) {
    auto *c = new LookupCombo(padre);
    c->setObjectName(QLatin1String(nombre));
    try {
        // A failure loading the user's registers is reported and leaves the combo empty, and the
        // window is still built.
        c->setItems(cajas_del_usuario());
    } catch (const std::exception &e) {
        fdm->ENoManejada(padre, e);
    }
    return c;
}

// A box of two fields side by side: "Desde:" and "Hasta:".
QGroupBox *rango(QWidget *padre, const QString &titulo, QWidget *desde, QWidget *hasta,
                 QWidget *debajo = nullptr) {
    auto *g = new QGroupBox(titulo, padre);
    auto *l = new QGridLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Desde:"), g), 0, 0);
    l->addWidget(desde, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Hasta:"), g), 0, 2);
    l->addWidget(hasta, 0, 3);
    if (debajo)
        l->addWidget(debajo, 1, 0, 1, 4);
    return g;
}

QString texto_caja(int id) {
    // A bound equal to kUltimaCaja goes into titles as empty text; any other register goes in as
    // its number.
    return id == parametros::kUltimaCaja ? QString() : QString::number(id);
}

} // namespace

// ---- Saldo cajas --------------------------------------------------------------------------

Tfrepsaldocajas::Tfrepsaldocajas(QWidget *parent)
    : VentanaInforme({"frepsaldocajas", QStringLiteral("Saldo cajas"), QSize(327, 207), kOpciones,
                      kVista, QStringLiteral("Saldoscaja"), Vacio::Cierra},
                     parent) {
    EDesde = new QLineEdit(this);
    EDesde->setObjectName(QStringLiteral("EDesde"));
    EHasta = new QLineEdit(this);
    EHasta->setObjectName(QStringLiteral("EHasta"));
    for (QLineEdit *e : {EDesde, EHasta})
        e->setValidator(new QIntValidator(0, parametros::kUltimaCaja, e));
    cuerpo()->addWidget(rango(this, QStringLiteral("Rango de cajas"), EDesde, EHasta));
    auto *f = new QHBoxLayout;
    f->addWidget(new QLabel(QStringLiteral("Fecha:"), this));
    // The balance date defaults to today.
    DFecha = fecha(this, "DFecha", QDate::currentDate());
    f->addWidget(DFecha, 1);
    cuerpo()->addLayout(f);
}

QString Tfrepsaldocajas::complete() {
    // The typed texts go to complete_cajas_saldo. Afterwards the range's upper text is written
    // back into EHasta, so the window shows the range used, and that call's message is returned.
    m_rango = {EDesde->text(), EHasta->text()};
    const QString mensaje = parametros::complete_cajas_saldo(m_rango);
    EHasta->setText(m_rango.hasta);
    return mensaje;
}

QString Tfrepsaldocajas::titulo_defecto() const {
    // The title depends only on the chosen date, not on the register range.
    return parametros::titulo_saldo(DFecha->date());
}

Consulta Tfrepsaldocajas::consulta() const {
    // The day after the date: the balances count every movement of the date.
    return {QStringLiteral("select * from resumen_saldos_caja(:fecha, :fecha, :sucursal) "
                           "where caja_id >= :desde and caja_id <= :hasta"),
            {{QStringLiteral("fecha"), DFecha->date().addDays(1)},
             {QStringLiteral("sucursal"), sucursal()},
             {QStringLiteral("desde"), m_rango.primera},
             {QStringLiteral("hasta"), m_rango.ultima}}};
}

informes::Definicion Tfrepsaldocajas::definicion() const {
    informes::Definicion d;
    d.nombre = QStringLiteral("saldocajas");
    // Each column gives the field, heading and width, and optionally its type and summary. Both
    // balance columns are summed.
    d.columnas = {{QStringLiteral("CAJA_ID"), QStringLiteral("Caja"), 90, Tipo::Entero},
                  {QStringLiteral("CAJA_NOMBRE"), QStringLiteral("Nombre"), 400},
                  {QStringLiteral("CAJA_RESP"), QStringLiteral("Responsable"), 400},
                  {QStringLiteral("SALDO_INICIAL"), QStringLiteral("Saldo"), 240, Tipo::Dinero,
                   Resumen::Suma},
                  {QStringLiteral("SALDO_ULTIMO"), QStringLiteral("Saldo actual"), 240,
                   Tipo::Dinero, Resumen::Suma}};
    // The export also carries DEBITOS, CREDITOS and SALDO_FINAL, which the printed columns leave
    // out.
    d.exportar = {QStringLiteral("CAJA_ID"),     QStringLiteral("CAJA_NOMBRE"),
                  QStringLiteral("CAJA_RESP"),   QStringLiteral("SALDO_INICIAL"),
                  QStringLiteral("DEBITOS"),     QStringLiteral("CREDITOS"),
                  QStringLiteral("SALDO_FINAL"), QStringLiteral("SALDO_ULTIMO")};
    return d;
}

// ---- Resumen de movimientos ----------------------------------------------------------------

Tfrepresumencajas::Tfrepresumencajas(QWidget *parent)
    : VentanaInforme({"frepresumencajas", QStringLiteral("Resumen de movimientos"), QSize(327, 182),
                      kOpciones, kVista, QStringLiteral("Resumencajas"), Vacio::Imprime},
                     parent) {
    // The period defaults to the current month, from its first to its last day.
    DDesde = fecha(this, "DDesde", primero_del_mes());
    DHasta = fecha(this, "DHasta", ultimo_del_mes());
    auto *l = new QGridLayout;
    l->addWidget(new QLabel(QStringLiteral("Desde:"), this), 0, 0);
    l->addWidget(DDesde, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Hasta:"), this), 0, 2);
    l->addWidget(DHasta, 0, 3);
    // The dates sit in a plain grid, not in the titled box the other windows build with rango.
    cuerpo()->addLayout(l);
}

QString Tfrepresumencajas::complete() {
    // Only the dates are checked, and their message is what complete returns.
    return parametros::valide_fechas(DDesde->date(), DHasta->date());
}

QString Tfrepresumencajas::titulo_defecto() const {
    return parametros::titulo_resumen(DDesde->date(), DHasta->date());
}

Consulta Tfrepresumencajas::consulta() const {
    // The period goes to the routine as chosen, unlike the balance report, which moves its date a
    // day forward.
    return {QStringLiteral("select * from resumen_saldos_caja(:desde, :hasta, :sucursal)"),
            {{QStringLiteral("desde"), DDesde->date()},
             {QStringLiteral("hasta"), DHasta->date()},
             {QStringLiteral("sucursal"), sucursal()}}};
}

informes::Definicion Tfrepresumencajas::definicion() const {
    informes::Definicion d;
    d.nombre = QStringLiteral("resumencajas");
    d.columnas = {
        {QStringLiteral("CAJA_ID"), QStringLiteral("Caja"), 80, Tipo::Entero},
        {QStringLiteral("CAJA_NOMBRE"), QStringLiteral("Nombre"), 340},
        {QStringLiteral("SALDO_INICIAL"), QStringLiteral("Saldo inicial"), 240, Tipo::Dinero,
         Resumen::Suma},
        {QStringLiteral("DEBITOS"), QStringLiteral("Débitos"), 240, Tipo::Dinero, Resumen::Suma},
        {QStringLiteral("CREDITOS"), QStringLiteral("Créditos"), 240, Tipo::Dinero, Resumen::Suma},
        {QStringLiteral("SALDO_FINAL"), QStringLiteral("Saldo final"), 240, Tipo::Dinero,
         Resumen::Suma}};
    // The same export list as the balance report, so CAJA_RESP and SALDO_ULTIMO are exported
    // although this report does not print them.
    d.exportar = {QStringLiteral("CAJA_ID"),     QStringLiteral("CAJA_NOMBRE"),
                  QStringLiteral("CAJA_RESP"),   QStringLiteral("SALDO_INICIAL"),
                  QStringLiteral("DEBITOS"),     QStringLiteral("CREDITOS"),
                  QStringLiteral("SALDO_FINAL"), QStringLiteral("SALDO_ULTIMO")};
    return d;
}

// ---- Documentos en caja --------------------------------------------------------------------

Tfrepdoccaja::Tfrepdoccaja(QWidget *parent)
    : VentanaInforme({"frepdoccaja", QStringLiteral("Documentos en caja"), QSize(327, 182),
                      kOpciones, kVista, QStringLiteral("Documentoscaja"), Vacio::Imprime, false},
                     parent) {
    // Both ends of the range pick from the registers the user may see.
    CBDesde = caja(this, "CBDesde");
    CBHasta = caja(this, "CBHasta");
    cuerpo()->addWidget(rango(this, QStringLiteral("Cajas"), CBDesde, CBHasta));
}

QString Tfrepdoccaja::complete() {
    // complete_cajas settles m_rango from the two codes. Its result is not used, and an empty
    // message is returned.
    m_rango = {CBDesde->code(), CBHasta->code()};
    parametros::complete_cajas(m_rango);
    return {};
}

QString Tfrepdoccaja::titulo_defecto() const {
    // Reads m_rango as complete left it; an upper bound of kUltimaCaja appears as empty text.
    return parametros::titulo_cajas(QString::number(m_rango.primera), texto_caja(m_rango.ultima));
}

Consulta Tfrepdoccaja::consulta() const {
    // Every register of the range in the user's branch (all of them for a user without one).
    return {QStringLiteral("select * from rep_documentos_encaja(:desde, :hasta, :sucursal)"),
            {{QStringLiteral("desde"), m_rango.primera},
             {QStringLiteral("hasta"), m_rango.ultima},
             {QStringLiteral("sucursal"), sucursal()}}};
}

informes::Definicion Tfrepdoccaja::definicion() const {
    informes::Definicion d;
    d.nombre = QStringLiteral("docencaja");
    d.columnas = {
        {QStringLiteral("FORPAGO"), QStringLiteral("Forma pago"), 200},
        {QStringLiteral("TIPODOC"), QStringLiteral("Tipo"), 110},
        {QStringLiteral("NUMDOC"), QStringLiteral("Documento"), 150},
        {QStringLiteral("BANCO"), QStringLiteral("Banco"), 60},
        {QStringLiteral("CUENTA"), QStringLiteral("Cuenta"), 150},
        {QStringLiteral("NUMERO"), QStringLiteral("Número"), 140},
        {QStringLiteral("FECDOC"), QStringLiteral("Fecha"), 120, Tipo::Fecha},
        {QStringLiteral("NOMTERC"), QStringLiteral("Tercero"), 260},
        {QStringLiteral("MONTO"), QStringLiteral("Monto"), 190, Tipo::Dinero, Resumen::Suma}};
    // Rows are grouped by CAJAID, and each group is headed "Caja: " with its CAJANOM.
    d.grupos = {{QStringLiteral("CAJAID"), QStringLiteral("Caja: "), QStringLiteral("CAJANOM")}};
    // The export order differs from the printed order, and it adds CAJAID, CAJANOM and
    // RESPONSABLE, which the printed columns leave out.
    d.exportar = {
        QStringLiteral("CAJAID"),  QStringLiteral("CAJANOM"), QStringLiteral("RESPONSABLE"),
        QStringLiteral("TIPODOC"), QStringLiteral("NUMDOC"),  QStringLiteral("BANCO"),
        QStringLiteral("CUENTA"),  QStringLiteral("NUMERO"),  QStringLiteral("FECDOC"),
        QStringLiteral("MONTO"),   QStringLiteral("FORPAGO"), QStringLiteral("NOMTERC")};
    return d;
}

// ---- Reporte movimiento caja ---------------------------------------------------------------

Tfrepmovcaja::Tfrepmovcaja(QWidget *parent)
    : Tfrepmovcaja({"frepmovcaja", QStringLiteral("Reporte movimiento caja"), QSize(397, 262),
                    kOpcionesMov, kVistaMov, QStringLiteral("Movcaja"), Vacio::Avisa},
                   true, parent) {}

// Shared by both movement windows. detalle says whether the detail check box is built; when it is
// not, CHDetalle stays null.
Tfrepmovcaja::Tfrepmovcaja(const Config &config, bool detalle, QWidget *parent)
    : VentanaInforme(config, parent), CHDetalle(nullptr) {
    DDesde = fecha(this, "DDesde", primero_del_mes());
    DHasta = fecha(this, "DHasta", ultimo_del_mes());
    if (detalle) {
        CHDetalle = new QCheckBox(QStringLiteral("Incluir &detalle del movimiento"), this);
        CHDetalle->setObjectName(QStringLiteral("CHDetalle"));
    }
    // The detail box goes under the dates, or nothing goes there when CHDetalle is null.
    cuerpo()->addWidget(rango(this, QStringLiteral("Fecha"), DDesde, DHasta, CHDetalle));
    CBDesde = caja(this, "CBDesde");
    CBHasta = caja(this, "CBHasta");
    cuerpo()->addWidget(rango(this, QStringLiteral("Cajas"), CBDesde, CBHasta));
}

QString Tfrepmovcaja::complete() {
    m_rango = {CBDesde->code(), CBHasta->code()};
    parametros::complete_cajas(m_rango);
    // The register range is settled before the dates are checked, and only the date message is
    // returned.
    return parametros::valide_fechas(DDesde->date(), DHasta->date());
}

QString Tfrepmovcaja::titulo_defecto() const {
    return parametros::titulo_movimiento(QString::number(m_rango.primera),
                                         texto_caja(m_rango.ultima), DDesde->date(),
                                         DHasta->date());
}

Consulta Tfrepmovcaja::consulta() const {
    // Reads CHDetalle, so it needs the box that only detalle=true builds; Tfrepmovdoccaja supplies
    // its own consulta. The detail flag travels as the text S or N.
    return {QStringLiteral("select * from mov_detalle_cajas(:desde, :hasta, :caja1, :caja2, "
                           ":detalle, :sucursal)"),
            {{QStringLiteral("desde"), DDesde->date()},
             {QStringLiteral("hasta"), DHasta->date()},
             {QStringLiteral("caja1"), m_rango.primera},
             {QStringLiteral("caja2"), m_rango.ultima},
             {QStringLiteral("detalle"),
              CHDetalle->isChecked() ? QStringLiteral("S") : QStringLiteral("N")},
             {QStringLiteral("sucursal"), sucursal()}}};
}

informes::Definicion Tfrepmovcaja::definicion() const {
    // Also reads CHDetalle; Tfrepmovdoccaja supplies its own definicion as well.
    const bool detalle = CHDetalle->isChecked();
    informes::Definicion d;
    d.nombre = detalle ? QStringLiteral("movcajadet") : QStringLiteral("movcajacon");
    d.horizontal = true;
    // With detail, CONCEPTO narrows from 302 to 142. The 160 freed go to TERCERO, inserted at
    // index 4 just before it, so the total width is the same either way. SALDOINICIAL is
    // summarised by its first value and SALDO by its last, while the four movement columns are
    // summed.
    d.columnas = {
        {QStringLiteral("FECHA"), QStringLiteral("Fecha"), 90, Tipo::Fecha},
        {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 88},
        {QStringLiteral("PREFIJO"), QStringLiteral("Pref."), 45},
        {QStringLiteral("NUMERO"), QStringLiteral("Número"), 60},
        {QStringLiteral("CONCEPTO"), QStringLiteral("Concepto"), detalle ? 142.0 : 302.0},
        {QStringLiteral("SALDOINICIAL"), QStringLiteral("Saldo inicial"), 130, Tipo::Dinero,
         Resumen::Primero, false},
        {QStringLiteral("DBEFECTIVO"), QStringLiteral("Déb. efectivo"), 130, Tipo::Dinero,
         Resumen::Suma},
        {QStringLiteral("DBCHEQUES"), QStringLiteral("Déb. cheques"), 130, Tipo::Dinero,
         Resumen::Suma},
        {QStringLiteral("CREFECTIVO"), QStringLiteral("Créd. efectivo"), 130, Tipo::Dinero,
         Resumen::Suma},
        {QStringLiteral("CRCHEQUES"), QStringLiteral("Créd. cheques"), 130, Tipo::Dinero,
         Resumen::Suma},
        {QStringLiteral("SALDO"), QStringLiteral("Saldo"), 130, Tipo::Dinero, Resumen::Ultimo},
    };
    // The detail names the third party of each document as well.
    if (detalle)
        d.columnas.insert(d.columnas.begin() + 4,
                          {QStringLiteral("TERCERO"), QStringLiteral("Tercero"), 160});
    // Rows are grouped by CODIGO, and each group is headed "Caja: " with its CAJA.
    d.grupos = {{QStringLiteral("CODIGO"), QStringLiteral("Caja: "), QStringLiteral("CAJA")}};
    // TERCERO and ENCARGADO are exported whether or not the detail box is checked.
    d.exportar = {
        QStringLiteral("FECHA"),     QStringLiteral("TIPO"),         QStringLiteral("PREFIJO"),
        QStringLiteral("NUMERO"),    QStringLiteral("CAJA"),         QStringLiteral("CONCEPTO"),
        QStringLiteral("TERCERO"),   QStringLiteral("ENCARGADO"),    QStringLiteral("DBEFECTIVO"),
        QStringLiteral("DBCHEQUES"), QStringLiteral("CREFECTIVO"),   QStringLiteral("CRCHEQUES"),
        QStringLiteral("SALDO"),     QStringLiteral("SALDOINICIAL"), QStringLiteral("CODIGO")};
    return d;
}

// ---- Reporte movimiento por forma pago -----------------------------------------------------

Tfrepmovdoccaja::Tfrepmovdoccaja(QWidget *parent)
    : Tfrepmovcaja({"frepmovdoccaja", QStringLiteral("Reporte movimiento por forma pago"),
                    QSize(397, 262), kOpcionesMov, kVistaMov, QStringLiteral("Movcaja"),
                    Vacio::Avisa},
                   false, parent) {}

// Replaces the Tfrepmovcaja statement, so no detail flag is bound and the null CHDetalle is never
// read.
Consulta Tfrepmovdoccaja::consulta() const {
    // The registers travel as texts; the procedure compares them as numbers.
    return {QStringLiteral("select * from rep_movcaja_documentos(:desde, :hasta, :caja1, :caja2, "
                           ":sucursal) order by caja, forpago, fecha, prefijo, numero"),
            {{QStringLiteral("desde"), DDesde->date()},
             {QStringLiteral("hasta"), DHasta->date()},
             {QStringLiteral("caja1"), QString::number(m_rango.primera)},
             {QStringLiteral("caja2"), QString::number(m_rango.ultima)},
             {QStringLiteral("sucursal"), sucursal()}}};
}

informes::Definicion Tfrepmovdoccaja::definicion() const {
    informes::Definicion d;
    d.nombre = QStringLiteral("movcajadoc");
    // Laid out horizontally, like the movement report it derives from.
    d.horizontal = true;
    d.columnas = {
        {QStringLiteral("FECHA"), QStringLiteral("Fecha"), 90, Tipo::Fecha},
        {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 70},
        {QStringLiteral("PREFIJO"), QStringLiteral("Pref."), 45},
        {QStringLiteral("NUMERO"), QStringLiteral("Número"), 65},
        {QStringLiteral("BANCO"), QStringLiteral("Banco"), 50},
        {QStringLiteral("CUENTA"), QStringLiteral("Cuenta"), 130},
        {QStringLiteral("NUMDOC"), QStringLiteral("Documento"), 130},
        {QStringLiteral("CONCEPTO"), QStringLiteral("Concepto"), 395},
        {QStringLiteral("DEBITO"), QStringLiteral("Débitos"), 170, Tipo::Dinero, Resumen::Suma},
        {QStringLiteral("CREDITO"), QStringLiteral("Créditos"), 170, Tipo::Dinero, Resumen::Suma},
    };
    // Two nested groups, register then payment form. The statement orders by caja and forpago
    // first, in the same order as these groups.
    d.grupos = {{QStringLiteral("CAJA"), QStringLiteral("Caja: ")},
                {QStringLiteral("FORPAGO"), QStringLiteral("Forma de pago: ")}};
    // The export adds FORPAGO, ENCARGADO, CAJA and CODIGO to the printed fields.
    d.exportar = {
        QStringLiteral("FECHA"),   QStringLiteral("TIPO"),     QStringLiteral("PREFIJO"),
        QStringLiteral("NUMERO"),  QStringLiteral("FORPAGO"),  QStringLiteral("BANCO"),
        QStringLiteral("CUENTA"),  QStringLiteral("NUMDOC"),   QStringLiteral("DEBITO"),
        QStringLiteral("CREDITO"), QStringLiteral("CONCEPTO"), QStringLiteral("ENCARGADO"),
        QStringLiteral("CAJA"),    QStringLiteral("CODIGO")};
    return d;
}
