/*
 * Posts documents that have no voucher yet, one at a time or in batches, and shows them in a list
 * window. A fixed table maps each posted document type to its posting procedure and interface
 * family. contabilice reads the interfaces each batch needs, runs the procedure inside one
 * transaction per batch and turns each skipped or failing document into a Fallo. Tfpendientes
 * keeps the user's marks in m_marcas, keyed by type and id, and feeds them to contabilice with a
 * progress callback; afterwards only the documents that stayed pending remain marked. While either
 * posting runs, m_ocupado blocks marking and both postings.
 */
#include "pendientes.h"

#include "contabilizacion.h"
#include "db/clientdataset.h"
#include "db/dberror.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "teclas.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <tuple>

namespace pendientes {

namespace {

struct Clase {
    int tipo;
    const Contabilizador *contabilizador;
    const FamiliaInterfaz *familia;
};

// Linear search of the table. When tipo is missing, hay is false and the returned reference falls
// back to the first entry, which callers must then ignore.
const Clase &clase(int tipo, bool &hay) {
    // The types listed are the same ten that the type combo's tido_cod filter reads in the
    // constructor.
    static const Clase clases[] = {
        {61, &contabilizadores::recibo, &interfaces::caja},
        {62, &contabilizadores::egreso, &interfaces::caja},
        {64, &contabilizadores::consignatj, &interfaces::caja},
        {66, &contabilizadores::trascaja, &interfaces::caja},
        {71, &contabilizadores::consigna, &interfaces::bancos},
        {77, &contabilizadores::devolcheq, &interfaces::bancos},
        {41, &contabilizadores::notadb_cliente, &interfaces::caja},
        {42, &contabilizadores::notacr_cliente, &interfaces::caja},
        {51, &contabilizadores::notadb_proveedor, &interfaces::caja},
        {52, &contabilizadores::notacr_proveedor, &interfaces::caja},
    };
    for (const Clase &c : clases)
        if (c.tipo == tipo) {
            hay = true;
            return c;
        }
    hay = false;
    return clases[0];
}

// The interfaces of (tipo, prefijo, cuenta), read once per batch run.
using Llave = std::tuple<int, QString, int>;

// Joins each error recorded for the document, in item order, as "code: text" pairs separated by ";
// ". The list's ERRORES column builds the same shape in SQL.
QString errores_de(db::Transaction &tr, int tipo, int id) {
    QStringList textos;
    db::Statement st(tr, q("select erro_codigo, erro_cadena from errores where erro_tipodoc = "
                           ":tipo and erro_iddoc = :id order by erro_item"));
    st.bind(q("tipo"), tipo).bind(q("id"), id).execute();
    while (st.next())
        textos << st.value(0).toString().trimmed() + q(": ") + st.value(1).toString().trimmed();
    return textos.join(q("; "));
}

} // namespace

// Null for any type outside the table.
const Contabilizador *contabilizador_de(int tipo) {
    bool hay = false;
    const Clase &c = clase(tipo, hay);
    return hay ? c.contabilizador : nullptr;
}

const FamiliaInterfaz *familia_de(int tipo) {
    bool hay = false;
    const Clase &c = clase(tipo, hay);
    return hay ? c.familia : nullptr;
}

QString nombre(const Pendiente &p) {
    return fdm->nombre_tipo(p.tipo) + QLatin1Char(' ') + p.prefijo.trimmed() + QLatin1Char('-') +
           p.numero.trimmed();
}

std::vector<Fallo> contabilice(const std::vector<Pendiente> &documentos, int lote,
                               const std::function<bool(int)> &avance) {
    std::vector<Fallo> fallos;
    // The map is filled for each new key just before the batch that needs it, and it is kept
    // across all batches of one call.
    QMap<Llave, std::vector<int>> interfaces;
    // A lote of zero or less becomes 1, so each loop pass advances.
    lote = std::max(lote, 1);
    size_t i = 0;
    while (i < documentos.size()) {
        // Example: 120 documents with lote 50 give the ranges [0,50), [50,100) and [100,120).
        const size_t fin = std::min(documentos.size(), i + size_t(lote));
        // The interfaces are read before the batch's transaction: nothing is asked while it is
        // open.
        for (size_t k = i; k < fin; ++k) {
            const Pendiente &p = documentos[k];
            const FamiliaInterfaz *f = familia_de(p.tipo);
            // Documents with no bank account share account 0 in the key. The account reaches
            // interfaces_de only for families keyed by account, but it is part of the key for
            // every family.
            const Llave llave{p.tipo, p.prefijo.trimmed(), p.cuenta.value_or(0)};
            // A type outside the table gets no entry and later fails with the type message,
            // because the contabilizador check runs first.
            if (f && !interfaces.contains(llave))
                interfaces.insert(
                    llave, contabilizacion::interfaces_de(*f, p.tipo, p.prefijo.trimmed(), false,
                                                          f->porCuenta ? p.cuenta : std::nullopt));
        }
        std::vector<Fallo> delLote;
        try {
            db::Transaction tr(fdm->Talmera);
            for (size_t k = i; k < fin; ++k) {
                const Pendiente &p = documentos[k];
                const Contabilizador *c = contabilizador_de(p.tipo);
                if (!c) {
                    delLote.push_back({p, q("este tipo de documento no se contabiliza aquí.")});
                    continue;
                }
                const std::vector<int> &ids =
                    interfaces.value({p.tipo, p.prefijo.trimmed(), p.cuenta.value_or(0)});
                if (ids.empty()) {
                    delLote.push_back({p, q("no hay interfaz contable definida para su tipo y "
                                            "prefijo.")});
                    continue;
                }
                // Batch posting never chooses between interfaces; F2 goes through
                // contabilice_pendiente instead.
                if (ids.size() > 1) {
                    delLote.push_back({p, q("tiene varias interfaces contables; contabilícelo "
                                            "con F2 para elegir una.")});
                    continue;
                }
                contabilizacion::Resultado r;
                try {
                    db::Statement st(
                        tr, q("select * from %1(:id, :interfaz)").arg(q(c->procedimiento)));
                    st.bind(q("id"), p.id).bind(q("interfaz"), ids.front()).execute();
                    // The result columns are read by position: voucher id, the S/N review flag and
                    // the error count. With no row, r keeps its initial values.
                    if (st.next())
                        r = {st.value(0).toInt(), st.value(1).toString().trimmed() == q("S"),
                             st.value(2).toInt()};
                    st.close();
                    // Errors are checked before a missing voucher and before the review flag, so
                    // their text is what the user sees.
                    if (r.errores > 0) {
                        delLote.push_back({p, errores_de(tr, p.tipo, p.id)});
                        continue;
                    }
                    if (r.idcnt == 0) {
                        delLote.push_back({p, q("no produjo contabilización.")});
                        continue;
                    }
                    if (r.revisar) {
                        delLote.push_back({p, q("su interfaz pide revisar la contabilización; "
                                                "contabilícelo con F2.")});
                        continue;
                    }
                    // Only a posting with no errors, a voucher and no review request reaches
                    // contabiliza_pendiente.
                    tr.execute(q("execute procedure contabiliza_pendiente(:idcnt)"),
                               {{q("IDCNT"), r.idcnt}});
                } catch (const db::DbError &e) {
                    // The failed statement undid itself; the rest of the batch goes on.
                    delLote.push_back({p, QString::fromUtf8(e.what())});
                }
            }
            // One commit for the whole batch; documents that failed inside it keep their own
            // reasons.
            tr.commit();
        } catch (const std::exception &e) {
            // The batch was undone whole: every document of it stays pending.
            delLote.clear();
            // Each document of the batch gets the batch's error, replacing any reason it had.
            for (size_t k = i; k < fin; ++k)
                delLote.push_back({documentos[k], QString::fromUtf8(e.what())});
        }
        fallos.insert(fallos.end(), delLote.begin(), delLote.end());
        i = fin;
        // The callback gets the count of documents handled so far, failures included. A stop after
        // the last batch adds nothing, because i already equals the size.
        if (avance && !avance(int(i)) && i < documentos.size()) {
            for (size_t k = i; k < documentos.size(); ++k)
                fallos.push_back({documentos[k], q("se interrumpió antes de contabilizarlo.")});
            break;
        }
    }
    return fallos;
}

QString informe(int total, const std::vector<Fallo> &fallos) {
    QString texto =
        q("Se contabilizaron %1 de %2 documentos.").arg(total - int(fallos.size())).arg(total);
    if (fallos.empty())
        return texto;
    texto += q("\nQuedaron pendientes:");
    for (const Fallo &f : fallos)
        texto += q("\n") + nombre(f.documento) + q(": ") + f.motivo;
    return texto;
}

} // namespace pendientes

