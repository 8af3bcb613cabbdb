// The month calendar without a widget: its settings and lists as the owners fill them, the
// holiday rules, the grid geometry, hit-testing, the per-day facts a painter needs and the
// tooltip text. TVDRMes (vdrbsf.h) paints it.
#pragma once

#include "vdrcolor.h"
#include "vdrdia.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <array>
#include <functional>
#include <span>
#include <vector>

enum TIndicadorEventos { ieCircular, ieRectangular };

// A ListaColor entry of this value stands for Eventos.ColorEventos.
inline constexpr TColor ColorEventoPorDefecto = 0x1FFFFFFF;

struct TTitulo {
    bool MostrarBotones = true;
    QFont Font;
    bool IncluirAnyo = true;
};

// Variables: "dd/mm/yyyy  description"; Fijos: "mm/dd,description".
// A Fijos entry's month and day; false when unreadable.
bool MesDiaDeFijo(const QString& entrada, int& mes, int& dia);
struct TFestivos {
    QStringList Variables;
    QStringList Fijos;
    bool Sabados = false;
    TColor ColorFestivos = clRed;
    bool ShowJuevesSanto = true;
    bool ShowViernesSanto = true;
    bool ShowLunesPascua = false;
};

// Lista: "dd/mm/yyyy" per note; ListaColor: the note's colour as a decimal integer.
struct TEventos {
    QStringList Lista;
    QStringList ListaColor;
    TColor ColorEventos = clSilver;
    bool Dibujar = true;
    bool Borde = true;
    TIndicadorEventos TipoIndicador = ieCircular;
};

// Lista: "dd/mm/yyyy" immediately followed by the event's text.
struct TEventosEspeciales {
    QStringList Lista;
    bool Dibujar = true;
};

// Positions of a list's entries by the date they start with, so a month paints without reading
// the whole list for each day. The owners write the lists directly: the index keeps a shared
// copy of the list it was built from, which any write detaches, and is brought up to date on
// the next question (only the added entries are read when the list just grew).
class TIndicePorFecha {
public:
    // largo: the characters of an entry that hold its date (-1: the whole entry).
    explicit TIndicePorFecha(int largo) : FLargo(largo) {}
    // The positions in list order.
    std::span<const int> De(const QStringList& lista, TDateTime fecha);

private:
    int FLargo;
    QStringList FLista;
    // Sorted by date, then position; two arrays rather than one node per date and entry: a
    // long-time user's list holds one entry for each of thousands of days.
    std::vector<TDateTime> FFechas;
    std::vector<int> FPosiciones;
};

struct TGeometriaMes {
    int Ancho = 0;
    int Alto = 0;
    int Columnas = 7;
    int AnchoCelda = 0;
    int AltoTitulo = 0;
    int AltoSemana = 0;
    int ArribaRejilla = 0;
    int AltoCelda = 0;
};

// A day cell; Right and Bottom are shared with the next cell.
struct TRectDia {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    // Both edges inclusive.
    bool Contiene(QPoint p) const {
        return p.x() >= Left && p.x() <= Right && p.y() >= Top && p.y() <= Bottom;
    }
};

// What the painter needs for one day of the shown month.
struct TCeldaDia {
    int Dia = 0;
    int Columna = 0; // week-number column included
    int Fila = 1;    // 1 ... 6
    TRectDia Rect;
    int Semana = 0; // the week number to write in this row, 0 for none
    bool Festivo = false;
    bool Hoy = false;
    QList<TColor> Marcadores; // one colour per note marker of the day
    int EventosEspeciales = 0;
    bool Negrita = false;
    bool Marcado = false; // the clicked day: framed
};

// Asked for the note text of a day with a note marker.
using TvdrHintEventCalendar = std::function<void(QObject* sender, TDateTime fecha, QString& texto)>;

class TVDRMesModelo {
public:
    TVDRMesModelo();
    virtual ~TVDRMesModelo() = default;

    bool ComenzarDomingo = false;
    bool EsFestivo = false;
    bool DibujarLineas = false;
    bool MostrarDiaActivo = true;
    bool MostrarHoy = true;
    bool MostrarSemanas = true;
    bool FadeColor = true;
    bool Transparent = false;
    bool Flat = false;
    TColor ColorInicial = 9737876;
    TColor ColorFinal = 15197159;
    TColor ColorDiaActual = clWhite;
    // The font's colour: normal text, title and lines.
    TColor ColorFuente = clWindowText;
    TDia Dia;
    TTitulo Titulo;
    TFestivos Festivos;
    TEventos Eventos;
    TEventosEspeciales EventosEspeciales;
    // The last click hit a day cell.
    bool DiaPulsado = false;

    TDateTime Fecha() const { return FFecha; }
    // The date part of SetFecha: false (and nothing changes) when it is the same date.
    bool CambiarFecha(TDateTime fecha);
    void RecalcularDia();
    // Holiday test of a day; keeps the day's flag for the tooltip.
    bool ComprobarFestivo(int dia, int mes, int anyo);
    bool FestivoMarcado(int dia) const;

    // Geometry for a control of ancho x alto whose title and text fonts are that high.
    const TGeometriaMes& CalcularGeometria(int ancho, int alto, int altoFuenteTitulo,
                                           int altoFuente);
    const TGeometriaMes& Geometria() const { return FGeometria; }
    int ColumnaDia(int dia) const;
    TRectDia RectanguloDia(int dia) const;
    // The first day whose cell holds the point, 0 for none.
    int DiaEnPunto(QPoint p) const;
    // Every day of the shown month; refreshes the holiday flags and EsFestivo.
    std::vector<TCeldaDia> CeldasDelMes(TDateTime hoy);

    QString TextoTitulo() const;
    // Two-letter Spanish day names in column order.
    QStringList NombresSemana() const;
    QString TextoSugerencia(int dia, const std::function<QString(TDateTime)>& textoNota) const;

    // Look, lists and settings; neither the date nor the font.
    void CopiarConfiguracion(TVDRMesModelo& otro) const;

    // Calendar month steps that keep the day where the target month has it.
    static TDateTime DesplazarMeses(TDateTime fecha, int meses);

private:
    int FijoDe(int mes, int dia) const;
    int VariableDe(TDateTime fecha) const;
    QString FestivoDePascua(int dia, int mes, int anyo) const;
    QList<TColor> MarcadoresDe(TDateTime fecha) const;
    int EventosEspecialesDe(TDateTime fecha) const;

    TDateTime FFecha = 0;
    std::array<bool, 32> FFestivos{};
    mutable TIndicePorFecha FIndiceEventos{-1};
    mutable TIndicePorFecha FIndiceEspeciales{10};
    TGeometriaMes FGeometria;
};

// Lines of at most `columnas` characters, broken after a blank or hyphen; a longer word
// stays whole. Lines end with "\n".
QString EnvolverTexto(const QString& texto, int columnas);
