// The three planner controls over one TSPPlannerSource: the day planner (one day or a week,
// time scale, working hours, items side by side, move and resize with the mouse, text typed
// in place), the month planner and the year planner (both with an item filter). Each paints
// through Pintar, which printing uses as well.
#pragma once

#include "fuenteplanificador.h"
#include "planificador.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPainter;
class QPrinter;
class QScrollBar;

class TPlanificadorBase : public QWidget {
    Q_OBJECT
public:
    explicit TPlanificadorBase(QWidget* parent = nullptr);

    TSPPlannerSource* Source() const { return source_; }
    void SetSource(TSPPlannerSource* fuente);

    // Background and grid colours ($00BBGGRR).
    void SetColores(TColor fondo, TColor control);
    TColor ColorFondo() const { return colorFondo_; }
    // Kinds of item shown (TFiltroItems); the day planner shows every kind.
    int Filtro() const { return filtro_; }
    void SetFiltro(int filtro);
    // Whether the user may change items here.
    bool SoloLectura = false;
    bool AceptaEdicion() const { return !SoloLectura && source_; }

    const QList<TItemPlanificador*>& Seleccion() const { return sel_; }
    void Seleccionar(TItemPlanificador* item, bool anyadir = false);
    void LimpiarSeleccion();
    // The in-place text editor (day planner only).
    virtual bool EditandoTexto() const { return false; }
    // The text typed in the in-place editor so far (empty when it is closed).
    virtual QString TextoEnEdicion() const { return {}; }
    virtual void CerrarEditor(bool guardar) { (void)guardar; }

    // The dates shown, [desde, hasta).
    virtual QPair<TDateTime, TDateTime> RangoVisible() const = 0;
    // Asks the source for what is shown.
    void PedirVisible();
    // Paints the planner into r (the widget, or a printed page).
    virtual void Pintar(QPainter& p, const QRect& r, bool pantalla) = 0;
    // One page with what is shown.
    void Imprimir(QPrinter& impresora);

signals:
    void SeleccionCambiada();
    void DobleClic();
    void FechaCambiada();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    QColor Fondo() const;
    // Cells are a light shade of the background: working hours and the month's own days
    // lighter, the rest a little darker.
    QColor Celda() const;
    QColor CeldaApagada() const;
    QColor Rejilla() const;
    bool Pasa(const TItemPlanificador& item) const { return PasaFiltro(item, filtro_); }
    // The face of one item: its colour, a state bar, its text.
    void PintarItem(QPainter& p, const QRect& r, const TItemPlanificador& item,
                    const QString& texto) const;

    TSPPlannerSource* source_ = nullptr;
    QList<TItemPlanificador*> sel_;
    int filtro_ = flTodos;
    TColor colorFondo_ = clWhite;
    TColor colorControl_ = clSilver;
};

class TPlanificadorDia : public TPlanificadorBase {
    Q_OBJECT
public:
    explicit TPlanificadorDia(QWidget* parent = nullptr);

    TDateTime Fecha() const { return fecha_; }
    void SetFecha(TDateTime fecha);
    TModoVista Modo() const { return modo_; }
    void SetModo(TModoVista modo);
    TEscalaTiempo Escala() const { return escala_; }
    void SetEscala(TEscalaTiempo escala);
    // Working hours (whole hours); the grid scrolls to the first one.
    void SetHorasLaborales(int desde, int hasta);
    int HoraLaboralDesde() const { return laboralDesde_; }
    int HoraLaboralHasta() const { return laboralHasta_; }
    TDateTime PrimerDia() const { return PrimerDiaVista(fecha_, modo_); }

    // Prepares an item typed into a free slot before it joins the source.
    std::function<void(TItemPlanificador& item)> OnInsertItem;

