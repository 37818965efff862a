#pragma once

#include "db/connection.h"
#include "db/value.h"
#include "print/informe.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Statement;
class Transaction;
} // namespace db

namespace impresion {
class VistaInforme;
}

// A report's statement: its text and its bound values.
struct Consulta {
    QString sql;
    db::Params params;
};

// The rows of a report's statement, read a few at a time in one read-only transaction, so the
// window goes on answering between two readings.
class LecturaInforme {
public:
    LecturaInforme(db::Connection &conexion, const Consulta &consulta);
    ~LecturaInforme();

    const QStringList &campos() const { return m_campos; }
    // Whether the statement gave no row at all (reads the first one ahead).
    bool vacia();
    // Reads up to `cuantas` rows, handing each to `fila`; false once the last row was read.
    bool leer(int cuantas, const std::function<void(std::vector<db::Value> &&)> &fila);
    bool terminada() const { return m_fin && !m_hay_adelantada; }
    int leidas() const { return m_leidas; }

private:
    std::unique_ptr<db::Transaction> m_tr;
    std::unique_ptr<db::Statement> m_st;
    QStringList m_campos;
    bool m_fin = false;
    int m_leidas = 0;
    std::vector<db::Value> m_adelantada;
    bool m_hay_adelantada = false;
};

// Rows read between two looks at the window (its events, the cancel button, the progress).
inline constexpr int kFilasPorPaso = 2000;

// The preview of a report as it is read: the pages the user asks for are laid out on demand, so
// the first one shows after the first rows and a long report is read only as far as it is
// looked at; the end key, "Última" and "Imprimir" read the rest, with progress and "Cancelar".
// Lives with its preview.
class VistaEnCurso : public QObject {
    Q_OBJECT
public:
    VistaEnCurso(std::unique_ptr<LecturaInforme> lectura, const informes::Definicion &definicion,
                 const informes::Encabezado &encabezado, impresion::VistaInforme *vista);
    // Reads until page `pagina` (from 0) is closed, or to the end with -1.
    void leer_hasta(int pagina);

private:
    void imprimir();
    std::unique_ptr<LecturaInforme> m_lectura;
    informes::Paginador m_paginador;
    impresion::VistaInforme *m_vista;
    bool m_cancelado = false;
    bool m_leyendo = false;
};
