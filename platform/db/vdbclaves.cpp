#include "vdbclaves.h"

#include "vdberror.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace {

bool HexValido(const QByteArray& hex) {
    static const QRegularExpression patron(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
    return patron.match(QString::fromLatin1(hex)).hasMatch();
}

// Reads one key of section [Claves]; a tiny reader keeps this free of the settings unit.
QByteArray LeerDelFichero(const QString& ruta, const QByteArray& clave) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool enSeccion = false;
    for (QByteArray linea : f.readAll().split('\n')) {
        linea = linea.trimmed();
        if (linea.startsWith('[')) {
            enSeccion = linea.compare("[Claves]", Qt::CaseInsensitive) == 0;
            continue;
        }
        const int igual = linea.indexOf('=');
        if (enSeccion && igual > 0 &&
            linea.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0)
            return linea.mid(igual + 1).trimmed();
    }
    return {};
}

} // namespace

QByteArray ClaveBaseDatos(TClaveBD cual, const QString& carpetaPrograma) {
    const char* variable = cual == TClaveBD::BDUS ? "ZENTILO_DB_KEY" : "ZENTILO_CDB_KEY";
    const QByteArray nombre = cual == TClaveBD::BDUS ? "BDUS" : "BCA";
    QByteArray hex = qgetenv(variable).trimmed();
    QString origen = QString::fromLatin1(variable);
    if (hex.isEmpty()) {
        QString carpeta =
            carpetaPrograma.isEmpty() ? QCoreApplication::applicationDirPath() : carpetaPrograma;
        if (!carpeta.endsWith(QLatin1Char('/')))
            carpeta += QLatin1Char('/');
        origen = carpeta + QLatin1String(FicheroClaves);
        hex = LeerDelFichero(origen, nombre);
    }
    if (!HexValido(hex))
        throw EVDBError(QStringLiteral("Falta la clave %1 de la base de datos o no es válida (%2).")
                            .arg(QString::fromLatin1(nombre), origen));
    return QByteArray::fromHex(hex);
}
