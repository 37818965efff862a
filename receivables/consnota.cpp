/*
 * One read-only consultation window, Tfconsnota, serves six documents described by DefinicionNota
 * tables: customer debit and credit notes and advances, and supplier debit and credit notes and
 * advances. Each definition gives the type, routine name, window name and size, access right,
 * query, column prefix, ID slot and message, plus flags choosing the rows to show. registrar_notas
 * registers one window per definition under its routine name. The constructor takes the ID and
 * clears its slots, checks access (and a prefix for type 45), and reads the row; it then either
 * builds and fills the controls or schedules closing. Controls are kept by label in m_campos and
 * m_segundos, and mostrar and texto reach them by the same text.
 */
#include "consnota.h"

#include "dmcar.h"
#include "dmcxp.h"

#include "accounting/contabilizacion.h"
#include "db/clientdataset.h"
#include "db/texto.h"
#include "dm.h"
#include "entradas.h"
#include "idencontrado.h"
#include "parties/dmter.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace notas {
// Empty until another part of the program sets it; SBImprimirClick then shows "not available"
// instead of printing.
std::function<void(int tipo)> imprimir;
}

TotalesNota totales_nota(Currency monto, Currency iva, Currency rtfte, Currency rtiva,
                         Currency rtica) {
    // Total is amount plus VAT, and net is total minus the three withholdings. For 1000 with 190
    // VAT and withholdings of 25, 15 and 10, total is 1190 and net is 1140.
    const Currency total = monto + iva;
    return {total, total - rtfte - rtiva - rtica};
}

