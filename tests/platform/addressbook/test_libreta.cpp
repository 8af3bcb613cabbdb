// The address book the contacts import reads: the property-name table, the value texts, the
// vCard files of the three versions and the reader's lists.
#include "VCard.h"
#include "WindowsAddressBook.h"
#include "entorno.h"

#include <QFile>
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
    // A birthday without a year is no date: the day and month are the comment.
    EXPECT_FALSE(p.join("\n").contains("BIRTHDAY"));
    EXPECT_TRUE(p.contains(QStringLiteral("COMENTARIO=Cumpleaños: 15/04 (año desconocido).")));
}

namespace {

// What the reader gives for a vCard file: the contacts and every property line of each, and
// what it left out.
struct TLeido {
    QStringList Contactos;
    QList<QStringList> Propiedades;
    QStringList Omitidas; // of every contact, in order
    QStringList Entradas;
    QStringList Lineas;
};

TLeido LeerBytes(const QByteArray& bytes) {
    const QString ruta = prueba::CarpetaNueva("vcf") + "/libreta.vcf";
    prueba::EscribirFichero(ruta, bytes);
    TWinAddressBook libro;
    libro.fileName = ruta;
    libro.loadFile();
    TLeido r{libro.contacts, {}, {}, libro.EntradasOmitidas, libro.LineasOmitidas};
    for (int i = 0; i < libro.contacts.size(); ++i) {
        libro.LeerPropiedadesEn(i);
        r.Propiedades << libro.properties;
        r.Omitidas << libro.PropiedadesOmitidas;
    }
    return r;
}

QByteArray Utf16(const QString& texto, bool le) {
    QByteArray r = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (QChar c : texto) {
        const char alto = char(c.unicode() >> 8), bajo = char(c.unicode() & 0xFF);
        r += le ? bajo : alto;
        r += le ? alto : bajo;
    }
    return r;
}

} // namespace

// One line that cannot be read leaves out that property, or the card it belongs to when the
// card cannot be read; the rest of the file is read, and what was left out names its line.
TEST(Libreta, UnaLineaMalaSoloPierdeLoSuyo) {
    const struct {
        const char* texto;
        QStringList contactos;
        QStringList omitidas;
        QStringList entradas;
        QStringList lineas;
    } casos[] = {
        {"BEGIN:VCARD\nVERSION:3.0\nFN:Rosa\nTEL;TYPE=CELL 600\nEND:VCARD\n",
         {"Rosa"},
         {"Línea 4: falta \":\" tras el nombre de la propiedad."},
         {},
         {}},
        {"BEGIN:VCARD\nFN:Rosa\nBDAY:1982-02-29\nEND:VCARD\nBEGIN:VCARD\nFN:Luis\nBDAY:"
         "1980-02-31\nEND:VCARD\n",
         {"Rosa", "Luis"},
         {"Línea 3: fecha de nacimiento no válida: 1982-02-29",
          "Línea 7: fecha de nacimiento no válida: 1980-02-31"},
         {},
         {}},
        {"BEGIN:VCARD\nVERSION:4.0\nFN:Rosa\nBDAY;VALUE=text:circa 1800\nEND:VCARD\n",
         {"Rosa"},
         {"Línea 4: fecha de nacimiento no válida: circa 1800"},
         {},
         {}},
        // A name with "_" is one more property nobody reads.
        {"BEGIN:VCARD\nFN:Rosa\nX-MS_OL:1\nEND:VCARD\n", {"Rosa"}, {}, {}, {}},
        {"BEGIN:VCARD\r\nN:Prado;Rosa\r\nFN;ENCODING=QUOTED-PRINTABLE:Ros=ZZa\r\nEND:VCARD\r\n",
         {"Rosa Prado"},
         {"Línea 3: valor quoted-printable no válido."},
         {},
         {}},
        {"BEGIN:VCARD\nFN:Rosa\nORG;CHARSET=klingon:Qapla\nEND:VCARD\n",
         {"Rosa"},
         {"Línea 3: juego de caracteres desconocido: klingon"},
         {},
         {}},
        {"BEGIN:VCARD\nVERSION:5.0\nFN:Rosa\nEND:VCARD\nBEGIN:VCARD\nFN:Luis\nEND:VCARD\n",
         {"Luis"},
         {},
         {"Línea 1: «Rosa»: versión de vCard no admitida: 5.0"},
         {}},
        {"BEGIN:VCARD\nFN:Rosa\nBEGIN:VCARD\nFN:Luis\nEND:VCARD\nBEGIN:VCARD\nFN:Ana\n",
         {"Luis"},
         {},
         {"Línea 1: «Rosa»: falta END:VCARD.", "Línea 6: «Ana»: falta END:VCARD."},
         {}},
        {"FN:Suelta\nBEGIN:VCARD\nFN:Rosa\nEND:VCARD\n",
         {"Rosa"},
         {},
         {},
         {"Línea 1: fuera de BEGIN:VCARD ... END:VCARD."}},
    };
    for (const auto& c : casos) {
        const TLeido r = LeerBytes(c.texto);
        EXPECT_EQ(r.Contactos, c.contactos) << c.texto;
        EXPECT_EQ(r.Omitidas, c.omitidas) << c.texto;
        EXPECT_EQ(r.Entradas, c.entradas) << c.texto;
        EXPECT_EQ(r.Lineas, c.lineas) << c.texto;
        // The properties that were read are there.
        for (const QStringList& p : r.Propiedades)
            EXPECT_TRUE(p.join("\n").contains("NOMBRECOMPLETO=")) << c.texto;
    }
    // A file with text but no card is no address book; an empty one is an empty book.
    try {
        LeerBytes("hola\n\x01\x02\xff\n");
        ADD_FAILURE() << "sin error";
    } catch (const EVCard& e) {
        EXPECT_EQ(e.Linea, 1);
    }
    EXPECT_TRUE(LeerBytes("").Contactos.isEmpty());
    TWinAddressBook libro;
    libro.fileName = prueba::CarpetaNueva("vcf") + "/no-existe.vcf";
    EXPECT_THROW(libro.loadFile(), EAddressBook);
}

