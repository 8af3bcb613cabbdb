// The last steps of the upgrade, on Data.db alone: the task archive and quick-note tables
// and the new shape of the task data, two indexes, and the appointment classes copied into
// the settings file. Tables and indexes come from the schema catalogue; on a Data.db that
// already has them their creation fails, is logged, and only the data changes take effect.
#pragma once

#include <functional>

class TTraspaso;

void ConvertirVersion18(TTraspaso& t);
void ConvertirVersion19(TTraspaso& t);
void ConvertirVersion20(TTraspaso& t);

// The step that upgrades from version paso (18 to 20); empty otherwise.
std::function<void(TTraspaso&)> PasoDataDB(int paso);
