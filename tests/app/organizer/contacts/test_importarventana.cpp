// Address books written the way the exporters people use write them, imported through the
// contacts window as the user does it: what lands in Data.db and what the summary says.
#include "LectorRtf.h"
#include "UAgenda.h"
#include "datos_agenda.h"
#include "programa_prueba.h"
#include "prompter.h"
#include "vdrfecha.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>

namespace {

struct VentanaImportar {
    VentanaImportar() : v(d.bd, nullptr) {}

    // The menu item, the file, "Iniciar": the summary shown at the end (empty when none).
    QString Importar(const QString& fixture) {
        auto* accion = v.findChild<QAction*>("OpcImportarWAB");
        EXPECT_NE(accion, nullptr);
        p.prompter->Textos = {prueba::Fixture(QStringLiteral("vcard/") + fixture)};
        p.prompter->Mostrados.clear();
        auto abierta = prueba::AlAbrirse("FImportar", [&](QWidget* w) {
            Cantidad = w->findChild<QLabel*>("Cantidad")->text();
            w->findChild<QAbstractButton*>("BotonImportar")->click();
        });
        accion->trigger();
        EXPECT_TRUE(*abierta);
        return p.prompter->Mostrados.size() > 1 ? p.prompter->Mostrados.last() : QString();
    }
    // Every personal contact, by display name, then by the order they were stored in.
    QList<TFicha> Contactos() {
        QList<TFicha> r;
        TVDBQuery q(&d.bd, "SELECT IDx FROM AGPersonal ORDER BY NOMAPEL, IDx");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            r << d.almacen.Leer(TLibro::Personal, q.FieldByName("IDx").AsInt64());
        return r;
    }
    // "Lista de correos simple." with that file: the summary shown.
    QString ImportarLista(const QString& fixture) {
        p.prompter->Textos = {prueba::Fixture(QStringLiteral("listas/") + fixture)};
        v.findChild<QAction*>("OpcImportarListaCorreosSimple")->trigger();
        return p.prompter->Mostrados.isEmpty() ? QString() : p.prompter->Mostrados.last();
    }
    // "NOMAPEL|APELLIDOS|NOMBRE|EMAIL" of every personal contact.
    QStringList Filas() {
        QStringList r;
        for (const TFicha& f : Contactos())
            r << QStringList{f.value("NOMAPEL").toString(), f.value("APELLIDOS").toString(),
                             f.value("NOMBRE").toString().trimmed(), f.value("EMAIL").toString()}
                     .join('|');
        return r;
    }
    QString Nota(const TFicha& f) { return TextoPlanoRtf(f.value("Nota").toByteArray()); }

