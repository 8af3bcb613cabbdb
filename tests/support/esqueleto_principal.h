// The main window's skeleton: the elements by name, as the main form carries them. Shared by
// the layout tests and the layout fuzzer, so both reach every element the layout moves.
#pragma once

#include "vdrbsf.h"
#include "vdrdigit.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QWidget>

namespace prueba {

// Holds every named element of the main form inside a free-standing widget, ventana, which owns
// them all through a stacked widget with two pages: the first page, which the stack shows at
// start, and a tools page.
struct TVentanaPrueba {
    QWidget ventana;
    QLabel* fondo;
    TVDRClock* reloj;
    QWidget* mensual;
    // Valid because the constructor always creates a TVDRMes for mensual.
    TVDRMes* Mes() { return static_cast<TVDRMes*>(mensual); }
    QWidget* panelNotas;
    TVentanaPrueba() {
        auto* nb = new QStackedWidget(&ventana);
        nb->setObjectName(QStringLiteral("NotebookPrincipal"));
        auto* pagina = new QWidget;
        auto* herramientas = new QWidget;
        nb->addWidget(pagina);
        nb->addWidget(herramientas);
        // Crear returns a plain QWidget*, so callers static_cast it back to the type they created.
        auto Crear = [](QWidget* w, QWidget* padre, const char* nombre) {
            w->setParent(padre);
            w->setObjectName(QLatin1String(nombre));
            return w;
        };
        fondo = static_cast<QLabel*>(Crear(new QLabel, pagina, "ImagenFondo"));
        reloj = static_cast<TVDRClock*>(Crear(new TVDRClock, pagina, "Reloj"));
        mensual = Crear(new TVDRMes, pagina, "Mensual");
        panelNotas = Crear(new QWidget, pagina, "PanelNotas");
        for (const char* n :
             {"BotonZentilo", "BotonAgenda", "BotonContrasenas", "BotonNotas", "BotonCitas",
              "BotonTareas", "BotonConta", "BotonMinimo", "BotonSalir", "BotonMinimizar",
              "BotonMenu", "BotonVolverANota", "BtnVolverHerramientas"})
            Crear(new QPushButton, pagina, n);
        for (const char* n : {"HoyDia", "HoyDia2", "HoyDiaSemana", "HoyHoroscopo", "ImagenDia",
                              "Luna", "DiasQueFaltan", "Semana", "EtiTemperatura", "SantoDia",
                              "IMGAutoguardar", "USBIndicador"})
            Crear(new QLabel, pagina, n);
        // Unlike the first page's elements, which keep their default geometry, each tools button
        // starts at 60×40 at the origin.
        for (const char* n : {"BotonConfiguracion", "BotonBaseDatos", "BotonUSB", "BotonAcerca",
                              "BotonBackups", "BotonFondo", "BotonSoporte", "BotonAyuda"})
            Crear(new QPushButton, herramientas, n)->setGeometry(0, 0, 60, 40);
    }
    // findChild searches recursively, so it reaches elements on either page. It returns nullptr
    // when no element has that name.
    QWidget* H(const char* n) { return ventana.findChild<QWidget*>(QLatin1String(n)); }
};

} // namespace prueba
