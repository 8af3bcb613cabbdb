/*
 * Tests TAlmacenAgenda and the free helpers it relies on, each test against its own fresh Data.db
 * from TDataDBPrueba. The tests cover how names, addresses and index letters are composed and
 * which cards are refused. They also cover how groups are added, renamed, moved between and
 * emptied, and how the birthday table and the shared address table are filled. Further tests show
 * that a failed save leaves nothing behind and that a photo comes back unchanged. Most tests
 * finish by running FallosInvariantes, so every scenario must leave both books consistent, not
 * only give the expected return values.
 */
#include "AlmacenAgenda.h"
#include "Constantes.h"
#include "datos_agenda.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <functional>

namespace {

// Index 0 stands for 'A'. For example, Letras({'L', 'P'}) sets entries 11 and 15, so only capitals
// A to Z are valid input.
TLetrasGrupo Letras(std::initializer_list<char> letras) {
    TLetrasGrupo r{};
    for (char l : letras)
        r[l - 'A'] = true;
    return r;
}

// The table name is spliced into the text while the id is bound as a parameter. The result is the
// stored index text of one contact.
QString IndiceDe(TVDBDatabase& bd, const char* tabla, qint64 id) {
    return bd
        .ValorSQL(
            QStringLiteral("SELECT Indice FROM %1 WHERE IDAgenda = ?").arg(QLatin1String(tabla)),
            {id})
        .toString();
}

} // namespace

// The expected strings fix exact formats. A composed address always ends in a blank, and an
// all-empty address is a single space. LetraIndice strips accents ("Ñandú" gives N, "éter" gives
// E), and a first character that is not a letter gives a null QChar.
TEST(Agenda, NombreDireccionYLetra) {
    EXPECT_EQ(ComponerNombreApellidos("Pérez", "Juan"), "Pérez, Juan");
    EXPECT_EQ(ComponerNombreApellidos("", "Juan"), "Juan");
    EXPECT_EQ(ComponerNombreApellidos("Pérez", ""), "Pérez");
    EXPECT_EQ(ComponerDireccion("28001", "Madrid", "España"), "28001 - Madrid (España) ");
    EXPECT_EQ(ComponerDireccion(" ", "", "España"), " (España) ");
    EXPECT_EQ(ComponerDireccion("", "", ""), " ");
    EXPECT_EQ(LetraIndice("acme"), QChar('A'));
    EXPECT_EQ(LetraIndice("Ñandú"), QChar('N'));
    EXPECT_EQ(LetraIndice("éter"), QChar('E'));
    EXPECT_TRUE(LetraIndice("¿Quién?").isNull());
}

// Each case saves a card with a single field. An empty expected error means the card is accepted.
// Accented capitals such as Á and Ñ pass, while "Øre", "3M" and a leading "¿" or "_" are refused
// as a bad first character.
TEST(Agenda, FichasQueNoSePuedenGuardar) {
    struct Caso {
        TLibro libro;
        const char* campo;
        const char* valor;
        QString error;
    };
    const QString vacioPersona = QStringLiteral("Debe introducir al menos un Nombre y/o Apellido.");
    const Caso casos[] = {
        {TLibro::Personal, "APELLIDOS", "   ", vacioPersona},
        {TLibro::Personal, "APELLIDOS", "Álvarez", {}},
        {TLibro::Personal, "APELLIDOS", "Ñúñez", {}},
        {TLibro::Personal, "APELLIDOS", "¿Quién?", MsgPrimerCaracter},
        {TLibro::Personal, "APELLIDOS", "Øre", MsgPrimerCaracter},
        {TLibro::Personal, "APELLIDOS", "3M", MsgPrimerCaracter},
        {TLibro::Personal, "NOMBRE", "Juan", {}},
        {TLibro::Empresas, "ORGANIZACION", " ",
         QStringLiteral("El campo <ORGANIZACIÓN> está vacio.")},
        {TLibro::Empresas, "ORGANIZACION", "Ñu S.A.", {}},
        {TLibro::Empresas, "ORGANIZACION", "_Varios", MsgPrimerCaracter},
        {TLibro::Empresas, "ORGANIZACION", "acme", {}},
    };
    // The value is streamed into the failure message so that a failing case can be identified.
    for (const Caso& c : casos)
        EXPECT_EQ(ErrorFicha(c.libro, {{QLatin1String(c.campo), QString::fromUtf8(c.valor)}}),
                  c.error)
            << c.valor;
}

