// Helpers every test shares: the private HOME the test main made, and the source tree.
#pragma once

#include <QByteArray>
#include <QString>

namespace prueba {

// The temporary HOME of this test process (XDG folders inside it).
QString Home();
// A fresh empty folder inside Home(), removed with it.
QString CarpetaNueva(const QString& nombre);
// Root of the source tree (for fixtures under tests/fixtures and ../shared/fixtures).
QString RaizFuentes();
// The shared/ folder beside the checkout (fixtures); also found from a git worktree.
QString CarpetaCompartida();
// The program folder of the build (build/bin).
QString CarpetaProgramas();
QByteArray LeerFichero(const QString& ruta);
void EscribirFichero(const QString& ruta, const QByteArray& datos);

} // namespace prueba
