/*
 * Tests TMapiControl's sending through a fake xdg-email script placed first on PATH. The fixture
 * writes the script, points SALIDA_FALSA at the file where it leaves its arguments, and records
 * the OnSuccess, OnUserAbort and OnMapiError callbacks in resultado. Sendmail reports through
 * those callbacks, and Mensaje gives the composed message for direct checks. TearDown puts PATH
 * back.
 */
#include "entorno.h"
#include "vdrcorreo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace {
// A fake xdg-email first on PATH: it writes its arguments, each ended by NUL, and exits with
// $CODIGO_FALSO.
class CorreoFalso : public ::testing::Test {
protected:
    void SetUp() override {
        dir = prueba::CarpetaNueva(QStringLiteral("bin-falso"));
        salida = prueba::Home() + QStringLiteral("/xdg-email.args");
        const QString script = dir + QStringLiteral("/xdg-email");
        prueba::EscribirFichero(
            script,
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$SALIDA_FALSA\"\n"
            "exit ${CODIGO_FALSO:-0}\n");
        // Owner-only permissions are enough for this process to run the script.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        pathAntes = qgetenv("PATH");
        // Prepended with ':' so the fake is found before any real xdg-email. The old PATH is kept
        // for TearDown.
        qputenv("PATH", dir.toLocal8Bit() + ':' + pathAntes);
        qputenv("SALIDA_FALSA", salida.toLocal8Bit());
        // Unset so the script's default exit code 0 applies until a test sets one.
        qunsetenv("CODIGO_FALSO");
        mapi.OnSuccess = [this](QObject*) { resultado << QStringLiteral("ok"); };
        mapi.OnUserAbort = [this](QObject*) { resultado << QStringLiteral("abort"); };
        mapi.OnMapiError = [this](QObject*, int c) {
            resultado << QStringLiteral("error %1").arg(c);
        };
    }
    void TearDown() override { qputenv("PATH", pathAntes); }

    // Empty when the script did not run. Otherwise the file "a\0b\0" gives {"a","b"}.
    QStringList Recibidos() const {
        QStringList r;
        if (!QFileInfo::exists(salida))
            return r;
        QByteArray d = prueba::LeerFichero(salida);
        // Without this chop the last NUL would add an empty argument.
        d.chop(1);
        for (const QByteArray& a : d.split('\0'))
            r << QString::fromUtf8(a);
        return r;
    }

    QString dir, salida;
    QByteArray pathAntes;
    TMapiControl mapi;
    QStringList resultado;
};
} // namespace

TEST_F(CorreoFalso, ElMensajeDeSoporteLlegaAlProgramaDeCorreo) {
    const QString log =
        prueba::CarpetaNueva(QStringLiteral("zentilo")) + QStringLiteral("/Zentilo.log");
    prueba::EscribirFichero(log, "registro");
    mapi.ShowDialog = true;
    mapi.SetToAddr({QStringLiteral("soporte@zentilo.es")});
    mapi.SetAttachedFileName({log});
    mapi.Subject = QStringLiteral("Zentilo - Notificación de error.");
    // Shell syntax in the body must reach the program unchanged, as a single argument.
    mapi.Body = QStringLiteral("\r\nSistema Operativo: Debian; $(rm -rf ~) `x`");

    const TMensajeCorreo m = mapi.Mensaje();
    ASSERT_EQ(m.Destinatarios.size(), 1);
    EXPECT_EQ(m.Destinatarios[0],
              (TMensajeCorreo::TDestinatario{MAPI_TO, QStringLiteral("soporte@zentilo.es"),
                                             QStringLiteral("SMTP:soporte@zentilo.es")}));
    ASSERT_EQ(m.Adjuntos.size(), 1);
    // The attachment keeps its full path and takes its file name as the display name.
    EXPECT_EQ(m.Adjuntos[0], (TMensajeCorreo::TAdjunto{log, QStringLiteral("Zentilo.log"), -1}));

    mapi.Sendmail();
    EXPECT_EQ(resultado, QStringList{QStringLiteral("ok")});
    EXPECT_EQ(mapi.DisplayFileName(), QStringList{QStringLiteral("Zentilo.log")});
    // Expected order: --utf8, subject, body, each recipient, then each attachment.
    EXPECT_EQ(Recibidos(),
              QStringList({QStringLiteral("--utf8"), QStringLiteral("--subject"), mapi.Subject,
                           QStringLiteral("--body"), mapi.Body, QStringLiteral("--to"),
                           QStringLiteral("soporte@zentilo.es"), QStringLiteral("--attach"), log}));
}

