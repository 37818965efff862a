/*
 * Wraps the header and line datasets of one voucher with its editing rules. The constructor sets
 * the queries and dataset hooks. abrir loads a voucher and attaches the field handlers, which
 * validate codes, open pickers, fill names and cascade values. revise_linea checks a line before
 * it is posted, and grabar and borrar write. m_bueno keeps the last accepted code values for
 * restoring after a cancelled picker. m_cambiando silences the handlers while a rule sets fields
 * itself, and m_cuentas caches account lookups until the next abrir.
 */
#include "reglascomprobante.h"

#include "catalogo.h"
#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcnt.h"

using db::ClientDataSet;
using db::Field;

namespace {

// A field holding exactly this one double quote asks for the previous line's value; repetido does
// the replacement.
const QString kDitto = QStringLiteral("\"");
const QString kAccesoNegado =
    QStringLiteral("Acceso no permitido. comuníquese con el administrador del sistema.");

QString texto(const Field &f) {
    return f.asString().trimmed();
}

void avise_usuario(const QString &mensaje) {
    fdm->dialogs().information(mensaje);
}

// Shows the message, then aborts the operation in progress. When called from beforePost, this
// stops the post and the line stays in editing.
[[noreturn]] void rechace(const QString &mensaje) {
    avise_usuario(mensaje);
    throw db::AbortOperation{};
}

// The first column of a one-row query; null when there is no row.
db::Value consulta(const QString &sql, const db::Params &params) {
    return fdm->Talmera.queryValue(sql, params);
}

QString nombre_tercero_de(const QString &nit) {
    return consulta(QStringLiteral("select terc_nom from terceros where terc_nit = :n"),
                    {{QStringLiteral("n"), nit}})
        .toString();
}

// "PROJECT - CENTRE" names; the project's alone while the centre is missing.
QString nombre_centro_de(const QString &proyecto, const QString &centro) {
    return consulta(QStringLiteral("select p.proy_nom || coalesce(' - ' || c.cent_nom, '') from "
                                   "proyectos p left join centros c on c.proy_cod = p.proy_cod "
                                   "and c.cent_cod = :c where p.proy_cod = :p"),
                    {{QStringLiteral("p"), proyecto}, {QStringLiteral("c"), centro}})
        .toString();
}

} // namespace

ReglasComprobante::Configuracion ReglasComprobante::Configuracion::leer() {
    Configuracion c;
    // Text that is not a number gives 0, which means rounding to whole units.
    c.redondeo = fdm->configuracion(conf::redondeo_comprobantes).trimmed().toInt();
    c.saldos = fdm->configuracion(conf::saldo_al_digitar) == q("SI");
    c.descuadrados = fdm->configuracion(conf::comprobantes_descuadrados) == q("SI");
    // This setting is inverted: "SI" turns the percentage of withholding accounts read-only.
    c.porcentaje_retencion = fdm->configuracion(conf::inhabilitar_porcentaje_retencion) != q("SI");
    c.modificar_otros = fdm->configuracion(conf::modificar_comprobantes_otros) == q("SI");
    c.fecha_bloqueo = fdm->configuracion(conf::fecha_bloqueo).trimmed();
    return c;
}

// Works on the raw scaled integer so the remainder test is exact. For example, with n = 2 a value
// of 12 350 gives quotient 123 and remainder 50, exactly half a unit. Because 123 is odd it
// becomes 124, giving 12 400. The value 12 250 stays at 12 200 because 122 is even.
Currency ReglasComprobante::redondee(Currency valor, int n) {
    if (n < -3)
        return valor;
    int64_t unidad = Currency::Scale;
    for (int i = 0; i < n; ++i)
        unidad *= 10;
    for (int i = 0; i > n; --i)
        unidad /= 10;
    const int64_t bruto = valor.raw();
    // Rounding is done on the magnitude and the sign put back afterwards, so -12 350 rounds to -12
    // 400.
    const int64_t magnitud = bruto < 0 ? -bruto : bruto;
    int64_t cociente = magnitud / unidad;
    const int64_t resto = magnitud % unidad;
    if (resto * 2 > unidad || (resto * 2 == unidad && cociente % 2 == 1))
        ++cociente;
    const Currency r = Currency::fromRaw(cociente * unidad);
    return bruto < 0 ? -r : r;
}

