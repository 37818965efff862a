/*
 * Builds the shared form for one third party and binds its widgets to a party dataset, which has
 * customer and supplier datasets as details, all filtered by the tax id. The constructor lays out
 * the widgets and wires the role check boxes to write "S" or "N" into the party row. It also loads
 * the id types and cities. abrir must run before grabar: it opens the datasets on one tax id and
 * binds the fields. Field onChange handlers keep derived values in step: the check digit follows
 * the tax id, the city name follows the city code, and the name parts follow the id type. grabar
 * composes the name, checks the required data, posts the row, adds the role rows and saves.
 * m_leyendo stops the check boxes from writing back while mostrar_marcas fills them from the row.
 */
#include "fichatercero.h"

#include "accounting/dmcnt.h"
#include "catalogo.h"
#include "ciudades.h"
#include "dm.h"
#include "dmter.h"
#include "reglastercero.h"
#include "ui/codepicker.h"
#include "ui/fieldbinder.h"
#include "ui/lookupcombo.h"
#include "ventanas.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using db::ClientDataSet;

namespace {

// Flag value stored in TERC_CLIE, TERC_PROV, TERC_EMPL and TERC_EXENTO; a box is shown ticked only
// when its column holds exactly this text.
const QString S = QStringLiteral("S");
// Value written when a flag box is unticked; mostrar_marcas treats anything other than S,
// including null, as unticked.
const QString N = QStringLiteral("N");

} // namespace

