// The settings dialog's work on stored data: the start with the session, the vault password
// through the vault store, and the start-up password the program asks for.
#include "AccionesConfigurar.h"
#include "AlmacenContras.h"
#include "UPasswordUsuario.h"
#include "base_configurar.h"
#include "entorno.h"
#include "vdrautoarranque.h"
#include "vdrregistro.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// With the start switched on, the Run value holds the whole path in quotes, blanks included, then
// ".exe" and the LinCom31 argument. The start entry file at `entrada` gets an Exec line with the
// same path, without ".exe".
TEST(AccionesConfigurar, InicioConLaSesion) {
    EntornoConfigurar e;
    // A program folder with blanks, where "Zentilo" is a program.
    DirPrograma =
        prueba::CarpetaNueva(QStringLiteral("Mis Programas/Zentilo 7")) + QLatin1Char('/');
    prueba::EscribirFichero(DirPrograma + QStringLiteral("Zentilo"), "#!/bin/sh\n");
    // The program file gets owner read and execute rights only, before any start entry is written
    // for it.
    QFile::setPermissions(DirPrograma + QStringLiteral("Zentilo"),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The test checks only whether the start entry file at this path exists and what it holds,
    // never its name.
    const QString entrada = RutaAutoarranque(NombrePrograma);

    PonerInicioConSistema(true);
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, kClaveRun, NombrePrograma, {}),
              QLatin1Char('"') + DirPrograma + QStringLiteral("Zentilo.exe\" LinCom31"));
    ASSERT_TRUE(QFileInfo::exists(entrada));
    const QString texto = QString::fromUtf8(prueba::LeerFichero(entrada));
    // The folder "Mis Programas/Zentilo 7" holds blanks, so the Exec path must be quoted. Without
    // the quotes, a launcher would split the command at the first blank.
    EXPECT_TRUE(texto.contains(QStringLiteral("\nExec=\"") + DirPrograma +
                               QStringLiteral("Zentilo\" LinCom31\n")))
        << texto.toStdString();
    QProcess v;
    v.start(QStringLiteral("desktop-file-validate"), {entrada});
    // If the tool is not installed, waitForStarted fails, and the message names the package that
    // provides it.
    ASSERT_TRUE(v.waitForStarted(5000)) << "desktop-file-validate (desktop-file-utils)";
    ASSERT_TRUE(v.waitForFinished(20000));
    // Exit code 0 means the validator accepted the entry. Its report is printed only when the
    // check fails.
    EXPECT_EQ(v.exitCode(), 0) << v.readAllStandardOutput().toStdString();

    // Switched off: the value stays with an empty text and the entry goes.
    PonerInicioConSistema(false);
    EXPECT_FALSE(QFileInfo::exists(entrada));
    // The default "?" tells the two cases apart. A missing value would read "?", so reading an
    // empty QString proves the value is still there with empty text.
    EXPECT_EQ(RegGetString(HKEY_CURRENT_USER, kClaveRun, NombrePrograma, QStringLiteral("?")),
              QString());

    // The start-up's own sync runs beside the window: the user's choice made meanwhile is the
    // one that stays, and the start-up's is made when nobody chose.
    ConfigUsuario.TXInicio.ConSistema = true;
    // The race is tried 20 times. Each round starts the start-up's sync, then makes the user's
    // choice "off" before waiting. The entry must be absent after every round, and `vez` names the
    // round that failed.
    for (int vez = 0; vez < 20; ++vez) {
        AdelantarInicioConSistema();
        PonerInicioConSistema(false);
        EsperarInicioConSistema();
        ASSERT_FALSE(QFileInfo::exists(entrada)) << vez;
    }
    // With no choice made in between, the start-up's sync applies ConfigUsuario's ConSistema =
    // true and writes the entry.
    AdelantarInicioConSistema();
    EsperarInicioConSistema();
    EXPECT_TRUE(QFileInfo::exists(entrada));
}