namespace {

// Builds the "tipo-id" key, for example "61-123". The query builds the same shape as CLAVE, so the
// grid's mark column can look its cell up in m_marcas.
QString llave(int tipo, int id) {
    return QString::number(tipo) + QLatin1Char('-') + QString::number(id);
}

// The first column, CLAVE, is the mark column; the constructor replaces its display later. ERRORES
// joins the recorded errors in SQL the same way errores_de does.
VentanaLista::Descriptor descriptor() {
    return {
        .nombre = "fpendientes",
        .titulo = q("Documentos pendientes de contabilizar"),
        .tamano = QSize(900, 480),
        .dataset = "CPendientes",
        .sql = q("select v.tido_cod, v.docu_id, v.pref_pre, v.docu_numero, v.docu_fecha, "
                 "v.caja_id, v.cuba_cod, v.docu_concepto, v.docu_monto, t.tido_nomcorto, "
                 "j.caja_nombre, v.tido_cod || '-' || v.docu_id clave, "
                 "cast((select list(trim(e.erro_codigo) || ': ' || trim(e.erro_cadena), '; ') "
                 "from errores e where e.erro_tipodoc = v.tido_cod and e.erro_iddoc = "
                 "v.docu_id) as varchar(2000)) errores "
                 "from documentos_sin_comprobante v "
                 "join tipo_documento t on t.tido_cod = v.tido_cod "
                 "left join cajas j on j.caja_id = v.caja_id"),
        .orden = q("v.docu_fecha, v.tido_cod, v.docu_id"),
        .ordenar_por_busqueda = false,
        .columnas = {{q("CLAVE"), q("M"), 24},
                     {q("TIDO_NOMCORTO"), q("Tipo"), 70},
                     {q("PREF_PRE"), q("Prefijo"), 50},
                     {q("DOCU_NUMERO"), q("Número"), 60},
                     {q("DOCU_FECHA"), q("Fecha"), 80},
                     {q("CAJA_NOMBRE"), q("Caja"), 120},
                     {q("DOCU_CONCEPTO"), q("Concepto"), 180},
                     {q("DOCU_MONTO"), q("Monto"), 90},
                     {q("ERRORES"), q("Errores de la última contabilización"), 300}},
        .boton_elegir = q("F2: Contabilizar"),
        .boton_salir = q("Esc: Salir"),
        .navegador =
            DataNavigator::First | DataNavigator::Prior | DataNavigator::Next | DataNavigator::Last,
    };
}

} // namespace

