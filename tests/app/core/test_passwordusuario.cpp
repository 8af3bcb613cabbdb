// The start-up password: stored as a salted hash, asked only when set.
#include "UBaseDatos.h"
#include "UPasswordUsuario.h"
#include "datos_prueba.h"
#include "entorno.h"
#include "prompter.h"

#include <gtest/gtest.h>

namespace {

struct Datos : prueba::DataDbNueva {
    Datos() { EXPECT_TRUE(Creada); }
    // Joins every logged line with newlines and searches the result, so one call checks the whole
    // error log.
    bool EnLog(const QString& texto) const {
        return LogErrores->Lineas().join(QLatin1Char('\n')).contains(texto);
    }
    TPrompterDePrueba prompter;
};

} // namespace

// With no stored password the call returns Satisfecho at once and shows nothing.
TEST(PasswordUsuario, SinPasswordNoSePregunta) {
    Datos d;
    EXPECT_EQ(PedirPasswordUsuario(d.bd, QStringLiteral("Zentilo")), TPasswordUsuario::Satisfecho);
    EXPECT_TRUE(d.prompter->Mostrados.isEmpty());
}

TEST(PasswordUsuario, ElHashSeComprueba) {
    Datos d;
    // The stored value must not hold the plain text, only its salted hash.
    GrabarPasswordUsuario(d.bd, QStringLiteral("Luna llena"));
    const QString guardado = LeerPasswordUsuario(d.bd);
    EXPECT_FALSE(guardado.contains(QStringLiteral("Luna")));

    d.prompter->Textos = {QStringLiteral("Luna llena")};
    EXPECT_EQ(PedirPasswordUsuario(d.bd, QStringLiteral("Zentilo")), TPasswordUsuario::Satisfecho);

    // Only the first letter's case differs, so the check is case-sensitive. A wrong entry shows
    // MsgPasswordIncorrecto once and logs the given message, never the typed text.
    d.prompter->Textos = {QStringLiteral("luna llena")};
    EXPECT_EQ(PedirPasswordUsuario(d.bd, QStringLiteral("Zentilo"),
                                   QStringLiteral("Password incorrecto entrando a Zentilo.")),
              TPasswordUsuario::Incorrecto);
    EXPECT_EQ(d.prompter->Mostrados.count(MsgPasswordIncorrecto), 1);
    EXPECT_TRUE(d.EnLog(QStringLiteral("Password incorrecto entrando a Zentilo.")));
    EXPECT_FALSE(d.EnLog(QStringLiteral("luna llena")));

    // No answer: the dialog was cancelled, with no message.
    EXPECT_EQ(PedirPasswordUsuario(d.bd, QStringLiteral("Zentilo")), TPasswordUsuario::Cancelado);
    // The count stays at 1 because a cancel adds no message.
    EXPECT_EQ(d.prompter->Mostrados.count(MsgPasswordIncorrecto), 1);

    // Storing an empty password removes the question again.
    GrabarPasswordUsuario(d.bd, QString());
    EXPECT_EQ(PedirPasswordUsuario(d.bd, QStringLiteral("Zentilo")), TPasswordUsuario::Satisfecho);
}
