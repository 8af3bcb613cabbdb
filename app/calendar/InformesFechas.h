// The printouts of the special dates: the reminder window's lines (TFFechasAvisoInforme) and
// the lists between two dates (TFInformeAniversarios, TFInformeCumple, TFInformeCaducas).
// Each fills a temporary table in the data folder, lays its form out over it and removes the
// table's file, whatever happens.
#pragma once

#include "AlmacenFechas.h"
#include "informe.h"

class TDataSetVdr;

// One LINEA a row under a title band with the window's caption and the date.
class TFFechasAvisoInforme {
public:
    explicit TFFechasAvisoInforme(TDataSetVdr* TEMP, const QString& titulo);
    TInforme QRAviso;
};

// "Fecha" and "Descripción" (birthdays: "Nombre") with the row count.
class TFInformeFechas {
public:
    TFInformeFechas(TDataSetVdr* TEMP, TListaFechas lista);
    TInforme QRFechas;
};
using TFInformeAniversarios = TFInformeFechas;
using TFInformeCumple = TFInformeFechas;
using TFInformeCaducas = TFInformeFechas;

// "Listado Aniversarios.", "Listado Cumpleaños." or "Listado Caducidad de documentos.".
QString TituloInformeFechas(TListaFechas lista);

// The reminder lines sorted as text. Raises on failure.
TInformePreparado PrepararInformeAviso(const QString& titulo, const QStringList& lineas,
                                       const QString& carpeta);
// The rows in the order given.
TInformePreparado PrepararInformeFechas(TListaFechas lista, const QList<TFilaFecha>& filas,
                                        const QString& carpeta);
