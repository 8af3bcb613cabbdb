// The main window's way into the vault (tag 3): the one-time import of an old vault file, the
// vault password, then the window.
#pragma once

#include "vdrsobre.h"

#include <QString>

class QWidget;
class TAlmacenContras;
class TVDBDatabase;
struct TAbridorModulos;

extern const QString MsgErrorDecodificacion;
extern const QString MsgControlAcceso;

// Asks the vault password and opens the store with it. False, with the store closed, when the
// answer is cancelled or wrong ("Password incorrecto." when something was typed) or the key
// cannot be read (said and logged).
bool PedirPasswordContras(TAlmacenContras& almacen, QWidget* padre);

// Imports an old vault file when there is one, asks the vault password when one is set, and
// shows the vault window modally.
void AbrirContras(TVDBDatabase& bd, QWidget* padre);
// The cost of the vault password's hash (tests make it cheap).
void UsarLimitesContras(const TLimitesArgon& limites);
// Plugs AbrirContras into the main window's openers.
void RegistrarContras(TAbridorModulos& abridores);
