// A recording stand-in for the main window's close and reopen of the databases.
#pragma once

#include "CierreDatos.h"

#include <QStringList>
#include <functional>

struct TOperacionesGrabadas : TOperacionesDatos {
    QStringList Llamadas;
    // Run at CerrarBDUS and AbrirBDUS (tests close and open their own databases there, or
    // check the files at that moment).
    std::function<void()> AlCerrarBDUS, AlAbrirBDUS;
    void PararAvisos() override { Llamadas << QStringLiteral("PararAvisos"); }
    void ActivarAvisos() override { Llamadas << QStringLiteral("ActivarAvisos"); }
    void CerrarBCA() override { Llamadas << QStringLiteral("CerrarBCA"); }
    void CerrarBDUS() override {
        Llamadas << QStringLiteral("CerrarBDUS");
        if (AlCerrarBDUS)
            AlCerrarBDUS();
    }
    void AbrirBCA() override { Llamadas << QStringLiteral("AbrirBCA"); }
    void AbrirBDUS() override {
        Llamadas << QStringLiteral("AbrirBDUS");
        if (AlAbrirBDUS)
            AlAbrirBDUS();
    }
    void Recargar() override { Llamadas << QStringLiteral("Recargar"); }
};

#include <QWidget>
#include <stdexcept>

// A control of a window by its objectName; throws when missing, so the test fails by name.
template <class T> T* Hijo(QWidget& ventana, const char* nombre) {
    T* c = ventana.findChild<T*>(QLatin1String(nombre));
    if (!c)
        throw std::runtime_error(std::string("Falta el control ") + nombre);
    return c;
}
