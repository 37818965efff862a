// The numbering services of the bank documents. What a number of a type, account and prefix
// belongs to, and the next free one, are answered by the server (DOCUMENTO_BANCO,
// TOME_NUMERO_BANCO), the one place that knows the seven tables and both ways of numbering
// returned cheques.

#include "dmbnc.h"

#include "db/clientdataset.h"
#include "db/statement.h"
#include "db/texto.h"
#include "db/transaction.h"
#include "dm.h"

Tfdmbnc *fdmbnc = nullptr;

namespace bancos {
std::function<void()> imprimir_devolucion;
}

Tfdmbnc::Tfdmbnc(QObject *parent) : QObject(parent) {
    setObjectName(QStringLiteral("fdmbnc"));
}

void Tfdmbnc::registre_prefijoBnco(int tipo, int cuenta) {
    fdm->Talmera.execute(q("execute procedure registre_prefijo_banco(:tipo, :cuenta)"),
                         {{q("tipo"), tipo}, {q("cuenta"), cuenta}});
}

bool Tfdmbnc::existe_numerobco(int tipo, int cuenta, const QString &prefijo,
                               const QString &numero) {
    if (numero.isEmpty())
        return false;
    QString &ranura = id_encontrado[tipo];
    const QString completo = Tfdm::complete_numero(numero);
    // A number longer than the column holds is simply not found.
    if (completo.size() > 6 || prefijo.size() > 4) {
        ranura.clear();
        return false;
    }
    const db::Value id =
        fdm->Talmera.queryValue(q("select id from documento_banco(:tipo, :cuenta, :prefijo, "
                                  ":numero)"),
                                {{q("tipo"), tipo},
                                 {q("cuenta"), cuenta},
                                 {q("prefijo"), prefijo},
                                 {q("numero"), completo}});
    ranura = id.isNull() ? QString() : id.toString();
    return !id.isNull();
}

QString Tfdmbnc::tome_numerobco(int tipo, int cuenta, const QString &prefijo,
                                const QString &desde) {
    QString numero;
    db::Transaction tr(fdm->Talmera);
    {
        db::Statement st(tr, q("select numero from tome_numero_banco(:tipo, :cuenta, :prefijo, "
                               ":desde)"));
        st.bind(q("tipo"), tipo)
            .bind(q("cuenta"), cuenta)
            .bind(q("prefijo"), prefijo)
            .bind(q("desde"), desde);
        st.execute();
        if (st.next())
            numero = st.value(0).toString();
        st.close();
    }
    tr.commit();
    return numero;
}

bool Tfdmbnc::valide_numerobnco(int tipo, int cuenta, const QString &prefijo, db::Field &numero,
                                const QString &propuesto) {
    const QString escrito = numero.asString();
    if (escrito.isEmpty())
        return true;
    id_encontrado.limpiar();
    if (!existe_numerobco(tipo, cuenta, prefijo, escrito))
        return true;
    if (Tfdm::complete_numero(escrito) == Tfdm::complete_numero(propuesto)) {
        // Taken meanwhile by another document: the server hands out the next free number.
        id_encontrado.limpiar();
        numero.setValue(tome_numerobco(tipo, cuenta, prefijo, Tfdm::complete_numero(escrito)));
        return true;
    }
    const bool consultar = fdm->dialogs().confirm(q("Documento ") + escrito +
                                                  q(" previamente registrado. Consultar?"));
    if (!consultar)
        id_encontrado.limpiar();
    // The existing document is consulted, never saved again under its number.
    numero.clear();
    return false;
}