// Two contacts with one name, edit one, rename and delete groups, move, delete: after every
// step the books keep their invariants and the step did what it says.
TEST(Agenda, InvariantesTrasUnaSecuencia) {
    // Every lambda captures by reference, so the ids written by one step's action are read by
    // later steps. The steps therefore have to run in array order.
    TDataDBPrueba d;
    TAlmacenAgenda& a = d.almacen;
    qint64 juan1 = 0, juan2 = 0, acme = 0;
    struct Paso {
        const char* nombre;
        std::function<void()> accion;
        std::function<void()> comprobar;
    };
    const Paso pasos[] = {
        {"grupos",
         [&] {
             a.AnadirGrupo(TLibro::Personal, "Amigos");
             a.AnadirGrupo(TLibro::Personal, " Trabajo ");
         },
         [&] {
             EXPECT_EQ(a.Grupos(TLibro::Personal),
                       QStringList({GrupoTodos, GrupoVarios, "Amigos", "Trabajo"}));
         }},
        {"dos con un nombre",
         [&] {
             juan1 = a.Guardar(TLibro::Personal, 0, d.Persona("Pérez", "Juan"), "Amigos");
             // The padded name is trimmed into the same index text "Pérez, Juan", yet a new
             // contact is still created: equal names do not merge.
             juan2 = a.Guardar(TLibro::Personal, 0, d.Persona(" Pérez ", "Juan "), "Amigos");
         },
         [&] {
             EXPECT_NE(juan1, juan2);
             EXPECT_EQ(IndiceDe(d.bd, "AGIndicePer", juan2), "Pérez, Juan");
             EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, "Amigos"), Letras({'P'}));
             EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, GrupoTodos), Letras({'P'}));
         }},
        {"editar uno",
         [&] {
             // The contact is saved with GrupoTodos while its card still says "Amigos". The check
             // below shows that it stays in "Amigos" rather than being moved.
             TFicha f = a.Leer(TLibro::Personal, juan2);
             f["APELLIDOS"] = "López";
             a.Guardar(TLibro::Personal, juan2, f, GrupoTodos);
         },
         [&] {
             EXPECT_EQ(IndiceDe(d.bd, "AGIndicePer", juan1), "Pérez, Juan");
             EXPECT_EQ(IndiceDe(d.bd, "AGIndicePer", juan2), "López, Juan");
             EXPECT_EQ(a.Leer(TLibro::Personal, juan2).value("GRUPO"), "Amigos");
             EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, "Amigos"), Letras({'L', 'P'}));
         }},
        {"empresa en _TODOS",
         [&] {
             // A new company saved into _TODOS is filed in _VARIOS, and that group gains the
             // letter A.
             acme = a.Guardar(TLibro::Empresas, 0, {{"ORGANIZACION", "acme"}}, GrupoTodos);
         },
         [&] {
             EXPECT_EQ(a.Leer(TLibro::Empresas, acme).value("GRUPO"), GrupoVarios);
             EXPECT_EQ(a.LetrasGrupo(TLibro::Empresas, GrupoVarios), Letras({'A'}));
         }},
        {"renombrar grupo", [&] { a.RenombrarGrupo(TLibro::Personal, "Amigos", "Familia"); },
         [&] {
             // Renaming carries both contacts and the group's letters L and P across to the new
             // name.
             EXPECT_EQ(a.ContactosEnGrupo(TLibro::Personal, "Familia"), 2);
             EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, "Familia"), Letras({'L', 'P'}));
         }},
        {"mover de grupo", [&] { EXPECT_TRUE(a.MoverAGrupo(TLibro::Personal, juan1, "Trabajo")); },
         [&] {
             EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, "Familia"), Letras({'L'}));
             EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, "Trabajo"), Letras({'P'}));
         }},
        {"borrar grupo", [&] { a.BorrarGrupo(TLibro::Personal, "Trabajo"); },
         [&] {
             // Deleting a group deletes its contacts as well. juan1 can no longer be read, and
             // _TODOS loses P.
             EXPECT_TRUE(a.Leer(TLibro::Personal, juan1).isEmpty());
             EXPECT_FALSE(a.Grupos(TLibro::Personal).contains("Trabajo"));
             EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, GrupoTodos), Letras({'L'}));
         }},
        {"borrar",
         [&] {
             a.Borrar(TLibro::Personal, juan2);
             a.Borrar(TLibro::Empresas, acme);
         },
         [&] {
             // The counts are summed, so any leftover row in any of the three tables fails the
             // check.
             EXPECT_EQ(d.Filas("AGIndicePer") + d.Filas("AGPersonal") + d.Filas("AGIndiceEmp"), 0);
             EXPECT_EQ(a.LetrasGrupo(TLibro::Empresas, GrupoTodos), TLetrasGrupo{});
         }},
    };
    // SCOPED_TRACE adds the step's name to every failure inside the loop. The invariants are
    // checked after each step, not only at the end.
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.nombre);
        p.accion();
        p.comprobar();
        EXPECT_EQ(FallosInvariantes(d.bd), QStringList());
    }
}

