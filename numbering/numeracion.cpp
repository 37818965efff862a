// The numbering services of fdm: document numbers, the existence check, the found-document
// slots, document dates and amounts in words.

#include "numbering/numeracion.h"

#include "db/dates.h"
#include "db/statement.h"
#include "db/transaction.h"
#include "dm.h"
#include "idencontrado.h"
#include "numbering/tiposdocumento.h"

#include <QDate>
#include <QScopedValueRollback>

namespace numeracion {

namespace {

// The prefix and number of the document with the given id, for the types that read them back.
bool leer_numero(db::Connection &connection, int tipo, int id, db::Value &prefijo,
                 db::Value &numero, bool todos = false) {
    const TipoDocumento *t = tipoDocumento(tipo);
    if (!t || (!t->numeroPorId && !todos))
        return false;
    QString sql = QStringLiteral("select %1, %2 from %3 where %4 = :id")
                      .arg(QLatin1String(t->columnaPrefijo), QLatin1String(t->columnaNumero),
                           QLatin1String(t->tabla), QLatin1String(t->columnaId));
    // For tables that hold several types, the row must also match the given type.
    if (t->filtraTipo)
        sql += QStringLiteral(" and tido_cod = :tipo");
    db::Transaction tr(connection, db::Transaction::Mode::ReadOnly);
    db::Statement st(tr, sql);
    st.bind(QStringLiteral("id"), id);
    if (t->filtraTipo)
        st.bind(QStringLiteral("tipo"), tipo);
    st.execute();
    // Only the first row is used.
    const bool found = st.next();
    if (found) {
        prefijo = st.value(0);
        numero = st.value(1);
    }
    st.close();
    tr.commit();
    return found;
}

// The word tables are indexed by a single digit.
const char *const centenas[] = {"",
                                "CIENTO ",
                                "DOSCIENTOS ",
                                "TRESCIENTOS ",
                                "CUATROCIENTOS ",
                                "QUINIENTOS ",
                                "SEISCIENTOS ",
                                "SETECIENTOS ",
                                "OCHOCIENTOS ",
                                "NOVECIENTOS "};
// Entries 0 to 2 stay empty because the tens and the twenties are read by their own branches.
const char *const decenas[] = {"",           "",         "",         "TREINTA ", "CUARENTA ",
                               "CINCUENTA ", "SESENTA ", "SETENTA ", "OCHENTA ", "NOVENTA "};
const char *const unidades[] = {"",       "UN ",   "DOS ",   "TRES ", "CUATRO ",
                                "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE "};
// 16 to 19 give only "DIECI", and the unit is appended after it, so 17 reads "DIECISIETE ".
const char *const diez[] = {"DIEZ ",   "ONCE ", "DOCE ", "TRECE ", "CATORCE ",
                            "QUINCE ", "DIECI", "DIECI", "DIECI",  "DIECI"};

// The words of one group of three digits; nothing for zero.
QString grupo_en_letras(int grupo) {
    // For 215: h=2, t=1, u=5 gives "DOSCIENTOS " plus diez[5] "QUINCE "; t is 1 and u is below 6,
    // so no unit follows.
    const int h = grupo / 100, t = grupo / 10 % 10, u = grupo % 10;
    QString texto;
    // Exactly one hundred reads "CIEN "; 101 to 199 start with "CIENTO ".
    if (h == 1)
        texto += QLatin1String(t == 0 && u == 0 ? "CIEN " : "CIENTO ");
    else
        texto += QLatin1String(centenas[h]);
    if (t == 1)
        texto += QLatin1String(diez[u]);
    else if (t == 2)
        texto += QLatin1String(u != 0 ? "VEINTI" : "VEINTE ");
    else
        texto += QLatin1String(decenas[t]);
    // From 31 up, a nonzero unit follows "Y ", so 45 reads "CUARENTA Y CINCO ".
    if (t > 2 && u > 0)
        texto += QLatin1String("Y ");
    // The unit is skipped only for 10 to 15, whose words in diez are already complete.
    if (u >= 6 || t != 1)
        texto += QLatin1String(unidades[u]);
    return texto;
}

} // namespace

// The first registered module that owns a slot for the type wins; nullptr means no module has one.
QString *ranura_encontrado(int tipo) {
    for (IdsEncontrados *modulo : IdsEncontrados::registrados())
        if (QString *r = modulo->ranura(tipo))
            return r;
    return nullptr;
}

// An empty string is given when no module has a slot for the type.
QString id_encontrado(int tipo) {
    const QString *r = ranura_encontrado(tipo);
    return r ? *r : QString();
}

void limpiar_encontrados() {
    for (IdsEncontrados *modulo : IdsEncontrados::registrados())
        modulo->limpiar();
}

QString numero_a_la_vista(int tipo, int id) {
    db::Value prefijo, numero;
    if (!leer_numero(fdm->Talmera, tipo, id, prefijo, numero, true))
        return {};
    return prefijo.toString() + numero.toString();
}

QString monto_en_letras(const Currency &monto, const QString &moneda, const QString &final) {
    // Magnitude in ten-thousandths; unsigned so that the most negative amount negates safely.
    const bool negativo = monto.raw() < 0;
    const uint64_t magnitud =
        negativo ? uint64_t(0) - uint64_t(monto.raw()) : uint64_t(monto.raw());
    // Currency::Scale splits the whole units from the ten-thousandths: 12.3456 gives 12 and 3456,
    // that is 34 cents with a remainder of 56, which rounds up to 35.
    uint64_t enteros = magnitud / Currency::Scale;
    const uint64_t fraccion = magnitud % Currency::Scale;
    // Cents rounded half to even; 99.5 cents and more make a whole unit.
    uint64_t centavos = fraccion / 100;
    const uint64_t resto = fraccion % 100;
    // Exactly half goes to the even cent: 0.0050 stays at 0 cents, and 0.0150 becomes 2.
    if (resto > 50 || (resto == 50 && centavos % 2 == 1))
        ++centavos;
    // 0.9950 gives 99 cents plus an exact half, which rounds to 100, so it becomes one more whole
    // unit and 0 cents.
    if (centavos == 100) {
        ++enteros;
        centavos = 0;
    }

    // Groups of three digits from the units up: units, thousands, millions, thousands of
    // millions, million millions (the largest amount a Currency holds has fifteen digits).
    int grupos[5] = {};
    // 1 234 567 splits into {567, 234, 1, 0, 0}.
    for (int &g : grupos) {
        g = int(enteros % 1000);
        enteros /= 1000;
    }
    QString texto;
    // The sign is written only when something nonzero is read, so a negative amount that rounds to
    // zero carries no "MENOS ".
    if (negativo && (grupos[0] || grupos[1] || grupos[2] || grupos[3] || grupos[4] || centavos))
        texto += QLatin1String("MENOS ");
    if (grupos[4] != 0)
        texto +=
            grupo_en_letras(grupos[4]) + QLatin1String(grupos[4] == 1 ? "BILLON " : "BILLONES ");
    // Thousands of millions and millions make one count of millions: 2 000 000 000 reads
    // DOS MIL MILLONES, 1 001 000 000 UN MIL UN MILLONES.
    if (grupos[3] != 0)
        texto += grupo_en_letras(grupos[3]) + QLatin1String("MIL ");
    texto += grupo_en_letras(grupos[2]);
    // Millions are plural when any thousands of millions exist, so 3 000 000 000 reads "TRES MIL
    // MILLONES "; a single million alone reads "UN MILLON ".
    if (grupos[3] != 0 || grupos[2] > 1)
        texto += QLatin1String("MILLONES ");
    else if (grupos[2] == 1)
        texto += QLatin1String("MILLON ");
    if (grupos[1] != 0)
        texto += grupo_en_letras(grupos[1]) + QLatin1String("MIL ");
    texto += grupo_en_letras(grupos[0]);

    // For zero, every group is empty and the text starts directly with the currency word.
    texto += moneda + QLatin1Char(' ');
    if (centavos > 0)
        texto += QLatin1String("CON 1/") + QString::number(centavos);
    return texto + QLatin1Char(' ') + final;
}

} // namespace numeracion

