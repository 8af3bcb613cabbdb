// Plugs every module window of this build into the main window's openers.
#pragma once

#include "UMenuPrincipal.h"

// Called once at start-up, before the main window is created.
void RegistrarModulos(TAbridorModulos& abridores);

// The special dates' window, opened on a page of its own.
void RegistrarFechas(TAbridorModulos& abridores);
