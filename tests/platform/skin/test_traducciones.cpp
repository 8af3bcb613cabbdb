// Qt's own dialogs speak Spanish once the programs load Qt's translations at start-up.
#include "traducciones.h"

#include "entorno.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Takes the translators out again, so the other tests see Qt as it was.
void QuitarTraducciones() {
    for (QTranslator* t : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace

TEST(TraduccionesQt, LosDialogosDeQtHablanEspanol) {
    ASSERT_TRUE(CargarTraduccionesQt(*qApp));
    QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Save | QDialogButtonBox::Open);
    const struct {
        QDialogButtonBox::StandardButton boton;
        const char* texto;
    } casos[] = {{QDialogButtonBox::Ok, "Aceptar"},
                 {QDialogButtonBox::Cancel, "Cancelar"},
                 {QDialogButtonBox::Save, "Guardar"},
                 {QDialogButtonBox::Open, "Abrir"}};
    for (const auto& c : casos)
        EXPECT_EQ(botones.button(c.boton)->text(), QString::fromUtf8(c.texto));
    QColorDialog color;
    EXPECT_EQ(color.windowTitle(), QStringLiteral("Selecciona color"));
    QuitarTraducciones();
}

TEST(TraduccionesQt, SinCatalogosSigueEnInglesSinFallar) {
    EXPECT_FALSE(CargarTraduccionesQt(*qApp, prueba::CarpetaNueva(QStringLiteral("sin-qm"))));
    QDialogButtonBox botones(QDialogButtonBox::Cancel);
    EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    QuitarTraducciones();
}
