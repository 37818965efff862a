#pragma once

#include "pagina.h"

#include "db/currency.h"
#include "db/value.h"
#include "ui/exportadores.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// Table reports: a report is data (the rows a procedure gives, columns, groups with subtotals,
// grand totals and a page header) laid out on the print page model, so the preview, printers and
// every file renderer take it as they take a printed document; and the same rows go to the
// spreadsheet and text exports.
namespace informes {

enum class Tipo { Texto, Entero, Fecha, Dinero };
// What a column shows on the subtotal and total lines.
enum class Resumen {
    Ninguno,
    Suma,    // the sum of its rows
    Primero, // its first row's value (an opening balance); above one group, the sum of them
    Ultimo,  // its last row's value (a running balance); above one group, the sum of them
};

// A detail line leaves blank a summed amount that is zero, so the figures that moved stand out.
struct Columna {
    QString campo;  // result column
    QString titulo; // caption
    double ancho;   // format units (1/1500 of the page width)
    Tipo tipo = Tipo::Texto;
    Resumen resumen = Resumen::Ninguno;
    bool en_detalle = true; // false: shown on the total lines only (an opening balance)
};

struct Grupo {
    QString campo;        // a new group starts where this column's value changes
    QString etiqueta;     // "Caja: "
    QString campo_nombre; // shown after the value when set (the register's name)
};

struct Definicion {
    QString nombre; // the layout's name ("movcajadet")
    std::vector<Columna> columnas;
    std::vector<Grupo> grupos; // outermost first
    // Without detail (a consolidated report) each innermost group prints as one line.
    bool detalle = true;
    bool total_general = true;
    bool horizontal = false; // landscape paper
    double puntos = 7.5;
    // Columns of the export, in order; the printed columns when empty.
    QStringList exportar;
};

struct Encabezado {
    QString compania;
    QString titulo;
    QString usuario;
    QDateTime momento;
};

// Rows as read: the names of the result columns and the values of each row.
struct Datos {
    QStringList campos;
    std::vector<std::vector<db::Value>> filas;
    int indice(const QString &campo) const;
};

// Text of a value as the report prints it: amounts "#,###.00", dates yyyy/mm/dd.
QString texto(const db::Value &valor, Tipo tipo);

// Lays the rows out page by page as they arrive, so a preview can show the first page while the
// rest is still being read. Pages are numbered "Página n"; only closed pages are final.
class Paginador {
public:
    Paginador(const Definicion &definicion, const Encabezado &encabezado,
              const QStringList &campos);

    void agregar(const std::vector<db::Value> &fila);
    // Closes the open groups and prints the totals; nothing is added afterwards.
    void terminar();

    const impresion::Documento &documento() const { return m_documento; }
    impresion::Documento tomar_documento() { return std::move(m_documento); }
    // Pages that will not change any more.
    int paginas_cerradas() const;
    // Hands over a closed page (from 0), leaving it empty here.
    impresion::Pagina tomar_pagina(int indice) {
        return std::move(m_documento.paginas[size_t(indice)]);
    }
    int filas() const { return m_filas; }

private:
    struct Acumulado {
        std::vector<Currency> valores;
        std::vector<bool> con_valor;
        db::Value clave;
        QString nombre;
        bool abierto = false;
    };
    void nueva_pagina();
    void linea(const std::vector<QString> &textos, bool negrilla_linea = false);
    void texto_en(double x, const QString &t, bool derecha, double puntos = 0);
    void cerrar_grupos(size_t desde);
    void linea_resumen(const QString &rotulo, const Acumulado &a, bool regla);
    void sumar(Acumulado &a, const std::vector<db::Value> &fila, bool primero_del_grupo);
    void pasar(Acumulado &de, Acumulado &a);
    QString recortar(const QString &t, double ancho) const;

    Definicion m_def;
    Encabezado m_enc;
    std::vector<int> m_indices;        // per column, its result column
    std::vector<int> m_indices_grupos; // per group, its key column
    std::vector<int> m_indices_nombres;
    std::vector<double> m_x;            // left edge per column
    std::array<double, 256> m_letras{}; // advance of each Latin-1 letter, in format units
    impresion::Documento m_documento;
    std::vector<Acumulado> m_grupos;
    Acumulado m_total;
    double m_y = 0;
    double m_alto_linea = 0;
    double m_limite = 0;
    int m_filas = 0;
    bool m_terminado = false;
};

// The whole report at once.
impresion::Documento paginar(const Definicion &definicion, const Encabezado &encabezado,
                             const Datos &datos);

// The rows for "F4:Exportar": the export columns, captioned by their result columns.
ExportTable tabla_exportacion(const Definicion &definicion, const Datos &datos);

} // namespace informes
