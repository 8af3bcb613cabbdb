// The notes manager window: the tree of folders and documents on the left, the shown document
// in a rich-text editor on the right. A document is written back when another node is chosen,
// on "Guardar" and on closing; a failed write keeps the document shown and says so.
#pragma once

#include "AlmacenNotas.h"
#include "URVAcciones.h"
#include "vdrfecha.h"

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QMarginsF>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class FGestorNotas;
}
class QAction;
class QPrinter;
class QTextDocument;
class QTreeWidgetItem;
class TEditorRico;
class TFBuscarTexto;
class TVDBDatabase;
struct TAbridorModulos;

inline const QString MsgErrorGuardarNota =
    QStringLiteral("No se ha podido guardar el documento en la base de datos: ");
// Delete pressed on a note of the tree (%1: its name).
inline const QString MsgBorrarNota = QStringLiteral("¿Desea borrar la nota\r\n\n%1?");
inline const QString MsgErrorLeerNota = QStringLiteral(
    "El documento no puede leerse; se muestra sólo para consulta y no se guardará: ");
inline const QString MsgCerrarSinGuardar =
    QStringLiteral("El documento no se ha guardado. ¿Cerrar de todos modos y perder los cambios?");

class TFGestorNotas : public QDialog {
    Q_OBJECT
public:
    explicit TFGestorNotas(TVDBDatabase& bd, QWidget* parent = nullptr);
    ~TFGestorNotas() override;

    void ModoEdicion(bool editable);
    void RefrescarEditor();
    void DetectarEnlaces();
    // Every command of the bars and menus, by the sender's "Tag" (1 to 25).
    void BotonBarraMenuClick(QObject* sender);
    void EjecutarTag(int tag);

    // Tree commands (also used by the tests).
    bool SeleccionarNodo(const QString& nombre);
    void NuevaCarpetaClick();
    void NuevoElementoClick();
    void BorrarCarpetaClick();
    void BorrarElementoClick();
    void ExpandirContraerClick();
    void EditarClick();
    bool GuardarClick();
    bool RenombrarNodo(const QString& viejo, const QString& nuevo);
    bool MoverNodo(const QString& nombre, const QString& destino);
    void ImportarClick();
    void ExportarClick();
    void InsertarArchivoClick();
    void InsertarImagenClick();
    void ImprimirClick();
    void BuscarTextoClick();
    void ReemplazarTextoClick();
    // Tag 8: the font dialog, preset with the caret's font.
    void SeleccionarFuente();
    // The three colour buttons: each asks for a colour, remembers it and applies it.
    void ColorTextoClick();
    void ColorFondoTextoClick();
    void ColorParrafoClick();
    void ConfigurarPaginaClick();
    void CaracteresEspecialesClick();
    // The dialogs behind those commands (real dialogs unless a test puts its own).
    std::function<std::optional<QFont>(const QFont& actual)> ElegirFuente;
    std::function<std::optional<QColor>(const QColor& actual, const QString& titulo)> ElegirColor;
    // The four margins in millimetres; false when cancelled.
    std::function<bool(QMarginsF& margenes)> DialogoConfigurarPagina;
    QMarginsF MargenesPagina;
    // Copies a day note of the calendar into the shown document.
    void ImportarNotaDelZentiloClick();
    // Where the day notes come from: the days that have one, and a day's stored text.
    std::function<QVector<TDateTime>()> FechasNotasDia;
    std::function<std::optional<QByteArray>(TDateTime)> LeerNotaDia;

    QString DocumentoActual() const { return actual_; }
    bool Modificado() const { return modificado_; }
    bool ArbolExpandido = false;
    // True while the bars are being set from the caret's format: their handlers then do nothing.
    bool PoniendoControles = false;
    int Carpetas = 0, Documentos = 0;
    // What was last chosen or found under the caret, for the colour buttons.
    QColor ColorTexto, ColorFondoTexto, ColorParrafo;

protected:
    void done(int r) override;
    // Enter or Space turns the address just typed into a link; Ctrl and a click opens a link.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ConstruirMandos();
    void CargarIconos();
    void CargarArbol(const QString& seleccionar = QString());
    void MostrarCuentas();
    void Nuevo(bool carpeta);
    bool GuardarPendiente();
    void AlCambiarSeleccion();
    void AlRenombrar(QTreeWidgetItem* item);
    void ActualizarDeshacer();
    void MostrarFormato();
    void PintarBotonColor(const char* nombre, const QColor& color);
    // Asks for a colour starting from recordado, remembers it and applies it with poner.
    void AplicarColor(QColor& recordado, const QString& titulo, TAccionDeshacer tipo,
                      void (TEditorRico::*poner)(const QColor&));
    TFBuscarTexto* Dialogo(std::unique_ptr<TFBuscarTexto>& dialogo, bool reemplazar);
    void ActualizarSeleccionTexto();
    void MarcarCambio();
    // What an import or insertion could not keep, told once it is done.
    void DecirOmitido(const QStringList& omitido);
    // Fills the editor through a reader, without counting as an edit; false leaves it as it was.
    bool CargarEnEditor(const std::function<bool(QTextDocument*)>& cargar);
    QTreeWidgetItem* Item(const QString& nombre) const;
    QTreeWidgetItem* Actual() const;
    bool EsCarpeta(QTreeWidgetItem* item) const;
    bool EsRaiz(QTreeWidgetItem* item) const;
    TEditorRico* Editor() const;
    void AccionDocumento(TAccionDeshacer tipo, const std::function<void()>& hacer);
    QAction* Mando(const QString& nombre) const;

    std::unique_ptr<Ui::FGestorNotas> ui;
    TAlmacenNotas almacen_;
    QString actual_;
    QTreeWidgetItem* itemActual_ = nullptr;
    bool modificado_ = false;
    bool soloConsulta_ = false;
    bool construyendo_ = false;
    TAccionDeshacer pendiente_ = TAccionDeshacer::Escritura;
    QVector<TAccionDeshacer> deshacer_, rehacer_;
    std::unique_ptr<TFBuscarTexto> buscar_, reemplazar_;
    // What every preview prints on: the printer chosen in one stays chosen for the next.
    std::unique_ptr<QPrinter> impresora_;
};

void MostrarGestorNotas(QWidget* padre);
void RegistrarGestorNotas(TAbridorModulos& abridores);
