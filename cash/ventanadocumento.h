#pragma once

#include "ui/datasetmodel.h"
#include "ventanadatos.h"

#include <QSet>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class DataGrid;
class DocumentoCajaEnCurso;
class VentanaAnticipo;
class DocumentosPagados;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
struct DefinicionDocumentoCaja;

namespace db {
class ClientDataSet;
class Field;
} // namespace db

// The base of the cash document windows: one document being typed (DocumentoCajaEnCurso) with
// its opening sequence (the user's unfinished document recovered or deleted, the series loaded,
// a window without series closing itself), the header controls and their bindings (series,
// number and date; the party; the amounts and remarks), the boxes that take turns in one room
// of the window (F2 and Esc act on the open one, else save and cancel), Enter moving on in the
// header, the hand-over slots read once on each activation and the cancel and close policy.
// A document window declares its datasets, its rules, its own controls and its boxes.
//
// The same window is also the consultation of a saved document (Modo::Consulta, configured by
// the definition's modo_consulta): opened by the id its found-document slot holds (taken and
// cleared whatever happens), after its access check, with every control reading only but the
// ones the window keeps live; "F2: Imprimir", "Esc: Salir", "F11:Contabilidad" and the voided
// mark take the place of saving, the boxes only show, and what is changed on screen is
// discarded: a consultation never writes the document.
struct DefinicionConsulta;

class VentanaDocumentoCaja : public VentanaDatos {
    Q_OBJECT
public:
    ~VentanaDocumentoCaja() override;

    DocumentoCajaEnCurso &documento() { return *m_documento; }
    // Whether the window could open (a series exists); it closes itself otherwise.
    bool abierta() const { return m_abierta; }
    // The box open, if any, in the order they were added.
    QGroupBox *caja_abierta() const;

    // Series, number, date and the search of this kind of document.
    QComboBox *CBPrefijo = nullptr;
    QLineEdit *ENumero = nullptr;
    QDateEdit *EFecha = nullptr;
    QPushButton *SBBuscar = nullptr;
    // The party, on the documents that name one.
    QLineEdit *ETercero = nullptr, *ENomTercero = nullptr;
    QPushButton *SBTerceros = nullptr;
    QLineEdit *EConcepto = nullptr;
    // The amounts the header shows and the remarks, on the documents that have them.
    QLineEdit *EDescuento = nullptr, *ERetefuente = nullptr, *EReteIVA = nullptr,
              *EReteICA = nullptr, *ETotal = nullptr;
    QPlainTextEdit *EObservaciones = nullptr;
    QPushButton *SBGrabar = nullptr, *SBCancelar = nullptr;

    // A consultation's footer and voided mark.
    QPushButton *SBImprimir = nullptr, *SBSalir = nullptr, *SBContabilidad = nullptr;
    QLabel *PAnulado = nullptr;

    // Whether the window shows a saved document for consultation.
    bool consultando() const { return m_consulta != nullptr; }

    virtual void SBGrabarClick() = 0;
    virtual void SBCancelarClick() = 0;
    // "F2: Imprimir": the document's print window, modally.
    void SBImprimirClick();
    // "F11:Contabilidad": posts a document without voucher, or opens its voucher.
    void SBContabilidadClick();
    // F6: the search of third parties as a picker; its choice becomes the party.
    virtual void FormKeyDownF6();
    // Each time the window becomes active: what other windows left in the hand-over slots,
    // each used once.
    void FormActivate();

protected:
    enum class Modo { Captura, Consulta };
    // In a consultation the caption and name are the consultation's.
    VentanaDocumentoCaja(const char *nombre, const QString &titulo,
                         const DefinicionDocumentoCaja &definicion, QWidget *parent,
                         Modo modo = Modo::Captura);

    // A list the window reads whole when it opens (`sql` without its order); with
    // `por_sucursal`, only the rows of the user's branch when he has one (a consultation shows
    // any branch's document, so it reads them all).
    db::ClientDataSet *lista(const char *nombre, const char *sql, const char *orden,
                             bool por_sucursal = false);
    void abrir_listas(std::initializer_list<db::ClientDataSet *> listas);

    struct Apertura {
        db::ClientDataSet *encabezado;
        std::vector<db::ClientDataSet *> lineas; // in the order of the definition's tables
        QString pregunta_recuperar;              // about the user's unfinished document
        std::function<void()> preparar;          // configuration and lists, before the document
        std::function<void()> al_nuevo;          // defaults of a new header
        std::function<bool()> verificar_encabezado;
        std::function<void()> enlazar; // ties the rules, once the document is open
        // The question about the unfinished document is Yes (edit it) or No (leave it as it is
        // and start another); otherwise No deletes it.
        bool conservar_al_no = false;
    };
    // Opens the document (a consultation: the one its slot names). False when the window cannot
    // open: it closes itself once shown.
    bool abrir(Apertura apertura);
    // Whether the document on screen is the user's unfinished one, recovered.
    bool recuperado() const { return m_recuperado; }
    // After the controls exist: the series' number proposed (unless recovered), the keys, the
    // activation and the first focus. A consultation: every control reads only but the live
    // ones, its keys and its voided mark.
    void terminar_apertura(QWidget *foco);
    // What stays live in a consultation beside its footer and the boxes' "Continuar": buttons
    // that show boxes, and grids (with their navigators) whose lines may be typed on screen.
    void vivos_en_consulta(std::initializer_list<QWidget *> vivos);