Tfpendientes::Tfpendientes(QWidget *parent)
    : VentanaLista(descriptor(), Modo::Lista, parent), CPendientes(lista()),
      SBContabilizar(boton_elegir()), DBGrid1(rejilla()) {
    fdm->solo_consulta = false;

    auto *filtros = new QHBoxLayout;
    CBTipo = new QComboBox(this);
    CBTipo->setObjectName(q("CBTipo"));
    CBTipo->addItem(q("Todos"), 0);
    CBCaja = new QComboBox(this);
    CBCaja->setObjectName(q("CBCaja"));
    CBCaja->addItem(q("Todas"), 0);
    SBBuscar = new QPushButton(q("&Buscar"), this);
    SBBuscar->setAutoDefault(false);
    connect(SBBuscar, &QPushButton::clicked, this, [this] { buscar(); });
    filtros->addWidget(new QLabel(q("Tipo:"), this));
    filtros->addWidget(CBTipo, 1);
    filtros->addWidget(new QLabel(q("Caja:"), this));
    filtros->addWidget(CBCaja, 1);
    filtros->addWidget(SBBuscar);
    cuerpo()->addLayout(filtros);

    auto *pie = new QHBoxLayout;
    LMarcados = new QLabel(this);
    LMarcados->setObjectName(q("LMarcados"));
    PBAvance = new QProgressBar(this);
    PBAvance->setObjectName(q("PBAvance"));
    PBAvance->setVisible(false);
    pie->addWidget(LMarcados);
    pie->addWidget(PBAvance, 1);
    debajo()->addLayout(pie);

    SBMarcados = new QPushButton(q("F5: Contabilizar marcados"), this);
    SBMarcados->setObjectName(q("SBMarcados"));
    SBMarcados->setAutoDefault(false);
    connect(SBMarcados, &QPushButton::clicked, this, &Tfpendientes::contabilizar_marcados);
    botones()->insertWidget(0, SBMarcados);

    filtro(q("v.tido_cod = :tipo"), q("tipo"), [this]() -> db::Value {
        const int t = CBTipo->currentData().toInt();
        return t == 0 ? db::Value() : db::Value(t);
    });
    filtro(q("v.caja_id = :caja"), q("caja"), [this]() -> db::Value {
        const int c = CBCaja->currentData().toInt();
        return c == 0 ? db::Value() : db::Value(c);
    });

    // Both combos are filled in one read-only transaction. A failure goes through intentar, and
    // the combos keep whatever items were added before it.
    intentar([&] {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("select tido_cod, tido_nomlargo from tipo_documento where "
                               "tido_cod in (41, 42, 51, 52, 61, 62, 64, 66, 71, 77) "
                               "order by tido_cod"));
        st.execute();
        while (st.next())
            CBTipo->addItem(st.value(1).toString().trimmed(), st.value(0).toInt());
        st.close();
        db::Statement cajas(tr, q("select caja_id, caja_nombre from cajas order by caja_id"));
        cajas.execute();
        while (cajas.next())
            CBCaja->addItem(cajas.value(1).toString().trimmed(), cajas.value(0).toInt());
        cajas.close();
        tr.commit();
    });

    teclas().al(Qt::Key_F2, [this] { contabilizar_actual(); });
    teclas().al(Qt::Key_F5, [this] { contabilizar_marcados(); });
    teclas().al(Qt::Key_Space, [this] { marcar(); });
    muestre_marcas();
    iniciar();
    // The mark column shows the marks kept by the window, not a stored value.
    std::vector<DataSetModel::Column> columnas = descriptor().columnas;
    // The cell shows X when its CLAVE is marked, so muestre_marcas only needs to repaint the
    // viewport after a mark changes.
    columnas[0].readOnly = true;
    columnas[0].lookup = [this](const db::Value &v) {
        return m_marcas.contains(v.toString()) ? q("X") : QString();
    };
    DBGrid1->setColumns(columnas);
}

