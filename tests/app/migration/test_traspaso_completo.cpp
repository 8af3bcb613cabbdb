// Whole upgrades of the fixture folders to a version-21 Data.db, and the pieces of the later
// steps that the fixtures do not reach: protected day notes and day-note file names.
#include "AlmacenContras.h"
#include "Constantes.h"
#include "PasosBUA.h"
#include "Traspaso.h"
#include "carpeta_legado.h"
#include "entorno.h"
#include "vdrcodif.h"
#include "vdrdec.h"
#include "vdrfecha.h"
#include "vdrhash.h"
#include "vdrini.h"
#include "vdrlog.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <condition_variable>
#include <mutex>

namespace {

QByteArray Huella(const QString& f) {
    return QCryptographicHash::hash(prueba::LeerFichero(f), QCryptographicHash::Sha256);
}

// A whole run with the settings file and the log in the data folder; preparar may change the
// run's settings before it starts.
struct TEjecutado {
    TEjecutado(const QString& fixture, const QString& version,
               const std::function<void(TTraspaso&)>& preparar = {}) {
        dir = CopiarCarpeta(QStringLiteral("legacy/") + fixture, fixture);
        LogErrores = std::make_unique<TErrorLog>();
        LogErrores->FileName = dir + FicheroLog;
        IniConfiguracion = std::make_unique<TvdrIniFile>(dir + QStringLiteral("Zentilo7.ini"));
        TTraspaso t(dir, QString(), kClave);
        t.Pausa = [](int) {};
        t.LimitesContras = LimitesArgonMinimos();
        if (preparar)
            preparar(t);
        completo = t.Ejecutar(version);
        mensajes = t.Mensajes;
        fallo = t.Fallo;
    }
    ~TEjecutado() {
        IniConfiguracion.reset();
        LogErrores.reset();
    }
    bool Log(const QString& texto) const {
        return QString::fromUtf8(prueba::LeerFichero(dir + FicheroLog)).contains(texto);
    }
    QString dir;
    bool completo = false;
    QStringList mensajes;
    TFalloTraspaso fallo;
};

// The run, then the Data.db it made.
struct TConvertido : TEjecutado, TDataDBAbierta {
    TConvertido(const QString& fixture, const QString& version,
                const std::function<void(TTraspaso&)>& preparar = {})
        : TEjecutado(fixture, version, preparar), TDataDBAbierta(dir, kClave) {}
};

// Holds the vault password's hash, once worked out, until the run has shown the last table's
// message: a run that waits for the hash before it copies the other tables never shows it.
class TRetenerHashContras {
public:
    explicit TRetenerHashContras(TTraspaso& t) {
        t.Repintar = [this, &t] {
            const std::lock_guard<std::mutex> c(mutex_);
            if (t.Progreso.Operacion == QStringLiteral("Analizando estructura tabla Emails Agenda "
                                                       "Empresas.")) {
                soltado_ = true;
                cambio_.notify_all();
            }
        };
        t.AlCalcularPasswordContras = [this] {
            std::unique_lock<std::mutex> c(mutex_);
            soltadoPorLaCopia_ =
                cambio_.wait_for(c, std::chrono::seconds(60), [this] { return soltado_; });
        };
    }
    bool SoltadoPorLaCopia() const { return soltadoPorLaCopia_; }

private:
    std::mutex mutex_;
    std::condition_variable cambio_;
    bool soltado_ = false, soltadoPorLaCopia_ = false;
};

// The rows each folder ends with (tests/fixtures/legacy/README.md lists them).
const QList<QPair<const char*, int>> kFilasV5{{"Notas", 3},
                                              {"Contras", 8},
                                              {"AGPersonal", 8},
                                              {"AGEmpresa", 5},
                                              {"AGIndicePer", 7},
                                              {"AGIndiceEmp", 4},
                                              {"AGEmail", 11},
                                              {"AGtpg", 5},
                                              {"AGteg", 4},
                                              {"Citas", 7},
                                              {"CitasClases", 16},
                                              {"Tareas", 4},
                                              {"TareasCompletadas", 2},
                                              {"TareasProyecto", 3},
                                              {"Aniversarios", 3},
                                              {"Cumple", 3},
                                              {"Caducas", 3},
                                              {"FESVariables", 3},
                                              {"FESFijos", 3},
                                              {"GestorNotas", 1},
                                              {"Mailings", 0},
                                              {"CONTABancos", 0},
                                              {"NotasRapidas", 0}};
const QList<QPair<const char*, int>> kFilasV17{{"Notas", 4},
                                               {"Contras", 9},
                                               {"AGPersonal", 10},
                                               {"AGEmpresa", 5},
                                               {"AGIndicePer", 8},
                                               {"AGIndiceEmp", 3},
                                               {"AGEmail", 6},
                                               {"AGtpg", 5},
                                               {"AGteg", 4},
                                               {"Citas", 8},
                                               {"CitasClases", 16},
                                               {"Tareas", 5},
                                               {"TareasCompletadas", 2},
                                               {"TareasProyecto", 4},
                                               {"Aniversarios", 2},
                                               {"Cumple", 3},
                                               {"Caducas", 2},
                                               {"FESVariables", 2},
                                               {"FESFijos", 2},
                                               {"GestorNotas", 6},
                                               {"Mailings", 1},
                                               {"CONTABancos", 3},
                                               {"CONTATarjetas", 2},
                                               {"CONTACuentas", 13},
                                               {"CONTAMovimientos", 7},
                                               {"CONTAFondos", 1},
                                               {"CONTAPlanes", 1},
                                               {"CONTAApuntesTarjetas", 1}};

} // namespace

