// A program folder with the reference database, a fresh Data.db and a recorder in place of
// the main window, for the settings dialog's tests.
#pragma once

#include "PrincipalConfigurar.h"
#include "UBaseDatos.h"
#include "datos_prueba.h"
#include "programa_prueba.h"

#include <gtest/gtest.h>

#include <QList>
#include <QPair>

struct TPrincipalGrabador : TPrincipalConfigurar {
    QList<QPair<int, QVariantList>> Reglas;
    QList<bool> Citas;
    QList<QVariantList> Pascua;
    int Skins = 0;
    bool Terminado = false;

    void Aplicar(int regla, const QVariantList& valores) override {
        Reglas.append({regla, valores});
    }
    void CitasDiaCompleto(bool mostrar) override { Citas << mostrar; }
    void FestivosPascua(bool j, bool v, bool l) override { Pascua.append({j, v, l}); }
    QSize AplicarSkin() override {
        ++Skins;
        return {850, 638};
    }
    QSize Tamano() const override { return {800, 600}; }
    void Terminar() override { Terminado = true; }
};

struct EntornoConfigurar {
    EntornoConfigurar() : programa(true) {
        // The settings file lives in the user folder every test shares: each starts without one.
        IniConfiguracion.reset();
        QFile::remove(DirUsuario + FicheroIni);
        IniConfiguracion = std::make_unique<TvdrIniFile>(DirUsuario + FicheroIni);
        ConfiguracionPorDefecto();
        EXPECT_TRUE(prueba::CrearYAbrir(bd));
        bd.AbrirBCA();
    }
    ~EntornoConfigurar() {
        bd.CerrarBCA();
        bd.CerrarBDUS();
    }
    Programa programa;
    TBasesDatos bd;
    TPrincipalGrabador principal;
};
