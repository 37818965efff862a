/*
 * Reads saved documents from the company database into print requests and hands them to the print
 * engine. buscar_documentos turns a series and its numbers into document ids.
 * LectorDocumentos::leer then reads the voided flag, the header with the first-section lines, the
 * other sections, the newest insert audit row and, if enabled, the print count, all in one
 * read-only transaction the reader keeps open. After that it adds the company, user and caller
 * columns. The company columns, the counting setting and the formats are cached in the reader, so
 * a run of documents reads each once; dibujar looks up or loads the format by type and prefix and
 * calls imprimir.
 */
#include "lecturadocumento.h"

#include "recibo.h"

#include "dm.h"

#include "db/dataseterror.h"
#include "db/statement.h"
#include "db/transaction.h"

namespace impresion {

namespace {

// Runs sql with params on tr and returns every row as a Fila keyed by the upper-cased column
// alias, so callers look columns up as "AUDI_FECHA" whatever case the database reports; the vector
// is empty when nothing matches.
std::vector<Fila> filas(db::Transaction &tr, const QString &sql, const db::Params &params) {
    std::vector<Fila> r;
    db::Statement st(tr, sql);
    st.bind(params);
    st.execute();
    while (st.next()) {
        Fila f;
        for (int i = 0; i < st.columnCount(); ++i)
            f.insert(st.column(i).alias.toUpper(), st.value(i));
        r.push_back(std::move(f));
    }
    return r;
}

// The general database is attached only while it is read.
Fila compania_del_usuario() {
    // A general database that is already attached is read and left attached; only when this
    // function attaches it does the guard below detach it again.
    if (fdm->ConGeneral.isAttached())
        return datos_compania(fdm->ConGeneral, fdm->compania, fdm->Talmera, fdm->sucursal);
    fdm->abrir_general(fdm->ruta_general);
    // The guard's destructor runs after datos_compania has built the return value, on a normal
    // return or on a thrown error; errors from detach are swallowed because a destructor must not
    // throw, possibly while another exception unwinds.
    struct Desconexion {
        ~Desconexion() {
            try {
                fdm->ConGeneral.detach();
            } catch (...) {
            }
        }
    } desconexion;
    return datos_compania(fdm->ConGeneral, fdm->compania, fdm->Talmera, fdm->sucursal);
}

} // namespace

// One prepared statement is re-bound and re-executed for each number; the result holds one inner
// vector per number in the same order, with ids ascending ("order by 1") and empty when no
// document has that series and number.
std::vector<std::vector<int>> buscar_documentos(db::Connection &empresa,
                                                const FuenteDocumento &fuente,
                                                const QString &prefijo,
                                                const std::vector<QString> &numeros) {
    std::vector<std::vector<int>> ids;
    // Committed only after every number is read; a throwing query destroys the transaction without
    // a commit.
    db::Transaction tr(empresa, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, QStringLiteral("select %1 from %2 where %3 = :prefijo and %4 = :numero "
                                        "order by 1")
                             .arg(QLatin1String(fuente.columna_id), QLatin1String(fuente.tabla),
                                  QLatin1String(fuente.columna_prefijo),
                                  QLatin1String(fuente.columna_numero)));
    for (const QString &numero : numeros) {
        st.bind({{QStringLiteral("prefijo"), prefijo}, {QStringLiteral("numero"), numero}});
        st.execute();
        std::vector<int> &n = ids.emplace_back();
        while (st.next())
            n.push_back(st.value(0).toInt());
    }
    tr.commit();
    return ids;
}

// A throwaway reader, so the transaction, company columns and counting setting are read afresh for
// this one document.
Solicitud leer_documento(const FuenteDocumento &fuente, int id, const Fila &extra) {
    return LectorDocumentos().leer(fuente, id, extra);
}

LectorDocumentos::LectorDocumentos() = default;
LectorDocumentos::~LectorDocumentos() = default;

Dibujo LectorDocumentos::dibujar(const Solicitud &s) {
    // Requests for the alternative format look it up under prefix "0000" instead of the document's
    // own, so every series of the type shares it.
    const QString prefijo = s.alterna ? QStringLiteral("0000") : s.prefijo;
    const auto clave = std::make_pair(s.tipo, prefijo);
    // The cache is keyed by (type, prefix) and stores the optional even when it is empty, so a
    // format that does not exist is also looked up only once per reader.
    auto formato = m_formatos.find(clave);
    if (formato == m_formatos.end())
        formato = m_formatos.emplace(clave, cargar_formato(fdm->Talmera, s.tipo, prefijo)).first;
    Dibujo d;
    d.formato = formato->second;
    // Without a format, resultado stays default-constructed and the caller sees an empty
    // d.formato.
    if (d.formato)
        d.resultado = imprimir(*d.formato, *s.descriptor, s.datos, contexto_impresion(s.titulo));
    return d;
}

Solicitud LectorDocumentos::leer(const FuenteDocumento &fuente, int id, const Fila &extra) {
    Solicitud s;
    s.fuente = &fuente;
    s.id = id;
    s.tipo = fuente.tipo;
    s.descriptor = fuente.descriptor;
    DatosDocumento &d = s.datos;
    const db::Params porId{{QStringLiteral("id"), id}};
    const db::Params porTipo{{QStringLiteral("tipo"), fuente.tipo}, {QStringLiteral("id"), id}};
    bool existe = false;
    // Read once per reader; only the exact setting "SI" turns counting on.
    if (!m_contar)
        m_contar = fdm->configuracion(conf::control_impresiones) == QLatin1String("SI");
    const bool contar = *m_contar;
    {
        // One read transaction for every document of the run: each start of a transaction
        // writes the database's header page.
        if (!m_lectura)
            m_lectura =
                std::make_unique<db::Transaction>(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        // This transaction is never committed here; it lives in m_lectura until the reader is
        // destroyed.
        db::Transaction &tr = *m_lectura;
        const std::vector<Fila> anulado =
            filas(tr,
                  QStringLiteral("select %1 from %2 where %3 = :id")
                      .arg(QLatin1String(fuente.columna_anulado), QLatin1String(fuente.tabla),
                           QLatin1String(fuente.columna_id)),
                  porId);
        std::vector<Fila> lineas;
        // The lines procedure runs only when the voided query found the row; otherwise, or when
        // the procedure returns nothing, lineas stays empty and the document counts as missing.
        if (!anulado.empty())
            lineas = filas(
                tr,
                QStringLiteral("select * from %1(:id)").arg(QLatin1String(fuente.procedimiento)),
                porId);
        existe = !lineas.empty();
        if (existe) {
            // The voided query selects a single column, so the first value of the first row is
            // that flag.
            d.anulado = anulado.front().begin().value().toString() == QLatin1String("S");
            // The header is taken from the first row before header-only rows are dropped, since
            // every row carries the header columns.
            d.encabezado = lineas.front();
            const QString item = QString::fromLatin1(fuente.columna_item);
            // Rows with a null item column carry only the header and are removed so they do not
            // print as lines; a document whose procedure returns only such a row still exists,
            // with an empty first section.
            std::erase_if(lineas, [&](const Fila &f) { return f.value(item).isNull(); });
            if (fuente.completar)
                fuente.completar(lineas);
            // The advances have no section at all.
            if (!fuente.descriptor->secciones.empty())
                d.secciones.insert(fuente.descriptor->secciones.front().nombre, std::move(lineas));
            // Each extra section's procedure gets the type and id; its rows are stored even when
            // there are none.
            for (const FuenteSeccion &f : fuente.secciones)
                d.secciones.insert(f.seccion, filas(tr,
                                                    QStringLiteral("select * from %1(:tipo, :id)")
                                                        .arg(QLatin1String(f.procedimiento)),
                                                    porTipo));
            // Runs after every section is in d, so it can use the rows of any of them.
            if (fuente.totalizar)
                fuente.totalizar(d);
            const std::vector<Fila> registro = filas(
                tr,
                QStringLiteral("select first 1 audi_fecha, audi_hora, audi_usuario from auditoria "
                               "where tido_cod = :tipo and audi_oper = 'I' and audi_iddoc = :id "
                               "order by audi_id desc"),
                porTipo);
            // Earlier prints are only counted here, not recorded. Example: two earlier rows give
            // previas 2, COPIA is set and NUMERO_IMPRESION is "3"; with none there is no COPIA and
            // the number is "1".
            if (contar) {
                const int previas =
                    filas(tr,
                          QStringLiteral("select count(*) from impresiones_documento "
                                         "where tido_cod = :tipo and imdo_iddoc = :id"),
                          porTipo)
                        .front()
                        .begin()
                        .value()
                        .toInt();
                // The first print is the original; every later one is a copy.
                if (previas > 0)
                    d.encabezado.insert(QStringLiteral("COPIA"), QStringLiteral("COPIA"));
                d.encabezado.insert(QStringLiteral("NUMERO_IMPRESION"),
                                    QString::number(previas + 1));
            }
            // Without an insert audit row the three registration columns are simply absent from
            // the header.
            if (!registro.empty()) {
                d.encabezado.insert(QStringLiteral("FECHA_REGISTRO"),
                                    registro.front().value(QStringLiteral("AUDI_FECHA")));
                d.encabezado.insert(QStringLiteral("HORA_REGISTRO"),
                                    registro.front().value(QStringLiteral("AUDI_HORA")));
                d.encabezado.insert(QStringLiteral("USUARIO_REGISTRO"),
                                    registro.front().value(QStringLiteral("AUDI_USUARIO")));
            }
        }
    }
    // The transaction scope has ended but m_lectura stays open for later documents of the run.
    if (!existe) {
        fdm->dialogs().error(QStringLiteral("No se encontró el documento que se va a imprimir."));
        throw db::AbortOperation{};
    }
    if (!m_compania)
        m_compania = compania_del_usuario();
    // Insertion order sets precedence: company columns overwrite same-named procedure columns,
    // then USUARIO and NOMBRE_USUARIO, then `extra` overrides them all.
    for (auto it = m_compania->begin(); it != m_compania->end(); ++it)
        d.encabezado.insert(it.key(), it.value());
    d.encabezado.insert(QStringLiteral("USUARIO"), fdm->usuario);
    d.encabezado.insert(QStringLiteral("NOMBRE_USUARIO"), fdm->nombre_usuario);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d.encabezado.insert(it.key(), it.value());

    // Read after every insert, so a PREFIJO in `extra` wins; trimmed of surrounding spaces before
    // it is used as the format key and in the title.
    s.prefijo = d.encabezado.value(QStringLiteral("PREFIJO")).toString().trimmed();
    // A member without a job title (the customer advance) leaves the print's own.
    if (!fuente.titulo.isEmpty())
        s.titulo =
            fuente.titulo + s.prefijo + d.encabezado.value(QStringLiteral("NUMERO")).toString();
    return s;
}

} // namespace impresion
