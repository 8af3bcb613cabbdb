/*
 * Maps the sixteen appointment-class positions to fixed colours and back, draws a framed swatch
 * for a position, and reads and writes the class names as a numbered ini list. The colour table
 * and the name list share their indexes, so the name at position i is shown with the colour at i.
 * Reading falls back to the default names when the section is absent. Writing trims the list to
 * sixteen and forces position 0's name.
 */
#include "ClasesCitas.h"

#include "vdrini.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

const TColor kColores[MaxClasesCitas] = {
    0xFFFFFF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0xFF8080, 0x80FF80, 0x8080FF, 0xFF0080,
    0x00FF80, 0x0080FF, 0xFF8000, 0x80FF00, 0x8000FF, 0xFF0000, 0x00FF00, 0x0000FF,
};

} // namespace

const QStringList ClasesCitasPorDefecto = {
    QStringLiteral("Sin clasificar"),
    QStringLiteral("Trabajo"),
    QStringLiteral("Reunion"),
    QStringLiteral("Viaje de negocios"),
    QStringLiteral("Vacaciones"),
    QStringLiteral("Familiar"),
    QStringLiteral("..."),
    QStringLiteral("..."),
    QStringLiteral("..."),
    QStringLiteral("..."),
    QStringLiteral("..."),
    QStringLiteral("..."),
    QStringLiteral("..."),
    QStringLiteral("..."),
    QStringLiteral("..."),
    QStringLiteral("..."),
};

TColor ColorClaseCita(int posicion) {
    // Any position outside 0..15, including the -1 from PosicionColorCita, gets the same value as
    // position 0.
    return posicion >= 0 && posicion < MaxClasesCitas ? kColores[posicion] : TColor(0xFFFFFF);
}

QIcon MuestraClaseCita(int posicion) {
    QPixmap muestra(14, 14);
    muestra.fill(ColorAQColor(ColorClaseCita(posicion)));
    QPainter p(&muestra);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(muestra.rect().adjusted(0, 0, -1, -1));
    return QIcon(muestra);
}

int PosicionColorCita(TColor color) {
    for (int i = 0; i < MaxClasesCitas; ++i)
        if (kColores[i] == color)
            return i;
    // Only an exact match counts, so a colour not in the table gives -1.
    return -1;
}

QStringList LeerClasesCitas(TvdrIniFile& ini) {
    // Until the settings are first written back the ini may not have them yet.
    if (!ini.SectionExists(SeccionClasesCitas))
        return ClasesCitasPorDefecto;
    QStringList clases;
    ini.ReadNumberedList(SeccionClasesCitas, clases, ClaseSinClasificar);
    // Extra entries in the ini are dropped, so every name keeps a colour position.
    while (clases.size() > MaxClasesCitas)
        clases.removeLast();
    return clases;
}

void GrabarClasesCitas(TvdrIniFile& ini, QStringList clases) {
    while (clases.size() > MaxClasesCitas)
        clases.removeLast();
    if (!clases.isEmpty())
        clases[0] = ClaseSinClasificar;
    ini.WriteNumberedList(SeccionClasesCitas, clases);
    ini.FlushFile();
}
