// Day notes written and read straight in Data.db, and a fresh Data.db of the test's own.
#pragma once

#include "EscritorRtf.h"
#include "LectorRtf.h"
#include "UBaseDatos.h"
#include "datos_prueba.h"
#include "entorno.h"

#include <gtest/gtest.h>
#include <optional>

// The day's note with the rich text the editor stores for texto.
inline void GuardarNota(TBasesDatos& bd, TDateTime fecha, const QString& texto) {
    bd.Notas.CrearNotaFecha(fecha);
    ASSERT_GT(bd.Notas.BuscarNotaFecha(fecha), 0);
    bd.Notas.Edit();
    bd.Notas.FieldByName(QStringLiteral("Nota")).Set(TextoARtf(texto));
    bd.Notas.Post();
}

// The plain text of the day's note; nullopt without a row.
inline std::optional<QString> TextoNota(TBasesDatos& bd, TDateTime fecha) {
    const QVariant rtf =
        bd.BDUS.ValorSQL(QStringLiteral("SELECT Nota FROM Notas WHERE Fecha = ?"), {fecha});
    if (!rtf.isValid())
        return std::nullopt;
    return TextoPlanoRtf(rtf.toByteArray()).trimmed();
}

inline int FilasNotas(TBasesDatos& bd) {
    return bd.BDUS.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM Notas")).toInt();
}

struct DatosNotas : ::testing::Test {
    TBasesDatos bd;

    void SetUp() override {
        prueba::PrepararDatos();
        ASSERT_TRUE(prueba::CrearYAbrir(bd));
    }
    void TearDown() override {
        bd.CerrarBDUS();
        LogErrores.reset();
    }
    void Nota(TDateTime fecha, const QString& texto) { GuardarNota(bd, fecha, texto); }
    std::optional<QString> Texto(TDateTime fecha) { return TextoNota(bd, fecha); }
    int Notas() { return FilasNotas(bd); }
};
