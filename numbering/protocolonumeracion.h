#pragma once

#include "db/clientdataset.h"

#include <QObject>
#include <QStringList>

#include <functional>

// The numbering of a document window: the active series of its type, the number a series
// proposes, and the check of the number typed or proposed. It works on the prefix and number
// fields of the window's header dataset; the window forwards their changes (or lets enlazar
// do it) and enables its widgets from prefijo_habilitado() and numero_habilitado().
class ProtocoloNumeracion : public QObject {
    Q_OBJECT
public:
    // Owned by the window, so that ConfigurarProviders on the window reaches CPrefijos.
    ProtocoloNumeracion(int tipo, QObject *parent);

    int tipo() const { return m_tipo; }
    db::ClientDataSet *CPrefijos; // the active series of the type

    // Opens the active series; with none, says so and returns false: the window closes.
    bool cargar_prefijos();
    QStringList prefijos() const;
    // The prefix can be chosen only when there is more than one series.
    bool prefijo_habilitado() const { return CPrefijos->recordCount() > 1; }
    // The number can be typed unless the series of the current prefix numbers automatically.
    bool numero_habilitado() const { return m_numeroHabilitado; }

    // The prefix changed: the number field receives the next number of that series.
    void prefijo_cambiado(db::Field &prefijo, db::Field &numero);
    // The number changed: up to five characters are padded to six, then the number is
    // validated; a taken number the user does not consult gives way to the series' own.
    void numero_cambiado(db::Field &prefijo, db::Field &numero);
    // Makes the two fields' change events run the steps above.
    void enlazar(db::Field &prefijo, db::Field &numero);

    // Runs when the number belongs to a document the user chose to consult (type, internal id).
    std::function<void(int, const QString &)> abrir_consulta;
    // Whether a taken number can be consulted at all; when it answers false the user is only
    // told the number is taken. Unset: it can.
    std::function<bool()> consultable;
    // A number the window's own unsaved work already holds (not stored yet, so the series does
    // not know it): the proposal passes over it.
    std::function<bool(const QString &prefijo, const QString &numero)> reservado;
    // Runs when numero_habilitado() changes.
    std::function<void(bool)> habilitar_numero;

private:
    bool ubicar(const QString &prefijo);
    void validar(db::Field &prefijo, db::Field &numero);

    int m_tipo;
    bool m_numeroHabilitado = true;
    bool m_validando = false;
};
