// A normal user for the tests where permissions must hold: the suite runs as root, for whom a
// read-only file or folder is writable all the same. The programs run as that user (uid and gid
// of "nobody" through setpriv when the test is root, the test's own user otherwise) in a HOME
// of its own, from a copy of the program folder the user can read.
#pragma once

#include "entorno.h"

#include <QString>
#include <QStringList>

namespace prueba {

class TUsuarioNormal {
public:
    TUsuarioNormal();
    ~TUsuarioNormal();
    // Why no normal user can run the programs here; empty when one can (GTEST_SKIP with it).
    QString NoDisponible() const { return motivo_; }
    // The user's HOME, with its XDG folders (Documents, .config, .cache) made by the user.
    QString Home() const { return home_; }
    // Its settings folder ($XDG_CONFIG_HOME/Zentilo/) and default data folder.
    QString CarpetaUsuario() const;
    QString CarpetaDatos() const;
    // The program folder the user runs from (a copy of the build's, readable by the user).
    QString CarpetaPrograma() const { return programa_; }
    // Gives ruta (and everything under it) to the user.
    void Dar(const QString& ruta) const;
    // Runs one of the programs of CarpetaPrograma as the user with ZENTILO_AUTOEXIT=1, at most
    // esperaMs; codigo -1 when it crashed or had to be killed.
    TEjecucion Ejecutar(const QString& programa, const QStringList& argumentos = {},
                        int esperaMs = 60000) const;

private:
    QString motivo_;
    QString raiz_;
    QString home_;
    QString programa_;
    unsigned uid_ = 0, gid_ = 0;
};

} // namespace prueba
