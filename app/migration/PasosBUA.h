// The legacy steps that move data into BUA.DB: the old vault, the mail settings of the
// registry, the contact indexes, the day-note files of "Notas", the accounting tables, rich
// text for memos and the cleaning of the day notes. Each change is guarded on its own.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class TTraspaso;

void ConvertirVersion12(TTraspaso& t);
void ConvertirVersion13(TTraspaso& t);
void ConvertirVersion14(TTraspaso& t);
void ConvertirVersion15(TTraspaso& t);
void ConvertirVersion16(TTraspaso& t);

// The step that upgrades from version paso (12 to 16); empty otherwise.
std::function<void(TTraspaso&)> PasoLegadoBUA(int paso);

// The date a day-note file is named by ("yyyymmdd"); nullopt when the digits make no date.
// Raises std::invalid_argument when the name is not eight digits.
std::optional<double> FechaFicheroNota(const QString& nombre);
// A memo as the rich-text document the contacts and the vault keep: RTF text stays as it is.
QByteArray MemoARtf(const QString& memo);
// The bytes of a day-note file; raises ETraspasoDetenido, naming the file and the cause, when
// it cannot be read.
QByteArray LeerNotaDelDia(const QString& ruta);
// Reads every day-note file the upgrade imports; raises as LeerNotaDelDia for the first that
// cannot be read.
void ComprobarNotasDelDia(const QString& dirDatos);