using namespace numeracion;

QString Tfdm::complete_numero(const QString &numero) {
    // Pads to six characters: "7" becomes "000007", and six or more are kept as they are.
    return numero.size() > 5 ? numero : QString(6 - numero.size(), QLatin1Char('0')) + numero;
}

QString Tfdm::complete_numero3(const QString &numero) {
    // Pads to three characters: "5" becomes "005".
    return numero.size() > 2 ? numero : QString(3 - numero.size(), QLatin1Char('0')) + numero;
}

bool Tfdm::existe_numero(int tipo, const QString &prefijo, const QString &numero) {
    // An empty number reports true without any query; valide_numero returns before it could get
    // here.
    if (numero.isEmpty())
        return true;
    QString *ranura = ranura_encontrado(tipo);
    const TipoDocumento *t = tipoDocumento(tipo);
    // Types outside the table, and bank documents, have nothing to look in.
    if (!t || !t->existencia) {
        // The slot is cleared so that it does not keep the id of an earlier lookup.
        if (ranura)
            ranura->clear();
        return false;
    }
    QString sql = QStringLiteral("select %1 from %2 where ")
                      .arg(QLatin1String(t->columnaId), QLatin1String(t->tabla));
    if (t->filtraTipo)
        sql += QStringLiteral("tido_cod = :tipo and ");
    // Wider than the columns: a typed number longer than six characters is simply not found,
    // instead of failing as a parameter too long for the column.
    sql += QStringLiteral("%1 = cast(:prefijo as varchar(30)) and %2 = cast(:numero as "
                          "varchar(30))")
               .arg(QLatin1String(t->columnaPrefijo), QLatin1String(t->columnaNumero));
    db::Value id;
    db::Transaction tr(Talmera, db::Transaction::Mode::ReadOnly);
    {
        db::Statement st(tr, sql);
        st.bind(QStringLiteral("prefijo"), prefijo);
        // The number is padded before comparing, so a typed 42 finds 000042.
        st.bind(QStringLiteral("numero"), complete_numero(numero));
        if (t->filtraTipo)
            st.bind(QStringLiteral("tipo"), tipo);
        st.execute();
        if (st.next())
            id = st.value(0);
        st.close();
    }
    tr.commit();
    if (ranura)
        *ranura = id.isNull() ? QString() : id.toString();
    return !id.isNull();
}