// A group whose name begins with another's keeps its letters when the shorter one loses them.
TEST(Agenda, ElGrupoSeBuscaPorSuNombreEntero) {
    // "Club" is a prefix of "Club Tenis". Moving Eva Prado out of "Club" must clear Club's P while
    // "Club Tenis" keeps the P of Luis Pinto.
    TDataDBPrueba d;
    TAlmacenAgenda& a = d.almacen;
    a.AnadirGrupo(TLibro::Personal, "Club");
    a.AnadirGrupo(TLibro::Personal, "Club Tenis");
    const qint64 uno = a.Guardar(TLibro::Personal, 0, d.Persona("Prado", "Eva"), "Club");
    a.Guardar(TLibro::Personal, 0, d.Persona("Pinto", "Luis"), "Club Tenis");
    EXPECT_TRUE(a.MoverAGrupo(TLibro::Personal, uno, GrupoVarios));
    EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, "Club"), TLetrasGrupo{});
    EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, "Club Tenis"), Letras({'P'}));
    // Moving a contact into the group it is already in returns false, and so does moving it to
    // _TODOS.
    EXPECT_FALSE(a.MoverAGrupo(TLibro::Personal, uno, GrupoVarios));
    EXPECT_FALSE(a.MoverAGrupo(TLibro::Personal, uno, GrupoTodos));
    EXPECT_EQ(FallosInvariantes(d.bd), QStringList());
}

// An empty name, a blank-only name, an existing name and a long name are all refused. The two
// fixed groups can be neither renamed nor deleted, and the group list is unchanged afterwards.
TEST(Agenda, GruposQueNoSeTocan) {
    TDataDBPrueba d;
    TAlmacenAgenda& a = d.almacen;
    a.AnadirGrupo(TLibro::Empresas, "Clientes");
    for (const char* nombre : {"", "   ", "Clientes", "Un nombre de grupo demasiado largo"})
        EXPECT_THROW(a.AnadirGrupo(TLibro::Empresas, nombre), EVDBError) << nombre;
    for (const QString& fijo : {GrupoTodos, GrupoVarios}) {
        EXPECT_THROW(a.RenombrarGrupo(TLibro::Empresas, fijo, "Otro"), EVDBError);
        EXPECT_THROW(a.BorrarGrupo(TLibro::Empresas, fijo), EVDBError);
    }
    EXPECT_EQ(a.Grupos(TLibro::Empresas), QStringList({GrupoTodos, GrupoVarios, "Clientes"}));
}

