// What an import of outside data did with what it read: every row read was stored, was found
// already there, or was skipped with its reason. The user gets it as one Spanish message.
#pragma once

#include <QString>
#include <QStringList>

struct TResumenImportacion {
    int Leidos = 0;
    int Importados = 0;
    int Existentes = 0;
    // One line per row skipped ("Línea 4: ...", or the contact's name and why).
    QStringList Omitidos;
    // Values of rows that were stored without them, or stored elsewhere, each with its row.
    QStringList Avisos;

    // The message: the counts, then the first skipped rows and the first warnings.
    QString Texto() const;
};

// How many skipped rows and warnings the message names before "y N más.".
inline constexpr int MaxDetallesResumen = 10;

// A text read from a file as one line of a message: controls shown as "?", at most 40
// characters.
QString TextoLegible(const QString& texto);