    Programa p;
    TDataDBPrueba d;
    TFAgenda v;
    QString Cantidad;
};

// Two people who share a name are both kept; one file imported twice adds nothing.
TEST(ImportarLibretaVentana, HomonimosSonPersonasDistintas) {
    VentanaImportar w;
    EXPECT_EQ(w.Importar("homonimos.vcf"),
              "Leídos: 6\r\nImportados: 6\r\nYa existentes: 0\r\nOmitidos: 0");
    QStringList filas;
    for (const TFicha& f : w.Contactos())
        filas << f.value("NOMAPEL").toString() + "|" + f.value("EMAIL").toString() + "|" +
                     f.value("MOVIL").toString() + f.value("TELTRABAJO1").toString();
    EXPECT_EQ(filas.join("\n").toStdString(),
              QStringList({"Fontanero||91 555 10 10",
                           "García, Juan|juan.garcia@correo.example|600 100 200",
                           "García, Juan|jgarcia@taller.example|611 300 400", "X||622 000 001",
                           "X||622 000 002", "fontanero||91 555 20 20"})
                  .join("\n")
                  .toStdString());
    EXPECT_EQ(w.Importar("homonimos.vcf"),
              "Leídos: 6\r\nImportados: 0\r\nYa existentes: 6\r\nOmitidos: 0");
    EXPECT_EQ(w.d.Filas("AGPersonal"), 6);
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

// Every e-mail and telephone lands in a column of its kind; what finds none free is in the
// note and named in the summary.
TEST(ImportarLibretaVentana, CadaCorreoYTelefonoEnSuColumna) {
    VentanaImportar w;
    const QString resumen = w.Importar("varios-datos.vcf");
    EXPECT_TRUE(resumen.startsWith("Leídos: 2\r\nImportados: 2\r\nYa existentes: 0\r\n"
                                   "Omitidos: 0\r\n\r\nImportados con cambios:\r\n"))
        << resumen.toStdString();
    for (const char* aviso :
         {" - Vega, Tomás: Móvil «611 333 333» no tiene un campo libre; está en la nota.",
          " - Vega, Tomás: Correo electrónico «tomas@tres.example» no tiene un campo libre; "
          "está en la nota."})
        EXPECT_TRUE(resumen.split("\r\n").contains(QString::fromUtf8(aviso)))
            << aviso << "\n"
            << resumen.toStdString();
    const QList<TFicha> c = w.Contactos();
    ASSERT_EQ(c.size(), 2);
    const QList<std::pair<const char*, const char*>> lucia{
        {"EMAIL", "lucia@casa.example"},
        {"EMAIL2", "lucia.romero@otro.example"},
        {"EMAILTRABAJO", "lromero@empresa.example"},
        {"MOVIL", "600 000 111"},
        {"MOVIL2", "600 000 222"},
        {"TELTRABAJO1", "91 000 11 11"},
        {"TELTRABAJO2", "91 000 22 22"},
        {"TELEFONO1", "91 333 44 55"}};
    for (const auto& [columna, valor] : lucia)
        EXPECT_EQ(c[0].value(columna).toString(), valor) << columna;
    EXPECT_EQ(c[1].value("NOMAPEL").toString(), "Vega, Tomás");
    EXPECT_EQ(c[1].value("MOVIL2").toString(), "611 222 222");
    EXPECT_EQ(c[1].value("EMAIL2").toString(), "tomas@dos.example");
    const QStringList nota = w.Nota(c[1]).split('\n');
    EXPECT_TRUE(nota.contains("Móvil: 611 333 333")) << nota.join("|").toStdString();
    EXPECT_TRUE(nota.contains("Correo electrónico: tomas@tres.example"));
    EXPECT_TRUE(w.Importar("varios-datos.vcf").contains("Importados: 0\r\nYa existentes: 2"));
}

// The photo of each version's form lands in FOTO as the JPEG the contacts window shows; one
// that is no picture, or only a link, is named and its contact imported without it.
TEST(ImportarLibretaVentana, FotosDeCadaVersion) {
    VentanaImportar w;
    const QString resumen = w.Importar("fotos.vcf");
    EXPECT_EQ(resumen.toStdString(),
              "Leídos: 5\r\nImportados: 5\r\nYa existentes: 0\r\nOmitidos: 0\r\n\r\n"
              "Importados con cambios:\r\n"
              " - Mena, Hugo: Línea 41: la foto no se puede leer.\r\n"
              " - Nieto, Olga: Línea 47: la foto es un enlace a internet y no se ha importado.");
    const struct {
        const char* nombre;
        QSize tamano; // empty: no photo
    } casos[] = {{"Mena, Hugo", {}},
                 {"Nieto, Olga", {}},
                 {"Prieto, Rita", {12, 16}},
                 {"Serrano, Alba", {12, 16}},
                 {"Soler, Iván", {10, 8}}};
    const QList<TFicha> c = w.Contactos();
    ASSERT_EQ(c.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c[i].value("NOMAPEL").toString(), QString::fromUtf8(casos[i].nombre));
        const QByteArray foto = c[i].value("FOTO").toByteArray();
        if (casos[i].tamano.isEmpty()) {
            EXPECT_TRUE(foto.isEmpty()) << casos[i].nombre;
            continue;
        }
        EXPECT_TRUE(foto.startsWith("\xFF\xD8")) << casos[i].nombre;
        EXPECT_EQ(QImage::fromData(foto, "JPEG").size(), casos[i].tamano) << casos[i].nombre;
    }
    EXPECT_EQ(c[4].value("MOVIL").toString(), "644 555 666");
}

// Every form of the type parameters (repeated TYPE=, lists, 2.1 bare types) picks the column
// of the value's kind; what has no column (a role, anniversaries, other dates) is in the note.
TEST(ImportarLibretaVentana, ClasesYPropiedadesSinColumna) {
    VentanaImportar w;
    EXPECT_EQ(w.Importar("clases.vcf").toStdString(),
              "Leídos: 3\r\nImportados: 3\r\nYa existentes: 0\r\nOmitidos: 0");
    const struct {
        QList<std::pair<const char*, const char*>> columnas;
        QStringList nota;
    } casos[] = {
        // Gil, Nuria
        {{{"MOVILTRABAJO", "+34-677-300-300"},
          {"MOVIL", ""},
          {"EMAILTRABAJO", "nuria@oficina.example"},
          {"EMAIL", ""}},
         {"Aniversario: 12/09/2015", "Función: Arquitecta"}},
        // Lara, Pablo
        {{{"MOVILTRABAJO", "688 200 200"},
          {"BUSCAPER", "699 000 000"},
          {"EMAILTRABAJO", "pablo@obra.example"},
          {"EMAIL", ""}},
         {}},
        // Ortiz, Marta
        {{{"MOVILTRABAJO", "655 100 100"},
          {"FAXTRABAJO", "91 700 00 01"},
          {"MOVIL", ""},
          {"EMAILTRABAJO", "marta@empresa.example"},
          {"EMAIL", ""}},
         {"Función: Responsable de compras", "Aniversario: 19/06/2010", "Santo: 02/11"}},
    };
    const QList<TFicha> c = w.Contactos();
    ASSERT_EQ(c.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString nombre = c[i].value("NOMAPEL").toString();
        for (const auto& [columna, valor] : casos[i].columnas)
            EXPECT_EQ(c[i].value(columna).toString(), QString::fromUtf8(valor))
                << nombre.toStdString() << " " << columna;
        EXPECT_EQ(w.Nota(c[i]).split('\n', Qt::SkipEmptyParts), casos[i].nota)
            << nombre.toStdString() << ": " << w.Nota(c[i]).toStdString();
    }
}

// A birthday given as a date and time is the day it was here; one without a year goes to the
// note; one in the future is named and left out.
TEST(ImportarLibretaVentana, CumpleanosEnLaZonaDelUsuario) {
    VentanaImportar w;
    EXPECT_EQ(w.Importar("cumpleanos.vcf").toStdString(),
              "Leídos: 5\r\nImportados: 5\r\nYa existentes: 0\r\nOmitidos: 0\r\n\r\n"
              "Importados con cambios:\r\n"
              " - Durán, Félix: Línea 23: fecha de nacimiento en el futuro: 2090-01-01");
    const struct {
        const char* nombre;
        const char* fnac; // "" for none
        const char* nota;
    } casos[] = {{"Alonso, Clara", "17/05/1980", ""},
                 {"Blanco, Diego", "09/03/1975", ""},
                 {"Cano, Elena", "", "Cumpleaños: 17/05 (año desconocido)."},
                 {"Durán, Félix", "", ""},
                 {"Esteban, Gloria", "01/01/1991", ""}};
    const QList<TFicha> c = w.Contactos();
    ASSERT_EQ(c.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c[i].value("NOMAPEL").toString(), QString::fromUtf8(casos[i].nombre));
        const QVariant fnac = c[i].value("FNAC");
        EXPECT_EQ(fnac.isNull() ? QString() : FormatoFecha(fnac.toDouble()),
                  QString::fromUtf8(casos[i].fnac))
            << casos[i].nombre;
        EXPECT_EQ(w.Nota(c[i]).trimmed(), QString::fromUtf8(casos[i].nota)) << casos[i].nombre;
    }
}

