// A fresh Data.db with an open vault store for the vault's tests (cheap Argon2id limits).
#pragma once

#include "AlmacenContras.h"
#include "Constantes.h"
#include "ModeloContras.h"
#include "UBaseDatos.h"
#include "datos_prueba.h"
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
        prueba::PrepararDatos();
        DirAnterior = DirDatos + QStringLiteral("Anterior/");
        EXPECT_TRUE(prueba::CrearYAbrir(bd));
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
