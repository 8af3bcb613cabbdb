// The message builder, judged by Python's own mail parser where it can be.
#include <QDateTime>
#include <QProcess>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "entorno.h"
#include "mensajemime.h"

namespace {

// What Python's email package reads from a message: the decoded headers and body parts.
QString LeerConPython(const QByteArray& mensaje) {
    // The message goes to a file in a new folder so the Python script below can open it in binary
    // mode; the default policy makes Python return headers already decoded from their encoded-word
    // form.
    const QString ruta = prueba::CarpetaNueva("mime") + "/m.eml";
    prueba::EscribirFichero(ruta, mensaje);
    QProcess p;
    p.start("/usr/bin/python3", {"-c", R"(
import sys, email, email.policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print('From=' + str(m['From']))
print('To=' + str(m['To']))
print('Subject=' + str(m['Subject']))
print('Date=' + str(m['Date'].datetime.isoformat()))
print('MID=' + str(bool(m['Message-ID'])))
for parte in m.walk():
    if parte.is_multipart(): continue
    print('Parte=' + parte.get_content_type() + '|' + str(parte.get_content_charset()) + '|' +
          str(parte.get_filename()) + '|' + repr(parte.get_payload(decode=True).decode('utf-8')))
print('Defectos=' + str(sum(len(p.defects) for p in m.walk())))
)",
                                 ruta});
    // Waits at most 20 seconds; standard error is appended to standard output so a Python
    // traceback shows up in the message of whichever expectation fails.
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// The sample has an accented sender name, a long non-ASCII subject that must be encoded and
// folded, and a body with a line starting with ".", a trailing space, a line starting with "From "
// and an "=". The date carries a fixed offset of 3600 seconds.
TMensajeMIME Ejemplo() {
    TMensajeMIME m;
    m.NombreRemitente = "José Núñez";
    m.DireccionRemitente = "jose@ejemplo.es";
    m.Para = {"ana@ejemplo.es"};
    m.Asunto = "¡Feliz cumpleaños, Ana! Que cumplas muchos más años con salud y alegría";
    m.Cuerpo = "<p>Muchas felicidades, señora.</p>\n.linea con punto \nFrom aquí=fin";
    m.Fecha = QDateTime(QDate(2026, 12, 13), QTime(10, 5, 7), QTimeZone(3600));
    return m;
}

} // namespace

TEST(MensajeMIME, PythonLeeCabecerasYCuerpoDecodificados) {
    const QString r = LeerConPython(ConstruirMIME(Ejemplo()));
    EXPECT_TRUE(r.contains("From=José Núñez <jose@ejemplo.es>")) << r.toStdString();
    EXPECT_TRUE(r.contains("To=ana@ejemplo.es")) << r.toStdString();
    EXPECT_TRUE(r.contains(
        "Subject=¡Feliz cumpleaños, Ana! Que cumplas muchos más años con salud y alegría"))
        << r.toStdString();
    // The offset of QTimeZone(3600) comes back as +01:00, so the header keeps the sender's zone
    // rather than converting it.
    EXPECT_TRUE(r.contains("Date=2026-12-13T10:05:07+01:00")) << r.toStdString();
    EXPECT_TRUE(r.contains("MID=True"));
    // The body ends in "fin" but Python reads "fin\n", so the builder closes the text with one
    // line break. repr writes each newline as backslash-n, hence the doubled backslashes.
    EXPECT_TRUE(r.contains("Parte=text/html|utf-8|None|'<p>Muchas felicidades, señora.</p>\\n"
                           ".linea con punto \\nFrom aquí=fin\\n'"))
        << r.toStdString();
    // The defects are summed over every part Python walks, so zero means no part was malformed.
    EXPECT_TRUE(r.contains("Defectos=0")) << r.toStdString();
}

// Each ñ is two bytes in UTF-8, so 300 of them make 600 bytes that must be wrapped. Splitting on
// '\n' leaves the '\r' of each CRLF inside the line, so it counts toward the 78.
TEST(MensajeMIME, AdjuntosEnBase64YLineasCortas) {
    TMensajeMIME m = Ejemplo();
    m.Html = false;
    m.Cuerpo = QString(300, u'ñ');
    m.Adjuntos = {{"notas año.txt", "línea 1\nlínea 2\n", "text/plain"}};
    const QByteArray bruto = ConstruirMIME(m);
    for (const QByteArray& linea : bruto.split('\n'))
        EXPECT_LE(linea.size(), 78) << linea.constData();
    const QString r = LeerConPython(bruto);
    EXPECT_TRUE(r.contains("Parte=text/plain|utf-8|None|'" + QString(300, u'ñ') + "'"))
        << r.toStdString();
    // The attachment was declared as "text/plain" with no charset, so Python reports None; its
    // name comes back with the space and the ñ intact.
    EXPECT_TRUE(r.contains("Parte=text/plain|None|notas año.txt|'línea 1\\nlínea 2\\n'"))
        << r.toStdString();
    EXPECT_TRUE(r.contains("Defectos=0")) << r.toStdString();
}

// Each address must get the same verdict from DireccionCorreoValida and from ConstruirMIME, which
// returns empty bytes and fills the error text for an invalid recipient.
TEST(MensajeMIME, DireccionesQueNoSonSimplesSeRechazan) {
    const struct {
        const char* direccion;
        bool valida;
    } casos[] = {
        {"ana@ejemplo.es", true},
        {"a.b+c@sub.ejemplo.es", true},
        {"ana@ejemplo.es\r\nRCPT TO:<otro@ejemplo.es>", false},
        {"ana@ejemplo.es\n", false},
        {"ana @ejemplo.es", false},
        {"<ana@ejemplo.es>", false},
        {"ana@ejemplo.es,otro@ejemplo.es", false},
        {"anaejemplo.es", false},
        {"ana@@ejemplo.es", false},
        {"@ejemplo.es", false},
        {"ana@", false},
        {"", false},
        {"....", false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DireccionCorreoValida(QString::fromUtf8(c.direccion)), c.valida) << c.direccion;
        TMensajeMIME m = Ejemplo();
        m.Para = {QString::fromUtf8(c.direccion)};
        QString error;
        EXPECT_EQ(ConstruirMIME(m, &error).isEmpty(), !c.valida) << c.direccion;
        if (!c.valida) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

// Each of the \r and \n becomes a space, which is why "Hola" and "Bcc" are separated by two spaces
// and the text stays on the Subject line.
TEST(MensajeMIME, UnSaltoDeLineaEnElAsuntoNoAbreOtraCabecera) {
    TMensajeMIME m = Ejemplo();
    m.Asunto = "Hola\r\nBcc: espia@ejemplo.es";
    const QByteArray bruto = ConstruirMIME(m);
    EXPECT_FALSE(bruto.contains("\r\nBcc:"));
    EXPECT_TRUE(bruto.contains("Subject: Hola  Bcc: espia@ejemplo.es\r\n"));
}

// Three addresses but only two names: the blank name " " and the missing third name both leave a
// bare address in To.
TEST(MensajeMIME, NombresDeLosDestinatarios) {
    TMensajeMIME m = Ejemplo();
    m.Para = {"ana@ejemplo.es", "luis@ejemplo.es", "eva@ejemplo.es"};
    m.NombresPara = {"Ana Núñez", " "};
    const QString r = LeerConPython(ConstruirMIME(m));
    EXPECT_TRUE(r.contains("To=Ana Núñez <ana@ejemplo.es>, luis@ejemplo.es, eva@ejemplo.es"))
        << r.toStdString();
    EXPECT_TRUE(r.contains("Defectos=0")) << r.toStdString();
}
