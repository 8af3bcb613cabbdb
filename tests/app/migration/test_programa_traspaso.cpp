// The whole program started on a data folder of an older release: the upgrade window runs,
// the user is told and the program ends; the next start opens the main window on the
// converted data.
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

TEST(ProgramaTraspaso, ArrancaSobreLaVersion17YLuegoMuestraLaNotaAntigua) {
    Programa p(true);
    const QString origen = prueba::Fixture(QStringLiteral("legacy/v17"));
    for (const QString& f : QDir(origen).entryList(QDir::Files)) {
        QFile::copy(origen + QLatin1Char('/') + f, DirDatos + f);
        QFile(DirDatos + f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    RegistrarModulos(AbridoresModulos());
    const auto ventana = prueba::AlAbrirse(QStringLiteral("FTraspaso"), {}, 60000);
    {
        // The first start converts the data and ends, as its message says.
        TFZentilo v({});
        EXPECT_TRUE(*ventana);
        EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgBaseDatosActualizada});
        EXPECT_FALSE(v.isVisible());
    }
    Terminando = false;
    p.prompter->Mostrados.clear();
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    EXPECT_FALSE(p.prompter->Mostrados.contains(MsgBaseDatosActualizada))
        << p.prompter->Mostrados.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(v.BasesDatos()->ObtenerVersion(), std::optional<int>(VersionBDUS));
    v.MostrarDia(EncodeDate(2006, 12, 31));
    EXPECT_TRUE(v.ExisteNota);
    auto* nota = v.findChild<TEditorRico*>(QStringLiteral("Nota"));
    ASSERT_NE(nota, nullptr);
    EXPECT_TRUE(
        nota->toPlainText().contains(QStringLiteral("Nochevieja en casa de la abuela Pilar.")));
}
