// The one-time import of an old vault: the Jet file "BCO.MDB", or "BCOS.MDB" deciphered with
// the typed password into a private temporary copy. Rows go into the store, all or none.
#pragma once

#include "AlmacenContras.h"

#include <QList>
#include <QString>
#include <QTemporaryFile>
#include <memory>

class TErrorLog;
class TVDBDatabase;

inline const QString FicheroBCOS = QStringLiteral("BCOS.MDB");
inline const QString TablaTCO = QStringLiteral("TCO");

// The rows of table TCO of a Jet working copy as vault rows. Texts are trimmed and an empty one
// stays empty; Fecha and Caducidad (XFecha and XCaduca in some releases) are dates or texts
// read as dd/mm/yyyy, a text that is no date is logged ("Grabando XFecha", "Grabando
// XCaduca") and left empty; a plain-text Notas column becomes the note. Raises when there is
// no TCO.
QList<TFilaContras> LeerTCO(TVDBDatabase& copia, TErrorLog* log);
// Imports table TCO of a Jet file into the store (open); the number of rows read. The old
// file's root folder is not added: the vault has its own. Raises (EJetError, EVDBError) with
// nothing written. The Jet file is only read.
int ImportarContrasJet(const QString& ficheroJet, TAlmacenContras& almacen, TErrorLog* log);

// A new empty file only the user can read (0600) in the folder, removed when destroyed.
std::unique_ptr<QTemporaryFile> FicheroPrivado(const QString& carpeta);
// Deciphers "BCOS.MDB" into destino and tells whether the result opens as a Jet file.
bool DescifrarBCOS(const QString& bcos, const QString& destino, const QString& password);
