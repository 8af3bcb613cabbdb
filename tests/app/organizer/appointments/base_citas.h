// A fresh Data.db with the whole schema for the appointments tests, and rows of Citas made
// to measure.
#pragma once

#include "Constantes.h"
#include "Esquema.h"
#include "UBaseDatos.h"
#include "UCitas.h"
#include "entorno.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <optional>

// Each test gets a Data.db made in a folder created for that test, with the whole schema built,
// before its body runs; TearDown closes it. The helpers below insert rows into Citas and read them
// back by ID.
class BaseCitas : public ::testing::Test {
protected:
    void SetUp() override {
        // The error log exists before the schema is built, because CrearEsquemaDataDB writes to
        // it; TearDown releases it only after the database is closed.
        LogErrores = std::make_unique<TErrorLog>();
        // ConfigUsuario is reset here so that view settings left by an earlier test, such as
        // TXCitas, do not carry into this one.
        ConfigUsuario = TUsuario{};
        // A program folder without picture bundles.
        DirPrograma = prueba::CarpetaNueva(QStringLiteral("programa")) + QLatin1Char('/');
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("citas"));
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Clave = "k";
        // The database is created before its schema. If the ASSERT fails, SetUp stops, and gtest
        // does not run the test body after a fatal failure in SetUp.
        bd.Create();
        ASSERT_TRUE(CrearEsquemaDataDB(bd, LogErrores.get()));
    }
    void TearDown() override {
        bd.Close();
        LogErrores.reset();
    }

    // A row of Citas; serie sets CITASREP and CITASREPCOD.
    qint64 Fila(TDateTime comienzo, double horas, const QString& notas,
                const std::optional<QString>& serie = std::nullopt, bool caduca = false) {
        // Every row gets CODIGO 'C', ESTADO 2, COLOR 0x80FFFF and zeros for the flags. FIN is
        // comienzo plus horas/24 because TDateTime counts in days, so 2 hours adds about 0.0833.
        // CITASREP is true only when serie is given; otherwise CITASREPCOD is written as null.
        bd.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO, COMIENZO, FIN, DIACOMPLETO, ESTADO, "
                                  "PRIVADO, NOTAS, COLOR, AVISADO, CITASREP, CADUCA, CITASREPCOD) "
                                  "VALUES ('C', ?, ?, 0, 2, 0, ?, ?, 0, ?, ?, ?)"),
                   {comienzo, comienzo + horas / 24, notas, 0x80FFFF, serie.has_value(), caduca,
                    serie ? QVariant(*serie) : QVariant()});
        // The new row's ID is taken as the largest ID in Citas.
        return bd.ValorSQL(QStringLiteral("SELECT max(ID) FROM Citas")).toLongLong();
    }
    QVariant Valor(const QString& columna, qint64 id) {
        // The column name is pasted into the SQL text, so callers pass a literal column name; only
        // the ID is bound as a parameter.
        return bd.ValorSQL(QStringLiteral("SELECT %1 FROM Citas WHERE ID = ?").arg(columna), {id});
    }
    int Filas() { return bd.ValorSQL(QStringLiteral("SELECT count(*) FROM Citas")).toInt(); }
    // The appointments window shown in a view type, half-hour rows from 8:00.
    std::unique_ptr<TFCitas> AbrirVentana(int tipoVisor, TDateTime fechaMes, TDateTime hoy) {
        // The view settings go into ConfigUsuario before TFCitas is built from the database and
        // the start dates.
        ConfigUsuario.TXCitas.TipoVisor = tipoVisor;
        ConfigUsuario.TXCitas.DivisionHora = 4;
        ConfigUsuario.TXCitas.LaboralDesde = 8;
        TInicioCitas inicio;
        inicio.FechaMes = fechaMes;
        inicio.Hoy = hoy;
        inicio.Tamano = QSize(900, 700);
        auto v = std::make_unique<TFCitas>(bd, inicio);
        // The window is shown and pending events are processed, so it is laid out before tests
        // read or print its planners.
        v->show();
        QApplication::processEvents();
        return v;
    }

    TVDBDatabase bd;
};