TEST_F(CorreoFalso, CopiasEnOrdenYAsuntoEnUnaLinea) {
    mapi.Recipients = {QStringLiteral("a@x.es"), QStringLiteral("b@x.es")};
    mapi.CopyTo = {QStringLiteral("c@x.es")};
    mapi.BlindCopyTo = {QStringLiteral("d@x.es")};
    // CR LF in the subject is expected to become one blank, keeping the subject on a single line.
    mapi.Subject = QStringLiteral("uno\r\nBcc: intruso@x.es");
    mapi.Sendmail();
    EXPECT_EQ(resultado, QStringList{QStringLiteral("ok")});
    EXPECT_EQ(Recibidos(), QStringList({QStringLiteral("--utf8"), QStringLiteral("--subject"),
                                        QStringLiteral("uno Bcc: intruso@x.es"),
                                        QStringLiteral("--to"), QStringLiteral("a@x.es"),
                                        QStringLiteral("--to"), QStringLiteral("b@x.es"),
                                        QStringLiteral("--cc"), QStringLiteral("c@x.es"),
                                        QStringLiteral("--bcc"), QStringLiteral("d@x.es")}));
    // The four recipients in order, the blind copy last with class MAPI_BCC.
    EXPECT_EQ(mapi.Mensaje().Destinatarios.size(), 4);
    EXPECT_EQ(mapi.Mensaje().Destinatarios[3].Clase, MAPI_BCC);
}

TEST_F(CorreoFalso, LosFallosLleganComoCodigos) {
    struct Caso {
        QStringList para;
        QStringList adjuntos;
        const char* codigoFalso;
        QString esperado;
        bool llamaAlPrograma;
    };
    const QString existe = prueba::Home() + QStringLiteral("/adjunto.txt");
    prueba::EscribirFichero(existe, "x");
    // Exit code 3 gives error 2, and exit 2 with an attachment gives error 11. A missing
    // attachment gives error 11 without running the program. A recipient that looks like an
    // option, holds a newline or has no '@' gives error 25, also without running it.
    const std::vector<Caso> casos = {
        {{QStringLiteral("a@x.es")}, {}, "3", QStringLiteral("error 2"), true},
        {{QStringLiteral("a@x.es")}, {existe}, "2", QStringLiteral("error 11"), true},
        {{QStringLiteral("a@x.es")},
         {prueba::Home() + QStringLiteral("/no.txt")},
         "0",
         QStringLiteral("error 11"),
         false},
        {{QStringLiteral("--bcc=todos@x.es")}, {}, "0", QStringLiteral("error 25"), false},
        {{QStringLiteral("a@x.es\nb@y.es")}, {}, "0", QStringLiteral("error 25"), false},
        {{QStringLiteral("sin arroba")}, {}, "0", QStringLiteral("error 25"), false},
    };
    for (const Caso& c : casos) {
        // Removing the output file lets each case see whether the program ran.
        QFile::remove(salida);
        resultado.clear();
        qputenv("CODIGO_FALSO", c.codigoFalso);
        // Reset empties the lists the previous case left behind.
        mapi.Reset();
        mapi.Recipients = c.para;
        mapi.AttachedFiles = c.adjuntos;
        mapi.Sendmail();
        EXPECT_EQ(resultado, QStringList{c.esperado}) << c.para.join(',').toStdString();
        EXPECT_EQ(QFileInfo::exists(salida), c.llamaAlPrograma) << c.para.join(',').toStdString();
    }
}

TEST_F(CorreoFalso, SinProgramaDeCorreoEsUnError) {
    // With no xdg-email on PATH the result is error 2.
    qputenv("PATH", prueba::CarpetaNueva(QStringLiteral("vacio")).toLocal8Bit());
    mapi.Recipients = {QStringLiteral("a@x.es")};
    mapi.Sendmail();
    EXPECT_EQ(resultado, QStringList{QStringLiteral("error 2")});
}

// Reset empties every text and list, checked through Mensaje.
TEST(Correo, ResetVaciaTextosYListas) {
    TMapiControl m;
    m.Subject = QStringLiteral("s");
    m.Body = QStringLiteral("b");
    m.FromName = QStringLiteral("n");
    m.FromAdress = QStringLiteral("a@x.es");
    m.Recipients = {QStringLiteral("r@x.es")};
    m.CopyTo = {QStringLiteral("c@x.es")};
    m.BlindCopyTo = {QStringLiteral("b@x.es")};
    m.AttachedFiles = {QStringLiteral("/f")};
    m.Reset();
    const TMensajeCorreo v = m.Mensaje();
    EXPECT_TRUE(v.Asunto.isEmpty() && v.Cuerpo.isEmpty() && v.NombreRemitente.isEmpty() &&
                v.DireccionRemitente.isEmpty() && v.Destinatarios.isEmpty() &&
                v.Adjuntos.isEmpty());
}
