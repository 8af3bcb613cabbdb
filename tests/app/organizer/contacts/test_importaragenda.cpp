// Contacts brought in from a list of e-mail addresses.
#include "ImportarAgenda.h"
#include "LectorRtf.h"
#include "WindowsAddressBook.h"
#include "datos_agenda.h"
#include "vdrfecha.h"

#include <gtest/gtest.h>

namespace {

// Indice lists one text per index row as "Indice|Letra|Grupo", sorted by Indice, so the whole
// table can be compared in one expectation.
struct ImportarLista : ::testing::Test, TDataDBPrueba {
    QStringList Indice(const char* tabla) {
        QStringList r;
        TVDBQuery q(&bd, QStringLiteral("SELECT Indice, Letra, Grupo FROM %1 ORDER BY Indice")
                             .arg(QLatin1String(tabla)));
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName("Indice").AsString() + "|" + q.FieldByName("Letra").AsString() +
                     "|" + q.FieldByName("Grupo").AsString();
        return r;
    }
};

// The six lines are: a padded address, an address starting with a digit, a too-short address, an
// empty line, a repeat of the first address, and an address ending in a carriage return.
const QStringList kLista{QStringLiteral("  ana@correo.es  "),
                         QStringLiteral("2pac@musica.com"),
                         QStringLiteral("a@b"),
                         QString(),
                         QStringLiteral("ana@correo.es"),
                         QStringLiteral("zoe@web.org\r")};

TEST_F(ImportarLista, UnContactoPorLineaUnaSolaVez) {
    const TResumenImportacion r =
        ImportarListaCorreos(almacen, TLibro::Personal, GrupoTodos, kLista);
    EXPECT_EQ(r.Leidos, 5);
    EXPECT_EQ(r.Importados, 3);
    EXPECT_EQ(r.Existentes, 1);
    EXPECT_EQ(r.Omitidos, QStringList{"Línea 3: «a@b» es demasiado corta."});
    // A line beginning with no letter is filed under "X" with "X" in front; short lines and
    // repeated names are skipped; "_TODOS" files them in "_VARIOS".
    EXPECT_EQ(Indice("AGIndicePer"),
              (QStringList{"X2pac@musica.com|X|_VARIOS", "ana@correo.es|A|_VARIOS",
                           "zoe@web.org|Z|_VARIOS"}));
    // The stored name carries the "X" prefix, while EMAIL keeps the address as it was read.
    EXPECT_EQ(
        bd.ValorSQL("SELECT EMAIL FROM AGPersonal WHERE NOMAPEL = 'X2pac@musica.com'").toString(),
        QStringLiteral("2pac@musica.com"));
    // The address also serves as the surname, and the trailing carriage return is gone.
    EXPECT_EQ(
        bd.ValorSQL("SELECT APELLIDOS FROM AGPersonal WHERE EMAIL = 'zoe@web.org'").toString(),
        QStringLiteral("zoe@web.org"));
    // The contacts were filed in _VARIOS, and both _VARIOS and _TODOS flag their letters.
    EXPECT_EQ(almacen.LetrasGrupo(TLibro::Personal, GrupoVarios)['X' - 'A'], true);
    EXPECT_EQ(almacen.LetrasGrupo(TLibro::Personal, GrupoTodos)['Z' - 'A'], true);

    // The same list again adds nothing.
    EXPECT_EQ(ImportarListaCorreos(almacen, TLibro::Personal, GrupoTodos, kLista).Existentes, 4);
    EXPECT_EQ(Filas("AGPersonal"), 3);
    // The invariant messages are joined into the failure text so that a broken rule is shown.
    EXPECT_TRUE(FallosInvariantes(bd).isEmpty()) << FallosInvariantes(bd).join("\n").toStdString();
}

// In the companies book the address becomes ORGANIZACION, and the contact goes into the group
// passed in, not into _VARIOS.
TEST_F(ImportarLista, EmpresasEnElGrupoActivo) {
    almacen.AnadirGrupo(TLibro::Empresas, QStringLiteral("Proveedores"));
    EXPECT_EQ(ImportarListaCorreos(almacen, TLibro::Empresas, QStringLiteral("Proveedores"),
                                   {QStringLiteral("ventas@acme.es")})
                  .Importados,
              1);
    EXPECT_EQ(Indice("AGIndiceEmp"), QStringList{"ventas@acme.es|V|Proveedores"});
    EXPECT_EQ(bd.ValorSQL("SELECT ORGANIZACION FROM AGEmpresa").toString(),
              QStringLiteral("ventas@acme.es"));
    EXPECT_TRUE(FallosInvariantes(bd).isEmpty()) << FallosInvariantes(bd).join("\n").toStdString();
}

// The 40-character group name makes the import throw, and the checks below require that no row of
// the list was kept.
TEST_F(ImportarLista, UnFalloNoDejaNada) {
    // A group name longer than the column cannot be stored: nothing of the list stays.
    EXPECT_ANY_THROW(ImportarListaCorreos(almacen, TLibro::Personal, QString(40, QChar('G')),
                                          {QStringLiteral("ana@correo.es")}));
    EXPECT_EQ(Filas("AGPersonal"), 0);
    EXPECT_EQ(Filas("AGIndicePer"), 0);
}

// Each property list is turned into the displayed name, the surnames and the index letter. The
// first case shows surnames trimmed and the second given name appended: "García, Ana María".
TEST(NombreImportado, ConstruirNombre) {
    const struct {
        QStringList propiedades;
        const char* mostrado;
        const char* apellidos;
        const char* letra;
    } casos[] = {
        {{"NOMBRECOMPLETO=Ana García", "APELLIDOS= García ", "NOMBRE=Ana", "SEGNOMBRE=María"},
         "García, Ana María",
         "García",
         "G"},
        // No surnames: the full name, its first parentheses made square, no given names.
        {{"NOMBRECOMPLETO=Pepe (Bar) (Centro)", "NOMBRE=Pepe"},
         "Pepe [Bar] (Centro)",
         "Pepe [Bar] (Centro)",
         "P"},
        // An accented capital goes with its letter.
        {{"NOMBRECOMPLETO=Ñandú Sport", "NOMBRE=x"}, "Ñandú Sport", "Ñandú Sport", "N"},
        {{"NOMBRECOMPLETO=¿Quién?", "NOMBRE=x"}, "X¿Quién?", "X¿Quién?", "X"},
        {{"CORREO=sin@nombre.es"}, "X", "X", "X"},
        {{"APELLIDOS=[Unknown type 1f]", "NOMBRECOMPLETO=Rosa"}, "Rosa", "Rosa", "R"},
        // "ß" upper-cased is two letters, and neither is the index letter.
        {{"APELLIDOS=ßler", "NOMBRE=Eva"}, "Xßler, Eva", "Xßler", "X"},
    };
    // The displayed name is streamed with each expectation so that a failing case can be
    // identified.
    for (const auto& c : casos) {
        const TNombreImportado n = ConstruirNombre(c.propiedades);
        EXPECT_EQ(n.Mostrado, QString::fromUtf8(c.mostrado)) << c.mostrado;
        EXPECT_EQ(n.Apellidos, QString::fromUtf8(c.apellidos)) << c.mostrado;
        EXPECT_EQ(n.Letra, QLatin1String(c.letra)) << c.mostrado;
    }
    // The value is everything after the first "=", so "a=b" survives whole. A value starting with
    // "[Binary" gives an empty string.
    EXPECT_EQ(ValorPropiedad("CORREO=a=b"), "a=b");
    EXPECT_EQ(ValorPropiedad("ENTRYID=[Binary - Size: 4 bytes] (00000001)"), "");
    // Not cut: the columns' own lengths decide.
    EXPECT_EQ(ValorPropiedad("NOTA=" + QString(300, 'n')).size(), 300);
}

// Importar loads a vCard fixture and returns how many contacts were added. Contacto finds a
// contact by NOMAPEL and reads its whole card, or returns an empty card when none matches.
struct ImportarLibreta : ::testing::Test, TDataDBPrueba {
    int Importar(const char* fixture) {
        TWinAddressBook libreta;
        libreta.fileName = prueba::Fixture(QStringLiteral("vcard/") + QLatin1String(fixture));
        libreta.loadFile();
        return ::ImportarLibreta(almacen, libreta).Importados;
    }
    TFicha Contacto(const QString& nombre) {
        TVDBTable t(&bd, "AGPersonal");
        t.Open();
        return t.Locate("NOMAPEL", nombre)
                   ? almacen.Leer(TLibro::Personal, t.FieldByName("IDx").AsInt64())
                   : TFicha();
    }
};

TEST_F(ImportarLibreta, TresVersionesUnaSolaVez) {
    // The three files add 1, 1 and 2 contacts, four people in all, which is the row count checked
    // after the re-import.
    EXPECT_EQ(Importar("libreta-21.vcf"), 1);
    EXPECT_EQ(Importar("libreta-30.vcf"), 1);
    EXPECT_EQ(Importar("libreta-40.vcf"), 2);
    const TFicha jose = Contacto("Muñoz Ibáñez, José Luis");
    ASSERT_FALSE(jose.isEmpty());
    EXPECT_EQ(jose.value("APELLIDOS"), "Muñoz Ibáñez");
    // The given names keep a trailing blank exactly as the import stored them.
    EXPECT_EQ(jose.value("NOMBRE"), "José Luis ");
    EXPECT_EQ(jose.value("GRUPO"), GrupoImportados);
    EXPECT_EQ(jose.value("EMAIL"), "jl.munoz@example.com");
    EXPECT_EQ(jose.value("TELEFONO1"), "91 555 12 34");
    EXPECT_EQ(jose.value("MOVIL"), "600 11 22 33");
    EXPECT_EQ(jose.value("FAXTRABAJO"), "91 555 99 99");
    // FNAC is stored as a number and shown as day/month/year by FormatoFecha.
    EXPECT_EQ(FormatoFecha(jose.value("FNAC").toDouble()), "09/03/1975");
    EXPECT_EQ(jose.value("DIRCOMP"), "28013 - Madrid (España) ");
    const TFicha ana = Contacto("García, Ana");
    EXPECT_EQ(ana.value("ORGANIZACION"), "Talleres Sur, S.L.");
    EXPECT_EQ(ana.value("TELTRABAJO1"), "+34 954 000 111");
    EXPECT_EQ(FormatoFecha(ana.value("FNAC").toDouble()), "17/05/1980");
    // The comment has no column of its own: it is the note.
    EXPECT_TRUE(TextoPlanoRtf(ana.value("Nota").toByteArray()).contains("nunca"));
    // The parentheses in this name were imported as "[Bar] Centro", and this contact has no birth
    // date.
    EXPECT_FALSE(Contacto("Pepe [Bar] Centro").isEmpty());
    EXPECT_TRUE(Contacto("Pepe [Bar] Centro").value("FNAC").isNull());
    EXPECT_EQ(Contacto("O'Brien, Seán").value("MOVIL"), "+353 1 234 5678");

    // The letters of "IMPORTADOS" and "_TODOS" follow the imported names.
    TLetrasGrupo esperado{};
    // M, G, P and O are the first letters of the four imported names. All four went into
    // GrupoImportados, so it and _TODOS must flag the same letters. That group also appears
    // exactly once in the list.
    for (char l : {'M', 'G', 'P', 'O'})
        esperado[l - 'A'] = true;
    EXPECT_EQ(almacen.LetrasGrupo(TLibro::Personal, GrupoImportados), esperado);
    EXPECT_EQ(almacen.LetrasGrupo(TLibro::Personal, GrupoTodos), esperado);
    EXPECT_EQ(almacen.Grupos(TLibro::Personal).count(GrupoImportados), 1);

    // Again: every name is found, nothing is added.
    for (const char* f : {"libreta-21.vcf", "libreta-30.vcf", "libreta-40.vcf"})
        EXPECT_EQ(Importar(f), 0) << f;
    // Re-importing every file added nothing, so the count stays at the four contacts.
    EXPECT_EQ(Filas("AGPersonal"), 4);
    EXPECT_TRUE(FallosInvariantes(bd).isEmpty()) << FallosInvariantes(bd).join("\n").toStdString();
}

TEST_F(ImportarLibreta, SoloElNombreEnteroEstaYa) {
    // The existing "García, Ana Belén" only begins with the imported name "García, Ana", so the
    // first import adds one contact and the second finds it.
    almacen.Guardar(TLibro::Personal, 0, Persona("García", "Ana Belén"), GrupoTodos);
    // "García, Ana" only begins "García, Ana Belén": another person.
    EXPECT_EQ(Importar("libreta-30.vcf"), 1);
    EXPECT_EQ(Importar("libreta-30.vcf"), 0);
    EXPECT_EQ(Filas("AGPersonal"), 2);
}

// Nothing is cut: a telephone drops its separators; a value that still does not fit stays out
// of its column, whole in the note, and named in the summary.
TEST_F(ImportarLibreta, ValoresLargosSinCortar) {
    // The source returns one fixed entry with four properties, so the test reads no file.
    struct TFuenteFija : TFuenteLibreta {
        QList<TEntradaLibreta> Abrir(const QString&) override {
            return {{true,
                     {{PropTag(0x3001, PT_STRING8), QStringLiteral("Largo")},
                      {PropTag(0x3A09, PT_STRING8), QStringLiteral("+34 915 55 66 77")},
                      {PropTag(0x3A59, PT_STRING8), QString(200, QChar('c'))},
                      {PropTag(0x3004, PT_STRING8), QString(300, QChar('n'))}},
                     {}}};
        }
    };
    // The address book is built around the fixed source, and loadFile reads the entry from it.
    TWinAddressBook libreta(std::make_unique<TFuenteFija>());
    libreta.loadFile();
    const TResumenImportacion r = ::ImportarLibreta(almacen, libreta);
    EXPECT_EQ(r.Importados, 1);
    const TFicha f = Contacto("Largo");
    // The telephone fits once its blanks are dropped. The 200-character population does not fit,
    // so its column stays empty and the text goes whole into the note under "Población: ", with
    // exactly one warning naming it.
    EXPECT_EQ(f.value("TELEFONO1"), "+34915556677");
    EXPECT_TRUE(f.value("POBLACION").toString().isEmpty());
    const QString nota = TextoPlanoRtf(f.value("Nota").toByteArray());
    EXPECT_TRUE(nota.contains(QString(300, QChar('n')))) << nota.toStdString();
    EXPECT_TRUE(nota.contains("Población: " + QString(200, QChar('c'))));
    ASSERT_EQ(r.Avisos.size(), 1);
    EXPECT_TRUE(r.Avisos[0].startsWith("Largo: Población «ccc"));
}

} // namespace
