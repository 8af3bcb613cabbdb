// Calendar facts of one day: weekday, month and year lengths, week number, zodiac sign,
// Easter, ages and the 17-digit clock identifier used as record key.
#pragma once

#include "vdrfecha.h"

#include <QString>
#include <array>
#include <cstdint>

struct TDayInfo {
    uint16_t Anyo = 0;
    uint16_t Mes = 0;
    uint16_t Dia = 0;
    bool Bisiesto = false;
    int32_t DiaSemana = 0; // Monday 1 ... Sunday 7
    int32_t DiasMes = 0;
    int32_t DiasAnyo = 0;
    int32_t DiasPasados = 0;
    int32_t DiasQueFaltan = 0;
    int32_t Semana = 0;
    QString NombreDia;
    QString NombreMes;
    QString Zodiaco;
};

extern const std::array<int, 12> DM;
// Zodiac rows: name, first day and month, last day and month; Capricorn stands at both ends.
extern const std::array<const char*, 13> Z;
extern const std::array<int, 13> DI;
extern const std::array<int, 13> MI;
extern const std::array<int, 13> DF;
extern const std::array<int, 13> MF;

TDayInfo _GetDayInfo(TDateTime fecha, bool SundayFirst);
TDayInfo GetDayInfo(TDateTime fecha, bool SundayFirst);
// Invalid parts give the facts of the current moment, never an error.
TDayInfo GetDayInfo(uint16_t Year, uint16_t Month, uint16_t Day, bool SundayFirst);
int WeekNumber(TDateTime fecha, bool SundayFirst);
TDateTime DateOfEaster(uint16_t Year);
int YearsDiff(TDateTime FromDate, TDateTime ToDate);
int YearsOld(TDateTime BirthDate);
// "yyyymmddhhnnsszzz" of the local clock; strictly increasing within the process.
QString GetIDFromDate();

class TDia {
public:
    TDia();
    virtual ~TDia() = default;
    void Obtener(TDateTime fecha, bool SundayFirst);

    uint16_t Anyo = 0;
    bool Bisiesto = false;
    uint16_t Dia = 0;
    int DiaSemana = 0;
    int DiasMes = 0;
    int DiasAnyo = 0;
    int DiasPasados = 0;
    int DiasQueFaltan = 0;
    uint16_t Mes = 0;
    QString NombreDia;
    QString NombreMes;
    QString Zodiaco;
    int Semana = 0;
};
