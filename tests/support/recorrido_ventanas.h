// Every window of the program, opened as a user opens it, for checks that judge what is drawn
// (sizes, captions, colours). The real main window on a small generated Data.db, in one of the
// shipped skins; the screen is the platform's (offscreen: a configfile gives its size).
#pragma once

#include "DatosGrandes.h"
#include "entorno.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace prueba {

// One view: the window as the user sees it at that moment and its name for failure messages
// ("FAgenda", "FAgenda/TABBuscar", "FCitas>FCitasPropiedades"...).
using TAlVerVentana = std::function<void(const QString& vista, QWidget* ventana)>;

// Opens every window in the skin named (empty: the default one) and hands each view to alVer:
// the main window with each of its pages, then each module window and each window opened
// from one, once as it opens and once per page of each of its tab widgets. Windows that must
// be closed to go on are closed after alVer returns. Failures to reach a window are reported
// as gtest failures.
void RecorrerVentanas(const QString& skin, const TAlVerVentana& alVer);

// The data the walks open the windows on, written into a new Data.db of the data folder: the
// generated data of that size, a vault folder with an entry ("Banca en línea" in "Bancos"), a notes
// manager document ("Lista de la compra") and two mailings in the history.
void EscribirDatosDelRecorrido(const TTamanoDatos& tamano);

} // namespace prueba
