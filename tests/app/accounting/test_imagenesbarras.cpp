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

#include <QToolButton>

namespace {

// Each named tool button has to exist, be visible within the shown window and show a picture; a
// failed ASSERT_NE leaves only this helper, and the other window is still checked.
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
    // The picture bundles are copied beside the program before any window is built.
    prueba::CopiarDelPrograma({"Zentilo.rcc", "vdrg.rcc", "vdr.rcc"}, DirPrograma);
    ASSERT_NE(LogErrores, nullptr);
    // The log's length is noted here, so only lines logged while the windows open are compared at
    // the end.
    const qsizetype lineasLog = LogErrores->Lineas().size();
    {
        // The database and the accounting window live in this inner scope and are destroyed before
        // the adding machine opens.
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