ReglasComprobante::ReglasComprobante(ClientDataSet &encabezado, ClientDataSet &lineas)
    : CEncabezado(encabezado), CDetalle(lineas) {
    CEncabezado.setCommandText(q("SELECT * FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :ID"));
    CEncabezado.setUpdateTable(q("COMPROBANTE_ENCABEZADO"));
    CDetalle.setCommandText(
        q("SELECT * FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = :ENCO_CONSEC ORDER BY CODE_ITEM"));
    CDetalle.setUpdateTable(q("COMPROBANTE_DETALLE"));
    // Ties the :ENCO_CONSEC parameter of the lines query to the header field of that name.
    CEncabezado.addDetail(&CDetalle, {q("ENCO_CONSEC")});

    CDetalle.afterScroll = [this](ClientDataSet &) { al_moverse(); };
    // Each new line gets the voucher key and the next item number. m_siguiente advances even when
    // the line is later cancelled, so the item numbers can have gaps.
    CDetalle.onNewRecord = [this](ClientDataSet &ds) {
        ds.field(q("ENCO_CONSEC")).setValue(m_consec);
        ds.field(q("CODE_ITEM")).setValue(m_siguiente++);
    };
    CDetalle.afterInsert = [this](ClientDataSet &) { al_moverse(); };
    // Any throw from revise_linea aborts the post.
    CDetalle.beforePost = [this](ClientDataSet &) { revise_linea(); };
    // A read-only voucher is read only in the data too, whatever a widget lets through.
    auto soloLectura = [this](ClientDataSet &) {
        if (m_soloLectura)
            throw db::AbortOperation{};
    };
    CDetalle.beforeInsert = soloLectura;
    CDetalle.beforeEdit = soloLectura;
    CDetalle.beforeDelete = soloLectura;
    CEncabezado.beforeEdit = soloLectura;
}

Field &ReglasComprobante::campo(const char *nombre) const {
    return CDetalle.field(q(nombre));
}

bool ReglasComprobante::escribiendo() const {
    return CDetalle.state() == ClientDataSet::State::Edit ||
           CDetalle.state() == ClientDataSet::State::Insert;
}