std::optional<pendientes::Pendiente> Tfpendientes::actual() const {
    if (CPendientes->isEmpty())
        return std::nullopt;
    pendientes::Pendiente p{
        CPendientes->field(q("TIDO_COD")).asInteger(), CPendientes->field(q("DOCU_ID")).asInteger(),
        CPendientes->field(q("PREF_PRE")).asString().trimmed(),
        CPendientes->field(q("DOCU_NUMERO")).asString().trimmed(), std::nullopt};
    // CUBA_COD is optional; cuenta stays empty when the row has no bank account.
    if (!CPendientes->field(q("CUBA_COD")).isNull())
        p.cuenta = CPendientes->field(q("CUBA_COD")).asInteger();
    return p;
}

bool Tfpendientes::marcado(int tipo, int id) const {
    return m_marcas.contains(llave(tipo, id));
}

void Tfpendientes::marcar() {
    const std::optional<pendientes::Pendiente> p = actual();
    // Ignored while a posting runs, because the marks feed contabilice and are rewritten when it
    // ends.
    if (!p || m_ocupado)
        return;
    const QString k = llave(p->tipo, p->id);
    if (m_marcas.contains(k))
        m_marcas.remove(k);
    else
        m_marcas.insert(k, *p);
    muestre_marcas();
    // Moving to the next row lets repeated presses of the space bar mark a run of rows.
    CPendientes->next();
}