// Called on _TODOS, BorrarElementosGrupo deletes nothing and returns 0. Called on "Club" it
// returns the 2 deleted contacts and leaves the group with no letters. The contact saved through
// _TODOS survives, so _TODOS keeps only S.
TEST(Agenda, BorrarLosElementosDeUnGrupoDejaElGrupo) {
    TDataDBPrueba d;
    TAlmacenAgenda& a = d.almacen;
    a.AnadirGrupo(TLibro::Personal, "Club");
    a.Guardar(TLibro::Personal, 0, d.Persona("Ruiz", "Eva"), "Club");
    a.Guardar(TLibro::Personal, 0, d.Persona("Sanz", ""), "Club");
    const qint64 otro = a.Guardar(TLibro::Personal, 0, d.Persona("Sanz", "Luis"), GrupoTodos);
    EXPECT_EQ(a.BorrarElementosGrupo(TLibro::Personal, GrupoTodos), 0);
    EXPECT_EQ(a.BorrarElementosGrupo(TLibro::Personal, "Club"), 2);
    EXPECT_TRUE(a.Grupos(TLibro::Personal).contains("Club"));
    EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, "Club"), TLetrasGrupo{});
    EXPECT_EQ(a.LetrasGrupo(TLibro::Personal, GrupoTodos), Letras({'S'}));
    EXPECT_FALSE(a.Leer(TLibro::Personal, otro).isEmpty());
    EXPECT_EQ(FallosInvariantes(d.bd), QStringList());
}

// The birthday row is the one with exactly that name (any case); none without a birth date.
TEST(Agenda, FilaDeCumpleanos) {
    // The two birthday rows are written straight into the table. The longer name is written first,
    // so a prefix match would hit it before the exact one.
    TDataDBPrueba d;
    TAlmacenAgenda& a = d.almacen;
    TVDBTable cumple(&d.bd, "Cumple");
    cumple.Open();
    // A longer name that begins with the contact's comes first: only the exact one is his.
    cumple.Append();
    cumple.FieldByName("DESCRI").Set("Ana María Gil Sáez");
    cumple.Post();
    cumple.Append();
    cumple.FieldByName("DESCRI").Set("ana maría gil");
    cumple.Post();
    cumple.Close();

    TFicha f = d.Persona("Gil", "Ana María");
    // The last argument asks for a birthday row, but without FNAC nothing is written and the count
    // stays at 2.
    a.Guardar(TLibro::Personal, 0, f, GrupoTodos, true);
    EXPECT_EQ(d.Filas("Cumple"), 2) << "sin fecha no se escribe";

    // Once the card has a date, the count is still 2: the exact-name row "ana maría gil" is reused
    // and can now be found as "Ana María Gil". The address is stored trimmed, and the longer
    // name's row gets no date.
    f["FNAC"] = 30000.0;
    f["EMAIL"] = " ana@ejemplo.es ";
    a.Guardar(TLibro::Personal, 0, f, GrupoTodos, true);
    EXPECT_EQ(d.Filas("Cumple"), 2);
    EXPECT_EQ(
        d.bd.ValorSQL("SELECT FECHA FROM Cumple WHERE DESCRI = ?", {"Ana María Gil"}).toDouble(),
        30000.0);
    EXPECT_EQ(d.bd.ValorSQL("SELECT EMAIL FROM Cumple WHERE DESCRI = ?", {"Ana María Gil"}),
              "ana@ejemplo.es");
    EXPECT_TRUE(d.bd.ValorSQL("SELECT FECHA FROM Cumple WHERE DESCRI = ?", {"Ana María Gil Sáez"})
                    .isNull());

    // "Ana Gil" matches no row exactly, so a third row is added.
    TFicha ana = d.Persona("Gil", "Ana");
    ana["FNAC"] = 31000.0;
    a.Guardar(TLibro::Personal, 0, ana, GrupoTodos, true);
    EXPECT_EQ(d.Filas("Cumple"), 3) << "\"Ana Gil\" no es \"Ana María Gil\"";
    EXPECT_EQ(FallosInvariantes(d.bd), QStringList());
}

