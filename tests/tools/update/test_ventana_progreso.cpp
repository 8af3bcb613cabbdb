/*
 * Tests the update progress window through its own calls and then as the observer of a package
 * being applied. SetTotal sets the general bar's total, SetCurrentTotal restarts the current bar,
 * and Consumidos moves both bars. A signed package then has to leave both bars full, one "Añadido"
 * line and the file name in the label. An unsigned package has to be refused with two log lines
 * and still leave the general bar full.
 */
#include "entorno.h"
#include "paquetes.h"

#include "UProgresoActualizacion.h"
#include "vdrfirma.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

TEST(VentanaProgreso, MuestraLosCambiosYElAvance) {
    TProgresoActualizacion v;
    auto* barra = v.findChild<QProgressBar*>("ProgressBar");
    auto* general = v.findChild<QProgressBar*>("GeneralProgressBar");
    auto* lista = v.findChild<QPlainTextEdit*>("LogMensages");
    auto* fichero = v.findChild<QLabel*>("FileNameLabel");
    ASSERT_TRUE(barra && general && lista && fichero);
    v.SetTotal(200);
    v.SetCurrentTotal(40);
    v.Consumidos(20);
    // 20 of the current 40 is 50%, and 20 of the overall 200 is 10%.
    EXPECT_EQ(barra->value(), 50);
    EXPECT_EQ(general->value(), 10);
    // A new total starts its count again.
    v.SetCurrentTotal(10);
    EXPECT_EQ(barra->value(), 0);
    v.Consumidos(10);
    EXPECT_EQ(barra->value(), 100);
    // Consumed so far is 20 + 10 = 30, and 30 of 200 is 15%.
    EXPECT_EQ(general->value(), 15);

    const TClavesFirma claves = GenerarClavesFirma();
    const QString programa = prueba::CarpetaNueva("programa");
    prueba::EscribirFichero(programa + "/Zentilo", paquetes::Zentilo("7.3.4"));
    const QString ruta = prueba::CarpetaNueva("descargas") + "/Z735.Update";
    paquetes::TPaquete p;
    p.Anadir("Nuevo.txt", QByteArray(5000, 'n'));
    prueba::EscribirFichero(ruta, p.Firmado(claves.Privada));
    TAplicadorActualizacion a(programa, claves.Publica, &v);
    ASSERT_TRUE(a.ApplyUpdatePackage(ruta));
    // The line names the added file by its full path in the program folder.
    EXPECT_EQ(lista->toPlainText(), "Añadido: " + programa + "/Nuevo.txt");
    EXPECT_EQ(barra->value(), 100);
    EXPECT_EQ(general->value(), 100);
    EXPECT_TRUE(fichero->text().endsWith(".txt"));

    // A refused package is listed on two lines.
    prueba::EscribirFichero(ruta, p.SinFirma());
    EXPECT_FALSE(a.ApplyUpdatePackage(ruta));
    // Ended, though refused: the bar is full beside "Completado.".
    EXPECT_EQ(general->value(), 100);
    EXPECT_EQ(lista->toPlainText(),
              "Actualizaciones no aplicadas.\nLa actualización no está firmada. Por seguridad no "
              "se aplicará.");
}
