#include "entorno.h"
#include "vdrfichero.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace prueba;

namespace {

struct TConjunto {
    QString Carpeta;
    QString A, B, C; // B does not exist before the replacement
};

TConjunto Preparar() {
    TConjunto c;
    c.Carpeta = CarpetaNueva(QStringLiteral("conjunto"));
    c.A = c.Carpeta + QStringLiteral("/a.db");
    c.B = c.Carpeta + QStringLiteral("/b.ini");
    c.C = c.Carpeta + QStringLiteral("/c.log");
    EscribirFichero(c.A, "a viejo");
    EscribirFichero(c.C, "c viejo");
    return c;
}

std::vector<TFicheroNuevo> Nuevos(const TConjunto& c) {
    return {{c.A, "a nuevo", {}}, {c.B, "b nuevo", {}}, {c.C, "c nuevo", {}}};
}

QStringList Contenido(const QString& carpeta) {
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                   QDir::Name);
}

} // namespace

TEST(FicherosAtomicos, TodosSeReemplazanSinDejarRestos) {
    const TConjunto c = Preparar();
    QString error;
    ASSERT_TRUE(GuardarFicherosAtomicos(Nuevos(c), &error)) << error.toStdString();
    EXPECT_EQ(LeerFichero(c.A), QByteArray("a nuevo"));
    EXPECT_EQ(LeerFichero(c.B), QByteArray("b nuevo"));
    EXPECT_EQ(LeerFichero(c.C), QByteArray("c nuevo"));
    EXPECT_EQ(Contenido(c.Carpeta), QStringList({QStringLiteral("a.db"), QStringLiteral("b.ini"),
                                                 QStringLiteral("c.log")}));
}

