/*
 * Loads the Santoral table once into a list of (key, saint) rows, then searches that list in
 * memory and turns keys into "d de mes" lines and back. LineaSantoral and ClaveLineaSantoral are
 * inverses, so a line picked from the search results leads back to its day key.
 */
#include "BusquedaSantoral.h"

#include "vdbdatabase.h"
#include "vdbsentencia.h"
#include "vdrfecha.h"

QList<TFilaSantoral> LeerSantoral(TVDBDatabase& bca) {
    QList<TFilaSantoral> filas;
    bca.RecorrerSQL(QStringLiteral("SELECT DIA, SANTO FROM Santoral ORDER BY DIA"), {},
                    [&](const TSentenciaVdr& f) {
                        filas.append({f.ValorCrudo(0).toInt(), f.ValorCrudo(1).toString()});
                    });
    return filas;
}

QString LineaSantoral(int dia) {
    // The key splits by 100: for 307, 307 % 100 = 7 and 307 / 100 = 3, giving "7 de " and the long
    // name of month 3.
    return QString::number(dia % 100) + QStringLiteral(" de ") + NombreMesLargo(dia / 100);
}

int ClaveLineaSantoral(const QString& linea) {
    bool ok = false;
    // The day is read from the first two characters only: "7 de marzo" gives "7 " and so 7, and
    // "12 de mayo" gives 12.
    const int dia = linea.left(2).trimmed().toInt(&ok);
    const qsizetype de = linea.indexOf(QStringLiteral("de "));
    if (!ok || de < 0)
        return 0;
    // The month name is the text after the first "de ", matched against each long month name
    // regardless of case; no match gives 0.
    const QString mes = linea.mid(de + 3).trimmed();
    for (int m = 1; m <= 12; ++m)
        if (NombreMesLargo(m).compare(mes, Qt::CaseInsensitive) == 0)
            return m * 100 + dia;
    return 0;
}

QStringList BuscarSantoral(const QList<TFilaSantoral>& filas, const QString& texto,
                           const std::function<void()>& paso) {
    const QString buscado = texto.toUpper();
    QStringList lineas;
    for (const TFilaSantoral& f : filas) {
        if (f.Santo.toUpper().contains(buscado))
            lineas << LineaSantoral(f.Dia);
        // The callback runs for every row, matched or not.
        if (paso)
            paso();
    }
    return lineas;
}