    bool EditandoTexto() const override;
    QString TextoEnEdicion() const override;
    // Closes the in-place editor: saving writes the text; otherwise an item typed and not
    // yet saved is dropped.
    void CerrarEditor(bool guardar) override;
    // A new item of one slot from comienzo, prepared by OnInsertItem, selected and with its
    // text open in place (texto typed so far); Escape drops it. Null when edits are refused.
    TItemPlanificador* NuevoItemEnLinea(TDateTime comienzo, const QString& texto);
    // Opens the in-place editor on the selected item (one item selected).
    bool EditarTextoSeleccion();

    QPair<TDateTime, TDateTime> RangoVisible() const override;
    void Pintar(QPainter& p, const QRect& r, bool pantalla) override;
    // The geometry of the widget as it is now.
    TRejillaDia Geometria() const;
    // Where an item is drawn on the widget; empty when it is not shown.
    QRect RectDeItem(const TItemPlanificador* item) const;
    // The free slot chosen by the last click (day index, minute); none after a click on an item.
    std::optional<QPair<int, int>> FranjaElegida() const { return franja_; }

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    struct TDibujo {
        TItemPlanificador* item;
        QRect rect;
    };
    QVector<TDibujo> Dibujos(const TRejillaDia& g) const;
    TItemPlanificador* ItemEn(const QPoint& p, QRect* rect = nullptr) const;
    void AjustarBarra();
    void AbrirEditor(TItemPlanificador* item, const QString& texto);

    TDateTime fecha_ = 0;
    TModoVista modo_ = TModoVista::vmOneDay;
    TEscalaTiempo escala_ = TEscalaTiempo::ts30Minutes;
    int laboralDesde_ = 8;
    int laboralHasta_ = 18;
    QScrollBar* barra_ = nullptr;
    QLineEdit* editor_ = nullptr;
    TItemPlanificador* editado_ = nullptr;
    bool editadoNuevo_ = false;
    std::optional<QPair<int, int>> franja_;
    // A drag in progress.
    struct TArrastre {
        TItemPlanificador* item = nullptr;
        TZonaItem zona = TZonaItem::Cuerpo;
        QPoint origen;
        TDateTime comienzo = 0;
        TDateTime fin = 0;
        bool movido = false;
    } arrastre_;
};

class TPlanificadorMes : public TPlanificadorBase {
    Q_OBJECT
public:
    explicit TPlanificadorMes(QWidget* parent = nullptr);
    // Any date of the month shown.
    TDateTime Fecha() const { return fecha_; }
    void SetFecha(TDateTime fecha);
    int Anyo() const;
    int Mes() const;
    // The month before or after (across the year's ends).
    void MoverMes(int meses);
    TDateTime DiaElegido() const { return diaElegido_; }

    QPair<TDateTime, TDateTime> RangoVisible() const override;
    void Pintar(QPainter& p, const QRect& r, bool pantalla) override;
    // Where an item is drawn on the widget after the last paint; empty when not shown.
    QRect RectDeItem(const TItemPlanificador* item) const;

protected:
    void mousePressEvent(QMouseEvent* evento) override;

private:
    TRejillaMes Geometria(const QRect& r) const;
    TDateTime fecha_ = 0;
    TDateTime diaElegido_ = 0;
    QVector<QPair<TItemPlanificador*, QRect>> zonas_;
};

class TPlanificadorAnual : public TPlanificadorBase {
    Q_OBJECT
public:
    explicit TPlanificadorAnual(QWidget* parent = nullptr);
    int Anyo() const { return anyo_; }
    void SetAnyo(int anyo);
    // The first month shown (the year is always shown whole, January first).
    int PrimerMes = 1;
    // The day the last click chose (0: none).
    TDateTime DiaElegido() const { return diaElegido_; }

    QPair<TDateTime, TDateTime> RangoVisible() const override;
    void Pintar(QPainter& p, const QRect& r, bool pantalla) override;

protected:
    void mousePressEvent(QMouseEvent* evento) override;
    bool event(QEvent* evento) override;

private:
    QVector<TItemPlanificador*> ItemsDelDia(TDateTime dia) const;
    int anyo_ = 2000;
    TDateTime diaElegido_ = 0;
};