bool Tfdm::valide_numero(int tipo, const QString &prefijo, db::Field &numero,
                         const QString &propuesto) {
    const QString escrito = numero.asString();
    if (escrito.isEmpty())
        return true;
    // Stale ids from earlier checks are cleared before this check fills the slot again.
    limpiar_encontrados();
    if (!existe_numero(tipo, prefijo, escrito))
        return true;
    // Both sides are padded, so "42" and "000042" compare equal.
    if (complete_numero(escrito) == complete_numero(propuesto)) {
        // The proposed number was taken meanwhile: move silently to the next free one. A
        // proposal that is not a whole number cannot be counted on; the user is asked instead.
        bool esNumero = false;
        qlonglong siguiente = propuesto.trimmed().toLongLong(&esNumero);
        if (esNumero && siguiente >= 0) {
            QString libre;
            // With a proposal of "41", the loop tries 000042, 000043 and so on until one is not
            // found, then writes it into the field.
            do
                libre = complete_numero(QString::number(++siguiente));
            while (existe_numero(tipo, prefijo, libre));
            numero.setValue(libre);
            return true;
        }
    }
    // Confirming accepts and keeps the found id in its slot for consulting; declining clears the
    // slots and refuses the number.
    if (dialogs().confirm(QStringLiteral("Documento ") + escrito +
                          QStringLiteral(" previamente registrado. Consultar?")))
        return true;
    limpiar_encontrados();
    return false;
}

QString Tfdm::num_documento(int tipo, int id) {
    db::Value prefijo, numero;
    if (!leer_numero(Talmera, tipo, id, prefijo, numero))
        return {};
    return prefijo.toString() + numero.toString();
}

