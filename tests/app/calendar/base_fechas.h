// A fresh Data.db with its whole schema for the special-dates tests, and the settings they
// change put back afterwards.
#pragma once

#include "AlmacenFechas.h"
#include "Constantes.h"
#include "UBaseDatos.h"
#include "entorno.h"

#include <gtest/gtest.h>

struct TBaseFechasPrueba {
    // ConfigUsuario and DirDatos are saved here and put back in the destructor, because the
    // constructor points DirDatos at the new folder, with a trailing slash.
    TBaseFechasPrueba() : config_(ConfigUsuario), dirDatos_(DirDatos) {
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("fechas"));
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Create();
        EXPECT_TRUE(CrearEsquemaDataDB(bd, nullptr));
        DirDatos = bd.Directorio + QLatin1Char('/');
    }
    ~TBaseFechasPrueba() {
        ConfigUsuario = config_;
        DirDatos = dirDatos_;
    }
    // Texto is the date as "mm/dd", as fixed dates are kept. Returns the row id that Guardar
    // gives.
    qint64 Fila(TListaFechas lista, TDateTime fecha, const QString& descri,
                const QString& email = {}) {
        TFilaFecha f;
        f.Fecha = fecha;
        f.Texto = FormatDateTime(QStringLiteral("mm/dd"), fecha);
        f.Descri = descri;
        f.Email = email;
        return almacen.Guardar(lista, f);
    }
    // Descriptions in the given order, by date unless told otherwise.
    QStringList Descris(TListaFechas lista, TOrdenFechas orden = TOrdenFechas::Fecha) {
        QStringList r;
        for (const TFilaFecha& f : almacen.Filas(lista, orden))
            r << f.Descri;
        return r;
    }
    // First value of the query, read as an int.
    int Contar(const QString& sql, const QVariantList& valores = {}) {
        return bd.ValorSQL(sql, valores).toInt();
    }

    TVDBDatabase bd;
    TAlmacenFechas almacen{bd};

private:
    TUsuario config_;
    QString dirDatos_;
};
