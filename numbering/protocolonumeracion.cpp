#include "numbering/protocolonumeracion.h"

#include "dm.h"
#include "numbering/numeracion.h"

#include <QScopedValueRollback>

ProtocoloNumeracion::ProtocoloNumeracion(int tipo, QObject *parent)
    : QObject(parent), m_tipo(tipo) {
    setObjectName(QStringLiteral("ProtocoloNumeracion"));
    CPrefijos = new db::ClientDataSet(this, QStringLiteral("CPrefijos"));
    CPrefijos->setConnection(&fdm->Talmera);
    // Ordered so that the preselected first series does not depend on storage order.
    CPrefijos->setCommandText(QStringLiteral("select * from prefijos where tido_cod = :tipo "
                                             "and pref_activo = 'S' order by pref_pre"));
}

bool ProtocoloNumeracion::cargar_prefijos() {
    CPrefijos->close();
    CPrefijos->setParam(QStringLiteral("tipo"), m_tipo);
    CPrefijos->open();
    CPrefijos->fetchAll();
    if (CPrefijos->isEmpty()) {
        fdm->dialogs().information(
            QStringLiteral("Debe crear antes un prefijo válido para el documento."));
        return false;
    }
    CPrefijos->first();
    return true;
}

QStringList ProtocoloNumeracion::prefijos() const {
    QStringList lista;
    const int columna = CPrefijos->field(QStringLiteral("PREF_PRE")).index();
    for (int row = 0; row < CPrefijos->recordCount(); ++row)
        lista << CPrefijos->valueAt(row, columna).toString();
    return lista;
}

bool ProtocoloNumeracion::ubicar(const QString &prefijo) {
    return CPrefijos->isActive() && CPrefijos->locate(QStringLiteral("PREF_PRE"), prefijo);
}

void ProtocoloNumeracion::prefijo_cambiado(db::Field &prefijo, db::Field &numero) {
    if (!ubicar(prefijo.asString()))
        return;
    const bool habilitado =
        CPrefijos->field(QStringLiteral("PREF_AUTO")).asString() != QLatin1String("S");
    if (habilitado != m_numeroHabilitado) {
        m_numeroHabilitado = habilitado;
        if (habilitar_numero)
            habilitar_numero(habilitado);
    }
    // Checked here once, also when the field already held that number and fires no change.
    QScopedValueRollback guard(m_validando, true);
    db::Value propuesto = CPrefijos->field(QStringLiteral("PREF_ACTUAL")).value();
    if (reservado) {
        QString siguiente = propuesto.toString();
        bool saltado = false;
        while (!siguiente.isEmpty() && reservado(prefijo.asString(), siguiente)) {
            siguiente = QString::number(siguiente.toLongLong() + 1)
                            .rightJustified(siguiente.size(), QLatin1Char('0'));
            saltado = true;
        }
        if (saltado)
            propuesto = db::Value(siguiente);
    }
    numero.setValue(propuesto);
    validar(prefijo, numero);
}

void ProtocoloNumeracion::numero_cambiado(db::Field &prefijo, db::Field &numero) {
    // The padding, the move to the next free number and the emptying change the field again;
    // those changes are the protocol's own and need no second check.
    if (m_validando)
        return;
    QScopedValueRollback guard(m_validando, true);
    validar(prefijo, numero);
}

void ProtocoloNumeracion::validar(db::Field &prefijo, db::Field &numero) {
    const QString escrito = numero.asString();
    // An emptied field stays empty instead of becoming 000000.
    if (escrito.isEmpty())
        return;
    if (escrito.size() <= 5)
        numero.setValue(Tfdm::complete_numero(escrito));
    const QString propuesto = ubicar(prefijo.asString())
                                  ? CPrefijos->field(QStringLiteral("PREF_ACTUAL")).asString()
                                  : QString();
    // With nothing to consult, a number typed that another document holds is only said to be
    // taken (the series' own, taken meanwhile, still moves on to the next free one below).
    if (consultable && !consultable() &&
        Tfdm::complete_numero(numero.asString()) != Tfdm::complete_numero(propuesto) &&
        fdm->existe_numero(m_tipo, prefijo.asString(), numero.asString())) {
        numeracion::limpiar_encontrados();
        fdm->dialogs().information(QStringLiteral("Documento ") + numero.asString() +
                                   QStringLiteral(" previamente registrado."));
        if (propuesto.isEmpty()) {
            numero.clear();
            return;
        }
        numero.setValue(propuesto);
        validar(prefijo, numero);
        return;
    }
    if (fdm->valide_numero(m_tipo, prefijo.asString(), numero, propuesto)) {
        const QString id = numeracion::id_encontrado(m_tipo);
        if (!id.isEmpty() && abrir_consulta)
            abrir_consulta(m_tipo, id);
    } else if (!propuesto.isEmpty() &&
               Tfdm::complete_numero(escrito) != Tfdm::complete_numero(propuesto)) {
        // The taken number stays with its document; the series' own comes back, checked too.
        numero.setValue(propuesto);
        validar(prefijo, numero);
    } else {
        numero.clear();
    }
}

void ProtocoloNumeracion::enlazar(db::Field &prefijo, db::Field &numero) {
    prefijo.onChange = [this, &numero](db::Field &f) { prefijo_cambiado(f, numero); };
    numero.onChange = [this, &prefijo](db::Field &f) { numero_cambiado(prefijo, f); };
}
