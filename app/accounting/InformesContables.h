// The accounting reports: the list of accounts, an account's movements (a layout for money
// accounts, funds and pension plans), the situation with its pie, the income against expenses
// report and the income or expense report with their charts. Lists go through a temporary
// table (TEMP) in the data folder, whose file goes once the report is prepared.
#pragma once

#include "GraficosContables.h"
#include "UBinaryDataSet.h"
#include "informe.h"

// The report forms, each laid out over its data.
struct TFInformeContabilidadCuentas {
    explicit TFInformeContabilidadCuentas(TDataSetVdr* TEMP);
    TInforme QRInforme;
};
// Bancos, Efectivo and Tarjetas; Movimientos1 funds; Movimientos2 pension plans.
struct TFInformeContabilidadMovimientos {
    explicit TFInformeContabilidadMovimientos(TDataSetVdr* datos);
    TInforme QRInforme;
};
struct TFInformeContabilidadMovimientos1 {
    explicit TFInformeContabilidadMovimientos1(TDataSetVdr* datos);
    TInforme QRInforme;
};
struct TFInformeContabilidadMovimientos2 {
    explicit TFInformeContabilidadMovimientos2(TDataSetVdr* datos);
    TInforme QRInforme;
};
struct TFInformeContabilidadSituacion {
    explicit TFInformeContabilidadSituacion(const TSituacion& situacion);
    TInforme QRInforme;
    TGrafico Tarta;
};
struct TFInformeContabilidadIG {
    TFInformeContabilidadIG(TDataSetVdr* TEMP, const TSumasPeriodo& ingresos,
                            const TSumasPeriodo& gastos);
    TInforme QRInforme;
    TGrafico Barras;
};
struct TFInformeContabilidadIngresos {
    // tipo "I" (light-green months) or "G" (light red).
    TFInformeContabilidadIngresos(const QString& tipo, const TSumasPeriodo& sumas);
    TInforme QRInforme;
    TGrafico Meses;
    TGrafico Conceptos;
};

// The text of an account in the accounts report: its details by kind and its notes.
QString DatosCuentaInforme(TAlmacenContable& almacen, const QString& nombreCompleto,
                           const QString& codigo);

// "Periodo (2006-2007)".
QString TextoPeriodo(int desde, int hasta);

// The whole reports, laid out with the footer text `pie`; each raises on failure and never
// leaves TEMP's file behind.
TInformePreparado PrepararInformeCuentas(TAlmacenContable& almacen, const QString& carpeta,
                                         const QString& pie);
// The entries of one account booked in the years desde to hasta, in booking-date order.
TInformePreparado PrepararInformeMovimientos(TVDBDatabase& bd, const QString& codigo,
                                             const QString& cuenta, int desde, int hasta,
                                             const QString& pie);
TInformePreparado PrepararInformeSituacion(TAlmacenContable& almacen, const QString& pie);
TInformePreparado PrepararInformeIG(TAlmacenContable& almacen, int desde, int hasta,
                                    const QString& carpeta, const QString& pie);
// tipo "I": "Informe Gráfico Ingresos."; "G": "Informe Gráfico Gastos.".
TInformePreparado PrepararInformeConceptos(TAlmacenContable& almacen, const QString& tipo,
                                           int desde, int hasta, const QString& pie);
