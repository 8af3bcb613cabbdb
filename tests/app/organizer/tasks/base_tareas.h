// A fresh Data.db with its whole schema in a folder of the test's own, for the tasks tests.
#pragma once

#include "AlmacenTareas.h"
#include "UBaseDatos.h"
#include "entorno.h"

#include <gtest/gtest.h>

struct TBaseTareasPrueba {
    TBaseTareasPrueba() {
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("tareas"));
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Create();
        EXPECT_TRUE(CrearEsquemaDataDB(bd, nullptr));
    }
    // A pending (or, by table, completed or archived) task.
    qint64 Tarea(TTablaTareas tabla, const QString& proyecto, const QString& notas,
                 int prioridad = 2, TDateTime fecha = 46000) {
        bd.ExecSQL(QStringLiteral("INSERT INTO ") + NombreTablaTareas(tabla) +
                       QStringLiteral(" (PROYECTO, NOTAS, TERMINADO, FECHA, FECHADUE, "
                                      "FECHACOMPLETA, PRIORIDAD, COMPLETADO) VALUES "
                                      "(?, ?, ?, ?, ?, ?, ?, 50)"),
                   {proyecto, notas, tabla == TTablaTareas::Completadas, fecha, fecha + 10,
                    fecha + 10, prioridad});
        return bd.UltimoId();
    }
    int Contar(const QString& sql, const QVariantList& valores = {}) {
        return bd.ValorSQL(sql, valores).toInt();
    }

    TVDBDatabase bd;
    TAlmacenTareas almacen{bd};
};
