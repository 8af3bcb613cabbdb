// The year calendar (FZentiloAnual): twelve month controls of one year, the special dates'
// page and three date calculators. The main window opens it modal and takes FechaElegida back.
#pragma once

#include "vdrfecha.h"

#include <QDialog>
#include <QList>
#include <QRect>
#include <memory>

class TVDRMes;
class TVDBDatabase;
class TPaginaFechas;

namespace Ui {
class TFZentiloAnual;
}

// What the opener asks for: the page (0 year, 1 special dates, 2 calculators) and its inner page,
// the title (empty: the year), whether the year buttons work, and the main month control's date.
struct TOpcionesAnual {
    int Pagina = 0;
    int SubPagina = 0;
    QString Titulo;
    bool BotonesAnyoActivos = true;
    TDateTime Fecha = 0;
};

// The twelve months' places in a notebook page of ancho x alto, January to April first.
QList<QRect> GeometriaMesesAnual(int ancho, int alto);
// The months' font size for a window that wide: 10 at 900, 9 below, 11 above.
int TamanoFuenteAnual(int anchoVentana);

class TFZentiloAnual : public QDialog {
    Q_OBJECT
public:
    // principal: the main month control, whose look and lists every month copies (may be null);
    // bdus: Data.db for the special dates' page (null: the page stays empty).
    TFZentiloAnual(TVDRMes* principal, TVDBDatabase* bdus, QWidget* padre = nullptr);
    ~TFZentiloAnual() override;

    void Preparar(const TOpcionesAnual& opciones);
    // Today: its year is shown, every month at its day (at most 28), and "year in course" is it.
    void PonerHoy(TDateTime hoy);
    void MostrarAnyo(int anyo);
    int Anyo() const { return anyo_; }
    QList<TVDRMes*> Meses() const { return meses_; }

    // The date the main window takes back; up to 1 January of year 100 means none.
    TDateTime FechaElegida = 0;

    void BotonAnualClick();
    void BotonCalcularClick();
    void BotonFechasClick();
    void BotonImprimirClick();
    void MesClick(TVDRMes* mes);
    void InicialClick();
    void FINIClick();
    void DiferenciaClick();
    void SabadosClick();
    void MostrarEnZentilo(const QString& fecha);
    // Wheel down (negative angle) shows the next year, or the next month in the calculator
    // control under the point (window coordinates).
    void Rueda(int anguloVertical, QPoint punto);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void wheelEvent(QWheelEvent* evento) override;

private:
    void BotonesAnyo(bool activos);
    // The buttons' pictures from "vdrg.rcc"; the window opens without them when missing.
    void CargarImagenes();
    void Colocar();

    std::unique_ptr<Ui::TFZentiloAnual> ui;
    QList<TVDRMes*> meses_;
    TPaginaFechas* fechas_ = nullptr;
    int anyo_ = 0;
    int dia_ = 1;
};

// Opens the year calendar modal and returns FechaElegida.
TDateTime AbrirZentiloAnual(QWidget* padre, TVDRMes* principal, TVDBDatabase* bdus,
                            const TOpcionesAnual& opciones);