bool ReglasComprobante::abrir(int consec) {
    // Settings and the account cache are renewed on each open, so changes made since the last
    // voucher take effect.
    conf = Configuracion::leer();
    m_cuentas.clear();
    m_consec = consec;
    CEncabezado.close();
    CEncabezado.setParam(q("ID"), consec);
    CEncabezado.open();
    if (CEncabezado.isEmpty()) {
        avise_usuario(q("No se encontró el comprobante solicitado."));
        return false;
    }
    CEncabezado.setKeyFields({q("ENCO_CONSEC")});
    CDetalle.setKeyFields({q("ENCO_CONSEC"), q("CODE_ITEM")});

    // ENCO_FECHA is read as "yyyymmdd" text: four characters of year, then two of month and two of
    // day.
    const QString fecha = texto(CEncabezado.field(q("ENCO_FECHA")));
    m_ano = fecha.left(4).toInt();
    m_mes = fecha.mid(4, 2).toInt();
    m_dia = fecha.mid(6, 2).toInt();
    // Comparing equal-length "yyyymmdd" strings orders them by date. An empty lock date never
    // locks anything.
    const bool bloqueado = !conf.fecha_bloqueo.isEmpty() && fecha < conf.fecha_bloqueo;
    // A nonzero ENCO_TIPOREF marks a voucher generated by another module.
    const bool deOtroModulo = CEncabezado.field(q("ENCO_TIPOREF")).asInteger() != 0;
    m_soloLectura = bloqueado || (deOtroModulo && !conf.modificar_otros);

    const std::pair<const char *, const char *> titulos[] = {
        {"CUEN_COD", "Código"},
        {"TERC_NIT", "Tercero"},
        {"PROY_COD", "Centro"},
        {"CENT_COD", "Subc."},
        {"CODE_CONCEPTO", "Concepto"},
        {"CONC_COD", "Categoría"},
        {"CODE_REFER", "Ref."},
        {"CODE_BASE", "Base"},
        {"CODE_PORC", "Porc."},
        {"CODE_DEBITO", "Débito"},
        {"CODE_CREDITO", "Crédito"},
        {"CODE_ITEM", "#"},
        {"ARTI_COD", "Artículo"},
        {"CODE_TIPONUE", "Tipo"},
        {"CNDE_DOCNUMERO", "Número"},
        {"CODE_TIPOAPL", "Aplica a"},
        {"CNDE_DOCAPLICA", "Número aplicado"},
    };
    for (const auto &[n, t] : titulos)
        campo(n).displayLabel = q(t);
    CEncabezado.field(q("ENCO_CONCEPTO")).displayLabel = q("Concepto");
    CEncabezado.field(q("ENCO_REFER")).displayLabel = q("Referencia");
    for (const char *n : {"CODE_DEBITO", "CODE_CREDITO", "CODE_BASE"})
        campo(n).displayFormat = q("#,###.00");
    campo("CODE_PORC").displayFormat = q("#,##0.####");
    CEncabezado.field(q("ENCO_CONCEPTO")).readOnly = m_soloLectura;
    CEncabezado.field(q("ENCO_REFER")).readOnly = m_soloLectura;
    // Every line field is flagged read-only too, so the grid shows the same lock that the dataset
    // hooks enforce.
    for (int i = 0; i < CDetalle.fieldCount(); ++i)
        CDetalle.field(i).readOnly = m_soloLectura;

    // The handlers are assigned on every open, and each assignment replaces the previous one.
    campo("CUEN_COD").onChange = [this](Field &f) { cambio_cuenta(f); };
    campo("TERC_NIT").onChange = [this](Field &f) { cambio_tercero(f); };
    campo("PROY_COD").onChange = [this](Field &f) { cambio_centro(f); };
    campo("CENT_COD").onChange = [this](Field &f) { cambio_centro(f); };
    campo("CONC_COD").onChange = [this](Field &f) { cambio_categoria(f); };
    // Concept and reference only resolve the ditto mark; there is no lookup behind them.
    campo("CODE_CONCEPTO").onChange = [this](Field &f) { repetido(f, m_conceptoAnterior); };
    campo("CODE_REFER").onChange = [this](Field &f) { repetido(f, m_refAnterior); };
    campo("CODE_BASE").onChange = [this](Field &) { cambio_base(); };
    campo("CODE_PORC").onChange = [this](Field &) { calcule_valores(); };
    lineas_contables::excluyentes(campo("CODE_DEBITO"), campo("CODE_CREDITO"));

    // Item numbers continue after the highest one already stored for this voucher.
    m_siguiente = consulta(q("select max(code_item) item from comprobante_detalle where "
                             "enco_consec = :k"),
                           {{q("k"), consec}})
                      .toInt() +
                  1;
    al_moverse();
    return true;
}

QString ReglasComprobante::nombre_tipo() {
    const QString tipo = texto(CEncabezado.field(q("TICO_COD")));
    const QString nombre =
        consulta(q("select tico_nom from tipo_comprobante where tico_cod = :t"), {{q("t"), tipo}})
            .toString()
            .trimmed();
    // A type with no name, or one not found, shows its code instead.
    return nombre.isEmpty() ? tipo : nombre;
}

QStringList ReglasComprobante::categorias() {
    QStringList codigos;
    // A read-only transaction, committed once every code has been read.
    db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, q("select conc_cod from concepto_contable order by conc_cod"));
    st.execute();
    while (st.next())
        codigos << st.value(0).toString().trimmed();
    st.close();
    tr.commit();
    return codigos;
}

// A missing account is cached as nullopt as well, so repeating an unknown code does not query
// again until abrir clears the cache.
std::optional<ReglasComprobante::Cuenta> ReglasComprobante::cuenta(const QString &codigo) {
    const auto it = m_cuentas.constFind(codigo);
    if (it != m_cuentas.constEnd())
        return *it;
    const std::optional<Cuenta> c = lineas_contables::lea_cuenta(codigo);
    m_cuentas.insert(codigo, c);
    return c;
}

void ReglasComprobante::avise() {
    if (informacion_cambio)
        informacion_cambio();
}