// AGEmail ends up with three rows. The second personal save differs only in case, so it adds no
// address. "a@b" is left out, and the stored addresses are trimmed and lower-cased. Work and
// company addresses are included as well, in insertion order.
TEST(Agenda, CorreosQueOtrosModulosLeen) {
    TDataDBPrueba d;
    TFicha f = d.Persona("Mora", "Rita");
    f["EMAIL"] = "Rita@Ejemplo.es ";
    f["EMAIL2"] = "a@b";
    f["EMAILTRABAJO"] = "rita@trabajo.es";
    d.almacen.Guardar(TLibro::Personal, 0, f, GrupoTodos);
    f["EMAIL"] = "rita@ejemplo.ES";
    d.almacen.Guardar(TLibro::Personal, 0, f, GrupoTodos);
    d.almacen.Guardar(TLibro::Empresas, 0,
                      {{"ORGANIZACION", "Mora S.L."}, {"EMAIL", "info@mora.es"}}, GrupoTodos);
    TVDBQuery q(&d.bd, "SELECT Email FROM AGEmail ORDER BY ID");
    q.Open();
    QStringList correos;
    for (; !q.Eof(); q.Next())
        correos << q.FieldByName("Email").AsString();
    EXPECT_EQ(correos, QStringList({"rita@ejemplo.es", "rita@trabajo.es", "info@mora.es"}));
}

// A failure at the last write leaves every table as it was before the save.
TEST(Agenda, UnFalloNoDejaNadaAMedias) {
    TDataDBPrueba d;
    d.almacen.Guardar(TLibro::Personal, 0, d.Persona("Vega", "Sol"), GrupoTodos);
    // Dropping Cumple makes the birthday write, the last step of the save, throw. The checks then
    // show that the contact, its index row, its address and the V letter are exactly as before,
    // and that no transaction is left open.
    d.bd.ExecSQL("DROP TABLE Cumple");
    TFicha f = d.Persona("Pérez", "Juan");
    f["FNAC"] = 30000.0;
    f["EMAIL"] = "juan@ejemplo.es";
    EXPECT_THROW(d.almacen.Guardar(TLibro::Personal, 0, f, GrupoTodos, true), EVDBError);
    EXPECT_EQ(d.Filas("AGPersonal"), 1);
    EXPECT_EQ(d.Filas("AGIndicePer"), 1);
    EXPECT_EQ(d.Filas("AGEmail"), 0);
    EXPECT_EQ(d.almacen.LetrasGrupo(TLibro::Personal, GrupoTodos), Letras({'V'}));
    EXPECT_FALSE(d.bd.InTransaction());
}

TEST(Agenda, LaFotoVuelveIgual) {
    TDataDBPrueba d;
    // The pixels vary with x and y, so the encoded bytes are not trivial. The read-back must equal
    // them byte for byte.
    QImage imagen(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x)
            imagen.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 3));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(imagen.save(&buffer, "JPG"));
    TFicha f = d.Persona("Pérez", "Juan");
    f["FOTO"] = jpeg;
    const qint64 id = d.almacen.Guardar(TLibro::Personal, 0, f, GrupoTodos);
    EXPECT_EQ(d.almacen.Leer(TLibro::Personal, id).value("FOTO").toByteArray(), jpeg);

    TFicha sinFoto = d.almacen.Leer(TLibro::Personal, id);
    // Saving the card with a null FOTO removes the stored picture, and reading it back gives empty
    // bytes.
    sinFoto["FOTO"] = QVariant();
    d.almacen.Guardar(TLibro::Personal, id, sinFoto, GrupoTodos);
    EXPECT_TRUE(d.almacen.Leer(TLibro::Personal, id).value("FOTO").toByteArray().isEmpty());
}
