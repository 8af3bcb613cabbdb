// A fresh Data.db of a test's own holding the accounting tables alone, without cipher.
#pragma once

#include "Esquema.h"
#include "entorno.h"
#include "vdbmotor.h"

inline void CrearBaseContable(TVDBDatabase& bd) {
    bd.Directorio = prueba::CarpetaNueva(QStringLiteral("conta"));
    bd.NombreBD = QStringLiteral("Data.db");
    bd.Create();
    for (const char* t : {"CONTABancos", "CONTATarjetas", "CONTACuentas", "CONTAMovimientos",
                          "CONTAFondos", "CONTAPlanes", "CONTAApuntesTarjetas"})
        bd.CrearTabla(TablaEsquemaDataDB(QLatin1String(t))->def);
}