// Both folders end as a version-21 Data.db with the rows the fixtures list; the originals are
// left byte for byte.
TEST(TraspasoCompleto, CadaCarpetaTerminaEnLaVersion21) {
    for (const auto& [carpeta, version, filas] :
         {std::tuple{"v5", "5", kFilasV5}, std::tuple{"v17", "17", kFilasV17}}) {
        SCOPED_TRACE(carpeta);
        const QString original =
            prueba::Fixture(QStringLiteral("legacy/") + QLatin1String(carpeta));
        TConvertido c(QString::fromLatin1(carpeta), QString::fromLatin1(version));
        EXPECT_TRUE(c.completo);
        EXPECT_EQ(c.mensajes.last(), QStringLiteral("Finalizada la reconversión de datos."));
        EXPECT_EQ(c.V(QStringLiteral("SELECT Version FROM Version")).toInt(), 21);
        for (const auto& [tabla, n] : filas)
            EXPECT_EQ(c.Filas(QString::fromLatin1(tabla)), n) << tabla;
        QDirIterator it(original, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            EXPECT_EQ(Huella(c.dir + f.mid(original.size() + 1)), Huella(f)) << f.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(c.dir + TTraspaso::FicheroDataDBEnCurso()));
        // A step that finds its work done is no error: the log of a clean upgrade has none.
        EXPECT_FALSE(c.Log(QStringLiteral("ERROR -->")))
            << prueba::LeerFichero(c.dir + FicheroLog).toStdString();
        // Every contact book has its blank row, and old root entries hang from the root.
        EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM AGPersonal WHERE ID = 'VACIO'")).toInt(),
                  1);
        EXPECT_EQ(c.V(QStringLiteral("SELECT Superior FROM Contras WHERE Nombre = 'Antiguas'"))
                      .toString(),
                  NombreArchivoContras);
        EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM Contras WHERE Nombre = ?"),
                      {NombreArchivoContras})
                      .toInt(),
                  1);
        // Tasks: priorities the other way round, finished ones moved, "_VARIOS" always there.
        EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM Tareas WHERE TERMINADO <> 0")).toInt(),
                  0);
        EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM TareasProyecto WHERE PROYECTO = "
                                     "'_VARIOS'"))
                      .toInt(),
                  1);
    }
}

