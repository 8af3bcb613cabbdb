// Plugs every module window of this build into the main window's openers.
#pragma once

#include "UMenuPrincipal.h"

// Called once at start-up, before the main window is created.
void RegistrarModulos(TAbridorModulos& abridores);