// The balances of the current line's account, third party and centre in the voucher's month,
// when the company shows them.
void ReglasComprobante::lea_saldos() {
    // All three balances are reset first so a previous line's figures never stay on screen.
    saldo_cuenta.reset();
    saldo_tercero.reset();
    saldo_centro.reset();
    // Nothing is read when the setting is off, the lines are closed, or there is no row (empty and
    // not inserting).
    if (!conf.saldos || !CDetalle.isActive() || (CDetalle.isEmpty() && !escribiendo()))
        return;
    const QString cta = texto(campo("CUEN_COD"));
    if (cta.isEmpty())
        return;
    // Every balance procedure takes the account, year and month. The third-party balance adds the
    // NIT, and the centre balance needs both project and centre.
    const db::Params fecha{{q("a"), m_ano}, {q("m"), m_mes}};
    db::Params p = fecha;
    p.push_back({q("c"), cta});
    saldo_cuenta = consulta(q("Select * from saldo_cuenta_mes(:c, :a, :m, 'N')"), p).toCurrency();
    const QString ter = texto(campo("TERC_NIT"));
    if (!ter.isEmpty()) {
        db::Params t = p;
        t.push_back({q("t"), ter});
        saldo_tercero =
            consulta(q("Select * from saldo_tercero_mes(:c, :t, :a, :m, 'N')"), t).toCurrency();
    }
    const QString proy = texto(campo("PROY_COD")), cent = texto(campo("CENT_COD"));
    if (!proy.isEmpty() && !cent.isEmpty()) {
        db::Params s = p;
        s.push_back({q("p"), proy});
        s.push_back({q("s"), cent});
        saldo_centro =
            consulta(q("Select * from saldo_centro_mes(:c, :p, :s, :a, :m, 'N')"), s).toCurrency();
    }
}

// Runs after scrolling and after an insert. It takes the current code values as the accepted
// baseline in m_bueno, resolves the three names, resets the panel, reads the balances and notifies
// the window.
void ReglasComprobante::al_moverse() {
    m_bueno.clear();
    nombre_cuenta.clear();
    nombre_tercero.clear();
    nombre_centro.clear();
    panel = Panel::Ninguno;
    if (CDetalle.isActive() && (!CDetalle.isEmpty() || escribiendo())) {
        for (const char *n : {"CUEN_COD", "TERC_NIT", "PROY_COD", "CENT_COD", "CONC_COD"})
            m_bueno.insert(q(n), campo(n).value());
        const QString cta = texto(campo("CUEN_COD"));
        if (!cta.isEmpty()) {
            const std::optional<Cuenta> c = cuenta(cta);
            nombre_cuenta = c ? c->nombre : QString();
        }
        const QString ter = texto(campo("TERC_NIT"));
        if (!ter.isEmpty())
            nombre_tercero = nombre_tercero_de(ter);
        const QString proy = texto(campo("PROY_COD")), cent = texto(campo("CENT_COD"));
        if (!proy.isEmpty())
            nombre_centro = nombre_centro_de(proy, cent);
    }
    lea_saldos();
    avise();
}

void ReglasComprobante::restaure(Field &f) {
    // m_cambiando makes the onChange fired by setValue return at once, instead of reopening a
    // picker or validating again.
    m_cambiando = true;
    f.setValue(m_bueno.value(f.name()));
    m_cambiando = false;
}

// Only a field holding exactly the ditto mark is replaced: by the previous line's value, or by
// null when there is none. The setValue inside re-enters the field's handler with a real value,
// which then gets the normal checks. It returns true when it replaced.
bool ReglasComprobante::repetido(Field &f, const QString &anterior) {
    if (m_cambiando || f.asString() != kDitto)
        return false;
    f.setValue(anterior.isEmpty() ? db::Value() : db::Value(anterior));
    return true;
}

