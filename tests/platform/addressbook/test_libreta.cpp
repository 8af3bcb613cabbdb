// The address book the contacts import reads: the property-name table, the value texts, the
// vCard files of the three versions and the reader's lists.
#include "VCard.h"
#include "WindowsAddressBook.h"
#include "entorno.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// A source of fixed entries, as a test writes them.
struct TFuenteFija : TFuenteLibreta {
    QList<TEntradaLibreta> Entradas;
    QList<TEntradaLibreta> Abrir(const QString&) override { return Entradas; }
};

TSPropValue Texto(quint16 id, const QString& v) {
    return {PropTag(id, PT_STRING8), v};
}

QStringList Leer(const char* fixture, const QString& nombre, QStringList* contactos = nullptr) {
    TWinAddressBook libro;
    libro.fileName = prueba::Fixture(QStringLiteral("vcard/") + QLatin1String(fixture));
    libro.loadFile();
    if (contactos)
        *contactos = libro.contacts;
    libro.getPropertiesOf(nombre);
    return libro.properties;
}

} // namespace

TEST(Libreta, TablaDeNombres) {
    const TWabPropertyName* t = WabPropertyNames();
    EXPECT_STREQ(t[0].Name, "ENTRYID");
    EXPECT_STREQ(t[NumWabPropertyNames - 1].Name, "RECIPIENT_TYPE");
    const struct {
        quint32 tag;
        const char* nombre;
    } casos[] = {
        // The plain row names every variant of a string property.
        {PropTag(0x3001, PT_STRING8), "NOMBRECOMPLETO"},
        {PropTag(0x3001, PT_UNICODE), "NOMBRECOMPLETO"},
        {PropTag(0x3A4F, PT_UNICODE), "APODO"},
        {PropTag(0x3A08, PT_STRING8), "TELEFONOTRABAJO"},
        {PropTag(0x3A5D, PT_STRING8), "CALLE"},
        {PropTag(0x3A42, PT_SYSTIME), "BIRTHDAY"},
        {PropTag(0x3A27, PT_STRING8), "CIUDADTRABAJO"},
        {PropTag(0x0FFF, PT_BINARY), "ENTRYID"},
        {PropTag(0x7ABC, PT_LONG), "[7abc]"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SPropValueToTypeStr({c.tag, {}}), QLatin1String(c.nombre)) << c.nombre;
}

TEST(Libreta, TextoDeCadaTipo) {
    const struct {
        TSPropValue valor;
        const char* texto;
    } casos[] = {
        {{PropTag(0x3A4D, PT_I2), 2}, "2"},
        {{PropTag(0x0FFE, PT_LONG), -6}, "-6"},
        {{PropTag(0x3A4D, PT_ERROR), 123}, ""},
        {{PropTag(0x3609, PT_BOOLEAN), true}, "1"},
        {{PropTag(0x3001, PT_STRING8), QStringLiteral("Ana García")}, "Ana García"},
        {{PropTag(0x0FFF, PT_BINARY), QByteArray("abc")}, "[Binary - Size: 3 bytes]"},
        {{PropTag(0x0FFF, PT_BINARY), QByteArray("\x01\x02\x00\xff", 4)},
         "[Binary - Size: 4 bytes] (ff000201)"},
        {{PropTag(0x3001, PT_UNICODE), QStringLiteral("Ana")}, "[Unknown type 1f]"},
        {{PropTag(0x3A42, PT_SYSTIME), 27462.0}, "09/03/1975 00:00:00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(SPropValueToStr(c.valor), QString::fromUtf8(c.texto)) << c.texto;
}

TEST(Libreta, VCard21QuotedPrintableCp1252) {
    QStringList contactos;
    const QStringList p = Leer("libreta-21.vcf", "josé luis muñoz ibáñez", &contactos);
    EXPECT_EQ(contactos, QStringList{"José Luis Muñoz Ibáñez"});
    for (const char* linea :
         {"NOMBRECOMPLETO=José Luis Muñoz Ibáñez", "APELLIDOS=Muñoz Ibáñez", "NOMBRE=José",
          "SEGNOMBRE=Luis", "TELEFONO=91 555 12 34", "MOVIL=600 11 22 33",
          "FAXTRABAJO=91 555 99 99", "CORREO=jl.munoz@example.com", "CALLE=Calle Mayor 1",
          "CIUDAD=Madrid", "CODIGOPOSTAL=28013", "PAIS=España", "BIRTHDAY=09/03/1975 00:00:00",
          "ENTRYID=[Binary - Size: 4 bytes] (00000001)"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(linea))) << linea << "\n"
                                                          << p.join("\n").toStdString();
}

TEST(Libreta, VCard30GruposYEscapes) {
    QStringList contactos;
    const QStringList p = Leer("libreta-30.vcf", "Ana García", &contactos);
    // The group card first is no mail user: the names and entries stay in step.
    EXPECT_EQ(contactos, QStringList{"Ana García"});
    for (const char* linea :
         {"APODO=Anita", "EMPRESA=Talleres Sur, S.L.", "DEPARTAMENTO=Ventas",
          "PUESTO=Jefa de ventas", "CORREO=ana@talleres.example", "TELEFONOTRABAJO=+34 954 000 111",
          "MOVIL=+34 611 222 333", "CALLE=Polígono Sur, nave 3", "WEBPERSONAL=http://ana.example",
          "COMENTARIO=Llamar por la mañana; nunca\nlos lunes", "BIRTHDAY=17/05/1980 00:00:00"})
        EXPECT_TRUE(p.contains(QString::fromUtf8(linea))) << linea << "\n"
                                                          << p.join("\n").toStdString();
}

TEST(Libreta, VCard40) {
    QStringList contactos;
    const QStringList p = Leer("libreta-40.vcf", "Pepe (Bar) Centro", &contactos);
    EXPECT_EQ(contactos, (QStringList{"Pepe (Bar) Centro", "Seán O'Brien"}));
    EXPECT_TRUE(p.contains("TELEFONO=+34-91-555-0000")) << p.join("\n").toStdString();
    EXPECT_TRUE(p.contains("CORREO=pepe@bar.example"));
    // A birthday without a year is no date.
    EXPECT_FALSE(p.join("\n").contains("BIRTHDAY"));
}

TEST(Libreta, FicheroMalFormadoDiceSuLinea) {
    const struct {
        const char* texto;
        int linea;
    } casos[] = {
        {"BEGIN:VCARD\nVERSION:3.0\nFN:Rosa\nTEL;TYPE=CELL 600\nEND:VCARD\n", 4},
        {"FN:Rosa\n", 1},
        {"BEGIN:VCARD\nVERSION:3.0\nFN:Rosa\n", 1},
        {"BEGIN:VCARD\nVERSION:5.0\nEND:VCARD\n", 2},
        {"BEGIN:VCARD\r\nFN;ENCODING=QUOTED-PRINTABLE:Ros=ZZa\r\nEND:VCARD\r\n", 2},
        {"BEGIN:VCARD\nFN:Rosa\nBDAY:31/02/1990\nEND:VCARD\n", 3},
        {"BEGIN:VCARD\nFN:Rosa\nBEGIN:VCARD\nEND:VCARD\n", 3},
    };
    for (const auto& c : casos) {
        const QString ruta = prueba::CarpetaNueva("vcf") + "/mal.vcf";
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.texto);
        f.close();
        TWinAddressBook libro;
        libro.fileName = ruta;
        try {
            libro.loadFile();
            ADD_FAILURE() << "sin error: " << c.texto;
        } catch (const EVCard& e) {
            EXPECT_EQ(e.Linea, c.linea) << c.texto << " → " << e.what();
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).startsWith(QStringLiteral("Línea %1: ").arg(c.linea)));
        }
        EXPECT_TRUE(libro.contacts.isEmpty());
    }
    TWinAddressBook libro;
    libro.fileName = prueba::CarpetaNueva("vcf") + "/no-existe.vcf";
    EXPECT_THROW(libro.loadFile(), EAddressBook);
}

TEST(Libreta, FuenteDePruebaListaYPrimerNombre) {
    auto fuente = std::make_unique<TFuenteFija>();
    fuente->Entradas = {
        {false, {Texto(0x3001, "Amigos")}},
        {true, {Texto(0x3001, "Ana"), Texto(0x3A4F, "Anita"), {PropTag(0x3A11, PT_UNICODE), "x"}}},
        {true, {Texto(0x3001, "ANA"), Texto(0x3003, "segunda@ana.example")}},
    };
    TWinAddressBook libro(std::move(fuente));
    EXPECT_TRUE(libro.connect());
    libro.loadFile();
    EXPECT_EQ(libro.contacts, (QStringList{"Ana", "ANA"}));
    // Two contacts of one name: the first; compared without regard to case.
    libro.getPropertiesOf("ana");
    EXPECT_EQ(libro.properties,
              (QStringList{"NOMBRECOMPLETO=Ana", "APODO=Anita", "APELLIDOS=[Unknown type 1f]"}));
    libro.getPropertiesOf("Amigos");
    EXPECT_TRUE(libro.properties.isEmpty());
}
