/*
 * Builds three report windows over the cash documents, each only filling the hooks VentanaInforme
 * calls: complete() checks the parameters, titulo_defecto() proposes a title, consulta() names a
 * stored procedure with its values, and definicion() lays out the columns. File-local helpers
 * create the named date, text and check widgets and the shared "Fecha" and "Filtros" boxes, and
 * registro() holds the layout the chronological and consecutive reports share. CajaComprobantes
 * keeps its check boxes in the order of parametros::clases(), which is what lets its list of ticks
 * become both the procedure's mask and the title's words.
 */
#include "registros.h"

#include "ui/dateedit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using informes::Columna;
using informes::Resumen;
using informes::Tipo;

namespace {

const QString kOpciones = QStringLiteral("Output Options");
const QString kVista = QStringLiteral("Report Preview");
const QString kArchivo = QStringLiteral("RepCrono");
// Appended after the procedure call of both document registers when "Sólo documentos sin cruce" is
// ticked, keeping only rows whose numrel is empty.
const QString kSinCruce = QStringLiteral(" where numrel = ''");

QDate primero_del_mes() {
    const QDate hoy = QDate::currentDate();
    // Day 1 of the current month; adding a month to it and taking away a day gives the last day of
    // the same month, the default end of the period.
    return QDate(hoy.year(), hoy.month(), 1);
}

DateEdit *fecha(QWidget *padre, const char *nombre, const QDate &valor) {
    auto *d = new DateEdit(padre);
    d->setObjectName(QLatin1String(nombre));
    d->setDate(valor);
    return d;
}

QLineEdit *texto(QWidget *padre, const char *nombre, int largo = 0) {
    auto *e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nombre));
    // Zero or less leaves Qt's default limit in place.
    if (largo > 0)
        e->setMaxLength(largo);
    return e;
}