void ReglasComprobante::cambio_categoria(Field &f) {
    if (m_cambiando)
        return;
    const QString v = texto(f);
    // A leading "?" opens the concept picker. A chosen code goes through setValue and re-enters
    // this handler to be validated. Cancelling, or having no picker assigned, restores the last
    // accepted value.
    if (v.startsWith(QLatin1Char('?'))) {
        const std::optional<QString> elegido = elegir_concepto ? elegir_concepto() : std::nullopt;
        if (elegido)
            f.setValue(*elegido);
        else
            restaure(f);
        return;
    }
    // An unknown code is reported and cleared quietly. Whatever remains, valid or empty, becomes
    // the accepted value.
    if (!v.isEmpty() && consulta(q("SELECT COUNT(*) FROM CONCEPTO_CONTABLE WHERE CONC_COD = "
                                   ":codigo"),
                                 {{q("codigo"), v}})
                                .toInt() == 0) {
        avise_usuario(q("El concepto indicado no existe."));
        m_cambiando = true;
        f.clear();
        m_cambiando = false;
    }
    m_bueno.insert(f.name(), f.value());
}

void ReglasComprobante::cambio_cuenta(Field &f) {
    if (m_cambiando)
        return;
    const QString v = texto(f);
    // Text after the "?" is the search, so "?caja" calls elegir_cuenta("caja").
    if (v.startsWith(QLatin1Char('?'))) {
        const std::optional<QString> elegida =
            elegir_cuenta ? elegir_cuenta(v.mid(1)) : std::nullopt;
        if (elegida)
            f.setValue(*elegida);
        else
            restaure(f);
        return;
    }
    nombre_cuenta.clear();
    if (!v.isEmpty()) {
        if (fdmcnt->valide_cuenta(v)) {
            const std::optional<Cuenta> c = cuenta(v);
            nombre_cuenta = c ? c->nombre : QString();
            // An account that needs a third party gets the last posted line's NIT when the NIT
            // field is empty. That setValue runs cambio_tercero, which validates it.
            if (c && c->tercero && texto(campo("TERC_NIT")).isEmpty() &&
                !m_terceroAnterior.isEmpty())
                campo("TERC_NIT").setValue(m_terceroAnterior);
        } else {
            // An invalid account is cleared quietly so this handler does not run again on the
            // empty value.
            m_cambiando = true;
            f.clear();
            m_cambiando = false;
        }
    }
    m_bueno.insert(f.name(), f.value());
    lea_saldos();
    avise();
}

void ReglasComprobante::cambio_tercero(Field &f) {
    // The ditto check comes first. Its setValue already re-entered this handler with the real NIT
    // and validated it, so the outer call stops here.
    if (m_cambiando || repetido(f, m_terceroAnterior))
        return;
    const QString v = texto(f);
    if (v.startsWith(QLatin1Char('?'))) {
        const std::optional<QString> elegido =
            elegir_tercero ? elegir_tercero(v.mid(1)) : std::nullopt;
        if (elegido)
            f.setValue(*elegido);
        else
            restaure(f);
        return;
    }
    nombre_tercero.clear();
    if (!v.isEmpty()) {
        nombre_tercero = nombre_tercero_de(v);
        // An empty name means the NIT is not registered. The field is cleared before the message
        // is shown.
        if (nombre_tercero.isEmpty()) {
            m_cambiando = true;
            f.clear();
            m_cambiando = false;
            avise_usuario(q("El NIT indicado no esta registrado."));
        }
    }
    m_bueno.insert(f.name(), f.value());
    lea_saldos();
    avise();
}

// Shared by the project and centre fields. A picker result sets both fields under m_cambiando, so
// neither handler runs between the two assignments; cancelling restores both. Otherwise an invalid
// pair clears only the centre.
void ReglasComprobante::cambio_centro(Field &f) {
    if (m_cambiando)
        return;
    Field &proyecto = campo("PROY_COD"), &centro = campo("CENT_COD");
    if (texto(f).startsWith(QLatin1Char('?'))) {
        const auto elegido = elegir_centro ? elegir_centro() : std::nullopt;
        m_cambiando = true;
        if (elegido) {
            proyecto.setValue(elegido->first);
            centro.setValue(elegido->second);
        } else {
            proyecto.setValue(m_bueno.value(proyecto.name()));
            centro.setValue(m_bueno.value(centro.name()));
        }
        m_cambiando = false;
    } else if (!texto(centro).isEmpty() && !texto(proyecto).isEmpty() &&
               !fdmcnt->valide_centro(texto(proyecto), texto(centro))) {
        m_cambiando = true;
        centro.clear();
        m_cambiando = false;
    }
    // Both codes are taken as accepted together, whichever of them changed.
    m_bueno.insert(proyecto.name(), proyecto.value());
    m_bueno.insert(centro.name(), centro.value());
    nombre_centro.clear();
    if (!texto(proyecto).isEmpty())
        nombre_centro = nombre_centro_de(texto(proyecto), texto(centro));
    lea_saldos();
    avise();
}

