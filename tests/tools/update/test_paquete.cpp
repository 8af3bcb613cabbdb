/*
 * Tests the update applier against packages built with paquetes::TPaquete. Each test starts from a
 * fresh program folder made by SetUp, writes a package into a separate downloads folder, applies
 * it, and compares the applier's messages and a full snapshot of the folder. The success cases
 * check that patches, additions in new folders, replacements and deletions land and that nothing
 * extra stays behind. The refusal cases cover a bad identifier, checksum, signature or key, the
 * wrong version, damaged records, names that escape the folder, and links that lead outside it;
 * each expects the folder unchanged. Mid-way failures are rolled back, unless the package turns
 * undo off.
 */
#include "entorno.h"
#include "paquetes.h"

#include "UAplicarActualizacion.h"
#include "vdrfirma.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using paquetes::TPaquete;

namespace {

// Prefix of every refusal message checked here; the reason follows in the same string, after the
// CRLF.
const QString NoAplicadas = QStringLiteral("Actualizaciones no aplicadas.\r\n");

// Every file and folder below a folder, files with their bytes.
QMap<QString, QByteArray> Contenido(const QString& carpeta) {
    // Keys are paths relative to the folder, so snapshots of the same folder at different times
    // compare equal. QMap keeps them sorted, so directory iteration order does not matter.
    QMap<QString, QByteArray> r;
    // Hidden is included so that a leftover dot-file, such as a temporary, still changes the
    // snapshot.
    QDirIterator it(carpeta, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        // Folders map to the marker "<carpeta>", so a folder created or removed by the update
        // shows up even when it is empty.
        r.insert(QDir(carpeta).relativeFilePath(f),
                 QFileInfo(f).isDir() ? QByteArray("<carpeta>") : prueba::LeerFichero(f));
    }
    return r;
}

// Fixture: fresh signing keys and a program folder holding the old program file, a readme with an
// accented name, and a Skins7 folder with one skin. The keys are regenerated for each test.
class Paquete : public ::testing::Test {
protected:
    void SetUp() override {
        Claves = GenerarClavesFirma();
        Programa = prueba::CarpetaNueva(QStringLiteral("programa"));
        prueba::EscribirFichero(Programa + QStringLiteral("/Zentilo"), Viejo);
        prueba::EscribirFichero(Programa + QStringLiteral("/Léame.txt"), "léame viejo");
        QDir(Programa).mkpath(QStringLiteral("Skins7"));
        prueba::EscribirFichero(Programa + QStringLiteral("/Skins7/Viejo.skn"), "piel");
    }

    // Writes the package into its own downloads folder, outside Programa, so the package file
    // never appears in a snapshot.
    bool Aplicar(const QByteArray& paquete, QByteArray clave = {}) {
        const QString ruta =
            prueba::CarpetaNueva(QStringLiteral("descargas")) + QStringLiteral("/Z735.Update");
        prueba::EscribirFichero(ruta, paquete);
        // A null clave means the fixture's public key. An empty but non-null QByteArray("") is
        // passed through as given; that is how the "sin clave pública" case hands the applier an
        // empty key.
        TAplicadorActualizacion a(Programa, clave.isNull() ? Claves.Publica : clave);
        const bool r = a.ApplyUpdatePackage(ruta);
        // Messages are kept after the applier is destroyed, so tests can inspect them once Aplicar
        // returns.
        Mensajes = a.Mensajes();
        return r;
    }

    // The full update: patch, new file in new folders, replace, delete.
    TPaquete Completo() const {
        // Records run in this order: the program-file patch, then the add under Ayuda\es, where
        // neither folder exists yet. Next comes the Léame.txt record, which the expected messages
        // show as a replace (delete, then add), and finally the skin delete. Names use
        // backslashes, as in the package.
        TPaquete p;
        p.Parche("Zentilo", Viejo, Nuevo)
            .Anadir("Ayuda\\es\\índice.html", "<html>ayuda</html>")
            .Anadir("Léame.txt", "léame nuevo", 4)
            .Borrar("Skins7\\Viejo.skn");
        return p;
    }

