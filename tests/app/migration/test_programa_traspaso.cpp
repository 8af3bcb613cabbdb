// The whole program started on a data folder of an older release: the upgrade window runs,
// the user is told, and the main window opens on the converted data.
#include "EditorRico.h"
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "vdrfecha.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

TEST(ProgramaTraspaso, ArrancaSobreLaVersion17YMuestraLaNotaAntigua) {
    Programa p(true);
    const QString origen = prueba::Fixture(QStringLiteral("legacy/v17"));
    for (const QString& f : QDir(origen).entryList(QDir::Files)) {
        QFile::copy(origen + QLatin1Char('/') + f, DirDatos + f);
        QFile(DirDatos + f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    RegistrarModulos(AbridoresModulos());
    const auto ventana = prueba::AlAbrirse(QStringLiteral("FTraspaso"), {}, 60000);
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    EXPECT_TRUE(*ventana);
    EXPECT_TRUE(p.prompter->Mostrados.contains(MsgBaseDatosActualizada));
    EXPECT_EQ(v.BasesDatos()->ObtenerVersion(), std::optional<int>(VersionBDUS));

    v.MostrarDia(EncodeDate(2006, 12, 31));
    EXPECT_TRUE(v.ExisteNota);
    auto* nota = v.findChild<TEditorRico*>(QStringLiteral("Nota"));
    ASSERT_NE(nota, nullptr);
    EXPECT_TRUE(
        nota->toPlainText().contains(QStringLiteral("Nochevieja en casa de la abuela Pilar.")));
}
