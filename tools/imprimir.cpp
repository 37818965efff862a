/*
 * Runs the imprimir command. It parses a document type, a series prefix and one number or a range,
 * attaches a data module to the company and general databases, and reads and draws every requested
 * document. Only then does it send them to a PDF file, a text file or a printer, either as one job
 * per document or as all pages joined into one job. Messages meant for dialog boxes go to stderr
 * through a console Dialogs subclass. The global fdm points to a stack module for the run and is
 * cleared on return. Each sent request is passed to registre_impresiones.
 */
#include "imprimir.h"

#include "companysetup.h"

#include "dm.h"
#include "print/egreso.h"
#include "print/familia.h"
#include "print/trabajo.h"
#include "ui/dialogs.h"

#include "db/dataseterror.h"
#include "db/dberror.h"

#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace {

using namespace impresion;

// What the reader and the engine would show in a box goes to stderr.
class DialogosConsola : public Dialogs {
public:
    void error(const QString &text, const QString &) override { escribir(text); }
    void information(const QString &text, const QString &) override { escribir(text); }
    void warning(const QString &text, const QString &) override { escribir(text); }
    // Confirmations always answer no, and the file, printer and modal prompts return empty
    // results, so nothing waits for input on a console.
    bool confirm(const QString &text, const QString &) override {
        escribir(text);
        return false;
    }
    QString saveFile(const QString &, const QString &, const QStringList &, int *) override {
        return {};
    }
    bool printerSetup(QPrinter *) override { return false; }
    int showModal(QWidget *) override { return 0; }

private:
    static void escribir(const QString &text) {
        std::fprintf(stderr, "caja-admin: %s\n", qPrintable(text));
    }
};

struct Opciones {
    CompanySetup setup;
    int tipo = 0;
    QString prefijo;
    // Six-digit zero-padded numbers, one per document of the range.
    std::vector<QString> numeros;
    QString formato; // prefix of the format to print on, when not the document's own
    QString usuario;
    Trabajo trabajo;
    bool separados = false;
};

// Returns 2, like the main usage text.
int uso() {
    std::fputs("Uso:\n"
               "  caja-admin imprimir DATADIR COMPANIA TIPO PREFIJO NUMERO\n"
               "  caja-admin imprimir DATADIR COMPANIA TIPO PREFIJO --desde NUMERO --hasta NUMERO"
               " [--separados]\n"
               "      [--formato PREFIJO] [--pdf ARCHIVO | --texto ARCHIVO | --impresora NOMBRE]\n"
               "      [--usuario CODIGO] [--server HOST[/PUERTO]]\n",
               stderr);
    return 2;
}

void fallo(const QString &texto) {
    std::fprintf(stderr, "caja-admin: %s\n", qPrintable(texto));
}

// Accepts 1 to 999999. "0", "-3", "1000000" and "12a" all give nullopt.
std::optional<int> numero(const QString &texto) {
    bool ok = false;
    const int n = texto.toInt(&ok);
    return ok && n > 0 && n <= 999999 ? std::optional<int>(n) : std::nullopt;
}