// The v5 folder: day-note files, the contact whose only name is her first name, and the vault
// password older releases kept in BUS.MDB.
TEST(TraspasoCompleto, Version5NotasContactosYPasswords) {
    TConvertido c(QStringLiteral("v5"), QStringLiteral("5"));
    ASSERT_TRUE(c.completo);
    TDateTime d1 = 0, d2 = 0, d3 = 0;
    ASSERT_TRUE(TryEncodeDate(2004, 12, 31, d1) && TryEncodeDate(2004, 2, 29, d2) &&
                TryEncodeDate(2005, 1, 15, d3));
    EXPECT_EQ(c.V(QStringLiteral("SELECT Nota FROM Notas WHERE Fecha = ?"), {d1}).toByteArray(),
              prueba::LeerFichero(prueba::Fixture(QStringLiteral("legacy/v5/Notas/20041231"))));
    EXPECT_EQ(
        c.V(QStringLiteral("SELECT COUNT(*) FROM Notas WHERE Fecha IN (?, ?, ?)"), {d1, d2, d3})
            .toInt(),
        3);
    EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM Notas WHERE Existe <> 0")).toInt(), 0);
    EXPECT_TRUE(c.Log(QStringLiteral("El fichero borrador de la carpeta de notas no es una nota "
                                     "del día")));
    EXPECT_TRUE(c.mensajes.contains(QStringLiteral("Cargando Notas en la Base de Datos. (5)")));
    EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM AGPersonal WHERE NOMBRE = 'Chelo'")).toInt(),
              1);
    EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM AGPersonal WHERE TRIM(COALESCE(NOMBRE, "
                                 "'')) = '' AND COALESCE(ID, '') <> 'VACIO'"))
                  .toInt(),
              0);
    EXPECT_TRUE(c.V(QStringLiteral("SELECT PASS FROM Usuario")).toString().isEmpty());
    TAlmacenContras almacen(c.bd, LimitesArgonMinimos());
    EXPECT_FALSE(almacen.Abrir());
    ASSERT_TRUE(almacen.Abrir(QStringLiteral("Señal#2004")));
    bool visto = false;
    for (const TNodoContras& n : almacen.Nodos())
        if (n.Nombre == QStringLiteral("Caja Señorío")) {
            const TFilaContras f = almacen.Leer(n.ID);
            EXPECT_EQ(f.Pass, QStringLiteral("Ñandú#2004"));
            EXPECT_EQ(f.Superior, QStringLiteral("Bancos"));
            EXPECT_TRUE(f.Nota.startsWith("{\\rtf"));
            visto = true;
        }
    EXPECT_TRUE(visto);
    // The sealed fields are not in the file in clear.
    EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM Contras WHERE CAST(PASS AS TEXT) = ?"),
                  {QStringLiteral("Ñandú#2004")})
                  .toInt(),
              0);
}

// The v17 folder: the passwords of BUA.DB as the program checks them, the classes in the
// settings file, the identifiers other rows refer to. The vault password's hash is worked out
// while the copy goes on: held back until the copy has shown its last table, it still ends
// as the vault's password.
TEST(TraspasoCompleto, Version17PasswordsClasesEIdentificadores) {
    std::unique_ptr<TRetenerHashContras> retener;
    TConvertido c(QStringLiteral("v17"), QStringLiteral("17"),
                  [&](TTraspaso& t) { retener = std::make_unique<TRetenerHashContras>(t); });
    ASSERT_TRUE(c.completo);
    EXPECT_TRUE(retener->SoltadoPorLaCopia());
    const QString pass = c.V(QStringLiteral("SELECT PASS FROM Usuario")).toString();
    EXPECT_TRUE(EsHashPassword(pass));
    EXPECT_TRUE(ComprobarPassword(pass, QStringLiteral("Inicio#2007")));
    EXPECT_FALSE(ComprobarPassword(pass, QStringLiteral("viejaBUS")));
    TAlmacenContras almacen(c.bd, LimitesArgonMinimos());
    EXPECT_FALSE(almacen.Abrir(QStringLiteral("viejaBUS-Contras")));
    EXPECT_FALSE(almacen.Abrir(QStringLiteral("cofre-Ñandú7")));
    EXPECT_TRUE(almacen.Abrir(QStringLiteral("Cofre-Ñandú7")));
    EXPECT_EQ(IniConfiguracion->ReadInteger(QStringLiteral("Clases de citas"),
                                            QStringLiteral("Numero"), 0),
              16);
    // Cards still point at their banks.
    EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM CONTATarjetas t LEFT JOIN CONTABancos b ON "
                                 "b.ID = t.IDBanco WHERE b.ID IS NULL"))
                  .toInt(),
              0);
    EXPECT_EQ(c.V(QStringLiteral("SELECT MIN(ID) FROM GestorNotas")).toInt(), 1);
}