TEST(AccionesConfigurar, PasswordDelArchivoDeContrasenas) {
    EntornoConfigurar e;
    // The vault is kept in the user's database BDUS.
    TVDBDatabase& bd = e.bd.BDUS;
    {
        // The vault is opened with no password because none is set yet. The inner scope ends this
        // store before PonerPasswordContras runs on the same database.
        TAlmacenContras a(bd);
        ASSERT_TRUE(a.Abrir());
        TFilaContras f;
        f.Tipo = QStringLiteral("E");
        f.Nombre = QStringLiteral("Banco");
        // Superior names the parent node. NombreArchivoContras is the root, as the check after
        // RecrearContras shows.
        f.Superior = NombreArchivoContras;
        f.Pass = QStringLiteral("1234");
        a.Anadir(f);
    }
    // The smallest Argon limits keep the key derivation quick in a test.
    PonerPasswordContras(bd, QStringLiteral("bóveda1"), LimitesArgonMinimos());
    EXPECT_TRUE(HayPasswordContras(bd));
    // The vault opens with it and still reads its entry.
    TAlmacenContras a(bd);
    // A wrong password is refused first, and the same object must still open with the right one
    // afterwards.
    EXPECT_FALSE(a.Abrir(QStringLiteral("otra")));
    ASSERT_TRUE(a.Abrir(QStringLiteral("bóveda1")));
    bool leida = false;
    // The entry is found by name because its ID is given by the store.
    for (const TNodoContras& n : a.Nodos())
        if (n.Nombre == QStringLiteral("Banco"))
            leida = a.Leer(n.ID).Pass == QStringLiteral("1234");
    EXPECT_TRUE(leida);
    // A set password cannot be replaced without the old one.
    EXPECT_THROW(PonerPasswordContras(bd, QStringLiteral("intruso"), LimitesArgonMinimos()),
                 EContrasError);

    // A wrong password leaves the vault password set. Only "bóveda1" removes it.
    EXPECT_FALSE(QuitarPasswordContras(bd, QStringLiteral("otra")));
    EXPECT_TRUE(HayPasswordContras(bd));
    EXPECT_TRUE(QuitarPasswordContras(bd, QStringLiteral("bóveda1")));
    EXPECT_FALSE(HayPasswordContras(bd));

    // After recreation, only the root node of type "C" is left; the "Banco" entry is gone.
    RecrearContras(bd);
    TAlmacenContras vacio(bd);
    ASSERT_TRUE(vacio.Abrir());
    const QList<TNodoContras> nodos = vacio.Nodos();
    ASSERT_EQ(nodos.size(), 1);
    EXPECT_EQ(nodos[0].Nombre, NombreArchivoContras);
    EXPECT_EQ(nodos[0].Tipo, QStringLiteral("C"));
}

TEST(AccionesConfigurar, ElPasswordDeEntradaEsElQueSePideAlArrancar) {
    EntornoConfigurar e;
    PonerPasswordEntrada(e.bd, QStringLiteral("Nuevo#77"));
    EXPECT_TRUE(HayPasswordEntrada(e.bd));
    TPrompterGuion& p = *e.programa.prompter;
    // The scripted prompter hands out the queued Textos in order, one per prompt.
    p.Textos << QStringLiteral("Nuevo#77");
    EXPECT_EQ(PedirPasswordUsuario(e.bd, QStringLiteral("Zentilo")), TPasswordUsuario::Satisfecho);
    p.Textos << QStringLiteral("nuevo#77");
    // The check is case-sensitive: "nuevo#77" differs from "Nuevo#77" only in its first letter and
    // is refused.
    EXPECT_EQ(PedirPasswordUsuario(e.bd, QStringLiteral("Zentilo")), TPasswordUsuario::Incorrecto);
    EXPECT_FALSE(QuitarPasswordEntrada(e.bd, QStringLiteral("nuevo#77")));
    EXPECT_TRUE(QuitarPasswordEntrada(e.bd, QStringLiteral("Nuevo#77")));
    EXPECT_FALSE(HayPasswordEntrada(e.bd));
}

TEST(AccionesConfigurar, CorreoSinFilasLasCrea) {
    EntornoConfigurar e;
    // Both tables are emptied, so GrabarCorreo has to insert the rows instead of updating them.
    e.bd.BDUS.ExecSQL(QStringLiteral("DELETE FROM EmailServidorSMTP"));
    e.bd.BDUS.ExecSQL(QStringLiteral("DELETE FROM EmailCuentasPOP"));
    TXCorreo c;
    c.ServidorSMTP = QStringLiteral("smtp.ejemplo.es");
    c.EmailPOP3 = QStringLiteral("yo@ejemplo.es");
    c.PuertoPOP3 = 995;
    GrabarCorreo(e.bd.BDUS, c);
    // A second save with the same data must update rather than add: the POP table still counts 1
    // row.
    GrabarCorreo(e.bd.BDUS, c);
    EXPECT_EQ(e.bd.BDUS.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM EmailCuentasPOP")).toInt(),
              1);
    TXCorreo leido;
    e.bd.CargarCorreo(leido);
    EXPECT_EQ(leido.ServidorSMTP, c.ServidorSMTP);
    EXPECT_EQ(leido.EmailPOP3, c.EmailPOP3);
    EXPECT_EQ(leido.PuertoPOP3, 995);
}

} // namespace
