/*
 * Shows a report page by page while it is still being laid out. VistaInforme holds the document
 * pointer, the count of closed pages and whether the layout is complete. mostrar is called as
 * pages arrive, ir moves between closed pages and emits pedir for pages beyond them, and estado
 * rewrites the status text from those values. HojaInforme is the page widget inside the scroll
 * area: it sizes itself to the paper and paints one page. Closing the dialog by any path goes
 * through done, which emits cancelar.
 */
#include "vistainforme.h"

#include "renderizadores.h"

#include "teclas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace impresion {

// One page at 100 %: the paper's inches at the screen's resolution.
class HojaInforme : public QWidget {
public:
    explicit HojaInforme(QWidget *parent) : QWidget(parent) {
        setAutoFillBackground(false);
        setFixedSize(100, 100);
    }
    void mostrar(const Documento *documento, int pagina) {
        m_documento = documento;
        m_pagina = pagina;
        if (documento) {
            const double dpi = logicalDpiX();
            // The paper is in inches, so 8.5 by 11 at a logical 96 dpi gives 816 by 1056 pixels.
            // With no document the size is left as it was.
            setFixedSize(int(documento->papel.width() * dpi), int(documento->papel.height() * dpi));
        }
        update();
    }
    bool pintada = false;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // An unset document or a page outside the vector leaves only the white fill, and pintada
        // is not set.
        if (!m_documento || m_pagina < 0 || m_pagina >= int(m_documento->paginas.size()))
            return;
        pintar_pagina(*m_documento, m_pagina, painter, QRectF(rect()));
        pintada = true;
    }

private:
    const Documento *m_documento = nullptr;
    int m_pagina = -1;
};

VistaInforme::VistaInforme(const QString &titulo, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VistaInforme"));
    setWindowTitle(titulo);
    resize(900, 900);
    m_hoja = new HojaInforme(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_hoja);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *barra = new QHBoxLayout;
    const auto boton = [&](const char *texto, auto accion) {
        auto *b = new QPushButton(QString::fromUtf8(texto), this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, accion);
        barra->addWidget(b);
        return b;
    };
    BImprimir = boton("&Imprimir", [this] { emit imprimir(); });
    boton("&Primera", [this] { ir(0); });
    boton("&Anterior", [this] { ir(std::max(0, m_pagina - 1)); });
    boton("&Siguiente", [this] { ir(m_pagina + 1); });
    boton("Ú&ltima", [this] { ir(-1); });
    LEstado = new QLabel(this);
    barra->addWidget(LEstado);
    barra->addStretch(1);
    boton("&Cerrar", [this] { reject(); });

    auto *pie = new QHBoxLayout;
    PBAvance = new QProgressBar(this);
    pie->addWidget(PBAvance, 1);
    BCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BCancelar->setAutoDefault(false);
    connect(BCancelar, &QPushButton::clicked, this, [this] { emit cancelar(); });
    pie->addWidget(BCancelar);

    (new Teclas(this))
        ->al(Qt::Key_Escape, [this] { reject(); })
        .al(Qt::Key_PageDown, [this] { ir(m_pagina + 1); })
        .al(Qt::Key_PageUp, [this] { ir(std::max(0, m_pagina - 1)); })
        .al(Qt::Key_Home, [this] { ir(0); })
        .al(Qt::Key_End, [this] { ir(-1); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(pie);
    estado();
}

void VistaInforme::mostrar(const Documento *documento, int cerradas, bool completo) {
    m_documento = documento;
    m_cerradas = cerradas;
    m_completo = completo;
    PBAvance->setVisible(!completo);
    BCancelar->setVisible(!completo);
    // The page shown is redrawn: its vector may have moved as pages were added.
    m_hoja->mostrar(m_documento, m_cerradas > 0 ? std::min(m_pagina, m_cerradas - 1) : -1);
    estado();
}

void VistaInforme::avance(const QString &texto, int valor, int maximo) {
    PBAvance->setMaximum(maximo);
    PBAvance->setValue(valor);
    PBAvance->setFormat(texto);
}

void VistaInforme::ir(int pagina) {
    // Asking outside the closed pages of an unfinished report emits pedir with the raw value, -1
    // included, and the move below still goes as far as it can. With 3 pages closed, ir(5) asks
    // for page 5 and shows index 2.
    if (!m_completo && (pagina < 0 || pagina >= m_cerradas))
        emit pedir(pagina);
    if (pagina < 0)
        pagina = m_cerradas - 1;
    // With nothing closed yet, only pedir is sent and the page stays.
    if (m_cerradas == 0)
        return;
    m_pagina = std::clamp(pagina, 0, m_cerradas - 1);
    m_hoja->mostrar(m_documento, m_pagina);
    estado();
}

void VistaInforme::done(int resultado) {
    emit cancelar();
    QDialog::done(resultado);
}

bool VistaInforme::pintada() const {
    return m_hoja->pintada;
}

// With 2 pages closed, the first one shown and more coming, the text reads "Página 1 (Generando
// pagina 3)".
void VistaInforme::estado() {
    if (m_cerradas == 0)
        LEstado->setText(QStringLiteral("Generando pagina 1"));
    else if (!m_completo)
        LEstado->setText(QStringLiteral("Página %1 (Generando pagina %2)")
                             .arg(m_pagina + 1)
                             .arg(m_cerradas + 1));
    else
        LEstado->setText(QStringLiteral("Página %1 de %2").arg(m_pagina + 1).arg(m_cerradas));
}

} // namespace impresion