// Whatever stops the set, no file of it changes and nothing is left beside them.
TEST(FicherosAtomicos, UnFalloNoCambiaNinguno) {
    struct TCaso {
        const char* nombre;
        std::function<void(const TConjunto&, std::vector<TFicheroNuevo>&)> estropear;
    };
    const TCaso casos[] = {
        {"el ultimo es de solo lectura",
         [](const TConjunto& c, std::vector<TFicheroNuevo>&) {
             QFile::setPermissions(c.C, QFileDevice::ReadOwner);
         }},
        {"la comprobacion rechaza el primero",
         [](const TConjunto&, std::vector<TFicheroNuevo>& n) {
             n[0].Comprobar = [](const QString& preparado) {
                 EXPECT_EQ(LeerFichero(preparado), QByteArray("a nuevo"));
                 return QStringLiteral("no es nuestro");
             };
         }},
        // The first two are already in place when the third cannot be: they go back.
        {"el ultimo no se puede poner en su sitio",
         [](const TConjunto& c, std::vector<TFicheroNuevo>&) {
             QDir().mkpath(c.C + QStringLiteral(".zentilo-anterior/ocupado"));
         }},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const TConjunto c = Preparar();
        std::vector<TFicheroNuevo> nuevos = Nuevos(c);
        caso.estropear(c, nuevos);
        const QStringList antes = Contenido(c.Carpeta);
        QString error;
        EXPECT_FALSE(GuardarFicherosAtomicos(nuevos, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(LeerFichero(c.A), QByteArray("a viejo"));
        EXPECT_FALSE(QFile::exists(c.B));
        EXPECT_EQ(LeerFichero(c.C), QByteArray("c viejo"));
        EXPECT_EQ(Contenido(c.Carpeta), antes);
    }
}

// A run killed in the middle of a set left it half replaced: what was put aside comes back
// where its place is empty, the rest of the set's temporary names go, the user's files stay.
// A set replaced after the given moment (this run's own, in progress) is left alone.
TEST(FicherosAtomicos, LosRestosDeUnaEjecucionCortadaSeRecuperan) {
    for (const bool enCurso : {false, true}) {
        SCOPED_TRACE(enCurso);
        const QString carpeta = CarpetaNueva(QStringLiteral("cortado"));
        const QString d = carpeta + QLatin1Char('/');
        EscribirFichero(d + QStringLiteral("a.db.zentilo-anterior"), "a viejo");
        EscribirFichero(d + QStringLiteral("a.db.zentilo-nuevo"), "a a medias");
        EscribirFichero(d + QStringLiteral("a.db.zentilo-nuevo-wal"), "registro");
        EscribirFichero(d + QStringLiteral("b.ini"), "b nuevo");
        EscribirFichero(d + QStringLiteral("b.ini.zentilo-anterior"), "b viejo");
        EscribirFichero(d + QStringLiteral("mio.zentilo"), "del usuario");
        const QStringList antes = Contenido(carpeta);
        const QDateTime hasta = enCurso ? QDateTime::currentDateTime().addSecs(-60) : QDateTime();
        const QStringList informe = RecuperarFicherosAtomicos(carpeta, hasta);
        if (enCurso) {
            EXPECT_TRUE(informe.isEmpty());
            EXPECT_EQ(Contenido(carpeta), antes);
            continue;
        }
        EXPECT_EQ(informe, QStringList{QStringLiteral("Recuperado ") + d + QStringLiteral("a.db")});
        EXPECT_EQ(Contenido(carpeta), (QStringList{QStringLiteral("a.db"), QStringLiteral("b.ini"),
                                                   QStringLiteral("mio.zentilo")}));
        EXPECT_EQ(LeerFichero(d + QStringLiteral("a.db")), QByteArray("a viejo"));
        EXPECT_EQ(LeerFichero(d + QStringLiteral("b.ini")), QByteArray("b nuevo"));
    }
}

// A file set aside never takes the place of one already there: it gets the next free name,
// its content whole and for its owner alone, and leaves its old place.
TEST(FicheroApartado, NombreLibreYContenidoEntero) {
    struct TCaso {
        const char* nombre;
        QStringList ocupados; // already in the folder
        const char* esperado;
    };
    const QList<TCaso> casos{
        {"Data.db", {}, "Data.db"},
        {"Data.db", {"Data.db"}, "Data (2).db"},
        {"Data.db", {"Data.db", "Data (2).db"}, "Data (3).db"},
        {"BUS.MDB.zdb", {"BUS.MDB.zdb"}, "BUS.MDB (2).zdb"},
        {"BCF", {"BCF"}, "BCF (2)"},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const QString origen = CarpetaNueva(QStringLiteral("origen"));
        const QString carpeta = CarpetaNueva(QStringLiteral("aparte")) + QStringLiteral("/sub");
        QDir().mkpath(carpeta);
        for (const QString& o : caso.ocupados)
            EscribirFichero(carpeta + QLatin1Char('/') + o, "ya estaba");
        const QString fichero = origen + QLatin1Char('/') + QLatin1String(caso.nombre);
        EscribirFichero(fichero, "apartado");
        QFile::setPermissions(fichero, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadOther);
        const QString destino = carpeta + QLatin1Char('/') + QLatin1String(caso.esperado);
        EXPECT_EQ(RutaLibre(carpeta + QLatin1Char('/') + QLatin1String(caso.nombre)), destino);

        ASSERT_TRUE(ApartarFichero(fichero, carpeta));
        EXPECT_FALSE(QFile::exists(fichero));
        EXPECT_EQ(LeerFichero(destino), QByteArray("apartado"));
        EXPECT_EQ(QFile::permissions(destino) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                  QFileDevice::Permissions());
        for (const QString& o : caso.ocupados)
            EXPECT_EQ(LeerFichero(carpeta + QLatin1Char('/') + o), QByteArray("ya estaba"));
    }
    // A folder name too: the first free one.
    const QString anterior = CarpetaNueva(QStringLiteral("anterior"));
    QDir().mkpath(anterior + QStringLiteral("/Sin convertir"));
    EXPECT_EQ(RutaLibre(anterior + QStringLiteral("/Sin convertir")),
              anterior + QStringLiteral("/Sin convertir (2)"));
}