// A vault password whose hash cannot be worked out stops the run as a vault that cannot be
// copied does: no Data.db, the vault table named, and the next run converts everything.
TEST(TraspasoCompleto, HashDeContrasFallidoDetieneLaConversion) {
    TEjecutado e(QStringLiteral("v17"), QStringLiteral("17"), [](TTraspaso& t) {
        // Fewer operations than Argon2id accepts.
        t.LimitesContras = {0, LimitesArgonMinimos().Memoria};
    });
    EXPECT_FALSE(e.completo);
    EXPECT_EQ(e.fallo.Fichero, QStringLiteral("BUA.DB"));
    EXPECT_EQ(e.fallo.Tabla, QStringLiteral("Contras"));
    EXPECT_EQ(e.fallo.Detalle,
              QStringLiteral("No hay memoria para derivar la clave de contraseñas."));
    EXPECT_TRUE(e.Log(QStringLiteral("Analizando estructura tabla Contraseñas. 710")));
    EXPECT_FALSE(QFileInfo::exists(e.dir + FicheroBDUS));

    TTraspaso t(e.dir, QString(), kClave);
    t.Pausa = [](int) {};
    t.LimitesContras = LimitesArgonMinimos();
    ASSERT_TRUE(t.Ejecutar(QStringLiteral("17")));
    TDataDBAbierta d(e.dir, kClave);
    TAlmacenContras almacen(d.bd, LimitesArgonMinimos());
    EXPECT_TRUE(almacen.Abrir(QStringLiteral("Cofre-Ñandú7")));
}

// A protected day note is deciphered in memory with its key of TNE; no clear copy is left.
TEST(TraspasoCompleto, NotaProtegidaSinCopiaEnClaro) {
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("protegida"));
    const QByteArray claro = "{\\rtf1 Nota secreta del 15 de noviembre.\\par}";
    prueba::EscribirFichero(
        dir + QStringLiteral("Notas/20031115"),
        TCifradoIdeaCts(ACp1252(QStringLiteral("clave de la nota"))).Cifrar(claro));
    const QStringList antes = QDir(dir + QStringLiteral("Notas")).entryList(QDir::Files);
    LogErrores = std::make_unique<TErrorLog>();
    LogErrores->FileName = dir + FicheroLog;
    TTraspaso t(dir, QString(), kClave);
    t.Pausa = [](int) {};
    t.LimitesContras = LimitesArgonMinimos();
    ASSERT_TRUE(t.Ejecutar(QStringLiteral("5")));
    LogErrores.reset();
    EXPECT_EQ(QDir(dir + QStringLiteral("Notas")).entryList(QDir::Files), antes);
    TVDBDatabase bd;
    bd.Directorio = dir;
    bd.NombreBD = FicheroBDUS;
    bd.Clave = kClave;
    bd.Open();
    TDateTime fecha = 0;
    ASSERT_TRUE(TryEncodeDate(2003, 11, 15, fecha));
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT Nota FROM Notas WHERE Fecha = ?"), {fecha})
                  .toByteArray(),
              claro);
}

TEST(TraspasoCompleto, NombresDeNotasDelDia) {
    TDateTime esperada = 0;
    ASSERT_TRUE(TryEncodeDate(2004, 12, 31, esperada));
    EXPECT_EQ(FechaFicheroNota(QStringLiteral("20041231")), std::optional<double>(esperada));
    EXPECT_EQ(FechaFicheroNota(QStringLiteral("20040230")), std::nullopt);
    EXPECT_EQ(FechaFicheroNota(QStringLiteral("20041301")), std::nullopt);
    for (const char* malo : {"borrador", "2004123", "2004-12-"})
        EXPECT_THROW(FechaFicheroNota(QString::fromLatin1(malo)), std::invalid_argument) << malo;
    EXPECT_TRUE(MemoARtf(QStringLiteral("Línea uno\r\nLínea dos")).startsWith("{\\rtf"));
    EXPECT_EQ(MemoARtf(QStringLiteral("{\\rtf1 ya}")), QByteArray("{\\rtf1 ya}"));
}
