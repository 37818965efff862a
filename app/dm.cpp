/*
 * Implements the shared data module: it owns the connections and the helper datasets for
 * configuration and access checks, answers lookups of configuration, user names and field
 * captions, and turns every database or dataset error into a Spanish sentence. The constructor
 * configures timeouts and then wires each ClientDataSet below it to the fetch and error handlers.
 * Errors flow from the dataset callbacks or ENoManejada into ManejarError, which logs the raw
 * text, asks traducir_error for the sentence, and shows it in the status bar and a dialog. The
 * status-bar helpers share one BarraEstado, whose state decides which message may replace another.
 */
#include "dm.h"

#include "db/errortext.h"
#include "db/roles.h"
#include "escritorio.h"
#include "instalacion.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QDir>
#include <QRegularExpression>

// Starts null.
Tfdm *fdm = nullptr;

namespace {

QString rawMessage(const std::exception &error) {
    // A dataset error that wraps a database error reports the engine's text, so the log gets the
    // original cause rather than the dataset's summary.
    if (auto *e = dynamic_cast<const db::DataSetError *>(&error))
        return e->dbError() ? e->dbError()->message() : e->message();
    if (auto *e = dynamic_cast<const db::DbError *>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

const db::DbError *databaseError(const std::exception &error) {
    if (auto *e = dynamic_cast<const db::DataSetError *>(&error))
        return e->dbError() ? &*e->dbError() : nullptr;
    return dynamic_cast<const db::DbError *>(&error);
}

// The message of an exception raised in PSQL: the line after "exception N" and the exception's
// name, before the trigger or procedure and line the engine appends.
QString textoExcepcion(const QString &message) {
    const QStringList lines = message.split(QLatin1Char('\n'));
    // Lines are counted from zero, so index 2 is the third line. For "exception", "E_SALDO",
    // "Saldo insuficiente", "At procedure…" the user gets "Saldo insuficiente"; a message of fewer
    // than three lines is returned whole.
    return lines.size() >= 3 ? lines[2] : message;
}

// What the user reads of a database refusal the program has no sentence for; the engine's text
// goes to the error log.
const QString kRechazoBase = QStringLiteral(
    "La base de datos no aceptó la operación. El detalle quedó en el registro de errores.");

// The columns of the key a unique-key refusal names: Firebird appends the refused values as
// "Problematic key value is ("COL1" = 'x', "COL2" = 1)".
QStringList columnasLlave(const QString &message) {
    const int desde = message.indexOf(QLatin1String("Problematic key value is"));
    if (desde < 0)
        return {};
    QStringList columnas;
    // Captures each double-quoted identifier followed by "=", searching only from the phrase
    // onward. ("CODIGO" = 'A1', "SERIE" = 2) gives CODIGO and SERIE.
    static const QRegularExpression columna(QStringLiteral("\"([A-Za-z0-9_$]+)\"\\s*="));
    for (auto it = columna.globalMatch(message, desde); it.hasNext();)
        columnas << it.next().captured(1);
    return columnas;
}

// A key already taken, by the captions of its columns (in the key's order).
QString llave_repetida(Tfdm &dm, db::ClientDataSet *dataSet, const QStringList &columnas) {
    QStringList titulos;
    for (const QString &columna : columnas) {
        const QString titulo = dm.titulo_campo(dataSet, columna);
        // A column the dataset has no caption for falls back to its description in nombres_campos,
        // or to the column name itself.
        titulos << (titulo.isEmpty() ? dm.nombre_campo(columna) : titulo);
    }
    if (titulos.isEmpty())
        return QStringLiteral("Ya existe un registro con los mismos datos.");
    QString texto;
    if (titulos.size() == 1) {
        texto = QStringLiteral("Ya existe un registro con el mismo valor de %1").arg(titulos[0]);
    } else {
        // Three captions Código, Serie, Año give "los mismos valores de Código, Serie y Año".
        const QString ultimo = titulos.takeLast();
        texto = QStringLiteral("Ya existe un registro con los mismos valores de %1 y %2")
                    .arg(titulos.join(QStringLiteral(", ")), ultimo);
    }
    // A caption that is an abbreviation ("Cod.") already ends the sentence.
    return texto.endsWith(QLatin1Char('.')) ? texto : texto + QLatin1Char('.');
}

} // namespace

Tfdm::Tfdm(QObject *parent)
    : QObject(parent), m_dialogs(std::make_unique<QtDialogs>(&ventana_principal)) {
    setObjectName(QStringLiteral("fdm"));
    // The three helper datasets are parented to this object, so ConfigurarProviders(this) at the
    // end reaches them.
    CConfiguracion = new db::ClientDataSet(this, QStringLiteral("CConfiguracion"));
    CAccesous = new db::ClientDataSet(this, QStringLiteral("CAccesous"));
    CBorrar = new db::ClientDataSet(this, QStringLiteral("CBorrar"));
    for (db::ClientDataSet *ds : {CConfiguracion, CAccesous, CBorrar})
        ds->setConnection(&Talmera);
    const TiemposEspera espera = leer_tiempos_espera();
    // All three connections get the same lock and connect time-outs, read once at construction.
    for (db::Connection *cn : {&Talmera, &ConGeneral, &ConReplica}) {
        cn->setLockTimeout(espera.bloqueo);
        cn->setConnectTimeout(espera.conexion);
    }

    // Creation, in the module's order: flags, period names, date format, datasets.
    sin_mensaje = false;
    const char *names[] = {"Enero",     "Febrero",   "Marzo",   "Abril",      "Mayo",
                           "Junio",     "Julio",     "Agosto",  "Septiembre", "Octubre",
                           "Noviembre", "Diciembre", "Ajustes", "Cierre"};
    // The fourteen names fill meses[1] to meses[14], so a period number indexes the array
    // directly.
    for (int i = 0; i < 14; ++i)
        meses[i + 1] = QString::fromUtf8(names[i]);
    // Dates are always shown and written "yyyy/mm/dd" by the program's own helpers (dates.h),
    // whatever the system locale; nothing depends on the locale's short date format.
    ConfigurarProviders(this);
}

Tfdm::~Tfdm() = default;

void Tfdm::ConfigurarProviders(QObject *owner) {
    for (QObject *child : owner->children()) {
        // A child with children is searched before it is checked as a dataset, so datasets nested
        // at any depth are configured.
        if (!child->children().isEmpty())
            ConfigurarProviders(child);
        auto *ds = qobject_cast<db::ClientDataSet *>(child);
        if (!ds)
            continue;
        ds->packetRecords = 1000;
        // Every fetch shows the busy message and clears it afterwards; see mostrar_mensaje and
        // quitar_mensaje for when either is skipped.
        ds->beforeFetch = [this](db::ClientDataSet &) { mostrar_mensaje(); };
        ds->afterFetch = [this](db::ClientDataSet &) { quitar_mensaje(); };
        auto clientError = [this](db::ClientDataSet &d, const db::DataSetError &e,
                                  db::ErrorAction &a) { ManejarClientError(d, e, a); };
        ds->onEditError = clientError;
        ds->onPostError = clientError;
        ds->onDeleteError = clientError;
        ds->onUpdateError = [this](db::ClientDataSet &d, const db::DataSetError &e, db::UpdateKind,
                                   db::ErrorAction &a) {
            // Update errors pass the dataset as both sender and dataSet, which sends
            // traducir_error down its "dataSet && sender" branch, unlike edit, post and delete
            // errors.
            a = db::ErrorAction::Abort;
            ManejarError(&d, &d, e);
        };
    }
}

// --- access and configuration ---------------------------------------------------------------

bool Tfdm::valide_acceso(const QString &modulo, int opcion) {
    return acceso_editacomproba(usuario, modulo, opcion);
}

bool Tfdm::acceso_editacomproba(const QString &codigo, const QString &modulo, int opcion) {
    // An administrador passes every check without a query.
    if (administrador)
        return true;
    // The shared dataset is closed before its text and parameters change, since it serves every
    // check.
    CAccesous->close();
    CAccesous->setCommandText(QStringLiteral(
        "select acus_si from acceso_usuario where user_cod = :usuario and acus_modulo = :modulo "
        "and acus_opcion = :opcion"));
    CAccesous->setParam(QStringLiteral("usuario"), codigo);
    CAccesous->setParam(QStringLiteral("modulo"), modulo);
    CAccesous->setParam(QStringLiteral("opcion"), opcion);
    CAccesous->open();
    // Access needs a row whose first column is exactly "S"; no row, or any other value, denies it.
    return !CAccesous->isEmpty() && CAccesous->field(0).asString() == QLatin1String("S");
}

QString Tfdm::configuracion(const QString &modulo, const QString &categoria,
                            const QString &propiedad) {
    CConfiguracion->close();
    CConfiguracion->setCommandText(QStringLiteral(
        "select conf_valor from configuracion where conf_modulo = :modulo and conf_categoria = "
        ":categoria and conf_propiedad = :propiedad"));
    CConfiguracion->setParam(QStringLiteral("modulo"), modulo);
    CConfiguracion->setParam(QStringLiteral("categoria"), categoria);
    CConfiguracion->setParam(QStringLiteral("propiedad"), propiedad);
    CConfiguracion->open();
    if (CConfiguracion->isEmpty()) {
        // A missing entry is reported to the user and read as an empty string, so callers that
        // parse it must handle "".
        dialogs().error(QStringLiteral("No se encontró la configuración ") + propiedad);
        return {};
    }
    return CConfiguracion->field(0).asString();
}

bool Tfdm::valide_acceso(const OpcionAcceso &opcion) {
    return valide_acceso(QString::fromUtf8(opcion.modulo), opcion.opcion);
}

bool Tfdm::acceso_editacomproba(const QString &codigo, const OpcionAcceso &opcion) {
    return acceso_editacomproba(codigo, QString::fromUtf8(opcion.modulo), opcion.opcion);
}

QString Tfdm::configuracion(const ClaveConfiguracion &clave) {
    return configuracion(QString::fromUtf8(clave.modulo), QString::fromUtf8(clave.categoria),
                         QString::fromUtf8(clave.propiedad));
}

QString Tfdm::nombre_impresora(const QString &codigo) {
    const QString path = directorio_instalacion + QStringLiteral("/impresoras.cfg");
    bool found = false;
    const QString name = nombre_impresora_en(path, codigo, &found);
    // The name is returned even when the file was not read; the user only sees the dialog.
    if (!found)
        dialogs().error(QStringLiteral("Error abriendo el archivo") + path);
    return name;
}

QString Tfdm::valide_usuario(const QString &codigo) {
    const db::Value name = ConGeneral.queryValue(
        QStringLiteral("select usua_nombre from usuario where usua_cod = :codigo"),
        {{QStringLiteral("codigo"), codigo}});
    // A Null result, for a code with no name, shows the dialog and returns an empty name.
    if (name.isNull()) {
        dialogs().error(QStringLiteral("Nombre de usuario incorrecto"));
        return {};
    }
    return name.toString();
}

QString Tfdm::nombre_campo(const QString &columna) {
    // Without an attachment no query is made and the column name stands as its own description.
    if (!Talmera.isAttached())
        return columna;
    const db::Value name = Talmera.queryValue(
        QStringLiteral("select descripcion from nombres_campos where nombre = :nombre"),
        {{QStringLiteral("nombre"), columna}});
    return name.isNull() ? columna : name.toString();
}

void Tfdm::abrir_general(const QString &ruta) {
    ruta_general = ruta;
    // With no user logged in, the general database is opened under Talmera's user.
    db::attachWithRole(ConGeneral, ruta, usuario.isEmpty() ? Talmera.user() : usuario, m_clave);
}

// --- errors ---------------------------------------------------------------------------------

QString Tfdm::titulo_campo(db::ClientDataSet *dataSet, const QString &nombre) {
    if (!dataSet || nombre.isEmpty())
        return {};
    // Saves name each value's placeholder after its field, updates and keys with a prefix.
    db::Field *field = dataSet->findField(nombre);
    const bool prefijo =
        nombre.startsWith(QLatin1String("N_")) || nombre.startsWith(QLatin1String("K_"));
    // The prefix is stripped only when the full name matches no field: "N_PRECIO" then looks up
    // "PRECIO".
    if (!field && prefijo)
        field = dataSet->findField(nombre.mid(2));
    if (!field)
        return {};
    // A field with no display label is named by its description from nombres_campos.
    return field->displayLabel.isEmpty() ? nombre_campo(field->name()) : field->displayLabel;
}

QString Tfdm::traducir_error_base(db::ClientDataSet *dataSet, const db::DbError &error) {
    // Environment problems, whose text comes from db::environmentMessage, are answered before
    // anything specific to the value.
    const QString entorno = db::environmentMessage(error);
    if (!entorno.isEmpty())
        return entorno;
    if (error.isValueError()) {
        // The failing parameter is named by the caption of its field, or "Un valor" when none is
        // found.
        const QString campo = titulo_campo(dataSet, error.parameter());
        const QString sujeto = campo.isEmpty() ? QStringLiteral("Un valor")
                                               : QStringLiteral("El valor del campo ") + campo;
        if (error.hasCode(db::gds::string_truncation))
            return sujeto + QStringLiteral(" es demasiado largo.");
        if (error.hasCode(db::gds::convert_error))
            return sujeto + QStringLiteral(" no tiene un formato válido.");
        // Any value error other than truncation or a format error is reported as out of range.
        return sujeto + QStringLiteral(" está fuera del rango permitido.");
    }
    return {};
}

QString Tfdm::traducir_error(QObject *sender, db::ClientDataSet *dataSet,
                             const std::exception &error) {
    // The checks below run in a fixed order and the first that matches wins, so a PSQL exception
    // is shown even when it also carries other codes.
    const QString raw = rawMessage(error);
    const db::DbError *dbError = databaseError(error);
    const auto *dsError = dynamic_cast<const db::DataSetError *>(&error);

    // A rule of the database speaks to the user itself: its text is shown as it came.
    if (dbError && dbError->hasCode(db::gds::exception))
        return textoExcepcion(raw);
    // An error that escaped to the unhandled path still knows its dataset.
    db::ClientDataSet *origen = dataSet ? dataSet : dsError ? dsError->dataSet() : nullptr;
    if (dbError) {
        const QString base = traducir_error_base(origen, *dbError);
        if (!base.isEmpty())
            return base;
    }
    // A unique key refused: the user reads the captions of the key's fields, never a table.
    if (dbError &&
        (dbError->hasCode(db::gds::unique_key_violation) || dbError->hasCode(db::gds::no_dup)))
        return llave_repetida(*this, origen, columnasLlave(raw));
    if (dbError && dbError->hasCode(db::gds::no_priv))
        return QStringLiteral("Su usuario no tiene permiso para esta operación en la base de "
                              "datos. Pida al administrador que revise sus derechos.");
    // Validation errors raised by the dataset keep their own text, with the field's label at the
    // end replaced by its caption.
    if (origen && dsError && dsError->kind() == db::DataSetError::Kind::InvalidValue &&
        !dsError->fields().isEmpty()) {
        // The text names the field by its label, which is the column when none was given.
        QString text = dsError->message();
        if (db::Field *field = origen->findField(dsError->fields().front())) {
            const QString campo = titulo_campo(origen, field->name());
            if (!campo.isEmpty() && text.endsWith(field->label()))
                text = text.left(text.size() - field->label().size()) + campo;
        }
        return text;
    }
    // Among the callers here, only the update-error handler sends both a sender and a dataSet.
    if (dataSet && sender) {
        if (dbError && dbError->hasCode(db::gds::foreign_key))
            return QStringLiteral("El registro está relacionado con otros datos: no puede "
                                  "borrarse ni grabarse así.");
        return dbError ? kRechazoBase : raw;
    }
    // Edit, post and delete errors arrive with a dataSet and no sender.
    if (dataSet) {
        if (!dsError)
            return dbError ? kRechazoBase : raw;
        switch (dsError->kind()) {
        case db::DataSetError::Kind::DetailsExist:
            return QStringLiteral("Error. Borre antes los detalles dependientes del registro.");
        case db::DataSetError::Kind::RequiredFieldsEmpty: {
            QString list;
            for (const QString &f : dsError->fields()) {
                const QString titulo = titulo_campo(origen, f);
                list += (titulo.isEmpty() ? nombre_campo(f) : titulo) + QStringLiteral(", ");
            }
            return QStringLiteral("Los campos ") + list + QStringLiteral(" son obligatorios.");
        }
        case db::DataSetError::Kind::KeyViolation:
            return llave_repetida(*this, origen, dsError->fields());
        default:
            return dbError ? kRechazoBase : raw;
        }
    }
    // The engine's own words stay in the log.
    if (dbError)
        return kRechazoBase;
    return QStringLiteral("Se presento el siguiente error: ") + raw;
}

void Tfdm::ManejarError(QObject *sender, db::ClientDataSet *dataSet, const std::exception &error) {
    // The raw text is logged first and always, even when the guard below suppresses the report.
    ErrorLog(directorio_instalacion).append(usuario, rawMessage(error));
    // An error while reporting an error is logged, never reported again.
    if (m_enManejador)
        return;
    // The guard stays set while the message is built and shown, so an error raised by
    // nombre_campo, configuracion or the dialogs does not start a second report.
    m_enManejador = true;
    try {
        // The engine's own text stays in the log: the user reads the Spanish sentence only.
        const QString message = traducir_error(sender, dataSet, error);
        m_barra.poner_texto(message);
        // Dataset errors without a sender also raise a timed warning prefixed by the dataset's
        // name.
        if (dataSet && !sender) {
            try {
                mostrar_advertencia(dataSet->objectName() + QStringLiteral(": ") + message);
            } catch (const std::exception &inner) {
                // mostrar_advertencia reads the duration from configuration and may throw; that
                // failure is only logged, so the dialog below still appears.
                ErrorLog(directorio_instalacion).append(usuario, rawMessage(inner));
            }
        }
        QApplication::beep();
        dialogs().error(message);
    } catch (const std::exception &inner) {
        ErrorLog(directorio_instalacion).append(usuario, rawMessage(inner));
    }
    // Cleared after both catch paths, so the next error is reported normally.
    m_enManejador = false;
}

void Tfdm::ManejarClientError(db::ClientDataSet &dataSet, const db::DataSetError &error,
                              db::ErrorAction &action) {
    action = db::ErrorAction::Abort;
    ManejarError(nullptr, &dataSet, error);
}

void Tfdm::ENoManejada(QObject *sender, const std::exception &error) {
    ManejarError(sender, nullptr, error);
}

// --- status bar -----------------------------------------------------------------------------

int Tfdm::duracion_advertencias() {
    // The value is in tenths of a second: "30" gives 30, which the callers turn into 3000
    // milliseconds.
    const QString text = configuracion(conf::duracion_advertencias);
    bool ok = false;
    const int tenths = text.trimmed().toInt(&ok);
    // A missing entry comes back as "" from configuracion, after its own dialog, and then throws
    // here too.
    if (!ok)
        throw ErrorConversion(
            QStringLiteral("'%1' no es un número entero válido").arg(text).toStdString());
    return tenths;
}

void Tfdm::mostrar_advertencia(const QString &texto) {
    QApplication::beep();
    const int tenths = duracion_advertencias();
    m_barra.mostrar(QStringLiteral("Advertencia: ") + texto, BarraEstado::Estado::Advertencia,
                    tenths * 100);
}

void Tfdm::mostrar_alerta(const QString &texto) {
    QApplication::beep();
    // The beep always sounds, but the reminder is shown only on a bar in its normal state, so it
    // never covers a warning or the busy message.
    if (m_barra.estado() != BarraEstado::Estado::Normal)
        return;
    const int tenths = duracion_advertencias();
    m_barra.mostrar(QStringLiteral("RECORDAR: ") + texto, BarraEstado::Estado::Recordatorio,
                    tenths * 100);
}

void Tfdm::mostrar_mensaje() {
    // The busy text is suppressed by sin_mensaje and never replaces a warning or reminder already
    // on the bar.
    if (sin_mensaje || m_barra.estado() != BarraEstado::Estado::Normal)
        return;
    m_barra.mostrar(QStringLiteral("Solicitando información. Espere un momento..."),
                    BarraEstado::Estado::Ocupado);
}

void Tfdm::quitar_mensaje() {
    // Only the busy text is cleared, so a warning shown during a fetch stays for its full
    // duration.
    if (m_barra.estado() == BarraEstado::Estado::Ocupado)
        m_barra.limpiar();
}
