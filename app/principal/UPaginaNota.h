// Page PNota of the main window's notebook: the day note editor, its toolbars and the quick notes.
#pragma once

#include "EditorRico.h"
#include "vdrvdb.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <memory>

class QLabel;

namespace Ui {
class TPaginaNota;
}

// The commands of the note's context menu MenuNota that the day note carries out
// ("Enviar por Correo Electrónico" goes through the dispatcher by its tag).
enum class TOrdenNota {
    BorrarNota,
    NuevaNotaBreve,
    BarraFormato,
    SeleccionarTodo,
    CambiarColor,
    ReestablecerColor,
    BuscarEnNota,
    BuscarEnTodasLasNotas,
    CopiarAOtraFecha,
    MoverAOtraFecha,
    Imprimir,
    GuardarRtf,
    GuardarHtml,
};

class TPaginaNota : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaNota(QWidget* parent = nullptr);
    ~TPaginaNota() override;

    // The colour the ColorTexto button applies.
    QColor ColorTexto() const { return colorTexto_; }
    void SetColorTexto(const QColor& color);

    // The day note's editor, and the hidden one that turns a note into the month's tooltip.
    TEditorRico* Nota() const;
    TEditorRico* NotaHint() const;
    // The formatting controls show the editor's format at the caret.
    void MostrarFormato(const TEditorRico::TEstadoFormato& estado);
    // The size box shows puntos.
    void MostrarTamano(double puntos);
    // Picks the font in the font box by name, else by the desktop's substitute; false when
    // neither is in the list.
    bool ElegirFuente(const QString& nombre, const QString& sustituta);
    // Whether the bullets button is down.
    bool Vinetas() const;
    // The note commands that need a note are enabled exactly when existe.
    void ActivarOpcionesNota(bool existe);
    // The formatting toolbar shown or hidden ("Barra de Formato" toggles it).
    void MostrarBarraFormato(bool visible);
    void AlternarBarraFormato();
    // The quick notes of the day (at most five) in a panel alto pixels high; none hides it.
    void MostrarNotasBreves(const QList<TNotaBreve>& notas, int alto);
    // Quick-note label numero (1..5): the id of its note (0: none) and its text.
    qint64 IdNotaBreve(int numero) const;
    QString TextoNotaBreve(int numero) const;

signals:
    // A click on NRLabel1..NRLabel5 (numero 1..5).
    void NotaBreveClick(int numero);
    // A colour was picked from ColorTexto's list.
    void ColorTextoElegido();
    // A formatting button or menu item, by its "Tag" property (ColorTexto after a colour pick).
    void FormatoPedido(QObject* remitente);
    // A font or a size chosen in the boxes.
    void FuenteElegida(const QString& fuente);
    void TamanoElegido(const QString& texto);
    // A command of the note's context menu.
    void OrdenElegida(TOrdenNota orden);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QList<QLabel*> EtiquetasNotasBreves() const;
    std::unique_ptr<Ui::TPaginaNota> ui;
    QColor colorTexto_ = Qt::black;
};

// The quick-note pictures, by the picture number stored in NotasRapidas.Imagen (0-based);
// a number out of range gives the first picture.
QPixmap ImagenNotaRapida(int numero);
int NumeroImagenesNotasRapidas();
