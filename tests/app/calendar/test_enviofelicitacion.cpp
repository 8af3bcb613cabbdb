// The birthday greeting against real SMTP and POP3 servers on 127.0.0.1.
#include <gtest/gtest.h>

#include "EnvioFelicitacion.h"
#include "correo_prueba.h"
#include "entorno.h"
#include "servidorescorreo.h"

namespace {

struct TEscena {
    prueba::TServidorSMTP smtp{"yo@ejemplo.es", "clave"};
    prueba::TServidorPOP3 pop{"yo@ejemplo.es", "clave"};
    TXCorreo correo;
    TXCumple cumple;
    QList<TFilaFecha> filas;
    QString datos = prueba::CarpetaNueva("datos") + '/';

    TEscena() {
        correo = CorreoDePrueba(smtp.Puerto(), pop.Puerto());
        cumple.Felicitar = true;
        cumple.SujetoMensaje = "¡Feliz cumpleaños!";
        cumple.FicFelicitar = prueba::CarpetaNueva("Documents/felicitar") + "/felicitacion.TXT";
        prueba::EscribirFichero(cumple.FicFelicitar, "Muchas felicidades, Begoña.\n");
        TFilaFecha f;
        f.Fecha = EncodeDate(1980, 5, 10);
        f.Descri = "Begoña Núñez";
        f.Email = "bego@ejemplo.es";
        filas << f;
    }

    // One pass of the birthday list on hoy, as a start-up would run it.
    QStringList Pasada(TDateTime hoy) {
        QList<int> felicitar;
        LineasCumpleanos(filas, hoy, 5, true, &felicitar);
        avisos.clear();
        FelicitarCumpleanos(
            filas, felicitar, hoy,
            [&](const QString&, const QString& email) {
                QString e;
                const bool ok = EnviarFelicitacion(correo, cumple, datos, "Zoë Yáñez", email, &e);
                errores << e;
                return ok;
            },
            [&](const QString& m) { avisos << m; });
        return avisos;
    }
    QStringList avisos, errores;
};

} // namespace

TEST(EnvioFelicitacion, LlegaUnaVezAlAnyoTrasElLoginPOP3) {
    TEscena e;
    ASSERT_TRUE(e.smtp.Arrancado() && e.pop.Arrancado());
    EXPECT_TRUE(e.Pasada(EncodeDate(2026, 5, 10) + 0.4).isEmpty())
        << e.errores.join(';').toStdString();
    EXPECT_EQ(e.filas[0].Enviado, "2026");
    // The same day again (a restart) and the next day: nothing more.
    e.Pasada(EncodeDate(2026, 5, 10) + 0.9);
    e.Pasada(EncodeDate(2026, 5, 11));
    ASSERT_EQ(e.smtp.Mensajes().size(), 1);
    EXPECT_EQ(e.smtp.Sobre(0), (QStringList{"yo@ejemplo.es", "bego@ejemplo.es"}));
    EXPECT_EQ(LeerCorreoConPython(e.smtp.Mensajes()[0]),
              "¡Feliz cumpleaños!\nZoë Yáñez <yo@ejemplo.es>\nbego@ejemplo.es\n"
              "text/plain utf-8\nMuchas felicidades, Begoña.\n");
    EXPECT_GE(e.pop.LoginsCorrectos(), 1);
    // A year later the greeting goes again.
    e.Pasada(EncodeDate(2027, 5, 10));
    EXPECT_EQ(e.smtp.Mensajes().size(), 2);
    EXPECT_EQ(e.filas[0].Enviado, "2027");
}

TEST(EnvioFelicitacion, UnFalloSeAvisaYNoSeMarca) {
    TEscena e;
    ASSERT_TRUE(e.smtp.Arrancado() && e.pop.Arrancado());
    const TDateTime hoy = EncodeDate(2026, 5, 10);
    e.correo.PasswordSMTP = "mala";
    EXPECT_EQ(e.Pasada(hoy), QStringList{"Error al enviar la felicitación."});
    EXPECT_TRUE(e.filas[0].Enviado.isEmpty());
    EXPECT_FALSE(e.errores.join(';').contains("mala"));

    // An address with a line break never reaches the server.
    e.correo.PasswordSMTP = "clave";
    e.filas[0].Email = "bego@ejemplo.es\r\nRCPT TO:<espia@ejemplo.es>";
    EXPECT_EQ(e.Pasada(hoy), QStringList{"Error al enviar la felicitación."});
    EXPECT_TRUE(e.filas[0].Enviado.isEmpty());

    // Neither file nor server: the dialog's own messages.
    e.filas[0].Email = "bego@ejemplo.es";
    e.correo.ServidorSMTP.clear();
    e.Pasada(hoy);
    EXPECT_TRUE(e.errores.last().startsWith("Deberá definir un Servidor de correo SMTP"));
    e.cumple.FicFelicitar += ".no";
    e.Pasada(hoy);
    EXPECT_EQ(e.errores.last(), "No se ha encontrado el fichero de felicitación a enviar.");
    EXPECT_TRUE(e.smtp.Mensajes().isEmpty());

    // Once mended, the same day's next pass sends it.
    e.cumple.FicFelicitar.chop(3);
    e.correo.ServidorSMTP = "127.0.0.1";
    EXPECT_TRUE(e.Pasada(hoy).isEmpty());
    EXPECT_EQ(e.smtp.Mensajes().size(), 1);
    EXPECT_EQ(e.filas[0].Enviado, "2026");
}
