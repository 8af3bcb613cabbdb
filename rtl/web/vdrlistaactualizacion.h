// The update list published on the support site: one line of fields separated by ";", read by
// the start-up's update check and by Actualizacion's download mode.
#pragma once

#include <QString>
#include <QStringList>

// Splits a delimited text as the original class library did: besides the delimiter, blanks and
// control characters outside double quotes also separate fields; a field between double quotes
// keeps its blanks, and a doubled quote inside it stands for one.
QStringList DividirTextoDelimitado(const QString& texto, QChar delimitador = QLatin1Char(';'),
                                   QChar comillas = QLatin1Char('"'));

// Fields 1 to 7 of a list that offers an update.
struct TListaActualizacion {
    QString Tipo;        // "BIN", "EXE" or "UPD"
    QString Descripcion; // web address of the description text
    QString Fichero;     // web address of the file to download
    QString NombreLocal; // bare file name the download is saved under
    QString EsPrograma;  // "EXE" when the download is a program to run
    QString Terminar;    // "SI" when the updater ends after starting that program
    QString Titulo;
    QString Tamano; // kilobytes, as text
};

// The update a list offers. False when it offers none: an unreadable or short list (fewer than
// eight fields), an unknown kind, or a local name that is not a bare file name (the download is
// only ever saved inside the updater's own folder).
bool LeerListaActualizacion(const QString& texto, TListaActualizacion& lista);
