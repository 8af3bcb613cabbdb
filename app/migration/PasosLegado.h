// The steps of the upgrade on the legacy store BUS.MDB, each named after the data version it
// upgrades from: new columns and tables, tables whose layout changed rebuilt with their rows,
// data moved into new columns. Every change is guarded on its own (TTraspaso::Cambio).
#pragma once

#include <functional>

class TTraspaso;

void ConvertirVersion4(TTraspaso& t);
void ConvertirVersion5(TTraspaso& t);
void ConvertirVersion6(TTraspaso& t);
void ConvertirVersion7(TTraspaso& t);
void ConvertirVersion8(TTraspaso& t);
void ConvertirVersion9(TTraspaso& t);
void ConvertirVersion10(TTraspaso& t);
void ConvertirVersion11(TTraspaso& t);

// Drops each table of TablasDescartadasBUS that the working copy holds, on its own. The import
// leaves them out; a copy an earlier build imported whole, from a run cut short, may have them.
void BorrarTablasDescartadas(TTraspaso& t);

// The step that upgrades from version paso; empty when this build has none.
std::function<void(TTraspaso&)> PasoLegado(int paso);
