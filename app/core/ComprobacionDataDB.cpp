#include "ComprobacionDataDB.h"

#include "Constantes.h"
#include "Esquema.h"
#include "vdbdatabase.h"

#include <exception>

QString ComprobarDataDB(const QString& ruta, const QByteArray& clave) {
    try {
        TVDBDatabase bd;
        bd.NombreBD = ruta;
        bd.SoloLectura = true;
        bd.Clave = clave;
        bd.Open();
        const QString integridad = bd.ValorSQL(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integridad != QStringLiteral("ok"))
            return QStringLiteral("%1 está dañada: %2").arg(ruta, integridad.left(200));
        if (!bd.ExisteTabla(QStringLiteral("Version")))
            return QStringLiteral("%1 no tiene la tabla Version.").arg(ruta);
        bool numero = false;
        const int version =
            bd.ValorSQL(QStringLiteral("SELECT Version FROM Version")).toInt(&numero);
        if (!numero || version <= 0)
            return QStringLiteral("%1 no tiene una versión de datos válida.").arg(ruta);
        // An older file is the upgrade's to complete; a current or newer one has every table
        // this program opens.
        if (version >= VersionBDUS)
            for (const TTablaEsquema& t : EsquemaDataDB())
                if (!bd.ExisteTabla(t.def.nombre))
                    return QStringLiteral("%1 no tiene la tabla %2.").arg(ruta, t.def.nombre);
        return QString();
    } catch (const std::exception& e) {
        return QStringLiteral("%1 no se puede abrir: %2").arg(ruta, QString::fromUtf8(e.what()));
    }
}
