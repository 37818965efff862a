/*
 * Implements the print options dialog. The constructor builds the printer, options, destination
 * and page-range groups and fills them from the job and the allowed options. destino_cambiado then
 * keeps the controls' enabled state in step with the chosen destination. BOKClick writes either
 * the page span (when a page count was given) or the destination, then the printer, copies,
 * collation and duplex, into the job. opciones_impresion marks the job abandoned before showing
 * the dialog, so closing it any way other than OK leaves it abandoned.
 */
#include "opciones.h"

#include "dm.h"
#include "teclas.h"
#include "ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace impresion {

namespace {

// Open upper page bound. "All", an empty "to" and a selection ending in a dash all print up to it.
constexpr int kUltimaPagina = 9999;

// The validator is owned by `padre` and is deleted with the field.
QRegularExpressionValidator *solo(const char *patron, QObject *padre) {
    return new QRegularExpressionValidator(QRegularExpression(QLatin1String(patron)), padre);
}

// File dialog filter as "name (patterns)": patterns stored as "*.a;*.b" become "*.a *.b".
QString filtro(const FormatoArchivo &f) {
    return f.nombre + QStringLiteral(" (") +
           QString(f.patron).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

// Only the last path component is checked. "dir.x/report" gains the extension, while "report.txt"
// and "report." stay as they are.
QString nombre_con_extension(const QString &nombre, const QString &extension) {
    if (QFileInfo(nombre).fileName().contains(QLatin1Char('.')))
        return nombre;
    return nombre + QLatin1Char('.') + extension;
}

// A positive `ultima` switches the dialog to page-range mode. The printer name is kept in
// m_impresora and reaches the job only through OK.
TdtSetupForm::TdtSetupForm(Trabajo &trabajo, const Permitidos &permitidos, int ultima,
                           QWidget *parent)
    : QDialog(parent), m_trabajo(trabajo), m_permitidos(permitidos),
      m_hay_impresora(!QPrinterInfo::availablePrinterNames().isEmpty()), m_rango(ultima > 0),
      m_impresora(trabajo.impresora) {
    setObjectName(QStringLiteral("dtSetupForm"));
    setWindowTitle(QStringLiteral("Opciones"));
    setAccessibleName(QStringLiteral("Opciones de impresión"));

    auto *grupoImpresora = new QGroupBox(QStringLiteral("Impresora seleccionada"), this);
    auto *gi = new QHBoxLayout(grupoImpresora);
    LImpresora = new QLabel(grupoImpresora);
    BConfigurar = new QPushButton(QStringLiteral("Configurar"), grupoImpresora);
    gi->addWidget(LImpresora, 1);
    gi->addWidget(BConfigurar);

    auto *grupoOpciones = new QGroupBox(QStringLiteral("Opciones "), this);
    auto *go = new QHBoxLayout(grupoOpciones);
    auto *copias = new QLabel(QStringLiteral("&Copias"), grupoOpciones);
    go->addWidget(copias);
    ECopias = new QLineEdit(grupoOpciones);
    copias->setBuddy(ECopias);
    ECopias->setValidator(solo("[0-9]{0,4}", ECopias));
    ECopias->setMaximumWidth(60);
    go->addWidget(ECopias);
    CHIntercalar = new QCheckBox(QStringLiteral("in&tercalar"), grupoOpciones);
    CHDuplex = new QCheckBox(QStringLiteral("&Duplex"), grupoOpciones);
    go->addWidget(CHIntercalar);
    go->addWidget(CHDuplex);
    go->addStretch(1);

    auto *grupoDestino = new QGroupBox(QStringLiteral("Destino del reporte "), this);
    auto *gd = new QGridLayout(grupoDestino);
    RBImpresora = new QRadioButton(QStringLiteral("&Impresora"), grupoDestino);
    RBVista = new QRadioButton(QStringLiteral("&Vista preliminar"), grupoDestino);
    RBArchivo = new QRadioButton(QStringLiteral("&Archivo"), grupoDestino);
    EArchivo = new QLineEdit(grupoDestino);
    BBuscar = new QPushButton(QStringLiteral("..."), grupoDestino);
    CBFormato = new QComboBox(grupoDestino);
    // Entries follow formatos_archivo order, so the combo index is also that list's index in
    // BOKClick and BBuscarClick. With no printer installed, Prn is disabled rather than removed,
    // which keeps the indices aligned.
    for (const FormatoArchivo &f : formatos_archivo()) {
        CBFormato->addItem(f.nombre);
        if (f.formato == Trabajo::Formato::Prn && !m_hay_impresora)
            qobject_cast<QStandardItemModel *>(CBFormato->model())
                ->item(CBFormato->count() - 1)
                ->setEnabled(false);
    }
    gd->addWidget(RBImpresora, 0, 0);
    gd->addWidget(RBVista, 1, 0);
    gd->addWidget(RBArchivo, 2, 0);
    gd->addWidget(EArchivo, 2, 1);
    gd->addWidget(BBuscar, 2, 2);
    gd->addWidget(new QLabel(QStringLiteral("Formato:"), grupoDestino), 3, 0);
    gd->addWidget(CBFormato, 3, 1, 1, 2);

    GRango = new QGroupBox(QStringLiteral("Print Range"), this);
    auto *gr = new QGridLayout(GRango);
    RBTodo = new QRadioButton(QStringLiteral("All"), GRango);
    RBSeleccion = new QRadioButton(QStringLiteral("Selection"), GRango);
    RBPaginas = new QRadioButton(QStringLiteral("Pages"), GRango);
    ESeleccion = new QLineEdit(GRango);
    // Only digits, commas and dashes are accepted. BOKClick reduces the text to its lowest and
    // highest page.
    ESeleccion->setValidator(solo("[0-9,-]*", ESeleccion));
    EDesde = new QLineEdit(GRango);
    EDesde->setValidator(solo("[0-9]{0,4}", EDesde));
    EHasta = new QLineEdit(GRango);
    EHasta->setValidator(solo("[0-9]{0,4}", EHasta));
    gr->addWidget(RBTodo, 0, 0);
    gr->addWidget(RBSeleccion, 1, 0);
    gr->addWidget(ESeleccion, 1, 1, 1, 3);
    gr->addWidget(RBPaginas, 2, 0);
    gr->addWidget(new QLabel(QStringLiteral("From"), GRango), 2, 1);
    gr->addWidget(EDesde, 2, 2);
    gr->addWidget(new QLabel(QStringLiteral("to"), GRango), 2, 3);
    gr->addWidget(EHasta, 2, 4);

    BOK = new QPushButton(QStringLiteral("OK"), this);
    BCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BOK);
    botones->addWidget(BCancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grupoImpresora);
    layout->addWidget(grupoOpciones);
    layout->addWidget(grupoDestino);
    layout->addWidget(GRango);
    layout->addLayout(botones);

    connect(BOK, &QPushButton::clicked, this, &TdtSetupForm::BOKClick);
    connect(BCancelar, &QPushButton::clicked, this, &TdtSetupForm::BCancelarClick);
    connect(BConfigurar, &QPushButton::clicked, this, &TdtSetupForm::BConfigurarClick);
    connect(BBuscar, &QPushButton::clicked, this, &TdtSetupForm::BBuscarClick);
    for (QRadioButton *rb : {RBImpresora, RBVista, RBArchivo})
        connect(rb, &QRadioButton::toggled, this, &TdtSetupForm::destino_cambiado);
    connect(EArchivo, &QLineEdit::textChanged, this, &TdtSetupForm::destino_cambiado);
    (new Teclas(this))->al(Qt::Key_Escape, [this] { BCancelarClick(); });

    mostrar_impresora();
    // A stored copy count below 1 is shown as 1.
    ECopias->setText(QString::number(std::max(1, trabajo.copias)));
    CHIntercalar->setChecked(trabajo.intercalar);
    CHDuplex->setChecked(trabajo.duplex);
    // In range mode the dialog only picks pages. The span defaults to the whole document, and with
    // the destination group disabled, BOKClick leaves the job's destination as it was.
    if (m_rango) {
        GRango->show();
        EDesde->setText(QStringLiteral("1"));
        EHasta->setText(QString::number(ultima));
        ESeleccion->setText(QStringLiteral("1-") + QString::number(ultima));
        RBTodo->setChecked(true);
        grupoDestino->setEnabled(false);
    } else {
        GRango->hide();
        const bool hay = m_hay_impresora;
        RBImpresora->setEnabled(hay && permitidos.impresora);
        // Files are written by the program itself: only the printer's own output needs one.
        RBArchivo->setEnabled(permitidos.archivo);
        RBVista->setEnabled(permitidos.vista);
        // The job's destination is preselected. If it is not allowed, preview is tried. If preview
        // is not allowed either, no button is checked, and BOKClick then takes its printer branch.
        QRadioButton *elegido = trabajo.destino == Trabajo::Destino::Vista     ? RBVista
                                : trabajo.destino == Trabajo::Destino::Archivo ? RBArchivo
                                                                               : RBImpresora;
        if (!elegido->isEnabled())
            elegido = permitidos.vista ? RBVista : nullptr;
        if (elegido)
            elegido->setChecked(true);
    }
    // Sets the initial enabled states. The toggled and textChanged signals keep them in step
    // afterwards.
    destino_cambiado();
    BOK->setDefault(true);
    BOK->setFocus();
}

void TdtSetupForm::mostrar_impresora() {
    if (!m_hay_impresora) {
        LImpresora->setText(QStringLiteral("No hay impresoras instaladas!"));
        return;
    }
    // An empty name shows the system default printer.
    LImpresora->setText(m_impresora.isEmpty() ? QPrinterInfo::defaultPrinterName() : m_impresora);
}

// Copies, collation and duplex apply only to printing to an installed printer, and each also needs
// its permission. OK is disabled for a file destination with a blank name, except in range mode.
void TdtSetupForm::destino_cambiado() {
    const bool impresora = RBImpresora->isChecked();
    const bool archivo = RBArchivo->isChecked();
    const bool copias = impresora && m_hay_impresora;
    ECopias->setEnabled(copias && m_permitidos.copias);
    CHIntercalar->setEnabled(copias && m_permitidos.intercalar);
    CHDuplex->setEnabled(copias && m_permitidos.duplex);
    EArchivo->setEnabled(archivo);
    BBuscar->setEnabled(archivo);
    CBFormato->setEnabled(archivo);
    BConfigurar->setEnabled(!archivo && m_hay_impresora && m_permitidos.configurar);
    BOK->setEnabled(m_rango || !archivo || !EArchivo->text().trimmed().isEmpty());
}

// Opens printer setup on the chosen printer and keeps the new name only if the setup dialog is
// accepted.
void TdtSetupForm::BConfigurarClick() {
    QPrinter printer;
    if (!m_impresora.isEmpty())
        printer.setPrinterName(m_impresora);
    if (fdm->dialogs().printerSetup(&printer))
        m_impresora = printer.printerName();
    mostrar_impresora();
}

// A cancelled dialog returns an empty path and changes nothing. The filter the user picked selects
// the matching format, because filters and combo entries share formatos_archivo order.
void TdtSetupForm::BBuscarClick() {
    QStringList filtros;
    for (const FormatoArchivo &f : formatos_archivo())
        filtros << filtro(f);
    int elegido = CBFormato->currentIndex();
    const QString ruta =
        fdm->dialogs().saveFile(QStringLiteral("Archivo"), EArchivo->text(), filtros, &elegido);
    if (ruta.isEmpty())
        return;
    EArchivo->setText(ruta);
    if (elegido >= 0 && elegido < CBFormato->count())
        CBFormato->setCurrentIndex(elegido);
}

void TdtSetupForm::BOKClick() {
    Trabajo &t = m_trabajo;
    if (m_rango) {
        // "All" and an empty or unparsable selection keep 1 to kUltimaPagina.
        t.desde = 1;
        t.hasta = kUltimaPagina;
        if (RBPaginas->isChecked()) {
            // A From below 1 or not numeric becomes 1, and an empty To means the end.
            t.desde = std::max(1, EDesde->text().toInt());
            t.hasta = EHasta->text().isEmpty() ? kUltimaPagina : EHasta->text().toInt();
        } else if (RBSeleccion->isChecked()) {
            // The span of the pages named: "2-4", "3-", "1,5".
            QList<int> paginas;
            // "1,5-7" splits into 1, 5 and 7, giving pages 1 to 7. "3-" splits into "3" and an
            // empty part, which is skipped, and the trailing dash makes the end kUltimaPagina.
            for (const QString &parte :
                 ESeleccion->text().split(QRegularExpression(QStringLiteral("[,-]"))))
                if (!parte.isEmpty())
                    paginas << parte.toInt();
            if (!paginas.isEmpty()) {
                t.desde = *std::min_element(paginas.begin(), paginas.end());
                t.hasta = ESeleccion->text().endsWith(QLatin1Char('-'))
                              ? kUltimaPagina
                              : *std::max_element(paginas.begin(), paginas.end());
            }
        }
    } else if (RBArchivo->isChecked()) {
        // No selected format (index -1) falls back to the first one.
        const FormatoArchivo &f =
            formatos_archivo()[size_t(std::max(0, CBFormato->currentIndex()))];
        t.destino = Trabajo::Destino::Archivo;
        t.formato = f.formato;
        t.archivo = nombre_con_extension(EArchivo->text().trimmed(), f.extension);
    } else {
        t.destino = RBVista->isChecked() ? Trabajo::Destino::Vista : Trabajo::Destino::Impresora;
        t.archivo.clear();
    }
    // The printer is written in every mode, range mode included.
    t.impresora = m_impresora;
    bool ok = false;
    // Copies change only when allowed and a positive number was typed, so an empty field keeps the
    // job's count.
    const int copias = ECopias->text().toInt(&ok);
    if (m_permitidos.copias && ok && copias > 0)
        t.copias = copias;
    if (m_permitidos.intercalar)
        t.intercalar = CHIntercalar->isChecked();
    if (m_permitidos.duplex)
        t.duplex = CHDuplex->isChecked();
    // Only this path clears abandonado, which opciones_impresion reports as true.
    t.abandonado = false;
    accept();
}

void TdtSetupForm::BCancelarClick() {
    m_trabajo.abandonado = true;
    reject();
}

// The job is marked abandoned first, so a dialog closed without OK or Cancelar still returns
// false.
bool opciones_impresion(Trabajo &trabajo, const Permitidos &permitidos, int ultima) {
    trabajo.abandonado = true;
    TdtSetupForm dialogo(trabajo, permitidos, ultima, ventanas::activa());
    fdm->dialogs().showModal(&dialogo);
    return !trabajo.abandonado;
}

} // namespace impresion
