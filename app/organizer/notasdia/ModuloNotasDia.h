// Plugs the day note's dialogs into the main window: the new quick note, the search through
// every note, the copy and move of the note to another date, and the note by e-mail.
#pragma once

#include "UMenuPrincipal.h"

void RegistrarNotasDia(TAbridorModulos& abridores);
