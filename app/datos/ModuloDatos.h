// Plugs the data windows into the main window: backups, the database panel, the portable
// copy and the web window.
#pragma once

#include "UMenuPrincipal.h"

void RegistrarDatos(TAbridorModulos& abridores);