void Tfdm::numero_documento(int tipo, int id, db::Field &numero, db::Field &prefijo) {
    db::Value valorPrefijo, valorNumero;
    if (!leer_numero(Talmera, tipo, id, valorPrefijo, valorNumero))
        return;
    prefijo.setValue(valorPrefijo);
    numero.setValue(valorNumero);
}

QString Tfdm::nombre_tipo(int tipo) {
    const db::Value nombre = Talmera.queryValue(
        QStringLiteral("select tido_nomcorto from tipo_documento where tido_cod = :tipo"),
        {{QStringLiteral("tipo"), tipo}});
    // A missing type gives an empty name.
    return nombre.isNull() ? QString() : nombre.toString();
}

void Tfdm::registre_prefijo(int tipo) {
    const db::Params params{{QStringLiteral("tipo"), tipo}};
    // A writing transaction, so the check and the update or insert that follows share one
    // transaction.
    db::Transaction tr(Talmera);
    bool existe = false;
    {
        db::Statement st(tr, QStringLiteral("select pref_activo from prefijos "
                                            "where pref_pre = '0000' and tido_cod = :tipo"));
        st.bind(params);
        st.execute();
        existe = st.next();
        st.close();
    }
    // An existing "0000" series is reactivated; otherwise one is created, starting at 000001 and
    // active.
    if (existe)
        tr.execute(QStringLiteral("update prefijos set pref_activo = 'S' "
                                  "where pref_pre = '0000' and tido_cod = :tipo"),
                   params);
    else
        tr.execute(QStringLiteral("insert into prefijos (tido_cod, pref_pre, pref_auto, "
                                  "pref_actual, pref_ivainc, pref_activo) "
                                  "values (:tipo, '0000', 'N', '000001', 'N', 'S')"),
                   params);
    tr.commit();
}

void Tfdm::valide_fecha(db::Field &fecha) {
    // The corrections below change the field, whose change handler calls here again; a lock
    // date beyond the future-days limit would otherwise bounce between the two corrections.
    static bool validando = false;
    if (validando || fecha.isNull())
        return;
    // The flag is restored on every return and on every throw.
    QScopedValueRollback guard(validando, true);

    const QString bloqueo = configuracion(conf::fecha_bloqueo);
    // An empty lock setting skips both checks, the future-days limit included.
    if (bloqueo.isEmpty())
        return;
    const QDate limite = dates::fromCompact(bloqueo);
    if (!limite.isValid())
        throw ErrorConversion(
            QStringLiteral("'%1' no es una fecha válida").arg(bloqueo).toStdString());
    const QDate hoy = QDate::currentDate();
    const QDate dia = fecha.asDate();
    if (dia < limite) {
        dialogs().information(QStringLiteral("La compañía esta bloqueada a: ") +
                              dates::toText(limite));
        // With a lock on the 10th and today the 5th, the date becomes the 10th; once today is past
        // the lock, it becomes today.
        fecha.setValue(hoy < limite ? limite : hoy);
        return;
    }
    const QString maximo = configuracion(conf::dias_documentos_futuros);
    bool ok = false;
    const int dias = maximo.trimmed().toInt(&ok);
    // A setting that is not an integer throws instead of being taken as zero.
    if (!ok)
        throw ErrorConversion(
            QStringLiteral("'%1' no es un número entero válido").arg(maximo).toStdString());
    // With 30 days allowed, a date 31 days ahead is reset to today.
    if (dia > hoy.addDays(dias)) {
        dialogs().information(QStringLiteral("La fecha del documento es demasiado lejana. Revise "
                                             "la fecha del mismo y la fecha del sistema."));
        fecha.setValue(hoy);
    }
}

QString Tfdm::numero_a_letras(const Currency &monto) {
    // The currency word and the closing text both come from the company settings.
    const QString moneda = configuracion(conf::moneda_en_letras);
    const QString final = configuracion(conf::final_en_letras);
    return monto_en_letras(monto, moneda, final);
}
