// The contacts reports: the current card, the cards of a group, and the basic or extended list
// of a group, for either book. The lists go through a temporary table (TEMP) in the data
// folder, whose file goes once the report is prepared; the cards read the contacts table.
#pragma once

#include "AlmacenAgenda.h"
#include "UBinaryDataSet.h"
#include "informe.h"

enum class TTipoInformeAgenda { FichaActiva, FichasGrupo, Simple, Extendido };

struct TPeticionInformeAgenda {
    TLibro Libro = TLibro::Personal;
    TTipoInformeAgenda Tipo = TTipoInformeAgenda::FichaActiva;
    QString Grupo;  // the group kinds: "_TODOS" prints the whole book
    QString Nombre; // "Ficha activa.": the display name of the current contact
    QString Pie;    // EtiPie
};

// Define the fields of TEMP for each list (all text, with the widths of the lists).
void CrearTablaSimplePersonal(TBinaryDataSet& TEMP);
void CrearTablaSimpleEmpresa(TBinaryDataSet& TEMP);
void CrearTablaExtendidoPersonal(TBinaryDataSet& TEMP);
void CrearTablaExtendidoEmpresa(TBinaryDataSet& TEMP);
// Fill an open TEMP with the group's contacts ("_TODOS": all) and sort it by name; a contact
// without a display name is left out. A failure is logged and what was filled stays.
void LlenarTablaSimplePersonal(TBinaryDataSet& TEMP, TVDBDatabase& bd, const QString& grupo);
void LlenarTablaSimpleEmpresa(TBinaryDataSet& TEMP, TVDBDatabase& bd, const QString& grupo);
void LlenarTablaExtendidoPersonal(TBinaryDataSet& TEMP, TVDBDatabase& bd, const QString& grupo);
void LlenarTablaExtendidoEmpresa(TBinaryDataSet& TEMP, TVDBDatabase& bd, const QString& grupo);

// The six report forms, each laid out over its data.
struct TFAgendaInformeFijoPersonal {
    explicit TFAgendaInformeFijoPersonal(TDataSetVdr* datos);
    TInforme QRFijoPersonal;
};
struct TFAgendaInformeFijoEmpresa {
    explicit TFAgendaInformeFijoEmpresa(TDataSetVdr* datos);
    TInforme QRFijoEmpresa;
};
struct TFAgendaInformeSimplePersonal {
    explicit TFAgendaInformeSimplePersonal(TDataSetVdr* TEMP);
    TInforme QRSimplePersonal;
};
struct TFAgendaInformeSimpleEmpresa {
    explicit TFAgendaInformeSimpleEmpresa(TDataSetVdr* TEMP);
    TInforme QRSimpleEmpresa;
};
struct TFAgendaInformeExtendidoPersonal {
    explicit TFAgendaInformeExtendidoPersonal(TDataSetVdr* TEMP);
    TInforme QRExtendidoPersonal;
};
struct TFAgendaInformeExtendidoEmpresa {
    explicit TFAgendaInformeExtendidoEmpresa(TDataSetVdr* TEMP);
    TInforme QRExtendidoEmpresa;
};

// The whole report asked for, laid out; raises on failure. TEMP's file never stays behind.
TInformePreparado PrepararInformeAgenda(TVDBDatabase& bd, const TPeticionInformeAgenda& p,
                                        const QString& carpeta);
