// A label whose text may be longer than its box (a day's saints, a title): it shows what fits,
// ending in "…", and the whole text as its tooltip, and keeps doing so when the box is resized
// or its font changes.
#pragma once

#include <QString>

class QLabel;

void MostrarAcortado(QLabel* etiqueta, const QString& texto);
// The whole text last given to MostrarAcortado.
QString TextoCompleto(const QLabel* etiqueta);
