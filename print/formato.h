#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace impresion {

// A print format as stored in FORMATOS, FORMATO_DATOS and FORMATO_LINEAS. Empty numbers of the
// tables read as 0 and empty flags as "".
struct DatoFormato {
    int item = 0;
    QString dato;
    QString imprime, repite, liquida, posyvar;
    int posx = 0, posy = 0;
    int ini = 0; // first character, from 1; 0 when empty
    int lon = 0; // characters; 0 when empty
    QString formato;
    QString fuente;
    int tamano = 0;
};

struct LineaFormato {
    int item = 0;
    QString tipo; // "T", "L", "C", "G"
    int posx = 0, posy = 0, x = 0, y = 0;
    QString cadena;
    QString fuente;
    int tamano = 0;
    QString liquida;
    QByteArray imagen;
};

struct Formato {
    int tipo = 0;
    QString prefijo;
    QString impresora;
    int nroitems = 0;
    QString paginas;
    int entrelinea = 0;
    QString fuente;
    int tamano = 0;
    double papelAncho = 0, papelAlto = 0; // inches; 0 when empty
    std::vector<DatoFormato> datos;       // in stored order
    std::vector<LineaFormato> lineas;     // in stored order
};

// The format of a document type and prefix with its rows; nothing when there is none.
std::optional<Formato> cargar_formato(db::Connection &conexion, int tipo, const QString &prefijo);

// Why a copy was not made.
enum class ResultadoCopia { Copiado, SinPrefijo, YaExiste, NoExiste };
// Copies a format with its data and line rows to another prefix of the same type, in one
// transaction; refused (nothing written) when the new prefix already has a format.
ResultadoCopia copiar_formato(db::Connection &conexion, int tipo, const QString &prefijo,
                              const QString &nuevo);
// Deletes a format; its data and line rows go with it in the same statement.
void borrar_formato(db::Connection &conexion, int tipo, const QString &prefijo);

// A row number for a new data or line row of any format, never handed out twice.
int siguiente_item(db::Connection &conexion);

} // namespace impresion
