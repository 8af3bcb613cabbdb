/*
 * Adds the web, backup, database panel and portable copy openers to the main menu's opener table.
 */
#include "ModuloDatos.h"

#include "UCopiasSeguridad.h"
#include "UPanelBaseDatos.h"
#include "UPenDrive.h"
#include "UWEB.h"

void RegistrarDatos(TAbridorModulos& abridores) {
    RegistrarWeb(abridores);
    RegistrarBackup(abridores);
    RegistrarBaseDatos(abridores);
    RegistrarPenDrive(abridores);
}