namespace {

// columna_dto adds the due date and the discount group, with the discount date read from that
// column; comision adds a percentage-and-amount row under that label.
const DefinicionNota nota_debito_cliente{
    .tipo = 41,
    .rutina = "consulta_notadbcl",
    .nombre = "fconsnotadbcl",
    .titulo = "Consulta Nota Debito",
    .ancho = 535,
    .alto = 417,
    .acceso = &acceso::consultar_nota_debito,
    .sql = "SELECT * FROM NOTAS_DEBITO_CLIENTES  WHERE NDCL_ID = :ID",
    .prefijo = "NDCL",
    .ranura = []() -> QString & { return fdmcar->id_encontrado[41]; },
    .no_encontrado = "No se encuentra la Nota Debito solicitada",
    .contabilizador = &contabilizadores::notadb_cliente,
    .cliente = true,
    .columna_dto = "NDCL_FECHADTO",
    .comision = "Comisiòn:",
};

const DefinicionNota nota_credito_cliente{
    .tipo = 42,
    .rutina = "consulta_notacrcl",
    .nombre = "fconsnotacrcl",
    .titulo = "Consulta Nota Credito ",
    .ancho = 487,
    .alto = 350,
    .acceso = &acceso::consultar_nota_credito,
    .sql = "SELECT * FROM  NOTAS_CREDITO_CLIENTES WHERE NCCL_ID = :ID",
    .prefijo = "NCCL",
    .ranura = []() -> QString & { return fdmcar->id_encontrado[42]; },
    .no_encontrado = "No se encuentra el Nota Credito solicitada",
    .contabilizador = &contabilizadores::notacr_cliente,
    .cliente = true,
    .comision = "Comisión:",
};

// Its own message: the advance is no application.
const DefinicionNota anticipo_cliente{
    .tipo = 45,
    .rutina = "consulta_anticlie",
    .nombre = "fconsanticlie",
    .titulo = "Consulta Anticipos",
    .ancho = 485,
    .alto = 365,
    .acceso = &acceso::consultar_anticipo_cliente,
    .sql = "SELECT * FROM ANTICIPOS_CLIENTE WHERE ANCL_ID = :ID",
    .prefijo = "ANCL",
    .ranura = []() -> QString & { return fdmcar->id_imprimir_anticipocli; },
    .no_encontrado = "No se encuentra el Anticipo solicitado",
    .cliente = true,
    .anticipo = true,
};

// A null acceso means the constructor opens the window without an access check.
const DefinicionNota nota_debito_proveedor{
    .tipo = 51,
    .rutina = "consulta_notadbpr",
    .nombre = "fconsnotadbpr",
    .titulo = "Consulta Cargos en Cuenta",
    .ancho = 528,
    .alto = 409,
    .acceso = nullptr,
    .sql = "SELECT * FROM  NOTAS_DEBITO_PROVEEDOR WHERE NDPR_ID = :ID",
    .prefijo = "NDPR",
    .ranura = []() -> QString & { return fdmcxp->id_encontrado[51]; },
    .no_encontrado = "No se encuentra el Cargo en Cuenta solicitado",
    .contabilizador = &contabilizadores::notadb_proveedor,
    .columna_dto = "NDPR_DTOFECHA",
    .centro = true,
    .cuentas = true,
};

const DefinicionNota nota_credito_proveedor{
    .tipo = 52,
    .rutina = "consulta_notacrpr",
    .nombre = "fconsnotacrpr",
    .titulo = "Consulta Abonos en Cuenta",
    .ancho = 534,
    .alto = 337,
    .acceso = nullptr,
    .sql = "SELECT * FROM NOTAS_CREDITO_PROVEEDOR WHERE NCPR_ID = :ID",
    .prefijo = "NCPR",
    .ranura = []() -> QString & { return fdmcxp->id_encontrado[52]; },
    .no_encontrado = "No se encuentra el Abono en Cuenta solicitado",
    .contabilizador = &contabilizadores::notacr_proveedor,
    .articulo = true,
    .cuentas = true,
};

const DefinicionNota anticipo_proveedor{
    .tipo = 55,
    .rutina = "consulta_antiprov",
    .nombre = "fconsantiprov",
    .titulo = "Consulta Anticipos",
    .ancho = 493,
    .alto = 347,
    .acceso = &acceso::consultar_anticipo_proveedor,
    .sql = "SELECT * FROM ANTICIPOS_PROVEEDOR WHERE ANPR_ID = :ID",
    .prefijo = "ANPR",
    .ranura = []() -> QString & { return fdmcxp->id_imprimir_anticipoprov; },
    .no_encontrado = "No se encuentra el Anticipo solicitado",
    .anticipo = true,
};

// Opened through abrir_consulta the id arrives in the found-document slot of its type, which
// for the advances belongs to another module: taken (and cleared) wherever it is.
QString tomar_encontrado(int tipo) {
    // The first registered slot for this type gives the ID, and a later slot is used only while
    // the ID is still empty. Every matching slot is cleared either way.
    QString id;
    for (IdsEncontrados *ids : IdsEncontrados::registrados())
        if (QString *ranura = ids->ranura(tipo)) {
            if (id.isEmpty())
                id = *ranura;
            ranura->clear();
        }
    return id;
}

QLineEdit *solo_lectura(QWidget *padre) {
    auto *e = new QLineEdit(padre);
    e->setReadOnly(true);
    return e;
}

QString fecha_texto(const QDate &d) {
    // Invalid or null dates print as empty text instead of a placeholder.
    return d.isValid() ? d.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

} // namespace

const std::vector<const DefinicionNota *> &definiciones_notas() {
    // Built once; its order is the order registrar_notas registers the windows in.
    static const std::vector<const DefinicionNota *> todas = {
        &nota_debito_cliente,   &nota_credito_cliente,   &anticipo_cliente,
        &nota_debito_proveedor, &nota_credito_proveedor, &anticipo_proveedor};
    return todas;
}

const DefinicionNota *definicion_nota(int tipo) {
    // Returns null for a type with no definition, so callers need to check before dereferencing.
    for (const DefinicionNota *d : definiciones_notas())
        if (d->tipo == tipo)
            return d;
    return nullptr;
}

Tfconsnota::Tfconsnota(const DefinicionNota &def, QWidget *parent)
    : VentanaDatos(def.nombre, QString::fromUtf8(def.titulo), parent), m_def(def) {
    resize(def.ancho, def.alto);
    CNota = dataset("CNota", QString::fromLatin1(def.sql));
    preparar();
    // The slot is taken whatever happens next.
    QString id = def.ranura();
    def.ranura().clear();
    if (id.isEmpty())
        id = tomar_encontrado(def.tipo);
    else
        tomar_encontrado(def.tipo);
    bool numero = false;
    // The ID must parse as a positive integer. " 12 " gives 12; an empty or non-numeric ID leaves
    // numero false, and a zero or negative one fails the check below, so both end with the
    // not-found message.
    const int valor = id.trimmed().toInt(&numero);
    m_abierta = (!def.acceso || acceso_permitido(*def.acceso, Rechazo::MensajeMinuscula));
    // Advances of type 45 need at least one prefix row in prefijos for that type. A failed query
    // also closes the window.
    if (m_abierta && def.tipo == 45) {
        bool hay_prefijo = false;
        m_abierta = intentar([&] {
            hay_prefijo = !fdm->Talmera
                               .queryValue(q("select first 1 pref_pre from prefijos where "
                                             "tido_cod = 45"))
                               .isNull();
        });
        if (m_abierta && !hay_prefijo) {
            fdm->dialogs().information(q("Debe existir un prefijo para este tipo de documento"));
            m_abierta = false;
        }
    }
    // No id, nothing to read: no statement is built on an empty one.
    if (m_abierta && numero && valor > 0)
        m_abierta = intentar([&] {
            CNota->setParam(q("ID"), QString::number(valor));
            CNota->open();
        });
    // One message covers an unusable ID and an ID with no row.
    if (m_abierta && (!numero || valor <= 0 || CNota->isEmpty())) {
        fdm->dialogs().information(QString::fromUtf8(def.no_encontrado));
        m_abierta = false;
    }
    if (!m_abierta) {
        // Closed once the caller has shown it: a window cannot end inside its constructor.
        QTimer::singleShot(0, this, [this] { terminar(); });
        return;
    }
    crear_controles();
    mostrar();
}

QString Tfconsnota::columna(const char *sufijo) const {
    // Column names are the definition's prefix, an underscore and a suffix: prefix NDCL with ID
    // gives NDCL_ID.
    return QString::fromLatin1(m_def.prefijo) + QLatin1Char('_') + QString::fromLatin1(sufijo);
}

int Tfconsnota::id() const {
    // The row's own ID column is used for printing and posting, not the text that came in through
    // the slot.
    return CNota->field(columna("ID")).asInteger();
}

void Tfconsnota::crear_controles() {
    auto *principal = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    principal->addLayout(form);
    // campo adds a one-edit row; its label is both the row caption and the map key, so mostrar
    // must use the same text.
    const auto campo = [&](const QString &etiqueta, QFormLayout *f = nullptr) {
        QLineEdit *e = solo_lectura(this);
        e->setObjectName(etiqueta);
        m_campos.insert(etiqueta, e);
        (f ? f : form)->addRow(etiqueta, e);
        return e;
    };
    // A code and its name, or a percentage and its amount, on one row.
    const auto doble = [&](const QString &etiqueta, QFormLayout *f = nullptr) {
        auto *fila = new QHBoxLayout;
        QLineEdit *a = solo_lectura(this);
        QLineEdit *b = solo_lectura(this);
        a->setMaximumWidth(110);
        fila->addWidget(a);
        fila->addWidget(b);
        m_campos.insert(etiqueta, a);
        m_segundos.insert(etiqueta, b);
        (f ? f : form)->addRow(etiqueta, fila);
    };
    // The party row's label depends on the kind, and mostrar repeats the same choice, so the key
    // matches.
    doble(m_def.anticipo && m_def.cliente ? q("Cliente:") : q("Nit"));
    auto *numero = new QHBoxLayout;
    // Prefix, number and date share one unlabelled form row. The prefix edit carries no label of
    // its own but is still keyed "Prefijo".
    for (const QString &e : {q("Prefijo"), q("Número:"), q("Fecha:")}) {
        if (e != q("Prefijo"))
            numero->addWidget(new QLabel(e, this));
        QLineEdit *l = solo_lectura(this);
        m_campos.insert(e, l);
        numero->addWidget(l);
    }
    form->addRow(QString(), numero);
    if (m_def.columna_dto)
        campo(q("Vence:"));
    campo(q("Concepto:"));
    if (m_def.cliente) {
        doble(q("Cobrador:"));
        campo(q("Vendedor:"));
        if (m_def.anticipo)
            campo(q("Sucursal:"));
    }
    if (m_def.centro) {
        doble(q("Centro costos:"));
        doble(q("Subcentro:"));
    }
    if (m_def.articulo)
        campo(q("Aplicar al costo del artículo:"));
    if (m_def.cuentas) {
        campo(q("Cuenta por pagar:"));
        campo(q("Cuenta gasto:"));
    }
    campo(q("Monto:"));
    for (const QString &e : {q("Iva:"), q("Retefuente:"), q("Reteiva:"), q("Reteica:")})
        doble(e);
    if (m_def.columna_dto) {
        auto *grupo = new QGroupBox(q("Descuento"), this);
        auto *dto = new QFormLayout(grupo);
        campo(q("Descuento: "), dto);
        campo(q("Monto Descuento"), dto);
        // Its own "Fecha:", kept apart from the document's.
        QLineEdit *fecha = solo_lectura(grupo);
        // Keyed "Fecha dto:" although it shows "Fecha:", so it does not replace the document date
        // stored under "Fecha:".
        m_campos.insert(q("Fecha dto:"), fecha);
        dto->addRow(q("Fecha:"), fecha);
        form->addRow(grupo);
    }
    if (m_def.comision)
        doble(QString::fromUtf8(m_def.comision));
    campo(m_def.anticipo ? q("Observaciones:") : q("Observación:"));
    campo(m_def.anticipo ? q("Total") : q("Total:"));
    campo(q("Neto:"));

    auto *abajo = new QHBoxLayout;
    PNAnulado = new QLabel(q("ANULADO"), this);
    PNAnulado->setObjectName(q("PNAnulado"));
    PNAnulado->setStyleSheet(
        q("color: #c00000; border: 3px solid #c00000; font: bold 16pt; padding: 2px 12px;"));
    abajo->addWidget(PNAnulado);
    abajo->addStretch();
    SBImprimir = boton(abajo, q("F2:Imprimir"), Qt::Key_F2, [this] { SBImprimirClick(); });
    // Only the caption differs between customer and supplier types; both close through cancelar.
    SBSalir = boton(abajo, m_def.tipo < 50 ? q("ESC:Salir") : q("Esc:Salir"), Qt::Key_Escape,
                    [this] { cancelar(); });
    // The posting button exists only for kinds with a posting rule; mostrar and the F11 handler
    // check for that.
    if (m_def.contabilizador)
        SBContabilidad =
            boton(abajo, q("F11:Contabilidad"), Qt::Key_F11, [this] { SBContabilidadClick(); });
    principal->addLayout(abajo);

    // Enter moves on to the next control.
    teclas().al(Qt::Key_Return, [this] { focusNextChild(); }).al(Qt::Key_Enter, [this] {
        focusNextChild();
    });
    poner_foco_inicial(m_campos.value(q("Número:")));
}

void Tfconsnota::mostrar() {
    const auto valor = [this](const QString &c) { return CNota->field(c).asString().trimmed(); };
    const auto monto = [this](const QString &c) { return CNota->field(c).asCurrency(); };
    // poner fills any edit registered under the label and skips labels this kind never created, so
    // mostrar can call it unconditionally.
    const auto poner = [this](const QString &etiqueta, const QString &texto,
                              const QString &segundo = {}) {
        // Each shows its beginning, however long.
        if (QLineEdit *e = m_campos.value(etiqueta)) {
            e->setText(texto);
            e->setCursorPosition(0);
        }
        if (QLineEdit *e = m_segundos.value(etiqueta)) {
            e->setText(segundo);
            e->setCursorPosition(0);
        }
    };
    const auto dinero = [](Currency c) { return c.format(q("#,###.00")); };
    // Percentages use #,##0.00, which keeps a leading zero; the paired amount uses the money
    // format.
    const auto porcentaje = [&](const char *p, const char *m) {
        return std::pair{monto(columna(p)).format(q("#,##0.00")), dinero(monto(columna(m)))};
    };

    const QString nit = valor(q("TERC_NIT"));
    poner(m_def.anticipo && m_def.cliente ? q("Cliente:") : q("Nit"), nit,
          fdmter->nom_tercero(nit));
    poner(q("Prefijo"), valor(q("PREF_PRE")));
    poner(q("Número:"), valor(columna("NUMERO")));
    poner(q("Fecha:"), fecha_texto(CNota->field(columna("FECHA")).asDate()));
    poner(q("Concepto:"), valor(columna("CONC")));
    poner(m_def.anticipo ? q("Observaciones:") : q("Observación:"), valor(columna("OBS")));
    // Advances keep their base in a BASE column; the notes use MONTO.
    const Currency base = monto(columna(m_def.anticipo ? "BASE" : "MONTO"));
    poner(q("Monto:"), dinero(base));
    const auto [ivap, iva] = porcentaje("IVAPORC", "IVAMONTO");
    poner(q("Iva:"), ivap, iva);
    const auto [ftep, fte] = porcentaje("RTFTEPORC", "RTFTEMONTO");
    poner(q("Retefuente:"), ftep, fte);
    const auto [rivp, riv] = porcentaje("RTIVAPORC", "RTIVAMONTO");
    poner(q("Reteiva:"), rivp, riv);
    const auto [ricp, ric] = porcentaje("RTICAPORC", "RTICAMONTO");
    poner(q("Reteica:"), ricp, ric);
    // Total and net are computed from the row's amounts, not read from it.
    const TotalesNota t =
        totales_nota(base, monto(columna("IVAMONTO")), monto(columna("RTFTEMONTO")),
                     monto(columna("RTIVAMONTO")), monto(columna("RTICAMONTO")));
    poner(m_def.anticipo ? q("Total") : q("Total:"), dinero(t.total));
    poner(q("Neto:"), dinero(t.neto));
    if (m_def.columna_dto) {
        poner(q("Vence:"), fecha_texto(CNota->field(columna("VENCE")).asDate()));
        poner(q("Descuento: "), monto(columna("DTOFPORC")).format(q("#,##0.00")));
        poner(q("Monto Descuento"), dinero(monto(columna("DTOFMONTO"))));
        poner(q("Fecha dto:"),
              fecha_texto(CNota->field(QString::fromLatin1(m_def.columna_dto)).asDate()));
    }
    if (m_def.cliente) {
        // The collector's name is looked up only when a code is present; the code is passed as an
        // integer.
        const QString cobrador = valor(q("COBR_COD"));
        QString nombre;
        if (!cobrador.isEmpty())
            intentar([&] {
                nombre = fdm->Talmera
                             .queryValue(q("select cobr_nom from cobradores where cobr_cod = :c"),
                                         {{q("c"), cobrador.toInt()}})
                             .toString()
                             .trimmed();
            });
        poner(q("Cobrador:"), cobrador, nombre);
        poner(q("Vendedor:"), valor(q("VEND_COD")));
        if (m_def.anticipo)
            poner(q("Sucursal:"), valor(columna("SUCURSAL")));
    }
    if (m_def.comision) {
        const auto [comp, com] = porcentaje("COMIPORC", "COMIMONTO");
        poner(QString::fromUtf8(m_def.comision), comp, com);
    }
    if (m_def.centro) {
        const QString proyecto = valor(columna("PROY"));
        const QString centro = valor(columna("CENTRO"));
        QString nomproy, nomcentro;
        // Both names are fetched only when a project is present. The sub-centre lookup needs the
        // project as well as its own code.
        if (!proyecto.isEmpty())
            intentar([&] {
                nomproy = fdm->Talmera
                              .queryValue(q("select proy_nom from proyectos where proy_cod = :p"),
                                          {{q("p"), proyecto}})
                              .toString()
                              .trimmed();
                nomcentro = fdm->Talmera
                                .queryValue(q("select cent_nom from centros where proy_cod = :p "
                                              "and cent_cod = :c"),
                                            {{q("p"), proyecto}, {q("c"), centro}})
                                .toString()
                                .trimmed();
            });
        poner(q("Centro costos:"), proyecto, nomproy);
        poner(q("Subcentro:"), centro, nomcentro);
    }
    if (m_def.articulo)
        poner(q("Aplicar al costo del artículo:"), valor(q("ARTI_COD")));
    if (m_def.cuentas) {
        poner(q("Cuenta por pagar:"), valor(columna("CTAPAGAR")));
        poner(q("Cuenta gasto:"), valor(columna("CTACAUSA")));
    }
    PNAnulado->setVisible(anulado());
    // A voided note has no posting: the server refuses it.
    if (SBContabilidad)
        SBContabilidad->setEnabled(!anulado());
}

bool Tfconsnota::anulado() const {
    // Voided only when the ANULADO column reads exactly "S".
    return CNota->field(columna("ANULADO")).asString() == QLatin1String("S");
}

QString Tfconsnota::texto(const QString &etiqueta) const {
    // Returns the edit's text, joined to its second edit with a space when the label has one, and
    // empty text for an unknown label.
    const QLineEdit *a = m_campos.value(etiqueta);
    if (!a)
        return {};
    const QLineEdit *b = m_segundos.value(etiqueta);
    return b ? a->text() + QLatin1Char(' ') + b->text() : a->text();
}

void Tfconsnota::SBImprimirClick() {
    // The print routine reads the document ID from the definition's slot, so it is written there
    // just before the call.
    m_def.ranura() = QString::number(id());
    if (notas::imprimir)
        notas::imprimir(m_def.tipo);
    else
        fdm->dialogs().information(q("Esta opción aún no está disponible."));
    // The print window takes the slot; nothing is left for a later consultation.
    m_def.ranura().clear();
}

void Tfconsnota::SBContabilidadClick() {
    // Returns without posting for kinds with no posting rule and for voided documents.
    if (!m_def.contabilizador || anulado())
        return;
    // Posting makes a voucher: without a voucher, only a user with the right to make vouchers
    // posts it (contabilidad_desde_consulta asks for it).
    contabilizacion::contabilidad_desde_consulta(interfaces::caja, *m_def.contabilizador, id(),
                                                 CNota->field(q("PREF_PRE")).asString().trimmed());
}

void registrar_notas(Entradas &entradas) {
    for (const DefinicionNota *d : definiciones_notas())
        entradas.registrar_ventana(QString::fromLatin1(d->rutina),
                                   [d](QWidget *parent) { return new Tfconsnota(*d, parent); });
}
