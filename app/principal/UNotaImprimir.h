// The day note's printout and its RTF copy: the report form bound to the day-note table,
// positioned on the note date's row, with the note flowing over as many pages as it needs.
#pragma once

#include "informe.h"
#include "vdrfecha.h"

#include <QByteArray>
#include <QString>

class QWidget;
class TBasesDatos;
class TvdrDBNotas;

// Shown when asked to print a date that has no note.
extern const QString MsgNotaSinFila;

class TFNotaImprimir {
public:
    explicit TFNotaImprimir(TvdrDBNotas& notas);

    // Title band: FECHA and the date of printing; detail: field Nota; footer: EtiPie and the
    // page number.
    TInforme QRNota;

    // Positions the table on the date's row and prepares the report; false, with nothing
    // prepared, when the date has no note.
    bool Preparar(TDateTime fechaNota);
    const TInformePreparado& Preparado() const { return QRNota.Preparado(); }

    // "martes 5 de marzo de 2027".
    static QString TituloNota(TDateTime fechaNota);

private:
    TvdrDBNotas& notas_;
};

// Prepares the printout of the note of that date into `informe`; false (and nothing written
// there) when the date has no note or it cannot be read (logged).
bool PrepararNota(TBasesDatos& bd, TDateTime fechaNota, TInformePreparado& informe);
// Prepares the printout and shows it in the preview window; a date without a note says so.
void ImprimirNota(TBasesDatos& bd, TDateTime fechaNota, QWidget* padre = nullptr);

// The file name proposed for the RTF copy: "5 de marzo de 2027".
QString NombreFicheroNota(TDateTime fechaNota);
// Writes the note's rich text (the editor's RTF) as the file, replaced atomically; false with
// the reason in *error (Spanish) when it cannot be written, the old file then untouched.
bool GuardarNotaRTF(const QByteArray& rtf, const QString& fichero, QString* error = nullptr);
