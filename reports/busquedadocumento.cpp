/*
 * Builds a document search window from a Descriptor. descriptor_lista turns the Descriptor into
 * the generic list's descriptor. The constructor then adds the branch filter, the reason panel,
 * the Consult and Void buttons and the key map. F3 runs SBAnularClick, then the reason panel and
 * SBContinuarClick when the company requires a reason, then anule, which calls anule_documento or
 * elimine_documento and rereads the list. Each activation runs recomponer, which reopens the list
 * newest first and returns to the row that was current; m_activando is set only while it runs and
 * keeps condicion_busqueda from warning.
 */
#include "busquedadocumento.h"

#include "db/clientdataset.h"
#include "dm.h"
#include "entradas.h"
#include "ui/datagrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// What the audit row keeps of a reason.
constexpr int kLargoRazon = 300;

// Newest first: the list of every activation.
QString orden_activacion(const VentanaBusquedaDocumento::Descriptor &d) {
    // The date field comes upper case in the descriptor and is lowercased here. Alias "e", date
    // "EGRE_FECHA" and id "egre_id" give "e.egre_fecha desc, e.egre_id desc", and the id orders
    // documents of the same day.
    return QStringLiteral("%1.%2 desc, %1.%3 desc")
        .arg(QLatin1String(d.alias), QString::fromLatin1(d.campo_fecha).toLower(),
             QLatin1String(d.tabla.campo_id));
}

} // namespace

VentanaLista::Descriptor VentanaBusquedaDocumento::descriptor_lista(const Descriptor &d,
                                                                    Modo modo) {
    VentanaLista::Descriptor l{
        .nombre = d.nombre,
        .titulo = d.titulo,
        .tamano = QSize(760, 460),
        .dataset = d.dataset,
        .sql = d.sql,
        .orden = orden_activacion(d),
        .ordenar_por_busqueda = d.ordenar_por_busqueda,
        .columnas = d.columnas,
        .titulo_busqueda = QStringLiteral("Buscar por "),
        .etiqueta_busqueda = QStringLiteral("Texto a buscar:"),
        .boton_elegir = QStringLiteral("Enter: Selecciona"),
        .boton_salir = QStringLiteral("Esc: Salir"),
        .pie = d.pie,
        // Each activation composes the list again, in the activation's order.
        .releer_al_activar = false,
    };
    // Only caption and column go to the generic list; the Clase stays in m_b, where
    // condicion_busqueda reads it.
    for (const ColumnaBuscada &c : d.busqueda)
        l.busqueda.push_back({c.titulo, c.columna});
    // With a branch, the series table joins on prefix and document type, and the constructor's
    // filter on p.sucu_id keeps only that branch's documents. The join is appended to sql, so sql
    // must end after its from and joins.
    if (fdm->sucursal != 0)
        l.sql += QStringLiteral(" join prefijos p on p.pref_pre = %1.pref_pre and p.tido_cod = %2")
                     .arg(QLatin1String(d.alias))
                     .arg(d.tabla.tipo);
    // The picker condition applies only in Selector mode; browsing the same window lists every
    // document.
    if (modo == Modo::Selector && !d.condicion_seleccion.isEmpty())
        l.condiciones << d.condicion_seleccion;
    return l;
}