void ReglasComprobante::cambio_base() {
    if (!escribiendo())
        return;
    const Field &base = campo("CODE_BASE");
    Field &porc = campo("CODE_PORC");
    // The account's percentage is proposed only while the line has none, and only when the base's
    // size reaches the account's minimum.
    if (!base.isNull() && porc.asCurrency().isZero()) {
        const std::optional<Cuenta> c = cuenta(texto(campo("CUEN_COD")));
        const Currency b = base.asCurrency();
        // The size of the base counts, not its side.
        if (c && (b < Currency() ? -b : b) >= c->basemin && !c->porc.isZero())
            porc.setValue(c->porc); // recomputes the amounts
    }
    calcule_valores();
}

// A positive base gives a debit, a negative one a credit, rounded as the company says.
void ReglasComprobante::calcule_valores() {
    if (!escribiendo())
        return;
    const Currency base = campo("CODE_BASE").asCurrency();
    const Currency porc = campo("CODE_PORC").asCurrency();
    // A zero base, or a zero or negative percentage, leaves the amounts as typed.
    if (porc <= Currency() || base.isZero())
        return;
    const Currency valor =
        redondee((base < Currency() ? -base : base) * porc / 100, conf.redondeo).rounded(2);
    Field &debito = campo("CODE_DEBITO"), &credito = campo("CODE_CREDITO");
    if (base > Currency()) {
        credito.setValue(Currency());
        debito.setValue(valor);
    } else {
        debito.setValue(Currency());
        credito.setValue(valor);
    }
}

bool ReglasComprobante::entre_columna(const QString &nombreCampo) {
    // A read-only voucher refuses every column without touching the flags.
    if (m_soloLectura)
        return false;
    const QString cta = texto(campo("CUEN_COD"));
    // The flags are recomputed on each entry from the current account. With no account, or an
    // unknown one, the third party, centre and percentage stay editable.
    const std::optional<Cuenta> c = cta.isEmpty() ? std::nullopt : cuenta(cta);
    campo("TERC_NIT").readOnly = c && !c->tercero;
    campo("PROY_COD").readOnly = campo("CENT_COD").readOnly = c && !c->centro;
    campo("CODE_PORC").readOnly = c && c->retencion && !conf.porcentaje_retencion;
    return !CDetalle.field(nombreCampo).readOnly;
}

void ReglasComprobante::salga_columna(const QString &nombreCampo) {
    if (!escribiendo())
        return;
    const QString cta = texto(campo("CUEN_COD"));
    // Leaving a column does nothing while the line has no account.
    if (cta.isEmpty())
        return;
    Field &f = CDetalle.field(nombreCampo);
    if (nombreCampo == q("CUEN_COD")) {
        const std::optional<Cuenta> c = cuenta(cta);
        const QString tipo = c ? c->tipo : QString();
        // Account type "I" opens the inventory panel and "C" the portfolio panel; any other type
        // opens neither.
        panel = tipo == q("I")   ? Panel::Inventario
                : tipo == q("C") ? Panel::Cartera
                                 : Panel::Ninguno;
        avise();
    } else if (nombreCampo == q("TERC_NIT")) {
        const std::optional<Cuenta> c = cuenta(cta);
        if (texto(f).isEmpty() && c && c->tercero && !m_terceroAnterior.isEmpty())
            f.setValue(m_terceroAnterior);
    } else if (nombreCampo == q("CODE_CONCEPTO")) {
        if (texto(f).isEmpty()) {
            const QString delEncabezado = texto(CEncabezado.field(q("ENCO_CONCEPTO")));
            if (!delEncabezado.isEmpty())
                f.setValue(delEncabezado.left(f.size > 0 ? f.size : delEncabezado.size()));
        } else {
            repetido(f, m_conceptoAnterior);
        }
    } else if (nombreCampo == q("CODE_REFER")) {
        const QString delEncabezado = texto(CEncabezado.field(q("ENCO_REFER")));
        if (texto(f).isEmpty() && !delEncabezado.isEmpty())
            f.setValue(delEncabezado.left(f.size > 0 ? f.size : delEncabezado.size()));
    }
    // Leaving any column other than the reference also resolves a ditto mark left in the
    // reference.
    if (nombreCampo != q("CODE_REFER"))
        repetido(campo("CODE_REFER"), m_refAnterior);
}

