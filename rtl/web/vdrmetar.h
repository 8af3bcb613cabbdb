// TWeather: the latest METAR report of a weather station as Spanish texts, numbers and an icon.
#pragma once

#include "vdrfecha.h"

#include <QDate>
#include <QString>
#include <atomic>

class TCorteRed;

// Where the reports lie; "[CODIGO]" stands for the station's four-letter code.
inline const QString kPlantillaURLMetar =
    QStringLiteral("https://tgftp.nws.noaa.gov/data/observations/metar/stations/[CODIGO].TXT");

// Icon numbers of Grafico.
enum TGraficoClima : int {
    GraficoDespejado = 0,
    GraficoPocasNubes = 1,
    GraficoMayormenteNublado = 2,
    GraficoCubierto = 3,
    GraficoLlovizna = 4,
    GraficoLluvia = 5,
    GraficoNieve = 6,
    GraficoTormenta = 7,
    GraficoTurbonadas = 8,
    GraficoNiebla = 9,
    GraficoVientoFuerte = 10,
    GraficoNubesDispersas = 11,
    GraficoChubascosAguaNieve = 12,
};

class TWeather {
public:
    TWeather() = default;
    virtual ~TWeather() = default;

    QString CadenaMETAR;
    quint16 METARDia = 0;
    quint16 METARHora = 0;
    quint16 METARMinuto = 0;
    TDateTime METARFechaDatos = 0;
    QString METARFechaText;
    int VientoDireccion = 0; // -1: variable or unknown
    int VientoVelocidadKT = 0;
    long double VientoVelocidadKMs = 0;
    long double VientoVelocidadMPh = 0;
    QString VientoText;
    int Visibilidad = 0; // 9999: 10 km or more
    QString VisibilidadText;
    QString EstadoCielo;
    QString EstadoTiempo;
    int Temperatura = 0;
    int PuntoDeRocio = 0;
    QString TemperaturaText;
    QString PuntoDeRocioText;
    int Presion = 0;
    QString PresionText;
    int SensacionTermica = 0;
    QString SensacionTermicaText;
    int HumedadRelativa = 0;
    QString HumedadRelativaText;
    QString UbicacionEstacion;
    int Grafico = 0;
    // Whether the last report parsed was one: false after a failed read, whatever the other
    // fields hold.
    bool Leida = false;

    // The address the station's report is read from.
    QString PlantillaURL = kPlantillaURLMetar;

    // Reads the station's file and parses its report. False when the file could not be read or
    // holds no report of the station; the numbers then keep their values and the texts are empty.
    // cancelar and corte stop the read from another thread (see LeerHtmlWeb).
    bool ObtenerDesdeWeb(const QString& Station, const std::atomic<bool>* cancelar = nullptr,
                         TCorteRed* corte = nullptr);
    // Parses a report that follows the station code. False for fewer than three groups (what
    // could be read is kept), and for a text whose time or wind group is not one (nothing
    // after the time is read). The observation's month is today's (UTC), or the previous one when
    // the report's day is later than today's.
    bool ObtenerDesdeCadena(const QString& Report);
    bool ObtenerDesdeCadena(const QString& Report, const QDate& hoyUTC);

private:
    void LimpiarTextos();
    bool LeerHora(const QString& grupo, const QDate& hoyUTC);
    void LeerViento(const QString& grupo);
    void LeerVisibilidad(const QString& grupo);
    void LeerResto(const QStringList& grupos);
    void CalcularDerivados();
};

// Rounds to the nearest integer, halves to the even neighbour.
int RedondeoMETAR(long double valor);