// For example, 42 gives "000042".
QString seis(int n) {
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Takes four positionals and an optional bare number, then options that each take a value except
// --separados. One destination is required, and a second one is rejected. Example: "--desde 5
// --hasta 7" gives 000005, 000006 and 000007.
std::optional<Opciones> leer_opciones(QStringList args) {
    if (args.size() < 4)
        return std::nullopt;
    Opciones o;
    o.setup.dataDir = args.takeFirst();
    o.setup.company = args.takeFirst();
    bool ok = false;
    o.tipo = args.takeFirst().toInt(&ok);
    if (!ok)
        return std::nullopt;
    o.prefijo = args.takeFirst();
    std::optional<int> desde, hasta;
    bool destino = false;
    // A bare number sets both bounds; a later --desde or --hasta can still replace one of them.
    if (!args.isEmpty() && !args.first().startsWith(QLatin1String("--"))) {
        const std::optional<int> n = numero(args.takeFirst());
        if (!n)
            return std::nullopt;
        desde = hasta = n;
    }
    while (!args.isEmpty()) {
        const QString opcion = args.takeFirst();
        if (opcion == QLatin1String("--separados")) {
            o.separados = true;
            continue;
        }
        // An option given last without its value fails the whole parse.
        if (args.isEmpty())
            return std::nullopt;
        const QString valor = args.takeFirst();
        if (opcion == QLatin1String("--desde") || opcion == QLatin1String("--hasta")) {
            (opcion == QLatin1String("--desde") ? desde : hasta) = numero(valor);
            if (!numero(valor))
                return std::nullopt;
        } else if (opcion == QLatin1String("--formato")) {
            o.formato = valor;
        } else if (opcion == QLatin1String("--usuario")) {
            o.usuario = valor;
        } else if (opcion == QLatin1String("--server")) {
            o.setup.server = valor;
        } else if (!destino &&
                   (opcion == QLatin1String("--pdf") || opcion == QLatin1String("--texto"))) {
            destino = true;
            o.trabajo.destino = Trabajo::Destino::Archivo;
            o.trabajo.formato =
                opcion == QLatin1String("--pdf") ? Trabajo::Formato::Pdf : Trabajo::Formato::Txt;
            o.trabajo.archivo = valor;
        } else if (!destino && opcion == QLatin1String("--impresora")) {
            destino = true;
            o.trabajo.destino = Trabajo::Destino::Impresora;
            o.trabajo.impresora = valor;
        } else {
            return std::nullopt;
        }
    }
    // Both bounds and a destination are required, and the range may not run backwards.
    if (!destino || !desde || !hasta || *desde > *hasta)
        return std::nullopt;
    for (int n = *desde; n <= *hasta; ++n)
        o.numeros.push_back(seis(n));
    return o;
}

// The file of one document of a range printed to separate files: "recibos.pdf" gives
// "recibos-0000000001.pdf" for series 0000, number 000001.
QString archivo_separado(const QString &archivo, const QString &prefijo, const QString &numero) {
    // completeBaseName keeps everything before the last dot, so "a.b.pdf" gives "a.b-…pdf". A name
    // without a suffix gets no dot, and a bare "recibos.pdf" lands under "./".
    const QFileInfo f(archivo);
    const QString nombre = f.completeBaseName() + QLatin1Char('-') + prefijo + numero;
    const QString ext = f.suffix().isEmpty() ? QString() : QLatin1Char('.') + f.suffix();
    return f.path() + QLatin1Char('/') + nombre + ext;
}

// Reads and draws one document. False with the reason on stderr.
bool dibujar(LectorDocumentos &lector, const Opciones &o, const FuenteDocumento &m,
             const QString &numero, const std::vector<int> &ids, Solicitud &s,
             Documento &documento) {
    // For example, type 62, prefix "0001" and number "000010" give "62 0001-000010".
    const QString nombre = QStringLiteral("%1 %2-%3").arg(o.tipo).arg(o.prefijo, numero);
    if (ids.empty()) {
        fallo(QStringLiteral("No existe el documento %1.").arg(nombre));
        return false;
    }
    if (ids.size() > 1) {
        fallo(
            QStringLiteral("Hay %1 documentos %2 (de cuentas distintas); no se sabe cuál imprimir.")
                .arg(ids.size())
                .arg(nombre));
        return false;
    }
    s = lector.leer(m, ids.front());
    // Documents of type 62 go through elija_formato_egreso, guided by whether the formato_cheque
    // setting is "SI".
    if (o.tipo == 62)
        elija_formato_egreso(s, false,
                             fdm->configuracion(conf::formato_cheque) == QLatin1String("SI"));
    // Applied after the format choice, so --formato always wins.
    if (!o.formato.isEmpty())
        s.prefijo = o.formato;
    const Dibujo d = lector.dibujar(s);
    if (!d.formato) {
        fallo(QStringLiteral("No se encontró el formato de impresión (tipo %1, prefijo %2).")
                  .arg(s.tipo)
                  .arg(s.prefijo));
        return false;
    }
    // A document with rows that did not fit fails instead of printing cut short.
    if (d.resultado.filas_omitidas > 0) {
        fallo(mensaje_no_cabe(d.resultado.filas_omitidas));
        return false;
    }
    documento = d.resultado.documento;
    return true;
}

bool enviar_trabajo(const Documento &documento, const Trabajo &trabajo) {
    QString error;
    if (enviar(documento, trabajo, &error))
        return true;
    fallo(error);
    return false;
}

int imprimir(const Opciones &o) {
    const FuenteDocumento *m = miembro(o.tipo);
    if (!m) {
        fallo(QStringLiteral("No se imprimen documentos de tipo %1.").arg(o.tipo));
        return 1;
    }
    // Every document of a range is read and drawn before anything is written.
    std::vector<Solicitud> solicitudes(o.numeros.size());
    std::vector<Documento> documentos(o.numeros.size());
    LectorDocumentos lector;
    const std::vector<std::vector<int>> ids =
        buscar_documentos(fdm->Talmera, *m, o.prefijo, o.numeros);
    for (size_t i = 0; i < o.numeros.size(); ++i)
        if (!dibujar(lector, o, *m, o.numeros[i], ids[i], solicitudes[i], documentos[i]))
            return 1;
    // One job per document is used for --separados, for a single document, and always for a
    // printer. Each request is registered right after its own send, so documents sent before a
    // failure stay registered.
    if (o.separados || documentos.size() == 1 || o.trabajo.destino == Trabajo::Destino::Impresora) {
        for (size_t i = 0; i < documentos.size(); ++i) {
            Trabajo t = o.trabajo;
            if (o.separados && t.destino == Trabajo::Destino::Archivo)
                t.archivo = archivo_separado(t.archivo, o.prefijo, o.numeros[i]);
            if (!enviar_trabajo(documentos[i], t))
                return 1;
            registre_impresiones({&solicitudes[i]});
        }
        return 0;
    }
    // Joined output requires one paper for all documents. Pages are appended in range order and
    // registered together after the single send.
    Documento todo = documentos.front();
    for (size_t i = 1; i < documentos.size(); ++i) {
        if (documentos[i].papel != todo.papel) {
            fallo(QStringLiteral("Los documentos del rango se imprimen en papeles distintos; "
                                 "use --separados para un archivo por documento."));
            return 1;
        }
        todo.paginas.insert(todo.paginas.end(), documentos[i].paginas.begin(),
                            documentos[i].paginas.end());
    }
    if (!enviar_trabajo(todo, o.trabajo))
        return 1;
    std::vector<const Solicitud *> impresas;
    for (const Solicitud &s : solicitudes)
        impresas.push_back(&s);
    registre_impresiones(impresas);
    return 0;
}

} // namespace

