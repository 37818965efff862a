#include "documentocaja.h"

#include "accounting/contabilizacion.h"
#include "db/clientdataset.h"
#include "db/dberror.h"
#include "db/transaction.h"
#include "dm.h"
#include "entradas.h"
#include "escritorio.h"
#include "numbering/protocolonumeracion.h"

namespace documentos_caja {
std::function<void(int tipo, int id)> imprimir;
}

namespace {

QString l(const char *texto) {
    return QLatin1String(texto);
}

} // namespace

DocumentoCajaEnCurso::DocumentoCajaEnCurso(const DefinicionDocumentoCaja &definicion,
                                           db::ClientDataSet &encabezado,
                                           std::vector<db::ClientDataSet *> lineas, QObject *parent)
    : QObject(parent), m_def(definicion), m_encabezado(encabezado),
      m_numeracion(new ProtocoloNumeracion(definicion.tipo, parent)) {
    const ConsultaDocumentoCaja &consulta = Tfdmcja::consulta(m_def.documento);
    m_llave = l(consulta.llave);
    // Only the signed-in user's unfinished document is ever read with id 0.
    m_encabezado.setCommandText(l(consulta.encabezado) + QStringLiteral(" AND ") +
                                l(m_def.campo_usuario) + QStringLiteral(" = :USUARIO"));
    for (int i = 0; i < int(lineas.size()) && i < consulta.lineas.size(); ++i) {
        db::ClientDataSet *linea = lineas[i];
        linea->setCommandText(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :%2").arg(consulta.lineas[i], m_llave));
        m_encabezado.addDetail(linea, {m_llave});
    }
    // A number typed that belongs to a saved document opens its consultation, which reads it
    // from the found-document slot valide_numero filled.
    m_numeracion->abrir_consulta = [this](int, const QString &) {
        abrir_consulta(m_def.consulta ? l(m_def.consulta) : QString(), m_def.tipo, {});
        // The taken number stays with its document: this one goes back to the series' own.
        if (!m_propuesto.isEmpty())
            m_encabezado.field(l(m_def.campo_numero)).setValue(m_propuesto);
    };
    // Until the kind's consultation is built, a taken number is only said to be taken.
    m_numeracion->consultable = [this] {
        const Entradas *entradas = escritorio().entradas;
        return m_def.consulta && entradas && entradas->disponible(l(m_def.consulta));
    };
    m_encabezado.onNewRecord = [this](db::ClientDataSet &ds) {
        ds.field(m_llave).setValue(0);
        ds.field(l(m_def.campo_usuario)).setValue(fdm->usuario);
        if (al_nuevo)
            al_nuevo();
    };
}

int DocumentoCajaEnCurso::id() const {
    return m_encabezado.field(m_llave).asInteger();
}

QString DocumentoCajaEnCurso::prefijo() const {
    return m_encabezado.field(l(m_def.campo_prefijo)).asString();
}

bool DocumentoCajaEnCurso::abrir(const std::function<bool()> &preguntar, bool conservar) {
    m_encabezado.close();
    m_encabezado.setParam(QStringLiteral("ID"), 0);
    m_encabezado.setParam(QStringLiteral("USUARIO"), fdm->usuario);
    m_encabezado.open();
    db::Field &prefijo = m_encabezado.field(l(m_def.campo_prefijo));
    m_numeracion->enlazar(prefijo, m_encabezado.field(l(m_def.campo_numero)));
    prefijo.onChange = [this, numerar = prefijo.onChange](db::Field &f) {
        numerar(f);
        m_propuesto = m_encabezado.field(l(m_def.campo_numero)).asString();
        // A series without an accounting interface is told at once, not at the save.
        if (contabiliza())
            leer_interfaces(true);
    };
    if (!m_encabezado.isEmpty()) {
        if (preguntar()) {
            m_encabezado.edit();
            return true;
        }
        if (conservar) {
            // Left for a later time: this window starts its own and never reads it again.
            m_encabezado.close();
            m_encabezado.setParam(QStringLiteral("ID"), -1);
            m_encabezado.open();
            nuevo();
            return false;
        }
        // The lines first: not every document's lines go with their header by themselves.
        const QString tabla = m_encabezado.updateTable();
        const QString usuario = l(m_def.campo_usuario);
        const QString suyo =
            QStringLiteral("exists (select 1 from %1 where %2 = 0 and %3 = :usuario)")
                .arg(tabla, m_llave, usuario);
        db::Transaction tr(fdm->Talmera);
        const db::Params params{{QStringLiteral("usuario"), fdm->usuario}};
        for (const QString &linea : Tfdmcja::consulta(m_def.documento).lineas)
            tr.execute(QStringLiteral("delete from %1 where %2 = 0 and ").arg(linea, m_llave) +
                           suyo,
                       params);
        tr.execute(QStringLiteral("delete from %1 where %2 = 0 and %3 = :usuario")
                       .arg(tabla, m_llave, usuario),
                   params);
        tr.commit();
        m_encabezado.refresh();
    }
    nuevo();
    return false;
}

bool DocumentoCajaEnCurso::cargar_prefijos() {
    if (!m_numeracion->cargar_prefijos())
        return false;
    if (fdm->sucursal == 0)
        return true;
    db::ClientDataSet &prefijos = *m_numeracion->CPrefijos;
    const db::Field &sucursal = prefijos.field(QStringLiteral("SUCU_ID"));
    prefijos.setFilter([&sucursal, rama = fdm->sucursal](const db::Record &r) {
        return sucursal.of(r).toInt() == rama;
    });
    if (prefijos.isEmpty()) {
        fdm->dialogs().information(
            QStringLiteral("Debe crear antes un prefijo válido para el documento."));
        return false;
    }
    prefijos.first();
    return true;
}

bool DocumentoCajaEnCurso::releer_prefijos() {
    db::ClientDataSet &prefijos = *m_numeracion->CPrefijos;
    const QString actual = prefijo();
    prefijos.close();
    prefijos.open();
    prefijos.fetchAll();
    if (!actual.isEmpty())
        prefijos.locate(QStringLiteral("PREF_PRE"), actual);
    return !prefijos.isEmpty();
}

bool DocumentoCajaEnCurso::consultar(int id) {
    m_consulta = true;
    m_encabezado.close();
    m_encabezado.setCommandText(l(Tfdmcja::consulta(m_def.documento).encabezado));
    m_encabezado.setParam(QStringLiteral("ID"), id);
    m_encabezado.open();
    if (m_encabezado.isEmpty())
        return false;
    // In edit, as every bound control shows it; nothing typed is ever applied.
    m_encabezado.edit();
    return true;
}

bool DocumentoCajaEnCurso::anulado_guardado() const {
    const DefinicionConsulta *c = m_def.modo_consulta;
    if (!c)
        return false;
    return fdm->Talmera
               .queryValue(QStringLiteral("select %1 from %2 where %3 = :id")
                               .arg(l(c->anulado), m_encabezado.updateTable(), m_llave),
                           {{QStringLiteral("id"), id()}})
               .toString() == QLatin1String("S");
}

void DocumentoCajaEnCurso::imprimir(int documento) const {
    if (documentos_caja::imprimir)
        documentos_caja::imprimir(m_def.tipo, documento);
    else if (m_def.imprimir)
        m_def.imprimir(documento);
}

void DocumentoCajaEnCurso::nuevo() {
    m_encabezado.append();
}

void DocumentoCajaEnCurso::tomar_prefijo(const QString &prefijo) {
    db::ClientDataSet &prefijos = *m_numeracion->CPrefijos;
    if (prefijos.isEmpty())
        return;
    if (prefijo.isEmpty() || !prefijos.locate(QStringLiteral("PREF_PRE"), prefijo))
        prefijos.first();
    const QString elegido = prefijos.field(QStringLiteral("PREF_PRE")).asString();
    db::Field &campo = m_encabezado.field(l(m_def.campo_prefijo));
    db::Field &numero = m_encabezado.field(l(m_def.campo_numero));
    // The same prefix again fires no change, yet its number must be proposed anew.
    if (campo.asString() == elegido)
        m_numeracion->prefijo_cambiado(campo, numero);
    else
        campo.setValue(elegido);
    m_propuesto = numero.asString();
}

bool DocumentoCajaEnCurso::numero_tomado(const db::ApplyResult &r) const {
    for (const db::UpdateFailure &f : r.failures)
        if (f.dataSet == &m_encabezado && f.kind == db::UpdateKind::Insert &&
            (f.error.kind() == db::DataSetError::Kind::KeyViolation ||
             (f.error.dbError() && f.error.dbError()->hasCode(db::gds::unique_key_violation))))
            return true;
    return false;
}

bool DocumentoCajaEnCurso::renumerar() {
    db::Field &prefijo = m_encabezado.field(l(m_def.campo_prefijo));
    db::Field &numero = m_encabezado.field(l(m_def.campo_numero));
    // Another cashier saved the number the series proposed: the series has moved on since.
    if (m_propuesto.isEmpty() || numero.asString() != m_propuesto)
        return false;
    m_numeracion->CPrefijos->refresh();
    m_encabezado.edit();
    m_numeracion->prefijo_cambiado(prefijo, numero);
    m_encabezado.post();
    if (numero.asString().isEmpty() || numero.asString() == m_propuesto)
        return false;
    m_propuesto = numero.asString();
    return true;
}

void DocumentoCajaEnCurso::ventana_activada() {
    if (contabiliza() && m_encabezado.isActive() && !prefijo().isEmpty())
        leer_interfaces(false);
}

void DocumentoCajaEnCurso::leer_interfaces(bool avisar) {
    // A document that is not posted has no interfaces to read.
    if (!m_def.familia)
        return;
    m_interfaces = contabilizacion::interfaces_de(*m_def.familia, m_def.tipo, prefijo(), avisar);
}

int DocumentoCajaEnCurso::interfaz_de_grabacion() {
    // The series' only interface needs neither a question nor a query; with several (or none
    // known) the user is asked on what the table holds now.
    if (m_interfaces.size() == 1 && !(m_def.familia->revisaId && m_interfaces.front() == 0))
        return m_interfaces.front();
    return contabilizacion::abre_interfaz(*m_def.familia, m_def.tipo, prefijo(), true);
}

void DocumentoCajaEnCurso::tomar_id(db::Transaction &tr) {
    const int nuevo = fdmcja->nuevo_id(m_def.documento, &tr);
    if (m_encabezado.state() == db::ClientDataSet::State::Browse)
        m_encabezado.edit();
    m_encabezado.field(m_llave).setValue(nuevo);
    m_encabezado.post();
}

bool DocumentoCajaEnCurso::grabar() {
    // A consultation shows a saved document: nothing of it is ever written.
    if (m_consulta)
        return false;
    // A document that is not posted (a provisional receipt) chooses no interface.
    const int interfaz = contabiliza() ? interfaz_de_grabacion() : 0;
    if (contabiliza() && interfaz == 0)
        return false;
    if (verificar_encabezado && !verificar_encabezado())
        return false;
    // One transaction takes the id (once every check passed), writes the document and its lines
    // with it, and posts it with what it derived. The id comes from a generator, outside any
    // transaction: a save that fails keeps it for the next try, as nobody else can take it.
    static const std::vector<contabilizacion::PosteoDerivado> ninguno;
    const auto &derivados = m_def.derivados ? *m_def.derivados : ninguno;
    db::ApplyResult r;
    std::vector<contabilizacion::EnTransaccion> contabilizados;
    for (int intento = 0;; ++intento) {
        r = m_encabezado.apply(
            0,
            [this](db::Transaction &tr) {
                if (id() == 0)
                    tomar_id(tr);
                if (antes_de_escribir)
                    antes_de_escribir(tr);
            },
            [&](db::Transaction &tr) {
                if (contabiliza())
                    contabilizados = contabilizacion::contabilice_en(tr, *m_def.contabilizador,
                                                                     id(), interfaz, derivados);
            });
        if ((r.committed && r.errors() == 0) || intento == 3 || !numero_tomado(r) || !renumerar())
            break;
    }
    if (!r.committed || r.errors() > 0) {
        if (sin_grabar)
            sin_grabar();
        // Reported once the transaction has ended, as every save of the program does.
        for (const db::UpdateFailure &f : r.failures)
            if (f.dataSet->onUpdateError) {
                db::ErrorAction action = db::ErrorAction::Abort;
                f.dataSet->onUpdateError(*f.dataSet, f.error, f.kind, action);
            }
        return false;
    }
    const int documento = id();
    // Stored: a posting that failed was undone alone and is shown now, the document staying
    // pending; a review asked for opens now that nothing is locked; a derived document that
    // needs its interface chosen is posted now.
    if (contabiliza())
        contabilizacion::concluya(*m_def.contabilizador, contabilizados, derivados);
    if (m_def.ranura_impresion)
        fdmcja->*m_def.ranura_impresion = QString::number(documento);
    imprimir(documento);
    return true;
}

void DocumentoCajaEnCurso::siguiente() {
    const QString usado = prefijo();
    m_encabezado.close();
    m_encabezado.open();
    nuevo();
    if (cargar_prefijos())
        tomar_prefijo(usado);
}
