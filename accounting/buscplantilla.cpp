#include "buscplantilla.h"

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"
#include "dmcnt.h"
#include "ventanas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTodos = QStringLiteral("__");

// campos_elegidos names PLAN_ID as the column the choice carries, which al_elegir and
// elegir_plantilla read back from the chosen row.
VentanaLista::Descriptor descriptor() {
    return {
        .nombre = "fbuscplantilla",
        .titulo = q("Búsqueda de plantillas"),
        .tamano = QSize(553, 351),
        .dataset = "CPlantillas",
        .sql = q("select * from plantilla_encabezado"),
        .orden = q("tico_cod, prco_pref"),
        .columnas = {{q("TICO_COD"), q("Tipo"), 50},
                     {q("PRCO_PREF"), q("Prefijo"), 60},
                     {q("PLAN_CONCEPTO"), q("Concepto"), 300},
                     {q("PLAN_REFER"), q("Ref."), 70}},
        .boton_elegir = q("Enter: Seleccionar"),
        .boton_salir = {},
        .navegador =
            DataNavigator::First | DataNavigator::Prior | DataNavigator::Next | DataNavigator::Last,
        .campos_elegidos = {q("PLAN_ID")},
    };
}

// A text filter: null while empty.
db::Value texto(const QLineEdit *e, bool contiene) {
    if (e->text().isEmpty())
        return {};
    // With contiene the text becomes a LIKE substring pattern, so "IVA" becomes "%IVA%". The
    // prefix is passed unchanged, so it must match exactly.
    return contiene ? q("%") + e->text() + q("%") : e->text();
}

} // namespace

Tfbuscplantilla::Tfbuscplantilla(const QString &tipo, QWidget *parent)
    : VentanaLista(descriptor(), Modo::Selector, parent), CPlantillas(lista()),
      SBSeleccionar(boton_elegir()), DBGrid1(rejilla()) {
    fdm->solo_consulta = false;

    auto *filtros = new QGridLayout;
    CBTipo = new QComboBox(this);
    CBTipo->setObjectName(q("CBTipo"));
    CBTipo->addItem(q("Todos"), kTodos);
    EPrefijo = new QLineEdit(this);
    EPrefijo->setObjectName(q("EPrefijo"));
    EPrefijo->setMaxLength(4);
    EConcepto = new QLineEdit(this);
    EConcepto->setObjectName(q("EConcepto"));
    EReferencia = new QLineEdit(this);
    EReferencia->setObjectName(q("EReferencia"));
    filtros->addWidget(new QLabel(q("Tipo: "), this), 0, 0);
    filtros->addWidget(CBTipo, 0, 1);
    filtros->addWidget(new QLabel(q("Prefijo:"), this), 0, 2);
    filtros->addWidget(EPrefijo, 0, 3);
    filtros->addWidget(new QLabel(q("Concepto:"), this), 1, 0);
    filtros->addWidget(EConcepto, 1, 1);
    filtros->addWidget(new QLabel(q("Referencia:"), this), 1, 2);
    filtros->addWidget(EReferencia, 1, 3);
    SBBuscar = new QPushButton(q("&Buscar"), this);
    // Not auto-default, so Enter is left to the "Enter: Seleccionar" choice instead of running the
    // search.
    SBBuscar->setAutoDefault(false);
    connect(SBBuscar, &QPushButton::clicked, this, &Tfbuscplantilla::SBBuscarClick);
    filtros->addWidget(SBBuscar, 1, 4);
    filtros->setColumnStretch(1, 1);
    cuerpo()->addLayout(filtros);
    teclas().al(Qt::SHIFT | Qt::Key_F12, [this] { CBTipo->setFocus(); });

    filtro(q("tico_cod = :tipo"), q("tipo"), [this]() -> db::Value {
        const QString t = CBTipo->currentData().toString();
        // A type code that is empty or equal to kTodos gives a null value, which matches the
        // header's "all types" preset.
        return t.isEmpty() || t == kTodos ? db::Value() : db::Value(t);
    });
    filtro(q("prco_pref = :prefijo"), q("prefijo"), [this] { return texto(EPrefijo, false); });
    filtro(q("plan_concepto like :concepto"), q("concepto"),
           [this] { return texto(EConcepto, true); });
    filtro(q("plan_refer like :referencia"), q("referencia"),
           [this] { return texto(EReferencia, true); });

    intentar([&] {
        db::Transaction tr(fdm->Talmera, db::Transaction::Mode::ReadOnly);
        db::Statement st(tr, q("SELECT * FROM TIPO_COMPROBANTE ORDER BY TICO_COD"));
        st.execute();
        while (st.next())
            CBTipo->addItem(st.value(q("TICO_NOM")).toString(), st.value(q("TICO_COD")).toString());
        st.close();
        tr.commit();
    });
    const int preset = CBTipo->findData(tipo.trimmed());
    CBTipo->setCurrentIndex(preset > 0 ? preset : 0);
    // Called last so that the first search sees every registered filter and the preset type.
    iniciar();
}

void Tfbuscplantilla::al_elegir(const Fila &fila) {
    // The id is kept as text in the shared selection; Tfcontabiliza clears it after use.
    fdmcnt->plantilla_sel = fila.value(q("PLAN_ID")).toString();
}

std::optional<int> elegir_plantilla(const QString &tipo) {
    // The window lives on the stack for this call. elegir runs it and gives the chosen row, or
    // nothing when the window is closed without a choice.
    Tfbuscplantilla ventana(tipo, ventanas::activa());
    const std::optional<Fila> fila = ventana.elegir();
    if (!fila)
        return std::nullopt;
    return fila->value(q("PLAN_ID")).toInt();
}