    TClavesFirma Claves;
    QString Programa;
    QStringList Mensajes;
    const QByteArray Viejo = paquetes::Zentilo("7.3.4", QByteArray(5000, 'a'));
    const QByteArray Nuevo = paquetes::Zentilo("7.3.5", QByteArray(7000, 'b'));
};

// A signed package of the full update is applied, and the folder must then match the map exactly.
// Skins7 stays behind as an empty folder after its only file is deleted.
TEST_F(Paquete, AplicaCadaClaseDeRegistro) {
    ASSERT_TRUE(Aplicar(Completo().Firmado(Claves.Privada))) << Mensajes.join('|').toStdString();
    const QMap<QString, QByteArray> esperado{
        {"Zentilo", Nuevo},        {"Léame.txt", "léame nuevo"},
        {"Skins7", "<carpeta>"},   {"Ayuda", "<carpeta>"},
        {"Ayuda/es", "<carpeta>"}, {"Ayuda/es/índice.html", "<html>ayuda</html>"},
    };
    // Nothing else: no temporary, expanded or set-aside file is left behind.
    EXPECT_EQ(Contenido(Programa), esperado);
    // One message per change, in record order. The replace of Léame.txt appears as a "Borrado"
    // followed by an "Añadido" of the same path.
    EXPECT_EQ(Mensajes, QStringList({"Actualizado: " + Programa + "/Zentilo",
                                     "Añadido: " + Programa + "/Ayuda/es/índice.html",
                                     "Borrado: " + Programa + "/Léame.txt",
                                     "Añadido: " + Programa + "/Léame.txt",
                                     "Borrado: " + Programa + "/Skins7/Viejo.skn"}));
    // The patched file ends with a fixed modification time rather than the time it was written.
    EXPECT_EQ(QFileInfo(Programa + "/Zentilo").lastModified(),
              QDateTime(QDate(2024, 3, 15), QTime(10, 30, 20)));
}

TEST_F(Paquete, RechazadoSinTocarNada) {
    const QByteArray bueno = Completo().Firmado(Claves.Privada);
    const QByteArray sinFirma = Completo().SinFirma();
    QByteArray id = bueno;
    // Overwrites the seven-byte identifier at the start; the message quotes both the identifier
    // found and the one required.
    id.replace(0, 7, "UPDATE2");
    QByteArray crc = bueno;
    // Flips one bit at byte 40. The expected reason is the corruption message rather than the
    // signature one.
    crc[40] = char(crc[40] ^ 0x20);
    QByteArray firmaMala = bueno;
    // Flips the lowest bit 20 bytes from the end; the expected reason is the invalid-signature
    // message.
    firmaMala[bueno.size() - 20] = char(firmaMala[bueno.size() - 20] ^ 1);
    const QString corrupto =
        "Cambios no válidos. El fichero de actualización puede estar corrupto.";
    const QString firma =
        "La firma de la actualización no es válida. Por seguridad no se aplicará.";
    const struct {
        const char* caso;
        QByteArray paquete;
        QByteArray clave;
        QString motivo; // the text after "Actualizaciones no aplicadas."
    } casos[] = {
        {"identificador", id, {}, "ID encontrada \"UPDATE2\", necesaria \"UPDATE1\"."},
        {"un byte cambiado", crc, {}, corrupto},
        {"sin firmar",
         sinFirma,
         {},
         "La actualización no está firmada. Por seguridad no se aplicará."},
        {"firma cambiada", firmaMala, {}, firma},
        {"firmado con otra clave", Completo().Firmado(GenerarClavesFirma().Privada), {}, firma},
        {"sin clave pública", bueno, QByteArray(""),
         "No se encuentra la clave pública de las actualizaciones (Actualizacion.pub). Por "
         "seguridad no se aplicará ninguna actualización."},
        {"vacío", QByteArray(), {}, "Error leyendo modificaciones en fichero\r\n   "},
    };
    // Taken once, and every case is compared with it. Anything left behind by one case would also
    // fail every later case.
    const auto antes = Contenido(Programa);
    for (const auto& c : casos) {
        EXPECT_FALSE(Aplicar(c.paquete, c.clave)) << c.caso;
        // Exactly one message per refusal, so no per-record message is produced before the package
        // is refused.
        ASSERT_EQ(Mensajes.size(), 1) << c.caso;
        EXPECT_TRUE(Mensajes[0].startsWith(NoAplicadas)) << c.caso;
        EXPECT_TRUE(Mensajes[0].contains(c.motivo)) << c.caso << Mensajes[0].toStdString();
        EXPECT_EQ(Contenido(Programa), antes) << c.caso;
    }
    // A missing package path goes straight to an applier, because Aplicar always writes the file
    // first. The whole message is the prefix, the reason, two spaces and the path.
    TAplicadorActualizacion a(Programa, Claves.Publica);
    EXPECT_FALSE(a.ApplyUpdatePackage(Programa + "/no-existe.Update"));
    EXPECT_EQ(a.Mensajes(), QStringList(NoAplicadas + "No se encuentra la actualización.  " +
                                        Programa + "/no-existe.Update"));
}

TEST_F(Paquete, DosVecesSeRechazaSinCambios) {
    const QByteArray paquete = Completo().Firmado(Claves.Privada);
    ASSERT_TRUE(Aplicar(paquete));
    const auto despues = Contenido(Programa);
    EXPECT_FALSE(Aplicar(paquete));
    EXPECT_EQ(Mensajes, QStringList(NoAplicadas + "La actualización es para la versión \"7.3.4\" "
                                                  "y la instalada es la \"7.3.5.1\". No se "
                                                  "aplicará."));
    EXPECT_EQ(Contenido(Programa), despues);
}

// Whoever serves the update list can serve any package ever signed: one that leads back to an
// older release, or starts from another one, is refused before anything is touched.
TEST_F(Paquete, UnPaqueteAntiguoOAjenoNoSeAplica) {
    // Suffix added only when the target version is not newer than the installed one.
    const QString atras = " No se aplicará una versión anterior.";
    const struct {
        const char* caso;
        QByteArray instalado;
        TPaquete paquete;
        QString motivo;
    } casos[] = {
        {"de 7.3.3 a 7.3.4 sobre 7.3.5", paquetes::Zentilo("7.3.5"),
         TPaquete().Seccion("7.3.3", "7.3.4").Anadir("Zentilo", paquetes::Zentilo("7.3.4"), 4),
         "La actualización es para la versión \"7.3.3\" y la instalada es la \"7.3.5.1\"."},
        {"de 7.3.4 a 7.3.5 sobre 7.3.6", paquetes::Zentilo("7.3.6"),
         TPaquete().Seccion("7.3.4", "7.3.5").Anadir("Zentilo", paquetes::Zentilo("7.3.5"), 4),
         "La actualización es para la versión \"7.3.4\" y la instalada es la \"7.3.6.1\"."},
        {"a la misma versión", paquetes::Zentilo("7.3.5"),
         TPaquete().Seccion("7.3.5", "7.3.5").Anadir("Léame.txt", "x", 4),
         "La actualización lleva a la versión \"7.3.5\", que no es posterior a la instalada "
         "(\"7.3.5.1\")." +
             atras},
        {"a una versión anterior", paquetes::Zentilo("7.3.5"),
         TPaquete().Seccion("7.3.5", "7.3.4").Anadir("Zentilo", paquetes::Zentilo("7.3.4"), 4),
         "que no es posterior a la instalada (\"7.3.5.1\")." + atras},
        {"una segunda sección que vuelve atrás", paquetes::Zentilo("7.3.4"),
         TPaquete()
             .Seccion("7.3.4", "7.3.5")
             .Anadir("Léame.txt", "x", 4)
             .Seccion("7.3.5", "7.3.4")
             .Anadir("Zentilo", paquetes::Zentilo("7.3.3"), 4),
         "La actualización lleva a la versión \"7.3.4\", que no es posterior a la instalada "
         "(\"7.3.5\")." +
             atras},
        {"una segunda sección de otra versión", paquetes::Zentilo("7.3.4"),
         TPaquete()
             .Seccion("7.3.4", "7.3.5")
             .Anadir("Léame.txt", "x", 4)
             .Seccion("7.3.2", "7.3.6")
             .Anadir("Zentilo", paquetes::Zentilo("7.3.6"), 4),
         "La actualización es para la versión \"7.3.2\" y la instalada es la \"7.3.5\"."},
        {"sin versión legible", QByteArray("programa sin marca de versión"),
         TPaquete().Anadir("Zentilo", paquetes::Zentilo("7.3.5"), 4),
         "No se puede leer la versión instalada en\r\n   " + Programa + "/\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case installs its own program file before the snapshot, so the snapshot includes
        // it.
        prueba::EscribirFichero(Programa + "/Zentilo", c.instalado);
        const auto antes = Contenido(Programa);
        // Signed with the right key, so any refusal here comes only from the version checks.
        EXPECT_FALSE(Aplicar(c.paquete.Firmado(Claves.Privada)));
        ASSERT_EQ(Mensajes.size(), 1) << Mensajes.join('|').toStdString();
        EXPECT_TRUE(Mensajes[0].startsWith(NoAplicadas));
        EXPECT_TRUE(Mensajes[0].contains(c.motivo)) << Mensajes[0].toStdString();
        EXPECT_EQ(Contenido(Programa), antes);
    }
    // Two sections in a row from the installed release go through.
    prueba::EscribirFichero(Programa + "/Zentilo", paquetes::Zentilo("7.3.4"));
    // A chain 7.3.4→7.3.5→7.3.6 is accepted, because each section starts where the previous one
    // ended.
    EXPECT_TRUE(Aplicar(TPaquete()
                            .Seccion("7.3.4", "7.3.5")
                            .Anadir("Léame.txt", "léame 7.3.5", 4)
                            .Seccion("7.3.5", "7.3.6")
                            .Anadir("Zentilo", paquetes::Zentilo("7.3.6"), 4)
                            .Firmado(Claves.Privada)))
        << Mensajes.join('|').toStdString();
    EXPECT_EQ(prueba::LeerFichero(Programa + "/Zentilo"), paquetes::Zentilo("7.3.6"));
}

TEST_F(Paquete, UnFalloDevuelveLaCarpetaComoEstaba) {
    const auto antes = Contenido(Programa);
    // After the first section, Léame.txt holds "léame nuevo". A patch expecting "otro texto"
    // therefore fails, and it runs only after every first-section change has been made.
    TPaquete p = Completo();
    // A second section whose patch finds the wrong old release, after every other change.
    p.Seccion("7.3.5", "7.3.6").Parche("Léame.txt", "otro texto", "léame 7.3.6");
    EXPECT_FALSE(Aplicar(p.Firmado(Claves.Privada)));
    // The failure names the section's starting version, "7.3.5".
    EXPECT_TRUE(Mensajes.contains("Sin procesar fichero: " + Programa +
                                  "/Léame.txt\r\n   El fichero no corresponde a la versión "
                                  "\"7.3.5\"\r\n"));
    // The last two messages are the discard notice and the bare prefix with no reason.
    EXPECT_EQ(Mensajes.mid(Mensajes.size() - 2),
              QStringList({"Descartando cambios.", NoAplicadas}));
    // Files back, the new folders removed, nothing left behind.
    EXPECT_EQ(Contenido(Programa), antes);
}

TEST_F(Paquete, DanosEnUnRegistro) {
    const auto antes = Contenido(Programa);
    // The diff is taken from a copy of the literal for Nuevo, so only its data is damaged, not the
    // record's name or target.
    QByteArray difMala = paquetes::DiferenciaLiteral(Nuevo);
    difMala[12] = char(difMala[12] ^ 1); // the literal's own CRC no longer matches
    // A hand-built add record whose checksum field does not match its data, expected to fail the
    // added-file CRC check.
    paquetes::TRegistro malo{"Ayuda\\x.txt", 2, {}, "firma errónea", 3, 0, "abc"};
    const struct {
        const char* caso;
        TPaquete paquete;
        // In the "parche a otro resultado" case, the diff yields Nuevo while the record expects
        // "otro", so the check on the result fails.
        QString mensaje;
    } casos[] = {
        {"flujo de diferencias", TPaquete().ParcheCon("Zentilo", Viejo, Nuevo, difMala),
         "Error aplicando cambios."},
        {"parche a otro resultado",
         TPaquete().ParcheCon("Zentilo", Viejo, "otro", paquetes::DiferenciaLiteral(Nuevo)),
         "El fichero de actualización no tiene un CRC válido."},
        {"parche sin fichero", TPaquete().Parche("Falta", Viejo, Nuevo), "Fichero no encontrado."},
        {"añadido con firma errónea", TPaquete().Registro(malo),
         "Fichero añadido tiene un CRC no válido."},
        {"nombre que sube de carpeta", TPaquete().Anadir("..\\fuera.txt", "x"),
         "Nombre de fichero no permitido fuera de la carpeta del programa."},
        {"nombre absoluto", TPaquete().Anadir("/tmp/fuera.txt", "x"),
         "Nombre de fichero no permitido fuera de la carpeta del programa."},
        {"unidad de Windows", TPaquete().Anadir("C:\\fuera.txt", "x"),
         "Nombre de fichero no permitido fuera de la carpeta del programa."},
    };
    for (const auto& c : casos) {
        EXPECT_FALSE(Aplicar(c.paquete.Firmado(Claves.Privada))) << c.caso;
        // Three messages: the failing record's message and two closing ones. The failing record is
        // the only record in each case.
        ASSERT_EQ(Mensajes.size(), 3) << c.caso << Mensajes.join('|').toStdString();
        EXPECT_TRUE(Mensajes[0].endsWith("\r\n   " + c.mensaje + "\r\n"))
            << c.caso << Mensajes[0].toStdString();
        EXPECT_EQ(Contenido(Programa), antes) << c.caso;
    }
    // The ".." case would have written beside Programa, so the parent folder is checked as well.
    EXPECT_FALSE(QFile::exists(QFileInfo(Programa).path() + "/fuera.txt"));
}

// A signed package cannot write, patch or delete through a symbolic link of the program folder
// that leads outside it; a link that stays inside is followed.
TEST_F(Paquete, UnEnlaceQueSaleDeLaCarpetaNoSeSigue) {
    // Outside folder with an unrelated DLL and a copy of Viejo; patching through enlace.dll would
    // otherwise succeed.
    const QString fuera = prueba::CarpetaNueva(QStringLiteral("fuera"));
    prueba::EscribirFichero(fuera + QStringLiteral("/y.dll"), "ajeno");
    prueba::EscribirFichero(fuera + QStringLiteral("/bashrc"), Viejo);
    // Plugins leads outside and enlace.dll points at an outside file. roto dangles to a target
    // that must not get created, and Actual leads to Skins7, inside the folder.
    ASSERT_TRUE(QFile::link(fuera, Programa + QStringLiteral("/Plugins")));
    ASSERT_TRUE(
        QFile::link(fuera + QStringLiteral("/bashrc"), Programa + QStringLiteral("/enlace.dll")));
    ASSERT_TRUE(
        QFile::link(fuera + QStringLiteral("/no-existe"), Programa + QStringLiteral("/roto")));
    ASSERT_TRUE(
        QFile::link(Programa + QStringLiteral("/Skins7"), Programa + QStringLiteral("/Actual")));
    // Snapshots are taken after the links are made, so the links themselves must survive every
    // case.
    const auto antesFuera = Contenido(fuera);
    const auto antes = Contenido(Programa);
    const QString mensaje =
        QStringLiteral("Nombre de fichero no permitido fuera de la carpeta del programa.");
    const struct {
        const char* caso;
        TPaquete paquete;
    } casos[] = {
        {"fichero nuevo en una carpeta enlazada", TPaquete().Anadir("Plugins\\x.dll", "x")},
        {"reemplazo en una carpeta enlazada", TPaquete().Anadir("Plugins\\y.dll", "x", 4)},
        {"borrado en una carpeta enlazada", TPaquete().Borrar("Plugins\\y.dll")},
        {"carpeta nueva bajo un enlace", TPaquete().Anadir("Plugins\\sub\\z.dll", "x")},
        {"parche de un fichero enlazado", TPaquete().Parche("enlace.dll", Viejo, Nuevo)},
        {"reemplazo de un fichero enlazado", TPaquete().Anadir("enlace.dll", "x", 4)},
        {"enlace roto", TPaquete().Anadir("roto", "x")},
    };
    for (const auto& c : casos) {
        EXPECT_FALSE(Aplicar(c.paquete.Firmado(Claves.Privada))) << c.caso;
        // Only the first message is checked; the number of messages is not fixed here.
        ASSERT_FALSE(Mensajes.isEmpty()) << c.caso;
        EXPECT_TRUE(Mensajes[0].endsWith("\r\n   " + mensaje + "\r\n"))
            << c.caso << Mensajes[0].toStdString();
        EXPECT_EQ(Contenido(fuera), antesFuera) << c.caso;
        EXPECT_EQ(Contenido(Programa), antes) << c.caso;
        EXPECT_FALSE(QFileInfo::exists(fuera + QStringLiteral("/no-existe"))) << c.caso;
    }
    // A link whose target stays inside the folder is followed, so the new skin lands in Skins7.
    EXPECT_TRUE(
        Aplicar(TPaquete().Anadir("Actual\\Nuevo.skn", "piel nueva").Firmado(Claves.Privada)))
        << Mensajes.join('|').toStdString();
    EXPECT_EQ(prueba::LeerFichero(Programa + QStringLiteral("/Skins7/Nuevo.skn")), "piel nueva");
}

TEST_F(Paquete, SinDeshacerSeSaltaElRegistroFallido) {
    TPaquete p;
    // With undo off, a failing record is reported and skipped, and the records after it still run.
    p.Deshacer = false;
    // The first three records target files that do not exist: a patch, a delete and a replace. The
    // hand-built Raro record then produces no message, and the final add succeeds.
    p.Parche("Falta", Viejo, Nuevo)
        .Borrar("YaBorrado.txt")
        .Anadir("Falta2", "añadido con borrado", 4)
        .Registro({"Raro", 9, {}, {}, 0, 0, QByteArray("\x05\0\0\0hola!", 9)})
        .Anadir("Nuevo.txt", "nuevo");
    // The result is still false, because records failed.
    EXPECT_FALSE(Aplicar(p.Firmado(Claves.Privada)));
    EXPECT_EQ(
        Mensajes,
        QStringList({
            "Sin procesar fichero: " + Programa + "/Falta\r\n   Fichero no encontrado.\r\n",
            "Sin procesar fichero: " + Programa + "/YaBorrado.txt\r\n   Fichero no encontrado.\r\n",
            "Sin procesar fichero: " + Programa + "/Falta2\r\n   Fichero no encontrado.\r\n",
            "Añadido: " + Programa + "/Nuevo.txt",
        }));
    EXPECT_EQ(prueba::LeerFichero(Programa + "/Nuevo.txt"), QByteArray("nuevo"));
    // The failed replace does not create Falta2.
    EXPECT_FALSE(QFile::exists(Programa + "/Falta2"));
}

// A delete whose file is already gone is reported, but on its own it does not make the update
// fail.
TEST_F(Paquete, UnBorradoQueFaltaNoFallaLaActualizacion) {
    TPaquete p;
    p.Borrar("YaBorrado.txt").Anadir("Nuevo.txt", "nuevo");
    EXPECT_TRUE(Aplicar(p.Firmado(Claves.Privada)));
    EXPECT_EQ(Mensajes, QStringList({"Sin procesar fichero: " + Programa +
                                         "/YaBorrado.txt\r\n   Fichero no encontrado.\r\n",
                                     "Añadido: " + Programa + "/Nuevo.txt"}));
}

} // namespace

// The fixture lives in the anonymous namespace; this test at file scope, in the same file, still
// uses it.
TEST_F(Paquete, UnaCarpetaImposibleTambienSeDeshace) {
    // A file stands where the package needs a folder.
    prueba::EscribirFichero(Programa + "/Ayuda", "no soy carpeta");
    const auto antes = Contenido(Programa);
    // The program-file patch comes first, so it has already been applied when the Ayuda folder
    // cannot be created; rolling back must restore it.
    EXPECT_FALSE(Aplicar(Completo().Firmado(Claves.Privada)));
    // Unlike a failed patch, here the final message carries the reason after the prefix, naming
    // the folder path with a trailing slash.
    EXPECT_EQ(Mensajes.mid(Mensajes.size() - 2),
              QStringList({"Descartando cambios.", NoAplicadas +
                                                       "No es posible crear el directorio:\r\n   " +
                                                       Programa + "/Ayuda/"}));
    EXPECT_EQ(Contenido(Programa), antes);
}