// A mail list as people paste it: every address a line holds, the name shown with it as the
// contact's name; from a spreadsheet's .csv, the column of the addresses.
TEST(ImportarListaVentana, DireccionesComoSePegan) {
    VentanaImportar w;
    EXPECT_EQ(w.ImportarLista("pegadas.txt").toStdString(),
              "Leídos: 11\r\nImportados: 10\r\nYa existentes: 0\r\nOmitidos: 1\r\n\r\n"
              "No se han importado:\r\n"
              " - Línea 7: «no-es-correo» no es una dirección de correo.");
    EXPECT_EQ(w.Filas().join("\n").toStdString(),
              QStringList({"Fermín Gil|Fermín Gil||fermin@ejemplo.es",
                           "Gómez, Inés|Gómez|Inés|ines@ejemplo.es",
                           "Nombre Apellido|Nombre Apellido||nombre.apellido@ejemplo.es",
                           "Peña, Begoña|Peña|Begoña|begona@ejemplo.es",
                           "ana@ejemplo.es|ana@ejemplo.es||ana@ejemplo.es",
                           "carlos@ejemplo.es|carlos@ejemplo.es||carlos@ejemplo.es",
                           "dora@ejemplo.es|dora@ejemplo.es||dora@ejemplo.es",
                           "elias@ejemplo.es|elias@ejemplo.es||elias@ejemplo.es",
                           "primero@ejemplo.es|primero@ejemplo.es||primero@ejemplo.es",
                           "ultimo@ejemplo.es|ultimo@ejemplo.es||ultimo@ejemplo.es"})
                  .join("\n")
                  .toStdString());
    EXPECT_TRUE(w.ImportarLista("pegadas.txt")
                    .startsWith("Leídos: 11\r\nImportados: 0\r\n"
                                "Ya existentes: 10\r\n"));
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());

    VentanaImportar hoja;
    EXPECT_EQ(hoja.ImportarLista("contactos.csv").toStdString(),
              "Leídos: 3\r\nImportados: 2\r\nYa existentes: 0\r\nOmitidos: 1\r\n\r\n"
              "No se han importado:\r\n"
              " - Línea 4: «Sin correo;;600555666» no es una dirección de correo.");
    EXPECT_EQ(
        hoja.Filas().join("\n").toStdString(),
        "Julia Martín|Julia Martín||julia@ejemplo.es\nRuiz, Pedro|Ruiz|Pedro|pedro@ejemplo.es");
}

