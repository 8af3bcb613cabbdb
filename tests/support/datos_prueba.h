// A fresh Data.db of the test's own: a new data folder, the test key, an empty error log, and
// Data.db created and opened; closed and the log dropped at the end.
#pragma once

#include "UBaseDatos.h"
#include "entorno.h"

namespace prueba {

// A new data folder named nombre as DirDatos, the test key and an empty error log. Data.db is
// not created yet.
inline void PrepararDatos(const QString& nombre = QStringLiteral("datos")) {
    DirDatos = CarpetaNueva(nombre) + QLatin1Char('/');
    qputenv("ZENTILO_DB_KEY", ClaveDataDb);
    LogErrores = std::make_unique<TErrorLog>();
}

// Creates Data.db in DirDatos and opens it; false (nothing opened) when the creation failed.
inline bool CrearYAbrir(TBasesDatos& bd) {
    if (!bd.CrearBaseDatos())
        return false;
    bd.AbrirBDUS();
    return true;
}

// The whole fixture for tests that only need an open Data.db; Creada says whether it was made.
struct DataDbNueva {
    explicit DataDbNueva(const QString& nombre = QStringLiteral("datos")) {
        PrepararDatos(nombre);
        Creada = CrearYAbrir(bd);
    }
    ~DataDbNueva() {
        bd.CerrarBDUS();
        LogErrores.reset();
    }
    TBasesDatos bd;
    bool Creada = false;
};

} // namespace prueba
