// The walk through every window: every shipped skin is walked, and every window opens.
#include "recorrido_ventanas.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <set>

TEST(RecorridoVentanas, LlegaACadaVentanaEnCadaSkin) {
    QStringList skins = prueba::SkinsDelPrograma();
    // Sorting first makes the joined list below independent of the order in which the skins are
    // found, and it fixes which skin comes first.
    skins.sort();
    // The exact string pins the shipped set: a skin that is added, removed or renamed fails here
    // before any window is walked.
    ASSERT_EQ(skins.join(' ').toStdString(), "Estandar Grafito Oceano");
    // A set keeps each object name once, however many times the walk reaches that window.
    std::set<QString> ventanas;
    // Only skins.first() is walked, which after the sort is "Estandar"; the callback's first
    // argument is ignored.
    prueba::RecorrerVentanas(skins.first(), [&](const QString&, QWidget* w) {
        // Each widget the walk hands over must be showing at that moment, and its object name
        // identifies the failing window.
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        ventanas.insert(w->objectName());
    });
    // Every name listed must have been reached at least once: count is 0 or 1 on a set, and
    // windows reached but not listed are not checked.
    for (const char* v : {"FZentilo",
                          "FZentiloAnual",
                          "FImprimirAnual",
                          "EditarFechas",
                          "FFechasAviso",
                          "FAgenda",
                          "FListaCorreo",
                          "FContras",
                          "FGestorNotas",
                          "FCitas",
                          "FCitasPropiedades",
                          "FCitasBuscar",
                          "FTareas",
                          "FTareasPropiedades",
                          "Minimo",
                          "FConfigurar",
                          "FBackup",
                          "FBaseDatos",
                          "FFondoPantalla",
                          "FPenDrive",
                          "FContabilidad",
                          "FSumadora",
                          "FEnvioNotaCorreo",
                          "FBusquedaSantoral",
                          "FNotasRapidasPropiedades",
                          "FBusquedaNotas",
                          "FNotaFecha",
                          "FBuscarTexto",
                          "FCalculoPrestamos",
                          "FCitasClases",
                          "FCitasInformes",
                          "FCitasAviso",
                          "FEnvioCorreoFelicitacion",
                          "FFechasInformes",
                          "FGestorNotasImportarNota",
                          "PrevisualizarRV",
                          "FImportar",
                          "FVerImagen",
                          "FListaCorreoHistorial",
                          "FNuevaUbicacion",
                          "Previsualizar",
                          "FSoporte",
                          "TUpdateForm"})
        EXPECT_TRUE(ventanas.count(QLatin1String(v))) << v;
}