// Addresses with an "ñ" are imported as written, each named as one only some servers take.
TEST(ImportarListaVentana, DireccionesConEnesSeAvisan) {
    VentanaImportar w;
    EXPECT_EQ(w.ImportarLista("enes.txt").toStdString(),
              "Leídos: 3\r\nImportados: 3\r\nYa existentes: 0\r\nOmitidos: 0\r\n\r\n"
              "Importados con cambios:\r\n"
              " - Línea 2: «Ñandu@ejemplo.es» lleva letras acentuadas o eñes: sólo la aceptan los "
              "servidores de correo que admiten SMTPUTF8.\r\n"
              " - Línea 3: «begoña@ejemplo.es» lleva letras acentuadas o eñes: sólo la aceptan los "
              "servidores de correo que admiten SMTPUTF8.");
    EXPECT_EQ(w.Filas().join("\n").toStdString(),
              "Peña, Begoña|Peña|Begoña|begoña@ejemplo.es\n"
              "ana@ejemplo.es|ana@ejemplo.es||ana@ejemplo.es\n"
              "Ñandu@ejemplo.es|Ñandu@ejemplo.es||Ñandu@ejemplo.es");
}

// A byte-order mark in front of cp1252 text is no part of the first address.
TEST(ImportarListaVentana, MarcaDeOrdenDelanteDeCp1252) {
    VentanaImportar w;
    EXPECT_EQ(w.ImportarLista("bom-latin1.txt").toStdString(),
              "Leídos: 2\r\nImportados: 2\r\nYa existentes: 0\r\nOmitidos: 0");
    EXPECT_EQ(w.Filas().join("\n").toStdString(),
              "Muñoz, Iñaki|Muñoz|Iñaki|inaki@ejemplo.es\n"
              "primero@ejemplo.es|primero@ejemplo.es||primero@ejemplo.es");
}

// The dialog and the summary count alike: a group card and a line outside every card are
// rows read and skipped, each named with its line.
TEST(ImportarLibretaVentana, CadaElementoCuentaIgualEnElDialogoYElResumen) {
    VentanaImportar w;
    EXPECT_EQ(w.Importar("fuera-de-tarjeta.vcf").toStdString(),
              "Leídos: 4\r\nImportados: 2\r\nYa existentes: 0\r\nOmitidos: 2\r\n\r\n"
              "No se han importado:\r\n"
              " - «Amigos»: es una lista de distribución.\r\n"
              " - Línea 12: falta \":\" tras el nombre de la propiedad.");
    EXPECT_EQ(w.Cantidad, "Encontrados 4 elementos.");
    EXPECT_EQ(w.Filas().join("\n").toStdString(),
              "Pardo, Irene|Pardo|Irene|\nQuiroga, Jaime|Quiroga|Jaime|jaime@ejemplo.es");
}

} // namespace
