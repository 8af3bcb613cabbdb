/*
 * Opens a candidate database read-only with a given key and either reports, as text, why it cannot
 * be used, or lists its tables. Both functions go through AbrirParaLeer and catch std::exception,
 * so a wrong key or damaged file becomes a message or an empty list instead of an exception.
 */
#include "vdbcomprobacion.h"

#include "vdbdatabase.h"
#include "vdbsentencia.h"

#include <exception>

namespace {
void AbrirParaLeer(TVDBDatabase& bd, const QString& ruta, const QByteArray& clave) {
    bd.NombreBD = ruta;
    // Read-only is set before Open, so the checked file is not written and no WAL setup runs on
    // it.
    bd.SoloLectura = true;
    bd.Clave = clave;
    bd.Open();
}
} // namespace

QString ComprobarBaseDatos(const QString& ruta, const QByteArray& clave, int versionActual,
                           const QStringList& tablas) {
    try {
        TVDBDatabase bd;
        AbrirParaLeer(bd, ruta, clave);
        const QString integridad = bd.ValorSQL(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integridad != QStringLiteral("ok"))
            return QStringLiteral("%1 está dañada: %2").arg(ruta, integridad.left(200));
        if (!bd.ExisteTabla(QStringLiteral("Version")))
            return QStringLiteral("%1 no tiene la tabla Version.").arg(ruta);
        bool numero = false;
        const int version =
            bd.ValorSQL(QStringLiteral("SELECT Version FROM Version")).toInt(&numero);
        // toInt fails on a missing row (null value) or on text, leaving numero false.
        if (!numero || version <= 0)
            return QStringLiteral("%1 no tiene una versión de datos válida.").arg(ruta);
        // An older file is the upgrade's to complete; a current or newer one has every table
        // this program opens.
        if (version >= versionActual)
            for (const QString& t : tablas)
                if (!bd.ExisteTabla(t))
                    return QStringLiteral("%1 no tiene la tabla %2.").arg(ruta, t);
        return QString();
    } catch (const std::exception& e) {
        return QStringLiteral("%1 no se puede abrir: %2").arg(ruta, QString::fromUtf8(e.what()));
    }
}

QStringList TablasDeBaseDatos(const QString& ruta, const QByteArray& clave) {
    QStringList r;
    try {
        TVDBDatabase bd;
        AbrirParaLeer(bd, ruta, clave);
        bd.RecorrerSQL(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                      "name NOT LIKE 'sqlite_%'"),
                       {}, [&r](const TSentenciaVdr& f) { r << f.ValorCrudo(0).toString(); });
    } catch (const std::exception&) {
        // A failure partway leaves the names already read; they are dropped so a partial list is
        // never taken for the file's tables.
        r.clear();
    }
    return r;
}
