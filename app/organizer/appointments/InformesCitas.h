// The appointment printouts: the day's list of appointments and the blank day page on the
// report engine (neither carries footer text), and the planner of the current view printed
// straight to a printer.
#pragma once

#include "AlmacenCitas.h"
#include "UBinaryDataSet.h"
#include "informe.h"

class QPrinter;
class TPlanificadorBase;

// The title of both reports: "lunes, 14 de diciembre de 2026.".
QString TituloInformeCitas(TDateTime fecha);
// Defines TEMP's fields HORA and DESCRI.
void DefinirTemporalCitas(TBinaryDataSet& TEMP);
// Appends to an open TEMP the appointments of that day with some text, in the table's order.
void LlenarTemporalCitas(TBinaryDataSet& TEMP, TAlmacenCitas& almacen, TDateTime fecha);

// "Informe de Citas": hour and description of each appointment and their count.
class TFInformeCitas {
public:
    explicit TFInformeCitas(TDataSetVdr* TEMP);
    TInforme QRCitas;
};
// A blank timetable from 08 to 20 by half hours.
class TFInformeCitasBlanco {
public:
    TFInformeCitasBlanco();
    TInforme QRCitas;
};

// The daily list of a date: TEMP in carpeta, filled, laid out; its file goes with it.
TInformePreparado PrepararInformeCitasDiario(TAlmacenCitas& almacen, TDateTime fecha,
                                             const QString& carpeta);
TInformePreparado PrepararInformeCitasBlanco(TDateTime fecha);

// What the planner of the current view prints on: its kind decides the heading.
enum class TTipoPlanner { Dia, Mes, Anual };
// The page of the planner as it shows now, inset by the height of a "0" and headed by its
// month and year (the year alone for the year view) on a line of its own.
TInformePreparado PrepararVisorCitas(TPlanificadorBase& planner, TTipoPlanner tipo);
// Prints that page straight to the printer (document "Citas"). False when the printer cannot
// be used.
bool ImprimirVisorCitas(QPrinter& impresora, TPlanificadorBase& planner, TTipoPlanner tipo,
                        bool ajustar);
