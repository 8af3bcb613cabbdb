// The saints search without a window: the rows of Santoral (DIA = month x 100 + day, SANTO),
// the lines "d de mes" of the days whose saints contain a text, and a line back to its key.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TVDBDatabase;

struct TFilaSantoral {
    int Dia = 0; // month x 100 + day
    QString Santo;
};

// Every row of Santoral in key order. Raises on failure.
QList<TFilaSantoral> LeerSantoral(TVDBDatabase& bca);

// "7 de marzo" for 307.
QString LineaSantoral(int dia);
// The key of a line: its day and the month named after "de "; 0 when it cannot be read.
int ClaveLineaSantoral(const QString& linea);

// The lines of the rows whose saints contain texto, case aside (an empty text finds every row);
// paso is called once per row read.
QStringList BuscarSantoral(const QList<TFilaSantoral>& filas, const QString& texto,
                           const std::function<void()>& paso = {});