// UTF-16 with its byte-order mark and lines ended by CR alone, as some programs write them.
TEST(Libreta, Utf16YRetornosSolos) {
    const QString tarjeta = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Muñoz;Íñigo\r\n"
                                           "FN:Íñigo Muñoz\r\nTEL;TYPE=CELL:600 11 22 33\r\n"
                                           "END:VCARD\r\n");
    for (const QByteArray& bytes : QList<QByteArray>{
             Utf16(tarjeta, true), Utf16(tarjeta, false), tarjeta.toUtf8().replace("\r\n", "\r"),
             QByteArray("\xEF\xBB\xBF") + tarjeta.toUtf8()}) {
        const TLeido r = LeerBytes(bytes);
        ASSERT_EQ(r.Contactos, QStringList{"Íñigo Muñoz"});
        EXPECT_TRUE(r.Propiedades[0].contains("APELLIDOS=Muñoz"))
            << r.Propiedades[0].join("|").toStdString();
        EXPECT_TRUE(r.Propiedades[0].contains("MOVIL=600 11 22 33"));
        EXPECT_TRUE(r.Omitidas.isEmpty() && r.Lineas.isEmpty());
    }
}

// A birthday whose year was left out carries no year: the day and month go to the comment.
TEST(Libreta, CumpleanosSinAnio) {
    const struct {
        const char* bday;
        const char* comentario; // nullptr: a whole date
    } casos[] = {
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1604-05-17", "Cumpleaños: 17/05 (año desconocido)."},
        {"BDAY:--0517", "Cumpleaños: 17/05 (año desconocido)."},
        {"BDAY:--02-29", "Cumpleaños: 29/02 (año desconocido)."},
        {"BDAY;X-APPLE-OMIT-YEAR=1604:1980-05-17", nullptr},
    };
    for (const auto& c : casos) {
        const TLeido r =
            LeerBytes(QByteArray("BEGIN:VCARD\nFN:Rosa\nNOTE:Vecina\n") + c.bday + "\nEND:VCARD\n");
        ASSERT_EQ(r.Propiedades.size(), 1);
        const QString p = r.Propiedades[0].join("\n");
        if (c.comentario) {
            EXPECT_FALSE(p.contains("BIRTHDAY")) << c.bday;
            EXPECT_TRUE(
                p.contains(QStringLiteral("COMENTARIO=Vecina\n") + QString::fromUtf8(c.comentario)))
                << c.bday << " → " << p.toStdString();
        } else {
            EXPECT_TRUE(p.contains("BIRTHDAY=17/05/1980")) << p.toStdString();
        }
        EXPECT_TRUE(r.Omitidas.isEmpty()) << c.bday;
    }
}

TEST(Libreta, FuenteDePruebaListaYPrimerNombre) {
    auto fuente = std::make_unique<TFuenteFija>();
    fuente->Entradas = {
        {false, {Texto(0x3001, "Amigos")}, {}},
        {true,
         {Texto(0x3001, "Ana"), Texto(0x3A4F, "Anita"), {PropTag(0x3A11, PT_UNICODE), "x"}},
         {}},
        {true, {Texto(0x3001, "ANA"), Texto(0x3003, "segunda@ana.example")}, {}},
    };
    TWinAddressBook libro(std::move(fuente));
    EXPECT_TRUE(libro.connect());
    libro.loadFile();
    EXPECT_EQ(libro.contacts, (QStringList{"Ana", "ANA"}));
    // The list is no contact, but it is told.
    EXPECT_EQ(libro.EntradasOmitidas, QStringList{"«Amigos»: es una lista de distribución."});
    // Two contacts of one name: the first; compared without regard to case.
    libro.getPropertiesOf("ana");
    EXPECT_EQ(libro.properties,
              (QStringList{"NOMBRECOMPLETO=Ana", "APODO=Anita", "APELLIDOS=[Unknown type 1f]"}));
    libro.getPropertiesOf("Amigos");
    EXPECT_TRUE(libro.properties.isEmpty());
    // By position each of the two is read.
    libro.LeerPropiedadesEn(1);
    EXPECT_EQ(libro.properties, (QStringList{"NOMBRECOMPLETO=ANA", "CORREO=segunda@ana.example"}));
}