QCheckBox *casilla(QWidget *padre, const char *nombre, const QString &titulo) {
    auto *c = new QCheckBox(titulo, padre);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

QString sn(const QCheckBox *c) {
    // The procedures take these options as the texts "S" or "N".
    return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}

// The registers of documents: grouped by kind, one line per document or per payment line.
informes::Definicion registro(const QString &nombre, bool detalle) {
    informes::Definicion d;
    d.nombre = nombre;
    d.horizontal = true;
    // The six columns every document line shows; the third value is the width, and columns given
    // no type leave it to informes::Columna.
    d.columnas = {{QStringLiteral("FECHA"), QStringLiteral("Fecha"), 90, Tipo::Fecha},
                  {QStringLiteral("PREFIJO"), QStringLiteral("Pref."), 40},
                  {QStringLiteral("NUMERO"), QStringLiteral("Número"), 60},
                  {QStringLiteral("CAJA"), QStringLiteral("Caja"), 40, Tipo::Entero},
                  {QStringLiteral("BENEFICIARIO"), QStringLiteral("Tercero"), 170},
                  {QStringLiteral("ANULADO"), QStringLiteral("An."), 25}};
    // With detail each row is a payment line, so the payment form and its document number take the
    // place of the concept column.
    if (detalle)
        d.columnas.insert(d.columnas.end(),
                          {{QStringLiteral("FORMAPAGO"), QStringLiteral("Forma pago"), 100},
                           {QStringLiteral("FPNUMERO"), QStringLiteral("Documento"), 80}});
    else
        d.columnas.push_back({QStringLiteral("CONCEPTO"), QStringLiteral("Concepto"), 170});
    // Seven money columns follow in both layouts, each 110 wide and summed, in the order listed.
    for (const auto &[campo, titulo] :
         std::initializer_list<std::pair<const char *, const char *>>{{"MONTO", "Monto"},
                                                                      {"DESCUENTO", "Descuento"},
                                                                      {"RTFTE", "Ret.fuente"},
                                                                      {"RTIVA", "Ret.IVA"},
                                                                      {"RTICA", "Ret.ICA"},
                                                                      {"MONTOCAJA", "Efectivo"},
                                                                      {"MONTOCHEQ", "Cheques"}})
        d.columnas.push_back(
            {QLatin1String(campo), QString::fromUtf8(titulo), 110, Tipo::Dinero, Resumen::Suma});
    // Rows are grouped by kind of document, with no text before the group value.
    d.grupos = {{QStringLiteral("NOMTIPO"), QString()}};
    // The exported fields are a fixed list apart from the visible columns: they also carry the
    // register name and the bank, account and date of the payment form, whatever the detail
    // setting.
    d.exportar = {
        QStringLiteral("NOMTIPO"),   QStringLiteral("CAJA"),         QStringLiteral("NOMCAJA"),
        QStringLiteral("PREFIJO"),   QStringLiteral("NUMERO"),       QStringLiteral("FECHA"),
        QStringLiteral("CONCEPTO"),  QStringLiteral("BENEFICIARIO"), QStringLiteral("MONTO"),
        QStringLiteral("DESCUENTO"), QStringLiteral("RTFTE"),        QStringLiteral("RTIVA"),
        QStringLiteral("RTICA"),     QStringLiteral("FORMAPAGO"),    QStringLiteral("FPBANCO"),
        QStringLiteral("FPCUENTA"),  QStringLiteral("FPNUMERO"),     QStringLiteral("FPFECHA"),
        QStringLiteral("MONTOCAJA"), QStringLiteral("MONTOCHEQ"),    QStringLiteral("ANULADO")};
    return d;
}

QGroupBox *caja_filtro(QWidget *padre, QLineEdit *caja, QLineEdit *pref_desde = nullptr,
                       QLineEdit *pref_hasta = nullptr) {
    auto *g = new QGroupBox(QStringLiteral("Filtros"), padre);
    auto *l = new QGridLayout(g);
    int fila = 0;
    // A null caja leaves out the register row; rows count on from 0, so the prefix rows move up.
    if (caja) {
        l->addWidget(new QLabel(QStringLiteral("Incluir sólamente la caja/Cuenta:"), g), fila, 0, 1,
                     2);
        l->addWidget(caja, fila++, 2, 1, 2);
    }
    // pref_hasta is placed whenever pref_desde is given, so the two are passed together or not at
    // all.
    if (pref_desde) {
        // The caption takes a row of its own across all four columns, then "Desde" and "Hasta"
        // share the next row.
        l->addWidget(new QLabel(QStringLiteral("Rango de prefijos"), g), fila++, 0, 1, 4);
        l->addWidget(new QLabel(QStringLiteral("Desde:"), g), fila, 0);
        l->addWidget(pref_desde, fila, 1);
        l->addWidget(new QLabel(QStringLiteral("Hasta:"), g), fila, 2);
        l->addWidget(pref_hasta, fila, 3);
    }
    return g;
}

QGroupBox *caja_fechas(QWidget *padre, DateEdit *desde, DateEdit *hasta,
                       std::initializer_list<QCheckBox *> casillas) {
    auto *g = new QGroupBox(QStringLiteral("Fecha"), padre);
    auto *l = new QGridLayout(g);
    l->addWidget(new QLabel(QStringLiteral("Desde:"), g), 0, 0);
    l->addWidget(desde, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Hasta:"), g), 0, 2);
    l->addWidget(hasta, 0, 3);
    int fila = 1;
    // Each check box takes its own full-width row below the two dates, in the order given.
    for (QCheckBox *c : casillas)
        l->addWidget(c, fila++, 0, 1, 4);
    return g;
}

} // namespace

CajaComprobantes::CajaComprobantes(QWidget *padre)
    : caja(new QGroupBox(QStringLiteral("Comprobantes"), padre)) {
    auto *l = new QGridLayout(caja);
    int i = 0;
    for (const parametros::Clase &c : parametros::clases()) {
        auto *casilla = new QCheckBox(c.casilla, caja);
        // Named after the kind's bit, so the third kind's box is CHClase4.
        casilla->setObjectName(QStringLiteral("CHClase%1").arg(c.bit));
        // Two per row: the boxes at positions 0 and 1 share row 0, 2 and 3 share row 1, and so on.
        l->addWidget(casilla, i / 2, i % 2);
        casillas << casilla;
        ++i;
    }
    // Only the first kind, receipts, starts ticked; first() needs a non-empty clases(), which its
    // fixed table gives.
    casillas.first()->setChecked(true);
}

// One flag per check box, in the order of clases(), the form mascara() and palabras() read.
QList<bool> CajaComprobantes::marcadas() const {
    QList<bool> m;
    for (const QCheckBox *c : casillas)
        m << c->isChecked();
    return m;
}

// ---- Reporte cronológico -------------------------------------------------------------------

Tfrepcronologico::Tfrepcronologico(QWidget *parent)
    : VentanaInforme({"frepcronologico", QStringLiteral("Reporte cronológico"), QSize(397, 393),
                      kOpciones, kVista, kArchivo, Vacio::Avisa},
                     parent),
      comprobantes(this) {
    // The period defaults to the whole current month.
    DDesde = fecha(this, "DDesde", primero_del_mes());
    DHasta = fecha(this, "DHasta", primero_del_mes().addMonths(1).addDays(-1));
    CHDetalle = casilla(this, "CHDetalle", QStringLiteral("Incluir &detalle de formas de pago"));
    CHAnulados = casilla(this, "CHAnulados", QStringLiteral("Incluir an&ulados"));
    CHSinCruce = casilla(this, "CHSinCruce", QStringLiteral("Sólo documentos sin cruce"));
    cuerpo()->addWidget(caja_fechas(this, DDesde, DHasta, {CHDetalle, CHAnulados, CHSinCruce}));
    ECaja = texto(this, "ECaja");
    EPrefDesde = texto(this, "EPrefDesde");
    EPrefHasta = texto(this, "EPrefHasta", 4);
    cuerpo()->addWidget(caja_filtro(this, ECaja, EPrefDesde, EPrefHasta));
    cuerpo()->addWidget(comprobantes.caja);
}

// Only the dates are checked; the prefix and register fields go to the procedure as typed.
QString Tfrepcronologico::complete() {
    return parametros::valide_fechas(DDesde->date(), DHasta->date());
}

QString Tfrepcronologico::titulo_defecto() const {
    return parametros::titulo_cronologico(comprobantes.marcadas(), EPrefDesde->text(),
                                          EPrefHasta->text(), DDesde->date(), DHasta->date());
}

Consulta Tfrepcronologico::consulta() const {
    // Each value is paired with the placeholder of the same name in the call text; the branch
    // comes from sucursal(), the user's own or the agency picked.
    return {QStringLiteral("select * from rep_comprobantes_caja(:mascara, :desde, :hasta, "
                           ":pref1, :pref2, :caja, :detalle, :anulados, :sucursal)") +
                (CHSinCruce->isChecked() ? kSinCruce : QString()),
            {{QStringLiteral("mascara"), parametros::mascara(comprobantes.marcadas())},
             {QStringLiteral("desde"), DDesde->date()},
             {QStringLiteral("hasta"), DHasta->date()},
             {QStringLiteral("pref1"), EPrefDesde->text()},
             {QStringLiteral("pref2"), EPrefHasta->text()},
             {QStringLiteral("caja"), parametros::filtro_caja(ECaja->text())},
             {QStringLiteral("detalle"), sn(CHDetalle)},
             {QStringLiteral("anulados"), sn(CHAnulados)},
             {QStringLiteral("sucursal"), sucursal()}}};
}

informes::Definicion Tfrepcronologico::definicion() const {
    // The same tick picks both the report name and the layout, so they agree with the detalle
    // value consulta() sends.
    const bool detalle = CHDetalle->isChecked();
    return registro(detalle ? QStringLiteral("comprobantesdet") : QStringLiteral("comprobantescon"),
                    detalle);
}

// ---- Reporte consecutivos ------------------------------------------------------------------

Tfrepconsecutivos::Tfrepconsecutivos(QWidget *parent)
    : VentanaInforme({"frepconsecutivos", QStringLiteral("Reporte consecutivos"), QSize(397, 381),
                      kOpciones, kVista, kArchivo, Vacio::Avisa},
                     parent),
      comprobantes(this) {
    auto *g = new QGroupBox(QStringLiteral("Rango números "), this);
    auto *l = new QGridLayout(g);
    // Four-character prefixes and eight-character numbers; the "0" and "zz" that complete() may
    // write back both fit.
    EPrefDesde = texto(g, "EPrefDesde", 4);
    ENumDesde = texto(g, "ENumDesde", 8);
    EPrefHasta = texto(g, "EPrefHasta", 4);
    ENumHasta = texto(g, "ENumHasta", 8);
    l->addWidget(new QLabel(QStringLiteral("Desde:"), g), 0, 0);
    l->addWidget(EPrefDesde, 0, 1);
    l->addWidget(ENumDesde, 0, 2);
    l->addWidget(new QLabel(QStringLiteral("Hasta:"), g), 1, 0);
    l->addWidget(EPrefHasta, 1, 1);
    l->addWidget(ENumHasta, 1, 2);
    CHDetalle = casilla(g, "CHDetalle", QStringLiteral("&Detalle de formas de pago"));
    CHAnulados = casilla(g, "CHAnulados", QStringLiteral("Incluir an&ulados"));
    CHSinCruce = casilla(g, "CHSinCruce", QStringLiteral("&Sólo documentos sin cruce"));
    // Here the options sit inside the range box, each spanning the three columns under the fields.
    l->addWidget(CHDetalle, 2, 0, 1, 3);
    l->addWidget(CHAnulados, 3, 0, 1, 3);
    l->addWidget(CHSinCruce, 4, 0, 1, 3);
    cuerpo()->addWidget(g);
    ECaja = texto(this, "ECaja");
    // Only the register filter; this window's prefixes live in the range box above.
    cuerpo()->addWidget(caja_filtro(this, ECaja));
    cuerpo()->addWidget(comprobantes.caja);
}

QString Tfrepconsecutivos::complete() {
    // The fields are read into m_rango here and only here, so titulo_defecto() and consulta() see
    // the values of the last complete() call, which ejecutar() makes before either.
    m_rango = {EPrefDesde->text(), EPrefHasta->text(), ENumDesde->text(), ENumHasta->text()};
    const QString mensaje = parametros::complete_consecutivos(m_rango);
    // The completed values stay in the fields.
    EPrefDesde->setText(m_rango.prefijo_desde);
    EPrefHasta->setText(m_rango.prefijo_hasta);
    ENumDesde->setText(m_rango.numero_desde);
    ENumHasta->setText(m_rango.numero_hasta);
    // The fields are rewritten even when a message comes back, so the user sees the defaulted
    // bounds that failed.
    return mensaje;
}

QString Tfrepconsecutivos::titulo_defecto() const {
    // Built from the completed m_rango, so with all four fields empty it reads "Numeros:
    // 00...zzzz".
    return parametros::titulo_consecutivos(comprobantes.marcadas(), m_rango);
}

Consulta Tfrepconsecutivos::consulta() const {
    // The numbers go to the procedure as texts, as typed or completed.
    return {QStringLiteral("select * from rep_consecutivos_caja(:mascara, :pref1, :pref2, :num1, "
                           ":num2, :caja, :detalle, :anulados, :sucursal)") +
                (CHSinCruce->isChecked() ? kSinCruce : QString()),
            {{QStringLiteral("mascara"), parametros::mascara(comprobantes.marcadas())},
             {QStringLiteral("pref1"), m_rango.prefijo_desde},
             {QStringLiteral("pref2"), m_rango.prefijo_hasta},
             {QStringLiteral("num1"), m_rango.numero_desde},
             {QStringLiteral("num2"), m_rango.numero_hasta},
             {QStringLiteral("caja"), parametros::filtro_caja(ECaja->text())},
             {QStringLiteral("detalle"), sn(CHDetalle)},
             {QStringLiteral("anulados"), sn(CHAnulados)},
             {QStringLiteral("sucursal"), sucursal()}}};
}

informes::Definicion Tfrepconsecutivos::definicion() const {
    const bool detalle = CHDetalle->isChecked();
    return registro(detalle ? QStringLiteral("ConsecutivoDet") : QStringLiteral("ConsecutivoTot"),
                    detalle);
}

// ---- Egresos clasificados ------------------------------------------------------------------

Tfrepegresos::Tfrepegresos(QWidget *parent)
    : VentanaInforme({"frepegresos", QStringLiteral("Egresos clasificados"), QSize(397, 262),
                      kOpciones, kVista, kArchivo, Vacio::Avisa},
                     parent) {
    DDesde = fecha(this, "DDesde", primero_del_mes());
    DHasta = fecha(this, "DHasta", primero_del_mes().addMonths(1).addDays(-1));
    CHDetalle = casilla(this, "CHDetalle", QStringLiteral("Incluir &detalle de egresos"));
    CHAnulados = casilla(this, "CHAnulados", QStringLiteral("Incluir an&ulados"));
    cuerpo()->addWidget(caja_fechas(this, DDesde, DHasta, {CHDetalle, CHAnulados}));
    EPrefDesde = texto(this, "EPrefDesde", 4);
    EPrefHasta = texto(this, "EPrefHasta", 4);
    // No register filter here: a null caja leaves only the prefix rows.
    cuerpo()->addWidget(caja_filtro(this, nullptr, EPrefDesde, EPrefHasta));
}

// The prefixes are neither checked nor completed; empty fields reach the procedure as empty texts.
QString Tfrepegresos::complete() {
    return parametros::valide_fechas(DDesde->date(), DHasta->date());
}

QString Tfrepegresos::titulo_defecto() const {
    return parametros::titulo_egresos(EPrefDesde->text(), EPrefHasta->text(), DDesde->date(),
                                      DHasta->date());
}

Consulta Tfrepegresos::consulta() const {
    // In this call the branch comes before the voided flag; the placeholder names tie each value
    // to its place.
    return {QStringLiteral("select * from rep_egresos(:desde, :hasta, :pref1, :pref2, :detalle, "
                           ":sucursal, :anulados)"),
            {{QStringLiteral("desde"), DDesde->date()},
             {QStringLiteral("hasta"), DHasta->date()},
             {QStringLiteral("pref1"), EPrefDesde->text()},
             {QStringLiteral("pref2"), EPrefHasta->text()},
             {QStringLiteral("detalle"), sn(CHDetalle)},
             {QStringLiteral("sucursal"), sucursal()},
             {QStringLiteral("anulados"), sn(CHAnulados)}}};
}

informes::Definicion Tfrepegresos::definicion() const {
    const bool detalle = CHDetalle->isChecked();
    informes::Definicion d;
    d.nombre = detalle ? QStringLiteral("egresosdet") : QStringLiteral("egresoscon");
    d.horizontal = true;
    // With detail, one row per disbursement under a "Clase: " heading; without, each row shows
    // only its class in one wide column ahead of the money totals.
    if (detalle) {
        d.columnas = {{QStringLiteral("FECHA"), QStringLiteral("Fecha"), 90, Tipo::Fecha},
                      {QStringLiteral("PREFIJO"), QStringLiteral("Pref."), 40},
                      {QStringLiteral("NUMERO"), QStringLiteral("Número"), 60},
                      {QStringLiteral("BENEFICIARIO"), QStringLiteral("Beneficiario"), 200},
                      {QStringLiteral("CONCEPTO"), QStringLiteral("Concepto"), 200}};
        d.grupos = {{QStringLiteral("CLASE"), QStringLiteral("Clase: ")}};
    } else {
        d.columnas = {{QStringLiteral("CLASE"), QStringLiteral("Clase"), 580}};
    }
    for (const auto &[campo, titulo] :
         std::initializer_list<std::pair<const char *, const char *>>{{"MONTO", "Monto"},
                                                                      {"DESCUENTO", "Descuento"},
                                                                      {"RTFTE", "Ret.fuente"},
                                                                      {"RTIVA", "Ret.IVA"},
                                                                      {"RTICA", "Ret.ICA"},
                                                                      {"MONTOCAJA", "Efectivo"},
                                                                      {"MONTOCHEQ", "Cheques"}})
        d.columnas.push_back(
            {QLatin1String(campo), QString::fromUtf8(titulo), 110, Tipo::Dinero, Resumen::Suma});
    // The export list is the same for both layouts, so a summary export still names the document
    // fields.
    d.exportar = {
        QStringLiteral("PREFIJO"),  QStringLiteral("NUMERO"),       QStringLiteral("FECHA"),
        QStringLiteral("CONCEPTO"), QStringLiteral("BENEFICIARIO"), QStringLiteral("CLASE"),
        QStringLiteral("MONTO"),    QStringLiteral("DESCUENTO"),    QStringLiteral("RTFTE"),
        QStringLiteral("RTIVA"),    QStringLiteral("RTICA"),        QStringLiteral("MONTOCAJA"),
        QStringLiteral("MONTOCHEQ")};
    return d;
}