VentanaBusquedaDocumento::VentanaBusquedaDocumento(const Descriptor &descriptor, Modo modo,
                                                   QWidget *parent)
    : VentanaLista(descriptor_lista(descriptor, modo), modo, parent), m_b(descriptor),
      m_orden(orden_activacion(descriptor)) {
    // The lambda reads fdm->sucursal each time the filter's value is asked for, instead of copying
    // it now.
    if (fdm->sucursal != 0)
        filtro(QStringLiteral("p.sucu_id = :sucursal"), QStringLiteral("sucursal"),
               [] { return db::Value(fdm->sucursal); });

    PRazon = new QWidget(this);
    PRazon->setObjectName(QStringLiteral("PRazon"));
    auto *razon = new QVBoxLayout(PRazon);
    razon->setContentsMargins(0, 0, 0, 0);
    razon->addWidget(new QLabel(
        QStringLiteral("Indique la razon por la cual está anulando este documento :"), PRazon));
    MRazon = new QPlainTextEdit(PRazon);
    MRazon->setObjectName(QStringLiteral("MRazon"));
    MRazon->setTabChangesFocus(true);
    MRazon->setMaximumHeight(80);
    // Pasting past 300 characters cuts the text. setPlainText fires this handler again, but the
    // text is then short enough to stop there, and moveCursor puts the cursor back at the end.
    connect(MRazon, &QPlainTextEdit::textChanged, this, [this] {
        if (MRazon->toPlainText().size() > kLargoRazon) {
            MRazon->setPlainText(MRazon->toPlainText().left(kLargoRazon));
            MRazon->moveCursor(QTextCursor::End);
        }
    });
    razon->addWidget(MRazon);
    auto *fila = new QHBoxLayout;
    fila->addStretch(1);
    SBContinuar = new QPushButton(QStringLiteral("F5:Continuar"), PRazon);
    // With no auto default and no focus, Return inside the reason reaches the key map, which
    // inserts a line, and focus stays in MRazon.
    SBContinuar->setAutoDefault(false);
    SBContinuar->setFocusPolicy(Qt::NoFocus);
    connect(SBContinuar, &QPushButton::clicked, this, [this] { SBContinuarClick(); });
    fila->addWidget(SBContinuar);
    razon->addLayout(fila);
    PRazon->hide();
    debajo()->addWidget(PRazon);

    SBConsultar =
        boton(botones(), QStringLiteral("F4: Consultar"), 0, [this] { SBConsultarClick(); });
    SBAnular = boton(botones(), QStringLiteral("F3: Anular"), 0, [this] { SBAnularClick(); });
    // Enter chooses only in a search that is also a picker; browsing, it consults.
    boton_elegir()->setVisible(!m_b.condicion_seleccion.isEmpty());
    // The choose button is hidden unless the descriptor has a picker condition, and it can be
    // pressed only in Selector mode.
    boton_elegir()->setEnabled(modo == Modo::Selector);

    // While the reason panel is shown it is a step of its own: Esc only hides it, and the
    // list's keys wait.
    const auto sin_razon = [this](std::function<void()> accion) {
        return [this, accion] {
            if (!PRazon->isVisible())
                accion();
        };
    };
    // While the panel is open, Return and Enter add a line to the reason; otherwise they choose
    // the current row.
    const auto intro = [this] {
        if (PRazon->isVisible())
            MRazon->insertPlainText(QStringLiteral("\n"));
        else
            seleccionar();
    };
    teclas()
        .al(Qt::Key_F4, sin_razon([this] { SBConsultarClick(); }))
        .al(Qt::Key_F3, sin_razon([this] { SBAnularClick(); }))
        .al(Qt::Key_F5,
            [this] {
                if (PRazon->isVisible())
                    SBContinuarClick();
            })
        .al(Qt::Key_Return, intro)
        .al(Qt::Key_Enter, intro)
        .al(Qt::Key_Escape, [this] {
            if (PRazon->isVisible())
                ocultar_razon();
            else
                terminar(false);
        });
    al_activar([this] { recomponer(); });
    // iniciar comes last, after the filter, the buttons, the keys and the activation handler are
    // in place.
    iniciar();
}

std::optional<CondicionLista> VentanaBusquedaDocumento::condicion_busqueda() const {
    const PanelBusqueda *p = panel();
    // m_b.busqueda has the order descriptor_lista gave the list's search columns, so the panel's
    // chosen index picks the matching ColumnaBuscada.
    try {
        return condicion_documento(m_b.busqueda.at(p->elegida()), p->texto()->text(),
                                   p->cualquierPosicion()->isChecked());
    } catch (const BusquedaInvalida &e) {
        // Said when searching; an activation (the box closing is one) keeps the list as it is.
        if (!m_activando)
            fdm->dialogs().warning(e.mensaje);
        // The search always aborts here, so the list is never read with a condition that could not
        // be built.
        throw db::AbortOperation{};
    }
}

void VentanaBusquedaDocumento::recomponer() {
    // The id is taken before abrir replaces the rows; 0, from an empty list, skips locate. The
    // rollback resets m_activando even when abrir throws.
    const int id = actual().id;
    const QScopedValueRollback activando(m_activando, true);
    abrir(m_orden);
    if (id != 0 && lista()->isActive())
        lista()->locate(QString::fromLatin1(m_b.tabla.campo_id).toUpper(), id);
}