// The checks of a line before it is stored. A line without an account goes; one with neither
// debit nor credit is refused, as it would only clutter the ledger.
void ReglasComprobante::revise_linea() {
    const QString cta = texto(campo("CUEN_COD"));
    // A line without an account is discarded rather than refused: it is cancelled and the post
    // aborted, with no message.
    if (cta.isEmpty()) {
        CDetalle.cancel();
        throw db::AbortOperation{};
    }
    // The ditto values are taken before the checks below, so even a refused line sets them for the
    // next one.
    m_terceroAnterior = texto(campo("TERC_NIT"));
    m_conceptoAnterior = texto(campo("CODE_CONCEPTO"));
    m_refAnterior = texto(campo("CODE_REFER"));
    const std::optional<Cuenta> c = cuenta(cta);
    if (!c) {
        fdmcnt->valide_cuenta(cta); // says why
        throw db::AbortOperation{};
    }
    const bool sinTercero = texto(campo("TERC_NIT")).isEmpty();
    const QString nit = q("Debe indicar un NIT para el movimiento.");
    // A withholding account needs a NIT, a base and a percentage. The first one missing is the one
    // reported.
    if (c->retencion) {
        if (sinTercero)
            rechace(nit);
        if (campo("CODE_BASE").asCurrency().isZero())
            rechace(q("Debe indicar una base para el movimiento."));
        if (campo("CODE_PORC").asCurrency().isZero())
            rechace(q("Debe indicar un porcentaje para el movimiento."));
    }
    if (c->tercero && sinTercero)
        rechace(nit);
    if (c->centro && (texto(campo("PROY_COD")).isEmpty() || texto(campo("CENT_COD")).isEmpty()))
        rechace(q("Debe indicar un Proyecto-Centro para el movimiento."));
    // This check runs last, after the account-specific requirements.
    if (campo("CODE_DEBITO").asCurrency().isZero() && campo("CODE_CREDITO").asCurrency().isZero())
        rechace(q("Debe indicar un valor débito o crédito para la cuenta ") + cta +
                q(" o eliminar el registro completo."));
}

Currency ReglasComprobante::suma(const char *nombre) const {
    Currency total;
    if (!CDetalle.isActive())
        return total;
    const int i = campo(nombre).index();
    // Totals the column over every loaded line. The result is zero while the lines are closed.
    for (int fila = 0; fila < CDetalle.recordCount(); ++fila)
        total += CDetalle.valueAt(fila, i).toCurrency();
    return total;
}

void ReglasComprobante::edite_linea() {
    if (m_soloLectura || escribiendo() || !CEncabezado.isActive() || CEncabezado.isEmpty())
        return;
    // With no lines yet, a first line is appended instead of editing.
    if (CDetalle.isEmpty())
        CDetalle.append();
    else
        CDetalle.edit();
}

void ReglasComprobante::entre_linea() {
    // m_cambiando keeps a rule's own field changes from switching the line into editing.
    if (m_soloLectura || m_cambiando || escribiendo() || !CDetalle.isActive() ||
        CDetalle.isEmpty() || texto(campo("CUEN_COD")).isEmpty())
        return;
    CDetalle.edit();
}

void ReglasComprobante::ponga_tercero(const QString &nit) {
    edite_linea();
    if (escribiendo())
        campo("TERC_NIT").setValue(nit);
}

void ReglasComprobante::ponga_centro(const QString &proyecto, const QString &centro) {
    edite_linea();
    if (!escribiendo())
        return;
    m_cambiando = true;
    campo("PROY_COD").setValue(proyecto);
    m_cambiando = false;
    campo("CENT_COD").setValue(centro);
}

void ReglasComprobante::ponga_cuenta(const QString &codigo) {
    edite_linea();
    if (escribiendo())
        campo("CUEN_COD").setValue(codigo);
}

