#include "vdrfichero.h"

#include <QFileInfo>
#include <QSaveFile>

bool GuardarFicheroAtomico(const QString& ruta, const QByteArray& datos, QString* error) {
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit()) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

QStringList PartirLineas(const QString& texto) {
    QStringList r = texto.split(QLatin1Char('\n'));
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    for (QString& l : r)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return r;
}

QByteArray UnirLineasCrLf(const QStringList& lineas) {
    QByteArray r;
    for (const QString& l : lineas) {
        r += l.toUtf8();
        r += "\r\n";
    }
    return r;
}

QString ConExtensionPorDefecto(const QString& ruta, const QString& extension) {
    if (ruta.isEmpty() || !QFileInfo(ruta).suffix().isEmpty())
        return ruta;
    return (ruta.endsWith(QLatin1Char('.')) ? ruta : ruta + QLatin1Char('.')) + extension;
}
