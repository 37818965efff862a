#pragma once

#include "lecturadocumento.h"

#include "catalogo.h"

#include "ventanadatos.h"

#include <functional>
#include <optional>

// The print windows of the saved documents: a short text and "F2: Imprimir" / "ESC: Salir".
// F2 or Enter prints on the format of the document's prefix, F10 on the type's alternative
// format (and keeps using it) where the document has one; after a print the window closes unless
// the document's setting for more copies says to wait. When the document could not be read or
// drawn, the error is shown and the window stays. One mechanism; each document gives its
// caption, its text and how its rows are read; the member of the family it prints
// (lecturadocumento.h) says whether it has F10 and which setting keeps it open.
class VentanaImpresion : public VentanaDatos {
    Q_OBJECT
public:
    struct Config {
        const char *name;
        QString caption;
        QString texto;
        // Reads the document into a print request; throws on a database error.
        std::function<impresion::Solicitud()> preparar;
        // The setting that keeps the window open after a print for more copies ("SI"); without
        // one the window closes after every print.
        const ClaveConfiguracion *esperar_copias = &conf::esperar_copias_documentos;
    };

    explicit VentanaImpresion(Config config, QWidget *parent = nullptr);

    void SBImprimirClick();
    void SBAlternoClick();
    bool alterna() const { return m_alterna; }

private:
    void imprimir();
    Config m_config;
    bool m_alterna = false;
};