void Tfpendientes::muestre_marcas() {
    LMarcados->setText(q("Marcados: %1   (Espacio: marcar)").arg(m_marcas.size()));
    DBGrid1->view()->viewport()->update();
}

void Tfpendientes::contabilizar_actual() {
    const std::optional<pendientes::Pendiente> p = actual();
    if (m_ocupado)
        return;
    if (!p) {
        fdm->dialogs().information(q("No hay documentos pendientes de contabilizar."));
        return;
    }
    const Contabilizador *c = pendientes::contabilizador_de(p->tipo);
    const FamiliaInterfaz *f = pendientes::familia_de(p->tipo);
    // Types outside the table are ignored without a message.
    if (!c || !f)
        return;
    m_ocupado = true;
    // contabilice_pendiente may ask the user for an interface, and m_ocupado keeps the other keys
    // out meanwhile.
    const bool hecho = contabilizacion::contabilice_pendiente(
        *f, *c, p->id, p->prefijo, f->porCuenta ? p->cuenta : std::nullopt);
    m_ocupado = false;
    // A posted document loses its mark; one that was not posted keeps it.
    if (hecho)
        m_marcas.remove(llave(p->tipo, p->id));
    // The list is read again so that posted documents leave it and ERRORES shows the latest
    // errors.
    releer();
    muestre_marcas();
}

void Tfpendientes::contabilizar_marcados() {
    if (m_ocupado)
        return;
    if (m_marcas.isEmpty()) {
        fdm->dialogs().information(
            q("Marque con la barra espaciadora los documentos que va a contabilizar."));
        return;
    }
    // The marks are copied and sorted by type and id, so the batch order does not depend on the
    // hash order.
    std::vector<pendientes::Pendiente> documentos(m_marcas.cbegin(), m_marcas.cend());
    std::sort(documentos.begin(), documentos.end(), [](const auto &a, const auto &b) {
        return std::pair(a.tipo, a.id) < std::pair(b.tipo, b.id);
    });
    m_ocupado = true;
    PBAvance->setRange(0, int(documentos.size()));
    PBAvance->setValue(0);
    PBAvance->setVisible(true);
    SBMarcados->setEnabled(false);
    // Between batches no transaction is open: the window repaints and keeps answering.
    const std::vector<pendientes::Fallo> fallos =
        pendientes::contabilice(documentos, lote, [this](int hechos) {
            // Each call moves the bar and processes events. Posting continues only while the
            // window is visible, so closing it stops before the next batch.
            PBAvance->setValue(hechos);
            QApplication::processEvents();
            return isVisible();
        });
    PBAvance->setVisible(false);
    SBMarcados->setEnabled(true);
    m_ocupado = false;
    // Afterwards only the documents that stayed pending are marked, ready for another F5 once they
    // are corrected.
    m_marcas.clear();
    for (const pendientes::Fallo &f : fallos)
        m_marcas.insert(llave(f.documento.tipo, f.documento.id), f.documento);
    releer();
    muestre_marcas();
    // The report counts every marked document, so interrupted ones appear among those left
    // pending.
    fdm->dialogs().information(pendientes::informe(int(documentos.size()), fallos));
}
