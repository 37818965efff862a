#pragma once

#include "barraestado.h"
#include "catalogo.h"
#include "db/clientdataset.h"
#include "db/connection.h"
#include "ui/dialogs.h"

#include <QObject>
#include <QString>

#include <array>
#include <exception>
#include <memory>

// The main data module: connections, the signed-in user, configuration, access rights, errors
// and the hand-over slots between windows.
class Tfdm : public QObject {
    Q_OBJECT
public:
    explicit Tfdm(QObject *parent = nullptr);
    ~Tfdm() override;

    // --- connections ------------------------------------------------------------------------
    db::Connection Talmera;    // company database, open for the whole run
    db::Connection ConGeneral; // general database: users and companies, opened when needed
    db::Connection ConReplica; // replica of the suite's price replication; never opened here

    // --- state of the signed-in user -------------------------------------------------------
    QString modulo;
    QString ano;
    int mes = 0;
    std::array<QString, 15> meses; // 1..14
    QString usuario;
    QString nombre_usuario;
    QString color_principal;
    int duracion_busqueda = 0; // milliseconds
    int sucursal = 0;
    QString compania; // the company's code in the general database
    bool sin_mensaje = false;
    // A termination signal is ending the program: windows close without asking anything.
    bool terminando = false;
    bool administrador = false;
    QString directorio_instalacion;

    // --- hand-over slots --------------------------------------------------------------------
    bool modo_busqueda = false;
    bool solo_consulta = false;
    int tipo_contabiliza = 0;
    int id_contabiliza = 0;
    bool ver_contabilizacion = false;
    QString tipo_doc_sel, nomtipo_doc_sel, prefijo_doc_sel, numero_doc_sel;
    int consolidado_sel = 0;
    QString fopa_docpago_sel, banco_docpago_sel, cuenta_docpago_sel, numero_docpago_sel,
        caja_docpago;
    QString fecha_doc_sel;
    QString interfaz_sel;
    QString formato_tipo_sel, formato_prefijo_sel;
    QString tipo_doc_abonos, id_doc_abonos;

    // --- shared datasets --------------------------------------------------------------------
    db::ClientDataSet *CConfiguracion;
    db::ClientDataSet *CAccesous;
    db::ClientDataSet *CBorrar;

    // --- services ---------------------------------------------------------------------------
    Dialogs &dialogs() { return *m_dialogs; }
    void setDialogs(std::unique_ptr<Dialogs> dialogs) { m_dialogs = std::move(dialogs); }
    BarraEstado &barra() { return m_barra; }

    // Makes every client dataset owned by `owner`, at any depth, fetch 1000 rows per packet,
    // show the busy message while fetching and report its errors through this module.
    void ConfigurarProviders(QObject *owner);

    bool valide_acceso(const QString &modulo, int opcion);
    bool acceso_editacomproba(const QString &usuario, const QString &modulo, int opcion);
    QString configuracion(const QString &modulo, const QString &categoria,
                          const QString &propiedad);
    // The same, by the names of the catalogue (catalogo.h).
    bool valide_acceso(const OpcionAcceso &opcion);
    bool acceso_editacomproba(const QString &usuario, const OpcionAcceso &opcion);
    QString configuracion(const ClaveConfiguracion &clave);
    QString nombre_impresora(const QString &codigo);
    QString valide_usuario(const QString &codigo);
    QString nombre_campo(const QString &columna);
    // The password of the signed-in user, kept only for reopening ConGeneral; never shown.
    void recordar_clave(const QString &clave) { m_clave = clave; }
    // Attaches ConGeneral; ruta_general keeps the path for reading it again later.
    void abrir_general(const QString &ruta);
    QString ruta_general;

    // --- document numbering, document dates, amounts in words (numbering/numeracion.cpp) ----
    static QString complete_numero(const QString &numero);  // to six characters
    static QString complete_numero3(const QString &numero); // to three characters
    // True when the document exists (or the number is empty); sets the type's id_encontrado.
    bool existe_numero(int tipo, const QString &prefijo, const QString &numero);
    // The number typed or proposed (PREF_ACTUAL of the series) in a document window.
    bool valide_numero(int tipo, const QString &prefijo, db::Field &numero,
                       const QString &propuesto);
    QString num_documento(int tipo, int id);
    void numero_documento(int tipo, int id, db::Field &numero, db::Field &prefijo);
    QString nombre_tipo(int tipo);
    void registre_prefijo(int tipo);
    void valide_fecha(db::Field &fecha);
    QString numero_a_letras(const Currency &monto);

    // --- errors and status bar ---------------------------------------------------------------
    // Provider path (an apply refused by the database) when both dataset and provider are given,
    // client path (edit, post, delete) with only the dataset, unhandled path with neither.
    void ManejarError(QObject *sender, db::ClientDataSet *dataSet, const std::exception &error);
    void ManejarClientError(db::ClientDataSet &dataSet, const db::DataSetError &error,
                            db::ErrorAction &action);
    void ENoManejada(QObject *sender, const std::exception &error);
    // The Spanish sentence shown for an error (no side effects).
    QString traducir_error(QObject *sender, db::ClientDataSet *dataSet,
                           const std::exception &error);
    // The caption users know a field by (its label, else its display name) from a field or
    // statement parameter name; empty when the dataset has no such field.
    QString titulo_campo(db::ClientDataSet *dataSet, const QString &nombre);

    void mostrar_advertencia(const QString &texto);
    void mostrar_alerta(const QString &texto);
    void mostrar_mensaje();
    void quitar_mensaje();

private:
    // Locks, lost connections and values that do not fit, on any path; empty for other errors.
    QString traducir_error_base(db::ClientDataSet *dataSet, const db::DbError &error);
    int duracion_advertencias();
    std::unique_ptr<Dialogs> m_dialogs;
    BarraEstado m_barra;
    QString m_clave;
    bool m_enManejador = false;
};

extern Tfdm *fdm;

// Raised for a value that does not convert (a configured number that is not one).
class ErrorConversion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
