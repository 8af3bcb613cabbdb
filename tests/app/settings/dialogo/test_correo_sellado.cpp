// The mail account's passwords: sealed in Data.db under a key of the user's folder, never
// shown back by the settings dialog, and a password an older release kept in clear is sealed
// when the account is loaded.
#include "SelloCorreo.h"
#include "UConfigurar.h"
#include "base_configurar.h"
#include "entorno.h"
#include "vdbmotor.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QLineEdit* Caja(QWidget& d, const char* nombre) {
    auto* c = d.findChild<QLineEdit*>(QLatin1String(nombre));
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

// The Pass columns as the file holds them.
QByteArray PassEnBruto(TBasesDatos& bd) {
    return bd.BDUS.ValorSQL(QStringLiteral("SELECT CAST(Pass AS BLOB) FROM EmailServidorSMTP"))
               .toByteArray() +
           '|' +
           bd.BDUS.ValorSQL(QStringLiteral("SELECT CAST(Pass AS BLOB) FROM EmailCuentasPOP"))
               .toByteArray();
}

TXCorreo Cargado(TBasesDatos& bd) {
    TXCorreo c;
    bd.CargarCorreo(c);
    return c;
}

} // namespace

TEST(CorreoSellado, LosPasswordsSeGuardanSelladosYNoSeMuestran) {
    EntornoConfigurar e;
    QFile::remove(DirUsuario + FicheroClaveCorreo);
    {
        TFConfigurar d(e.bd, e.principal);
        Caja(d, "SMTPPassword")->setText(QStringLiteral("smtp-secreto"));
        Caja(d, "CuentaPassword")->setText(QStringLiteral("pop-secreto"));
        d.findChild<QPushButton*>(QStringLiteral("BotonAplicarCorreo"))->click();
    }
    const QByteArray bruto = PassEnBruto(e.bd);
    EXPECT_FALSE(bruto.contains("secreto")) << bruto.toHex().toStdString();
    EXPECT_EQ(QFile::permissions(DirUsuario + FicheroClaveCorreo),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(Cargado(e.bd).PasswordSMTP, QStringLiteral("smtp-secreto"));
    EXPECT_EQ(Cargado(e.bd).PasswordPOP3, QStringLiteral("pop-secreto"));

    ConfigUsuario.TXCorreo = Cargado(e.bd);
    TFConfigurar d(e.bd, e.principal);
    // Shown as set, never as stored.
    for (const char* c : {"SMTPPassword", "CuentaPassword"}) {
        EXPECT_FALSE(Caja(d, c)->text().isEmpty()) << c;
        EXPECT_FALSE(Caja(d, c)->text().contains(QStringLiteral("secreto"))) << c;
    }
    // "Aplicar" without touching them keeps them; typing over the mark gives a new one.
    d.findChild<QPushButton*>(QStringLiteral("BotonAplicarCorreo"))->click();
    EXPECT_EQ(Cargado(e.bd).PasswordSMTP, QStringLiteral("smtp-secreto"));
    EXPECT_EQ(Cargado(e.bd).PasswordPOP3, QStringLiteral("pop-secreto"));
    QLineEdit* pop = Caja(d, "CuentaPassword");
    pop->setFocus();
    pop->end(false);
    prueba::Teclear(pop, QStringLiteral("nuevo-pop"));
    EXPECT_EQ(pop->text(), QStringLiteral("nuevo-pop"));
    d.findChild<QPushButton*>(QStringLiteral("BotonAplicarCorreo"))->click();
    EXPECT_EQ(Cargado(e.bd).PasswordPOP3, QStringLiteral("nuevo-pop"));
    EXPECT_EQ(Cargado(e.bd).PasswordSMTP, QStringLiteral("smtp-secreto"));
}

// A password an older release stored in clear is read, then sealed; without the key of this
// user's folder a sealed one reads as empty, and that is logged.
TEST(CorreoSellado, ElPasswordEnClaroSeSellaYSinClaveNoSeLee) {
    EntornoConfigurar e;
    e.bd.BDUS.ExecSQL(QStringLiteral("UPDATE EmailServidorSMTP SET Pass = ?"),
                      {QStringLiteral("viejo-en-claro")});
    EXPECT_EQ(Cargado(e.bd).PasswordSMTP, QStringLiteral("viejo-en-claro"));
    EXPECT_FALSE(PassEnBruto(e.bd).contains("viejo"));
    EXPECT_EQ(
        e.bd.BDUS.ValorSQL(QStringLiteral("SELECT typeof(Pass) FROM EmailServidorSMTP")).toString(),
        QStringLiteral("blob"));
    EXPECT_EQ(Cargado(e.bd).PasswordSMTP, QStringLiteral("viejo-en-claro"));

    QFile::remove(DirUsuario + FicheroClaveCorreo);
    EXPECT_TRUE(Cargado(e.bd).PasswordSMTP.isEmpty());
    EXPECT_TRUE(LogErrores->Lineas()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Leyendo password de correo")));
    EXPECT_FALSE(LogErrores->Lineas().join(QLatin1Char('\n')).contains(QStringLiteral("viejo")));
}
