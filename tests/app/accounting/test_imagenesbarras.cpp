// The tool bars of the accounting window and the adding machine show their pictures, taken
// from the program's picture bundles, and opening them logs nothing.
#include "UContabilidad.h"
#include "USumadora.h"
#include "aspecto_prueba.h"
#include "base_contable.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "vdrlog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QToolButton>

namespace {

// The program's bundles beside the test's program folder, as a copy of the program has them.
void CopiarBibliotecas() {
    for (const char* recurso : {"Zentilo.rcc", "vdrg.rcc", "vdr.rcc"})
        ASSERT_TRUE(QFile::copy(QDir(prueba::CarpetaProgramas()).filePath(QLatin1String(recurso)),
                                DirPrograma + QLatin1String(recurso)));
}

void ComprobarImagenes(QWidget& ventana, const QStringList& botones) {
    ventana.show();
    for (const QString& nombre : botones) {
        auto* b = ventana.findChild<QToolButton*>(nombre);
        ASSERT_NE(b, nullptr) << nombre.toStdString();
        EXPECT_TRUE(b->isVisibleTo(&ventana)) << nombre.toStdString();
        EXPECT_TRUE(prueba::MuestraImagen(b)) << nombre.toStdString();
    }
}

} // namespace

TEST(ImagenesDeLasBarras, ContabilidadYSumadora) {
    Programa p;
    CopiarBibliotecas();
    ASSERT_NE(LogErrores, nullptr);
    const qsizetype lineasLog = LogErrores->Lineas().size();
    {
        TVDBDatabase bd;
        CrearBaseContable(bd);
        TFContabilidad ventana(bd, nullptr);
        ComprobarImagenes(ventana,
                          {"BotonApuntes", "BotonGraficos", "BotonSituacion", "BotonCuentas"});
    }
    TFSumadora sumadora;
    ComprobarImagenes(sumadora, {"BotonAbrirCuenta", "GuardarCuenta", "ImprimirCuenta",
                                 "BorrarCuenta", "BotonCopiar", "BotonAyuda"});
    EXPECT_EQ(LogErrores->Lineas().mid(lineasLog), QStringList());
}