void ReglasComprobante::proponga_saldo() {
    if (m_soloLectura || !campo("CODE_DEBITO").asCurrency().isZero() ||
        !campo("CODE_CREDITO").asCurrency().isZero())
        return;
    edite_linea();
    if (!escribiendo())
        return;
    // The proposal gets the difference between debits and credits; with debits of 1 000 and
    // credits of 400 that is 600.
    lineas_contables::proponga_saldo(campo("CODE_DEBITO"), campo("CODE_CREDITO"),
                                     Sumadebito() - Sumacredito());
}

bool ReglasComprobante::hay_cambios() const {
    return CEncabezado.isActive() && (CEncabezado.hasChanges() || escribiendo());
}

bool ReglasComprobante::grabar() {
    if (m_soloLectura || !CEncabezado.isActive() || CEncabezado.isEmpty())
        return false;
    if (!fdm->acceso_editacomproba(fdm->usuario, acceso::grabar_comprobante)) {
        avise_usuario(kAccesoNegado);
        return false;
    }
    try {
        // A pending line is stored first so that the balance check below counts it. If its account
        // is empty, the line is dropped instead.
        if (escribiendo()) {
            if (texto(campo("CUEN_COD")).isEmpty())
                CDetalle.cancel();
            else
                CDetalle.post();
        }
        CEncabezado.checkBrowseMode();
    } catch (const db::AbortOperation &) {
        return false; // the refused line was reported and is still being typed
    }
    // Balance is checked only after every line has been stored.
    if (Sumadebito() != Sumacredito() && !conf.descuadrados) {
        avise_usuario(q("No puede grabar un comprobante descuadrado"));
        return false;
    }
    if (!CEncabezado.hasChanges())
        return true; // nothing changed: nothing written, not even who saved it
    db::ApplyResult r;
    try {
        // Whoever changed the voucher is written with it, in the same transaction.
        r = CEncabezado.apply(0, [&](db::Transaction &tr) {
            tr.execute(q("update comprobante_encabezado set enco_usuario = :u where enco_consec "
                         "= :k"),
                       {{q("u"), fdm->usuario.left(10)}, {q("k"), m_consec}});
        });
    } catch (const std::exception &e) {
        fdm->ManejarError(nullptr, &CEncabezado, e);
        return false;
    }
    // Each dataset failure is reported on its own. The result says whether the transaction
    // committed.
    for (const db::UpdateFailure &f : r.failures)
        fdm->ManejarError(nullptr, f.dataSet, f.error);
    return r.committed;
}

bool ReglasComprobante::borrar() {
    if (!CEncabezado.isActive() || CEncabezado.isEmpty())
        return false;
    if (!fdm->valide_acceso(acceso::borrar_comprobante)) {
        avise_usuario(kAccesoNegado);
        return false;
    }
    const int tipoRef = CEncabezado.field(q("ENCO_TIPOREF")).asInteger();
    // A voucher generated by another module cannot be deleted here. The message names the document
    // type's long name as the option to use.
    if (tipoRef != 0) {
        const QString nombre = consulta(q("select tido_nomlargo from tipo_documento where "
                                          "tido_cod = :t"),
                                        {{q("t"), tipoRef}})
                                   .toString()
                                   .trimmed();
        avise_usuario(q("Debe utilizar la opcion ") + nombre + q(" para borrar el comprobante"));
        return false;
    }
    const QString cual = texto(CEncabezado.field(q("TICO_COD"))) + q(" ") +
                         texto(CEncabezado.field(q("PRCO_PREF"))) + q(" ") +
                         texto(CEncabezado.field(q("ENCO_NUMERO")));
    if (!fdm->dialogs().confirmNo(q("Desea borrar definitivamente el comprobante ") + cual +
                                  q("?")))
        return false;
    try {
        // Lines are deleted before the header, both in one transaction.
        db::Transaction tr(fdm->Talmera);
        tr.execute(q("delete from comprobante_detalle where enco_consec = :k"),
                   {{q("k"), m_consec}});
        tr.execute(q("delete from comprobante_encabezado where enco_consec = :k"),
                   {{q("k"), m_consec}});
        tr.commit();
    } catch (const std::exception &e) {
        fdm->ManejarError(nullptr, &CEncabezado, e);
        return false;
    }
    return true;
}