VentanaBusquedaDocumento::Documento VentanaBusquedaDocumento::actual() const {
    db::ClientDataSet *ds = lista();
    // An inactive or empty list gives id 0, and every action treats that as nothing to act on.
    if (!ds->isActive() || ds->isEmpty())
        return {};
    Documento d;
    // Fields are looked up in upper case, as the list names them, while the descriptor gives the
    // id and voided columns in lower case.
    d.id = ds->field(QString::fromLatin1(m_b.tabla.campo_id).toUpper()).asInteger();
    d.anulado = ds->field(QString::fromLatin1(m_b.tabla.campo_anulado).toUpper()).asString() ==
                QLatin1String("S");
    d.nombre = ds->field(QLatin1String(m_b.campo_prefijo)).asString().trimmed() + QLatin1Char('-') +
               ds->field(QLatin1String(m_b.campo_numero)).asString().trimmed();
    return d;
}

void VentanaBusquedaDocumento::SBConsultarClick() {
    const int id = actual().id;
    // An id of 0 or less means there is no current row; the consultation receives the type and the
    // id as text.
    if (id <= 0)
        return;
    abrir_consulta(QLatin1String(m_b.consulta), m_b.tabla.tipo, QString::number(id));
}

void VentanaBusquedaDocumento::SBAnularClick() {
    const Documento d = actual();
    if (d.id <= 0)
        return;
    // Access is checked before anything else. The descriptor decides whether a refusal also closes
    // the window.
    if (!fdm->valide_acceso(m_b.acceso_anular)) {
        rechazar_acceso();
        if (m_b.cerrar_sin_acceso)
            terminar(false);
        return;
    }
    // Only an administrator deletes a voided document; anyone else is told so instead of
    // being asked for a reason that leads nowhere.
    if (d.anulado && !fdm->administrador) {
        fdm->dialogs().information(
            QStringLiteral("Este documento ya está anulado. Solo un administrador del sistema "
                           "puede eliminarlo completamente."));
        return;
    }
    // Any setting other than "SI" voids or deletes at once with an empty reason, which poner_razon
    // binds as db::Value().
    if (fdm->configuracion(conf::control_anulacion) != QLatin1String("SI")) {
        anule(QString());
        return;
    }
    MRazon->clear();
    PRazon->show();
    MRazon->setFocus();
}

void VentanaBusquedaDocumento::SBContinuarClick() {
    const QString razon = MRazon->toPlainText().trimmed();
    // The panel is hidden before the check, so an empty reason returns to the list and F3 must be
    // pressed again.
    ocultar_razon();
    if (razon.isEmpty()) {
        fdm->dialogs().warning(QStringLiteral("Debera ingresar una razon por la cual esta "
                                              "anulando/eliminando el documento. Intentelo de "
                                              "nuevo."));
        return;
    }
    anule(razon);
}

void VentanaBusquedaDocumento::ocultar_razon() {
    MRazon->clear();
    PRazon->hide();
    rejilla()->view()->setFocus();
}

void VentanaBusquedaDocumento::anule(const QString &razon) {
    // The row is read before any question: a box returning activates the window, which reads
    // the list again.
    const Documento d = actual();
    if (d.id <= 0)
        return;
    Dialogs &dialogos = fdm->dialogs();
    bool hecho = false;
    try {
        // A voided document reaching here for a user who is not an administrator matches neither
        // branch, so nothing is done and the list is not reread.
        if (!d.anulado) {
            if (!dialogos.confirm(QStringLiteral("Esta seguro de anular ") + m_b.documento +
                                  d.nombre + QLatin1Char('?')))
                return;
            bool liberar = false;
            if (m_b.documento_banco) {
                std::optional<DocumentoBanco> banco;
                // When intentar returns false, the whole step stops. With no bank row there is no
                // question, and liberar stays false.
                if (!intentar([&] { banco = documento_banco_egreso(fdm->Talmera, d.id); }))
                    return;
                if (banco)
                    liberar = dialogos.confirm(
                        QStringLiteral("Desea volver a utilizar el cheque/retiro No. ") +
                        banco->prefijo + QLatin1Char('-') + banco->numero + QLatin1Char('?'));
            }
            hecho = intentar([&] {
                anule_documento(fdm->Talmera, m_b.tabla, d.id, fdm->usuario, razon, liberar);
            });
        } else if (fdm->administrador) {
            if (!dialogos.confirm(QStringLiteral("Esta seguro de eliminar completamente ") +
                                  m_b.documento + d.nombre + QLatin1Char('?')))
                return;
            hecho = intentar([&] { elimine_documento(fdm->Talmera, m_b.tabla, d.id, razon); });
        }
    } catch (const DocumentoCambiado &e) {
        dialogos.information(e.mensaje);
        hecho = true;
    }
    // The list is reread only after a change or a stale row; a declined question has already
    // returned.
    if (hecho)
        releer();
}
