/*
 * Lists the name of every table in the Data.db schema and passes them, with VersionBDUS, to the
 * generic file check.
 */
#include "ComprobacionDataDB.h"

#include "Constantes.h"
#include "Esquema.h"
#include "vdbcomprobacion.h"

QString ComprobarDataDB(const QString& ruta, const QByteArray& clave) {
    QStringList tablas;
    for (const TTablaEsquema& t : EsquemaDataDB())
        tablas << t.def.nombre;
    return ComprobarBaseDatos(ruta, clave, VersionBDUS, tablas);
}