    // Header controls, bound to the header's fields. The first row: "Número:" with series and
    // number, "Fecha:" and the search button (waiting for its window).
    void crear_numeracion(QGridLayout *rejilla, const QString &busqueda);
    // The party: its code (F6, a double click or a leading "?" open the search), its name.
    void crear_tercero(QGridLayout *rejilla, int fila, const char *etiqueta,
                       const char *campo_nombre);
    void crear_concepto(QGridLayout *rejilla, int fila, const char *campo, int columnas);
    // The five amounts of the header in a row, by caption and field ("Descuento:" to the
    // total), and the remarks below them.
    QGridLayout *crear_montos(QVBoxLayout *columna,
                              const std::vector<std::pair<const char *, const char *>> &montos,
                              const char *observaciones);
    // "F2: Grabar" and "ESC:Cancelar"; in a consultation "F2: Imprimir", "Esc: Salir",
    // "F11:Contabilidad" and the voided mark.
    void crear_pie(QVBoxLayout *columna);
    // The grid of the documents paid, with the type's short names, sums and the withholdings
    // read-only when they were discounted at causation; `extra` comes after the number.
    DataGrid *crear_grilla_pagados(QWidget *padre, const DocumentosPagados &pagados,
                                   db::ClientDataSet &lineas,
                                   std::vector<DataSetModel::Column> extra = {});
    // A grid of `ds` with those columns (and their sums in the footer).
    DataGrid *grilla(QWidget *padre, db::ClientDataSet &ds, const char *nombre,
                     std::vector<DataSetModel::Column> columnas);
    // Enter in these controls moves on, once the control has taken its value.
    void avanzar_con_enter(std::initializer_list<QWidget *> controles);

    // A box that takes its turn in the window's room: F2 and Esc continue or cancel it while it
    // is open; the widgets it displaces give up their room meanwhile. Hidden at first. In a
    // consultation it only shows: its "Continuar" button, F2, Esc or leaving it close it.
    struct Caja {
        QGroupBox *marco;
        std::function<void()> continuar, cancelar;
        std::vector<QWidget *> desplaza;
        QPushButton *boton_continuar = nullptr;
    };
    void agregar_caja(Caja caja);
    // Shows that box alone (none: nullptr).
    void mostrar(QGroupBox *caja);

    // The rules of the documents paid (and their lines): the ones picked elsewhere come in on
    // activation, and "ESC:Cancelar" of their box deletes them.
    void documentos_pagados(DocumentosPagados *pagados, db::ClientDataSet *lineas);
    // Asks before deleting the documents typed: false when the user said No.
    bool borre_documentos();
    // "F4: Anticipo": the party and the date go to the advance window `crear` makes, shown
    // modally; the advance it accepts becomes a line naming it (stored with the document's
    // save). True when a line was added.
    bool registrar_anticipo(const std::function<std::unique_ptr<VentanaAnticipo>()> &crear);

    // Activation hooks: what is re-read before the slots; the window's own slots after the
    // party's (by default the documents picked).
    virtual void releer_listas() {}
    // The party a search handed back: the header's, unless the window puts it elsewhere.
    virtual void tomar_tercero(const QString &nit);
    virtual void tomar_ranuras();
    // Takes the picked document and batch of the slots; true when one came.
    bool tomar_documentos_elegidos();
    // "F8:Cartera": the customer's portfolio opened to pick the documents of `sucursal`.
    void abrir_cartera(const QString &sucursal);

    // "F2: Grabar" once the window's lines are posted: its checks (false after the message),
    // the save, and the next document of the series. True once the document is stored.
    bool grabar_y_seguir(const std::function<bool()> &verificar);
    void habilitar_prefijo();
    // The series in the list of the series.
    void mostrar_prefijos();
    void montos_editables(bool editables);

    // Closing with lines typed (as `hay_lineas` says) asks `pregunta`: yes discards the
    // document, no keeps the window as it is.
    void preguntar_al_cerrar_lineas(const QString &pregunta, std::function<bool()> hay_lineas);
    // Discards the document and closes, asking nothing more.
    void descartar_y_cerrar();

    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

    db::ClientDataSet *m_encabezado = nullptr;
    std::vector<db::ClientDataSet *> m_lineas;
    DocumentoCajaEnCurso *m_documento = nullptr;

private:
    db::Field &campo(const char *nombre) const;
    void acomodar_salas();
    void olvidar_ranuras();
    bool abrir_consulta(Apertura &apertura);
    void terminar_consulta(QWidget *foco);
    void solo_lectura();
    void mostrar_anulado(bool anulado);

    const DefinicionDocumentoCaja &m_def;
    const DefinicionConsulta *m_consulta = nullptr;
    QSet<QWidget *> m_vivos;
    QMetaObject::Connection m_dejar_caja;
    std::vector<Caja> m_cajas;
    QSet<QObject *> m_avance;
    QSet<db::ClientDataSet *> m_por_sucursal;
    DocumentosPagados *m_pagados = nullptr;
    db::ClientDataSet *m_lineas_pagadas = nullptr;
    QString m_pregunta_lineas;
    std::function<bool()> m_hay_lineas;
    bool m_abierta = false;
    bool m_recuperado = false;
    bool m_sin_preguntar = false;
};
