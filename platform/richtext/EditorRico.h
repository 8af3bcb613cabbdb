// The editor base of every rich-text window: a QTextEdit with the formatting commands of the note
// bars, RTF in and out, and a loading flag so that filling it from code never counts as an edit.
#pragma once

#include <QTextEdit>

#include <functional>

class TEditorRico : public QTextEdit {
    Q_OBJECT
public:
    struct TEstadoFormato {
        bool negrita = false, cursiva = false, subrayado = false, tachado = false;
        QString fuente;
        double tamano = 0;
        QColor color;
        QColor fondo;        // invalid: no background of its own
        QColor fondoParrafo; // likewise, of the caret's paragraph
        Qt::Alignment alineacion = Qt::AlignLeft;
        bool vinetas = false, numeracion = false;
    };

    explicit TEditorRico(QWidget* parent = nullptr);

    // Filling from code: no Modificado signal, no undo history.
    void CargarRtf(const QByteArray& rtf);
    // RTF or plain text, as the rich-edit control loads a file.
    void CargarTextoORtf(const QByteArray& datos);
    // Empties the editor; the font becomes the editor's and the typing attributes'.
    void Limpiar(const QFont& letra);
    QByteArray Rtf() const;
    QString TextoPlano() const;
    bool Cargando() const { return FCargando; }

    void PonerNegrita(bool si);
    void PonerCursiva(bool si);
    void PonerSubrayado(bool si);
    void PonerTachado(bool si);
    void PonerFuente(const QString& familia);
    void PonerTamano(double puntos);
    // A size typed in a size box; a text that is not a number counts as 10. Answers the size used.
    double PonerTamanoTexto(const QString& texto);
    void PonerColorTexto(const QColor& color);
    void PonerColorFondo(const QColor& color);
    // The background of the selected paragraphs.
    void PonerColorParrafo(const QColor& color);
    // Every property of the font dialog's choice: family, size, weight, italic, underline and
    // strike-out.
    void PonerLetra(const QFont& letra);
    // The caret's font as the font dialog shows it.
    QFont LetraActual() const;
    void Alinear(Qt::Alignment alineacion);
    // Lists join an adjacent list of the same kind, so numbering goes on.
    void PonerVinetas(bool si);
    void PonerNumeracion(bool si);
    // The left indent moves in steps of 20, between 0 and 200.
    void AumentarSangria();
    void ReducirSangria();
    TEstadoFormato Estado() const;

    // The commands of a note bar, for windows that route their buttons by tag; marcado is the
    // button's state for the toggles.
    enum class TOrden {
        Copiar,
        Cortar,
        Pegar,
        Negrita,
        Cursiva,
        Subrayado,
        Tachado,
        Izquierda,
        Centro,
        Derecha,
        Vinetas
    };
    void Ejecutar(TOrden orden, bool marcado = false);

    static double TamanoDeTexto(const QString& texto);

signals:
    // The user changed the text or its format (never while loading, never when read-only).
    void Modificado();
    // The caret moved onto other formatting: the bars should show Estado().
    void FormatoCambiado();

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    // A copy carries RTF with its pictures, so pasting into another document keeps them.
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void Cargar(const std::function<void()>& llenar);
    void PonerLista(bool si, bool numerada);
    void CambiarSangria(double paso);
    bool FCargando = false;
};