int imprimir_documentos(QStringList args) {
    std::optional<Opciones> o = leer_opciones(std::move(args));
    if (!o)
        return uso();
    CompanySetup &setup = o->setup;
    if (setup.server.isEmpty())
        setup.dataDir = QFileInfo(setup.dataDir).absoluteFilePath();
    setup.user = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    setup.password = qEnvironmentVariable("ISC_PASSWORD");

    Tfdm modulo;
    fdm = &modulo;
    fdm->setDialogs(std::make_unique<DialogosConsola>());
    // Clears the global on every return path, including exceptions, before modulo is destroyed at
    // the end of the function.
    const struct Fin {
        ~Fin() { fdm = nullptr; }
    } fin;
    // An installation folder is given only for local data; through a server there is none here.
    fdm->directorio_instalacion = setup.server.isEmpty() ? setup.dataDir : QString();
    fdm->compania = setup.company;
    // --usuario replaces the database user as the user named by the module.
    fdm->usuario = o->usuario.isEmpty() ? setup.user : o->usuario;
    try {
        // The company database is attached before the general one; a failure in either goes to
        // stderr with exit code 1.
        fdm->Talmera.attach(setup.connectionString(setup.companyPath()), setup.user,
                            setup.password);
        fdm->ConGeneral.attach(setup.connectionString(setup.generalPath()), setup.user,
                               setup.password);
        fdm->nombre_usuario =
            fdm->ConGeneral
                .queryValue(QStringLiteral("select usua_nombre from usuario where usua_cod = :c"),
                            {{QStringLiteral("c"), fdm->usuario}})
                .toString();
        return imprimir(*o);
    } catch (const db::DbError &error) {
        fallo(error.message());
    } catch (const db::AbortOperation &) {
        // Already said on stderr.
    }
    return 1;
}