FichaTercero::FichaTercero(const char *nombre, const QString &titulo, const QString &boton_grabar,
                           const QString &boton_cancelar, QWidget *parent)
    : VentanaDatos(nombre, titulo, parent),
      CTerceros(dataset("CTerceros",
                        QStringLiteral("SELECT * FROM TERCEROS WHERE TERC_NIT = :TERC_NIT"))),
      CClientes(dataset("CClientes",
                        QStringLiteral("SELECT * FROM CLIENTES WHERE TERC_NIT = :TERC_NIT"))),
      CProveedores(dataset("CProveedores",
                           QStringLiteral("SELECT * FROM PROVEEDORES WHERE TERC_NIT = :TERC_NIT"))),
      CCiudades(dataset("CCiudades", QStringLiteral("SELECT CIUD_COD, CIUD_NOM FROM CIUDADES "
                                                    "ORDER BY CIUD_NOM"))),
      CTipoId(dataset("CTipoId", QStringLiteral("SELECT * FROM TIPO_ID"))) {
    resize(437, 421);
    // Both details are linked on TERC_NIT, so the customer and supplier rows follow the party row
    // that abrir selects.
    CTerceros->addDetail(CClientes, {QStringLiteral("TERC_NIT")});
    CTerceros->addDetail(CProveedores, {QStringLiteral("TERC_NIT")});
    preparar();

    auto linea = [this] { return new QLineEdit(this); };
    ETERC_NIT = linea();
    ETERC_DV = linea();
    ETERC_DV->setMaximumWidth(30);
    CBTERC_TIPOID = new LookupCombo(this);
    ETERC_NOM = linea();
    ETERC_APELLIDO1 = linea();
    ETERC_APELLIDO2 = linea();
    ETERC_NOMBRE1 = linea();
    ETERC_NOMBRE2 = linea();
    CHTERC_CLIE = new QCheckBox(QStringLiteral("&Cliente"), this);
    CHTERC_PROV = new QCheckBox(QStringLiteral("&Proveedor"), this);
    CHTERC_EMPL = new QCheckBox(QStringLiteral("&Empleado"), this);
    ETERC_DIR = linea();
    CBCIUD_COD = new LookupCombo(this);
    SBCiudades = new QToolButton(this);
    SBCiudades->setText(QStringLiteral("..."));
    SBCiudades->setToolTip(QStringLiteral("Ciudades"));
    connect(SBCiudades, &QToolButton::clicked, this,
            [this] { ventanas::abrir_desde(new Tfciudades, this); });
    ETERC_TEL = linea();
    ETERC_FAX = linea();
    ETERC_CEL = linea();
    ETERC_EMAIL = linea();
    ETERC_CONTACTO = linea();
    DTERC_ANIV = new QDateEdit(this);
    DTERC_ANIV->setCalendarPopup(true);
    MTERC_OBS = new QPlainTextEdit(this);
    ETERC_CTACLIENTE = linea();
    ETERC_CTARTFTE = linea();
    ETERC_CTAVENTA = linea();
    ETERC_CTARTIVA = linea();
    ETERC_CTARTICA = linea();
    CHTERC_EXENTO = new QCheckBox(QStringLiteral("Exento de IVA"), this);

    auto *identificacion = new QGroupBox(QStringLiteral("Identificación "), this);
    auto *ident = new QGridLayout(identificacion);
    ident->setVerticalSpacing(2);
    auto *nit = new QHBoxLayout;
    // Room for the longest id (15 digits): the type combo must not squeeze it.
    ETERC_NIT->setMinimumWidth(
        ETERC_NIT->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('9'))));
    nit->addWidget(ETERC_NIT, 1);
    nit->addWidget(new QLabel(QStringLiteral("DV:"), this));
    nit->addWidget(ETERC_DV);
    nit->addWidget(new QLabel(QStringLiteral("Tipo ID:"), this));
    nit->addWidget(CBTERC_TIPOID, 1);
    ident->addWidget(new QLabel(QStringLiteral("N.I.T.:"), this), 0, 0);
    ident->addLayout(nit, 0, 1, 1, 3);
    ident->addWidget(new QLabel(QStringLiteral("Razón social:"), this), 1, 0);
    ident->addWidget(ETERC_NOM, 1, 1, 1, 3);
    ident->addWidget(new QLabel(QStringLiteral("1er apellido:"), this), 2, 0);
    ident->addWidget(ETERC_APELLIDO1, 2, 1);
    ident->addWidget(new QLabel(QStringLiteral("2do apellido:"), this), 2, 2);
    ident->addWidget(ETERC_APELLIDO2, 2, 3);
    ident->addWidget(new QLabel(QStringLiteral("1er nombre:"), this), 3, 0);
    ident->addWidget(ETERC_NOMBRE1, 3, 1);
    ident->addWidget(new QLabel(QStringLiteral("2do nombre:"), this), 3, 2);
    ident->addWidget(ETERC_NOMBRE2, 3, 3);
    auto *roles = new QHBoxLayout;
    roles->addWidget(CHTERC_CLIE);
    roles->addWidget(CHTERC_PROV);
    roles->addWidget(CHTERC_EMPL);
    ident->addLayout(roles, 4, 1, 1, 3);

    auto *ubicacion = new QGroupBox(QStringLiteral("Ubicación "), this);
    auto *ubic = new QGridLayout(ubicacion);
    ubic->setVerticalSpacing(2);
    ubic->addWidget(new QLabel(QStringLiteral("Dirección:"), this), 0, 0);
    ubic->addWidget(ETERC_DIR, 0, 1, 1, 3);
    ubic->addWidget(new QLabel(QStringLiteral("Ciudad:"), this), 1, 0);
    auto *ciudad = new QHBoxLayout;
    ciudad->setSpacing(2);
    ciudad->addWidget(CBCIUD_COD, 1);
    ciudad->addWidget(SBCiudades);
    ubic->addLayout(ciudad, 1, 1);
    ubic->addWidget(new QLabel(QStringLiteral("Teléfonos:"), this), 1, 2);
    ubic->addWidget(ETERC_TEL, 1, 3);
    ubic->addWidget(new QLabel(QStringLiteral("Fax:"), this), 2, 0);
    ubic->addWidget(ETERC_FAX, 2, 1);
    ubic->addWidget(new QLabel(QStringLiteral("Celular:"), this), 2, 2);
    ubic->addWidget(ETERC_CEL, 2, 3);
    ubic->addWidget(new QLabel(QStringLiteral("e-mail:"), this), 3, 0);
    ubic->addWidget(ETERC_EMAIL, 3, 1);
    ubic->addWidget(new QLabel(QStringLiteral("Contacto:"), this), 3, 2);
    ubic->addWidget(ETERC_CONTACTO, 3, 3);
    ubic->addWidget(new QLabel(QStringLiteral("Aniversario:"), this), 4, 0);
    ubic->addWidget(DTERC_ANIV, 4, 1);

    auto *observaciones = new QGroupBox(QStringLiteral("Observaciones "), this);
    auto *obs = new QVBoxLayout(observaciones);
    obs->addWidget(MTERC_OBS);

    PContabilidad = new QGroupBox(this);
    auto *cuentas = new QFormLayout(PContabilidad);
    cuentas->setVerticalSpacing(2);
    cuentas->addRow(QStringLiteral("Tercero:"), ETERC_CTACLIENTE);
    cuentas->addRow(QStringLiteral("Retencion fuente:"), ETERC_CTARTFTE);
    // "Gastos:" in the new party's window (its constructor says so), "Ventas:" here.
    cuentas->addRow(QStringLiteral("Ventas:"), ETERC_CTAVENTA);
    cuentas->addRow(QStringLiteral("Retención I.V.A.:"), ETERC_CTARTIVA);
    cuentas->addRow(QStringLiteral("Retención ICA:"), ETERC_CTARTICA);
    // An empty label keeps the check box in the field column, lined up under the account edits.
    cuentas->addRow(QString(), CHTERC_EXENTO);
    auto *continuar = new QPushButton(QStringLiteral("F2: Continuar"), PContabilidad);
    // Without focus, Return and Tab through the account fields never land on this button; it only
    // hides the panel again.
    continuar->setFocusPolicy(Qt::NoFocus);
    connect(continuar, &QPushButton::clicked, this, [this] { mostrar_contabilidad(false); });
    cuentas->addRow(QString(), continuar);
    PContabilidad->hide();

    auto *botones = new QHBoxLayout;
    boton(botones, QStringLiteral("F11:Contabilidad"), Qt::Key_F11,
          [this] { mostrar_contabilidad(true); });
    botones->addStretch(1);
    // F2 does double duty: while the accounting panel is shown it only hides it, so saving takes a
    // second F2; otherwise the save runs only while SBGrabar is enabled.
    SBGrabar = boton(botones, boton_grabar, Qt::Key_F2, [this] {
        if (PContabilidad->isVisible())
            mostrar_contabilidad(false);
        else if (SBGrabar->isEnabled())
            SBGrabarClick();
    });
    SBCancelar = boton(botones, boton_cancelar, Qt::Key_Escape, [this] { cancelar(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(identificacion);
    layout->addWidget(ubicacion);
    layout->addWidget(observaciones, 1);
    layout->addWidget(PContabilidad);
    layout->addLayout(botones);

    // Return and Enter advance focus like Tab, so entry runs field by field down the form.
    teclas().al(Qt::Key_Return, [this] { focusNextChild(); }).al(Qt::Key_Enter, [this] {
        focusNextChild();
    });
    // Each flag box maps to its column; toggling it writes S or N into the party row.
    const std::pair<QCheckBox *, const char *> marcas[] = {{CHTERC_CLIE, "TERC_CLIE"},
                                                           {CHTERC_PROV, "TERC_PROV"},
                                                           {CHTERC_EMPL, "TERC_EMPL"},
                                                           {CHTERC_EXENTO, "TERC_EXENTO"}};
    for (const auto &[marca, columna] : marcas) {
        const QString nombre_columna = QLatin1String(columna);
        // The column name is copied into the lambda because the loop bindings refer into the local
        // array, which is gone when the signal fires.
        connect(marca, &QCheckBox::toggled, this, [this, nombre_columna](bool marcada) {
            // While m_leyendo is set, the toggles come from mostrar_marcas, and writing them back
            // would put an unchanged row into edit. Toggles before abrir, while the dataset is
            // closed, are ignored too.
            if (m_leyendo || !CTerceros->isActive())
                return;
            intentar([&] {
                // The row is put into edit only from Browse; in Insert or Edit it is already
                // writable, and edit() again is not needed.
                if (CTerceros->state() == ClientDataSet::State::Browse)
                    CTerceros->edit();
                CTerceros->field(nombre_columna).setValue(db::Value(marcada ? S : N));
            });
        });
    }
    // Both a move to another row and a state change, such as a cancel restoring the old values,
    // can change the stored flags, so the boxes are refreshed on each.
    connect(CTerceros, &ClientDataSet::rowChanged, this, [this] { mostrar_marcas(); });
    connect(CTerceros, &ClientDataSet::stateChanged, this, [this] { mostrar_marcas(); });

    // The id types are read once. Column 0 is the code and column 1 the label shown. The dataset
    // is closed again because only the combo items are kept. If the read fails, the combo stays
    // empty.
    intentar([this] {
        CTipoId->open();
        QList<QPair<QString, QString>> tipos;
        for (CTipoId->first(); !CTipoId->eof(); CTipoId->next())
            tipos.append({CTipoId->field(0).asString(), CTipoId->field(1).asString()});
        CTipoId->close();
        CBTERC_TIPOID->setItems(tipos);
    });
    leer_ciudades();
}

// Sets the tax id parameter and opens the party first, then the two details linked on its
// TERC_NIT. Any failure returns false before any widget is bound.
bool FichaTercero::abrir(const db::Value &nit) {
    if (!intentar([&] {
            CTerceros->setParam(QStringLiteral("TERC_NIT"), nit);
            CTerceros->open();
            CClientes->open();
            CProveedores->open();
        }))
        return false;
    // The check digit follows the tax id; typing it is a setting.
    CTerceros->field(QStringLiteral("TERC_DV")).readOnly =
        fdm->configuracion(conf::modificar_digito_nit) == QLatin1String("NO");
    const std::pair<QLineEdit *, const char *> textos[] = {
        {ETERC_NIT, "TERC_NIT"},
        {ETERC_DV, "TERC_DV"},
        {ETERC_NOM, "TERC_NOM"},
        {ETERC_APELLIDO1, "TERC_APELLIDO1"},
        {ETERC_APELLIDO2, "TERC_APELLIDO2"},
        {ETERC_NOMBRE1, "TERC_NOMBRE1"},
        {ETERC_NOMBRE2, "TERC_NOMBRE2"},
        {ETERC_DIR, "TERC_DIR"},
        {ETERC_TEL, "TERC_TEL"},
        {ETERC_FAX, "TERC_FAX"},
        {ETERC_CEL, "TERC_CEL"},
        {ETERC_EMAIL, "TERC_EMAIL"},
        {ETERC_CONTACTO, "TERC_CONTACTO"},
    };
    // Each plain text edit is bound to the party column of the same name.
    for (const auto &[edit, columna] : textos)
        bindField(edit, CTerceros->field(QLatin1String(columna)));
    for (auto [edit, columna] :
         {std::pair{ETERC_CTACLIENTE, "TERC_CTACLIENTE"},
          std::pair{ETERC_CTARTFTE, "TERC_CTARTFTE"}, std::pair{ETERC_CTAVENTA, "TERC_CTAVENTA"},
          std::pair{ETERC_CTARTIVA, "TERC_CTARTIVA"}, std::pair{ETERC_CTARTICA, "TERC_CTARTICA"}}) {
        db::Field &cuenta = CTerceros->field(QLatin1String(columna));
        // An account entry is trimmed and then checked. Empty text, or text starting with '?', is
        // left as typed. Anything else that valide_cuenta rejects is cleared, so an unknown code
        // such as "9999" never stays in the row.
        cuenta.onChange = [](db::Field &f) {
            const QString texto = f.asString().trimmed();
            if (!texto.isEmpty() && !texto.startsWith(QLatin1Char('?')) &&
                !fdmcnt->valide_cuenta(texto))
                f.clear();
        };
        // The bound edit gets a picker that passes the typed text to elegir_cuenta.
        new CodePicker(bindField(edit, cuenta),
                       [](const QString &busqueda) { return elegir_cuenta(busqueda); });
    }
    bindField(CBTERC_TIPOID, CTerceros->field(QStringLiteral("TERC_TIPOID")));
    bindField(CBCIUD_COD, CTerceros->field(QStringLiteral("CIUD_COD")));
    bindField(DTERC_ANIV, CTerceros->field(QStringLiteral("TERC_ANIV")));
    bindField(MTERC_OBS, CTerceros->field(QStringLiteral("TERC_OBS")));
    // The id type decides which name fields apply, so each change re-runs tipo_cambiado.
    CTerceros->field(QStringLiteral("TERC_TIPOID")).onChange = [this](db::Field &) {
        tipo_cambiado();
    };
    // TERC_CIU keeps a copy of the city name, looked up in the open CCiudades list. It becomes
    // null when the list is not open or the code is not in it.
    CTerceros->field(QStringLiteral("CIUD_COD")).onChange = [this](db::Field &f) {
        const bool hallada =
            CCiudades->isActive() && CCiudades->locate(QStringLiteral("CIUD_COD"), f.value());
        CTerceros->field(QStringLiteral("TERC_CIU"))
            .setValue(hallada ? CCiudades->field(QStringLiteral("CIUD_NOM")).value() : db::Value());
    };
    // The id the form was opened with counts as the party's own, so retyping it does not trip the
    // duplicate check.
    revisar_nit(nit.toString());
    // The flags of the loaded row are shown now that the dataset is open.
    mostrar_marcas();
    return true;
}

// The validator allows at most 15 digits, which matches the longest id for which Tfdmter::dv
// computes a digit. It is set only when letters are not allowed and is owned by the edit.
void FichaTercero::revisar_nit(const QString &propio) {
    const bool solo_digitos = fdm->configuracion(conf::letras_en_nit) == QLatin1String("NO");
    if (solo_digitos)
        ETERC_NIT->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,15}")), ETERC_NIT));
    CTerceros->field(QStringLiteral("TERC_NIT")).onChange = [this, propio,
                                                             solo_digitos](db::Field &f) {
        // Empty text or the party's own id passes with no check. An id already on file is reported
        // and cleared. With digits only, the check digit is recomputed, and dv_invalido leaves
        // TERC_DV null rather than storing "-1".
        const QString nit = f.asString().trimmed();
        if (nit.isEmpty() || nit == propio)
            return;
        if (fdmter->existe_nit(nit)) {
            fdm->dialogs().information(QStringLiteral("El Nit ya está Registrado."));
            f.clear();
            return;
        }
        if (solo_digitos) {
            const int dv = Tfdmter::dv(nit);
            CTerceros->field(QStringLiteral("TERC_DV"))
                .setValue(dv == Tfdmter::dv_invalido ? db::Value()
                                                     : db::Value(QString::number(dv)));
        }
    };
}

// close() before open() forces a fresh query, so cities added in the Ciudades window show up. The
// dataset stays open afterwards because the CIUD_COD handler looks up names in it.
void FichaTercero::leer_ciudades() {
    QList<QPair<QString, QString>> ciudades;
    const bool leidas = intentar([&] {
        CCiudades->close();
        CCiudades->open();
        for (CCiudades->first(); !CCiudades->eof(); CCiudades->next())
            ciudades.append({CCiudades->field(0).asString(), CCiudades->field(1).asString()});
    });
    // The combo is replaced only after a successful read; a failed re-read keeps the cities shown
    // before.
    if (leidas)
        CBCIUD_COD->setItems(ciudades);
}

// With no open row there is nothing to show, and the boxes keep their state.
void FichaTercero::mostrar_marcas() {
    if (!CTerceros->isActive() || CTerceros->isEmpty())
        return;
    // Guards the toggled handlers so that setting the boxes from the row does not write them back.
    m_leyendo = true;
    CHTERC_CLIE->setChecked(CTerceros->field(QStringLiteral("TERC_CLIE")).asString() == S);
    CHTERC_PROV->setChecked(CTerceros->field(QStringLiteral("TERC_PROV")).asString() == S);
    CHTERC_EMPL->setChecked(CTerceros->field(QStringLiteral("TERC_EMPL")).asString() == S);
    CHTERC_EXENTO->setChecked(CTerceros->field(QStringLiteral("TERC_EXENTO")).asString() == S);
    m_leyendo = false;
}

// For a juridical party the four name parts are cleared and disabled, and only the business name
// applies. Any other type enables them for the composed name.
void FichaTercero::tipo_cambiado() {
    const bool juridica =
        CTerceros->field(QStringLiteral("TERC_TIPOID")).asString() == terceros::tipo_juridica;
    for (const char *columna : {"TERC_APELLIDO1", "TERC_APELLIDO2", "TERC_NOMBRE1", "TERC_NOMBRE2"})
        if (juridica)
            CTerceros->field(QLatin1String(columna)).clear();
    for (QLineEdit *parte : {ETERC_APELLIDO1, ETERC_APELLIDO2, ETERC_NOMBRE1, ETERC_NOMBRE2})
        parte->setEnabled(!juridica);
    // Focus is moved only while the window is shown: to the business name for a juridical party,
    // otherwise to the first surname.
    if (isVisible())
        (juridica ? ETERC_NOM : ETERC_APELLIDO1)->setFocus();
}

void FichaTercero::mostrar_contabilidad(bool mostrar) {
    PContabilidad->setVisible(mostrar);
    if (mostrar)
        ETERC_CTACLIENTE->setFocus();
}

// confirmar_edicion runs before any field is read, so the checks see what is on screen. Without an
// open row there is nothing to save.
bool FichaTercero::grabar() {
    confirmar_edicion();
    if (!CTerceros->isActive() || CTerceros->isEmpty())
        return false;
    auto texto = [this](const char *columna) {
        return CTerceros->field(QLatin1String(columna)).asString();
    };
    QString nombre;
    if (!intentar([&] {
            if (CTerceros->state() == ClientDataSet::State::Browse)
                CTerceros->edit();
            // For a juridical party the name is TERC_NOM normalised. For anyone else it is
            // composed from the two surnames and two given names. An empty result is stored as
            // null, not as empty text.
            nombre =
                texto("TERC_TIPOID") == terceros::tipo_juridica
                    ? terceros::normalizar_nombre(texto("TERC_NOM"))
                    : terceros::componer_nombre(texto("TERC_APELLIDO1"), texto("TERC_APELLIDO2"),
                                                texto("TERC_NOMBRE1"), texto("TERC_NOMBRE2"));
            CTerceros->field(QStringLiteral("TERC_NOM"))
                .setValue(nombre.isEmpty() ? db::Value() : db::Value(nombre));
        }))
        return false;
    // dato_faltante returns the refusal text, and empty text means nothing is missing. On a
    // refusal the row stays in edit, so the user can complete it.
    const QString falta = terceros::dato_faltante(texto("TERC_NIT"), texto("TERC_TIPOID"), nombre);
    if (!falta.isEmpty()) {
        fdm->dialogs().information(falta);
        return false;
    }
    // The party row is posted first. agregar_roles then gets the posted row, both detail datasets
    // and the supplier group setting. guardar runs last, and each failing step returns false.
    if (!publicar(*CTerceros))
        return false;
    if (!intentar([this] {
            terceros::agregar_roles(*CTerceros, *CClientes, *CProveedores,
                                    fdm->configuracion(conf::grupo_proveedores));
        }))
        return false;
    return guardar(*CTerceros);
}
