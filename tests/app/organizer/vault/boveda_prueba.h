// A fresh Data.db with an open vault store for the vault's tests (cheap Argon2id limits).
#pragma once

#include "AlmacenContras.h"
#include "Constantes.h"
#include "ModeloContras.h"
#include "UBaseDatos.h"
#include "entorno.h"
#include "prompter.h"

#include <gtest/gtest.h>

#include <QWidget>

// A control of a window by its objectName; fails the test when it is missing.
template <class T> T* Ctl(QWidget& ventana, const char* nombre) {
    T* c = ventana.findChild<T*>(QLatin1String(nombre));
    EXPECT_NE(c, nullptr) << "falta el control " << nombre;
    return c;
}

struct BovedaPrueba {
    BovedaPrueba() {
        DirDatos = prueba::CarpetaNueva(QStringLiteral("datos")) + QLatin1Char('/');
        DirAnterior = DirDatos + QStringLiteral("Anterior/");
        qputenv("ZENTILO_DB_KEY", "0F1E2D3C4B5A69788796A5B4C3D2E1F0");
        LogErrores = std::make_unique<TErrorLog>();
        EXPECT_TRUE(bd.CrearBaseDatos());
        bd.AbrirBDUS();
        EXPECT_TRUE(almacen.Abrir());
    }
    ~BovedaPrueba() { LogErrores.reset(); }
    // Adds a row straight through the store (any order, any parent).
    qint64 Fila(const QString& tipo, const QString& nombre, const QString& superior,
                const QString& pass = QString()) {
        TFilaContras f;
        f.Tipo = tipo;
        f.Nombre = nombre;
        f.Superior = superior;
        f.Pass = pass;
        return almacen.Anadir(f);
    }
    bool EnLog(const QString& texto) const {
        return LogErrores->Lineas().join(QLatin1Char('\n')).contains(texto);
    }
    TBasesDatos bd;
    TAlmacenContras almacen{bd.BDUS, LimitesArgonMinimos()};
    TPrompterDePrueba prompter;
};
