// The settings dialog's actions on stored data, without a window: the mail account rows, the
// start-up and vault passwords, the vault's recreation, the saints' import, the start with the
// session, the skins folder and a weather reading kept in [Clima].
#pragma once

#include "InicioConSistema.h"

#include "Constantes.h"
#include "ReglasConfigurar.h"
#include "vdrsobre.h"

#include <QImage>
#include <QString>
#include <QStringList>

class TBasesDatos;
class TVDBDatabase;
class TWeather;

// Writes the account into the single rows of EmailServidorSMTP and EmailCuentasPOP (one
// transaction); the passwords sealed (SelloCorreo.h).
void GrabarCorreo(TVDBDatabase& bd, const TXCorreo& correo);

// The start-up password: stored as its salted hash (the one start-up checks).
void PonerPasswordEntrada(TBasesDatos& bd, const QString& password);
// Removes it when `escrito` is the password; false (nothing changed) otherwise.
bool QuitarPasswordEntrada(TBasesDatos& bd, const QString& escrito);
// Whether a password is set (the box on the page shows a mark, never the hash).
bool HayPasswordEntrada(TBasesDatos& bd);

// The vault password, through the vault store (its key is wrapped again).
// The limits are the vault's own; tests pass the cheapest ones.
void PonerPasswordContras(TVDBDatabase& bd, const QString& password,
                          TLimitesArgon limites = LimitesArgonModerados());
bool QuitarPasswordContras(TVDBDatabase& bd, const QString& escrito);
bool HayPasswordContras(TVDBDatabase& bd);
// Empties the vault to its root folder and clears its password.
void RecrearContras(TVDBDatabase& bd);

// The saints' days go into table Santoral of Zentilo.cdb, through a connection of their own
// that may write (the program's connection is read-only): one transaction, a day already
// there takes the new text. Raises EVDBError when the file cannot be written.
void ImportarSantoral(const QString& dirPrograma, const QList<TLineaSantoral>& lineas);

// Skin names (file names without ".skn") of the skins folder, sorted.
QStringList ListarSkins(const QString& dirSkins);
// Entry 0 of a skin archive (its JPEG preview); null when it cannot be read.
QImage VistaPreviaSkin(const QString& archivo);

// The [Clima] keys after a reading of the station `codigo` (untrimmed) chosen in country
// `pais` and place `lugar`.
void GuardarLecturaClima(const TWeather& lectura, const QString& pais, const QString& lugar,
                         const QString& codigo, TXClima& clima);
