// Older data whose upgrade used to lose rows without a word, or stop for good: damaged Jet
// pages, a damaged table the upgrade drops anyway, a Data.db stamped before the copy, the
// day-note folder in capitals, contact data, blank projects, working copies left in the data
// folder, a progress window that was not painted while the steps ran, and a backup restored
// from the failed upgrade's offer into another folder than the data folder in use.
#include "../../platform/db/shell_sqlcipher.h"
#include "Constantes.h"
#include "CopiasSeguridad.h"
#include "Modulos.h"
#include "Traspaso.h"
#include "UBaseDatos.h"
#include "UTraspaso.h"
#include "UZentilo.h"
#include "carpeta_legado.h"
#include "entorno.h"
#include "esperar.h"
#include "programa_prueba.h"
#include "vdbclaves.h"
#include "vdrfecha.h"
#include "vdrlog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSet>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {

// Rows of a Jet table as mdb-count, a reader nobody here wrote, counts them.
int CuentaMdb(const QString& fichero, const QString& tabla) {
    const prueba::TEjecucion r =
        prueba::EjecutarSinDialogos(QStringLiteral("mdb-count"), {fichero, tabla});
    bool ok = false;
    const int n = r.salida.trimmed().toInt(&ok);
    return r.codigo == 0 && ok ? n : -1;
}

// The whole program started on DirDatos, as the user starts it: true when its main window
// opened on the data (an upgrade ends the program instead).
bool Arrancar() {
    Terminando = false;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    const bool abierta = !v.CierrePedido() && !Terminando && v.BasesDatos() != nullptr;
    // The quit the closing queued is not for the next start.
    QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
    return abierta;
}

// The v17 upgrade as the user lives it: the start that upgrades and says so, then the next
// one, which asks for the old start-up password. True when the main window opened.
bool ActualizarYAbrirV17(Programa& p) {
    EXPECT_FALSE(Arrancar());
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgBaseDatosActualizada});
    p.prompter->Mostrados.clear();
    p.prompter->Textos = {QStringLiteral("Inicio#2007")};
    return Arrancar();
}

// A Data.db under the program's key (DirDatos's by default), opened as the program opens it.
struct TDataDB : TDataDBAbierta {
    explicit TDataDB(const QString& dir = DirDatos)
        : TDataDBAbierta(dir, ClaveBaseDatos(TClaveBD::BDUS, DirPrograma)) {}
};

// The data folder's files but the log.
QMap<QString, QByteArray> HuellasDatos() {
    QMap<QString, QByteArray> r = Huellas(DirDatos);
    r.remove(FicheroLog);
    return r;
}

// The upgrade window run on dir from version, with the pauses shortened; the log lies outside
// the data folder. True when the data reached this program's version.
bool ConvertirEnVentana(const QString& dir, const QString& version,
                        const std::function<void(TFTraspaso&)>& preparar = {}) {
    LogErrores = std::make_unique<TErrorLog>();
    LogErrores->FileName =
        prueba::CarpetaNueva(QStringLiteral("log")) + QStringLiteral("/") + FicheroLog;
    VersionDatosAnterior = version;
    TFTraspaso v(dir, QString(), kClave);
    v.Traspaso().Pausa = [](int) {};
    v.Traspaso().LimitesContras = LimitesArgonMinimos();
    v.FijarEsperaSalida(0);
    if (preparar)
        preparar(v);
    v.exec();
    LogErrores.reset();
    return v.Completado();
}

// A small file system of its own (tmpfs) on carpeta, unmounted at the end; the test fills it
// with a file beside the data folder.
struct TDiscoPequeno {
    explicit TDiscoPequeno(const QString& carpeta) : ruta(carpeta) {
        QDir().mkpath(carpeta);
        montado = QProcess::execute(QStringLiteral("mount"),
                                    {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                     QStringLiteral("-o"), QStringLiteral("size=16m,mode=0700"),
                                     QStringLiteral("tmpfs"), carpeta}) == 0;
    }
    ~TDiscoPequeno() {
        if (montado)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), ruta});
    }
    // Leaves libres bytes free.
    void Llenar(qint64 libres) {
        const qint64 relleno = QStorageInfo(ruta).bytesAvailable() - libres;
        QFile f(ruta + QStringLiteral("/relleno"));
        ASSERT_TRUE(relleno > 0 && f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(relleno, 'x')), relleno);
    }
    void Vaciar() { QFile::remove(ruta + QStringLiteral("/relleno")); }
    QString ruta;
    bool montado = false;
};

} // namespace

// The copy into Data.db on a disk that fills up: the copy used to go on past the tables it
// could not write and the next start to report success with them empty. The step is not
// committed, the user is told the disk is full, and once there is room the next start copies
// every row.
TEST(TraspasoDanado, DiscoLlenoEnLaCopiaNoSeConfirmaYSeRepite) {
    Programa p(true);
    // What the run writes before the copy: the working copies, and the safety copies of the
    // files and of their working copies.
    qint64 antesDeLaCopia = 0;
    {
        const QString dir = CopiarCarpeta(QStringLiteral("legacy/v17"), QStringLiteral("medida"));
        for (TAlmacenLegado* a : std::initializer_list<TAlmacenLegado*>{
                 std::make_unique<TBUS>(dir, kClave).release(),
                 std::make_unique<TBUA>(dir, kClave).release()}) {
            a->AbrirBaseDatos();
            a->CerrarBaseDatos();
            antesDeLaCopia += QFileInfo(a->RutaJet()).size() + 2 * QFileInfo(a->RutaCopia()).size();
            delete a;
        }
    }
    TDiscoPequeno disco(prueba::CarpetaNueva(QStringLiteral("disco")));
    if (!disco.montado)
        GTEST_SKIP() << "No se puede montar un sistema de ficheros pequeño (tmpfs): la prueba "
                        "necesita poder montarlo (root).";
    DirDatos = disco.ruta + QStringLiteral("/datos/");
    CopiarCarpetaEn(QStringLiteral("legacy/v17"), DirDatos);
    disco.Llenar(antesDeLaCopia + 160 * 1024);

    EXPECT_FALSE(Arrancar());
    const QString m = p.prompter->Mostrados.value(0);
    EXPECT_TRUE(m.contains(QStringLiteral("el disco de la carpeta de datos está lleno")))
        << m.toStdString();
    EXPECT_FALSE(p.prompter->Mostrados.contains(MsgBaseDatosActualizada));
    EXPECT_FALSE(QFileInfo::exists(DirDatos + FicheroBDUS));
    // The run got as far as the copy.
    EXPECT_TRUE(QFileInfo::exists(DirDatos + QStringLiteral("Anterior/7.1.0.2609/BUA.DB")));

    disco.Vaciar();
    p.prompter->Mostrados.clear();
    EXPECT_TRUE(ActualizarYAbrirV17(p))
        << p.prompter->Mostrados.join(QLatin1Char('|')).toStdString();
    TDataDB d;
    for (const auto& [tabla, filas] :
         {std::pair{"AGPersonal", 10}, std::pair{"GestorNotas", 6}, std::pair{"AGEmailPER", 2},
          std::pair{"Citas", 8}, std::pair{"CONTAMovimientos", 7}, std::pair{"Contras", 9}})
        EXPECT_EQ(d.Filas(QLatin1String(tabla)), filas) << tabla;
}

// Zeroed or overwritten data pages of any table of either legacy file, and zeroed long-value
// pages (memo or OLE), which used to leave a value empty, cut, or made of zeros without a word:
// the upgrade stops before writing anything, names the file, the table (and the row and column
// of a long value), offers the ways out, and the data folder stays exactly as it was.
// mdb-count, a reader nobody here wrote, still sees the table's rows.
TEST(TraspasoDanado, PaginasDanadasParanLaConversionYNombranFicheroYTabla) {
    struct TCaso {
        const char* Fichero;
        const char* Tabla;
        std::function<void(const QString&)> Danar;
        QString Texto;
    };
    const auto relleno = [](const char* tabla, char r) {
        return [=](const QString& f) { ASSERT_GT(DanarTablaJet(f, QLatin1String(tabla), r), 0); };
    };
    const auto pagina = [](int n) { return [=](const QString& f) { AnularPaginaJet(f, n); }; };
    const QString filas = QStringLiteral("de la tabla %1 se han leído");
    const QString valor = QStringLiteral("en la tabla %1, fila %2, el valor de la columna %3 "
                                         "está dañado");
    for (const TCaso& c :
         {TCaso{"BUS.MDB", "TCI", relleno("TCI", '\0'), filas.arg(QLatin1String("TCI"))},
          TCaso{"BUS.MDB", "TAGPersonal", relleno("TAGPersonal", '\xA5'),
                filas.arg(QLatin1String("TAGPersonal"))},
          TCaso{"BUA.DB", "CONTAMovimientos", relleno("CONTAMovimientos", '\0'),
                filas.arg(QLatin1String("CONTAMovimientos"))},
          // The first long-value page of an appointment's notes, then the second one.
          TCaso{"BUS.MDB", "TCI", pagina(68), valor.arg("TCI", "7 (ID 8)", "NOTAS")},
          TCaso{"BUS.MDB", "TCI", pagina(69), valor.arg("TCI", "7 (ID 8)", "NOTAS")},
          TCaso{"BUA.DB", "CONTACuentas", pagina(84),
                valor.arg("CONTACuentas", "3 (ID 4)", "Notas")},
          TCaso{"BUA.DB", "Notas", pagina(68), valor.arg("Notas", "1 (ID 1)", "Nota")},
          TCaso{"BUA.DB", "Notas", pagina(71), valor.arg("Notas", "4 (ID 5)", "Nota")}}) {
        SCOPED_TRACE(c.Texto.toStdString());
        Programa p(true);
        CopiarCarpetaEn(QStringLiteral("legacy/v17"), DirDatos);
        const QString fichero = DirDatos + QLatin1String(c.Fichero);
        const int filasAntes = CuentaMdb(fichero, QLatin1String(c.Tabla));
        c.Danar(fichero);
        EXPECT_EQ(CuentaMdb(fichero, QLatin1String(c.Tabla)), filasAntes);
        const auto antes = HuellasDatos();

        EXPECT_FALSE(Arrancar());
        const QString m = p.prompter->Mostrados.filter(QLatin1String(c.Fichero)).value(0);
        EXPECT_TRUE(m.contains(
            QStringLiteral("el fichero \"%1\" está dañado").arg(QLatin1String(c.Fichero))))
            << m.toStdString();
        EXPECT_TRUE(m.contains(c.Texto)) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("seguirá donde se ha detenido")));
        EXPECT_FALSE(p.prompter->Mostrados.contains(MsgBaseDatosActualizada));
        EXPECT_EQ(p.prompter->Opciones,
                  (QStringList{OpcionRestaurarCopia, OpcionBaseVacia, OpcionSalirSinCambios}));
        // Nothing was written: no Data.db, no working copy, no safety folder.
        EXPECT_EQ(HuellasDatos(), antes);
        EXPECT_FALSE(QFileInfo::exists(DirDatos + FicheroBDUS));
    }
}

// Data of releases without BUA.DB whose day notes include today's and tomorrow's: the first
// start after the upgrade used to take the user for a new one and put the welcome notes in
// their place. The user's notes stay, and the user is no first-time user.
TEST(TraspasoDanado, LasNotasDeBienvenidaNoSustituyenLasDelUsuario) {
    Programa p(true);
    // The welcome notes come from the program's resources.
    prueba::CopiarDelPrograma({"Zentilo.rcc"}, DirPrograma);
    CopiarCarpetaEn(QStringLiteral("legacy/v5"), DirDatos);
    const QByteArray hoy = "{\\rtf1 Nota de hoy traspasada.}", manana = "Nota de mañana.";
    const QDate fecha = QDate::currentDate();
    prueba::EscribirFichero(DirDatos + QStringLiteral("Notas/") + fecha.toString(u"yyyyMMdd"), hoy);
    prueba::EscribirFichero(
        DirDatos + QStringLiteral("Notas/") + fecha.addDays(1).toString(u"yyyyMMdd"), manana);
    EXPECT_FALSE(Arrancar());
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgBaseDatosActualizada});
    p.prompter->Mostrados.clear();
    EXPECT_TRUE(Arrancar()) << p.prompter->Mostrados.join(QLatin1Char('|')).toStdString();
    const auto comprobar = [&] {
        TDataDB d;
        const auto nota = [&](TDateTime dia) {
            return d
                .V(QStringLiteral("SELECT Nota FROM Notas WHERE CAST(Fecha AS INTEGER) = ?"),
                   {static_cast<int>(dia)})
                .toByteArray();
        };
        EXPECT_EQ(nota(Date()), hoy);
        EXPECT_EQ(nota(Date() + 1), manana);
        EXPECT_EQ(d.Filas(QStringLiteral("Notas")), 5);
        return d.V(QStringLiteral("SELECT PrimeraVez FROM Usuario")).toInt();
    };
    EXPECT_EQ(comprobar(), 0);
    // Even a data folder taken for a first use keeps the notes it has.
    TDataDB(DirDatos).bd.ExecSQL(QStringLiteral("UPDATE Usuario SET PrimeraVez = 1"));
    EXPECT_TRUE(Arrancar());
    EXPECT_EQ(comprobar(), 0);
}

// From data version 13 on both legacy files exist: with one of them gone the upgrade used to
// make an empty one and report success over the lost tables. It stops, naming the file, and
// leaves the folder as it was.
TEST(TraspasoDanado, FicheroQueFaltaParaLaConversion) {
    for (const char* falta : {"BUS.MDB", "BUA.DB"}) {
        SCOPED_TRACE(falta);
        Programa p(true);
        CopiarCarpetaEn(QStringLiteral("legacy/v17"), DirDatos);
        ASSERT_TRUE(QFile::remove(DirDatos + QLatin1String(falta)));
        const auto antes = HuellasDatos();
        EXPECT_FALSE(Arrancar());
        const QString m = p.prompter->Mostrados.value(0);
        EXPECT_TRUE(m.contains(QStringLiteral("falta el fichero \"%1\"").arg(QLatin1String(falta))))
            << m.toStdString();
        EXPECT_FALSE(p.prompter->Mostrados.contains(MsgBaseDatosActualizada));
        EXPECT_EQ(HuellasDatos(), antes);
    }
}

// The mail passwords of BUA.DB used to stay in clear in Data.db until the next start sealed
// them: the sqlcipher shell sees sealed bytes right after the upgrade, and the next start reads
// the passwords back.
TEST(TraspasoDanado, PasswordsDeCorreoSelladosAlTraspasar) {
    Programa p(true);
    CopiarCarpetaEn(QStringLiteral("legacy/v17"), DirDatos);
    EXPECT_FALSE(Arrancar());
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgBaseDatosActualizada});
    const QByteArray salida =
        prueba::Shell(DirDatos + FicheroBDUS, ClaveBaseDatos(TClaveBD::BDUS, DirPrograma),
                      "SELECT typeof(Pass), hex(Pass) FROM EmailServidorSMTP;\n"
                      "SELECT typeof(Pass), hex(Pass) FROM EmailCuentasPOP;");
    const QList<QByteArray> lineas = salida.split('\n');
    ASSERT_EQ(lineas.size(), 2) << salida.toStdString();
    for (const QByteArray& l : lineas) {
        EXPECT_TRUE(l.startsWith("blob|")) << l.toStdString();
        EXPECT_FALSE(l.contains(QByteArray("correo-2007").toHex().toUpper())) << l.toStdString();
    }
    p.prompter->Textos = {QStringLiteral("Inicio#2007")}; // the old start-up password
    EXPECT_TRUE(Arrancar()) << p.prompter->Mostrados.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(ConfigUsuario.TXCorreo.PasswordSMTP, QStringLiteral("correo-2007"));
    EXPECT_EQ(ConfigUsuario.TXCorreo.PasswordPOP3, QStringLiteral("correo-2007"));
}

// Starting with an empty database sets the old files aside, byte for byte, and the next start
// opens a new Data.db.
TEST(TraspasoDanado, EmpezarVacioApartaLosFicherosAntiguos) {
    Programa p(true);
    CopiarCarpetaEn(QStringLiteral("legacy/v5"), DirDatos);
    ASSERT_GT(DanarTablaJet(DirDatos + QStringLiteral("BUS.MDB"), QStringLiteral("TCI"), '\0'), 0);
    const auto antes = HuellasDatos();
    p.prompter->Textos = {OpcionBaseVacia};
    EXPECT_FALSE(Arrancar());
    const QString apartado = QStringLiteral("Anterior/Sin convertir/");
    EXPECT_TRUE(p.prompter->Mostrados.filter(QStringLiteral("empezará con una base de datos vacía"))
                    .value(0)
                    .contains(QDir::toNativeSeparators(DirDatos + apartado)));
    auto despues = HuellasDatos();
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        EXPECT_FALSE(despues.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(despues.value(apartado + it.key()), it.value()) << it.key().toStdString();
    }

    p.prompter->Mostrados.clear();
    EXPECT_TRUE(Arrancar()) << p.prompter->Mostrados.join(QLatin1Char('|')).toStdString();
    TDataDB d;
    EXPECT_EQ(d.V(QStringLiteral("SELECT Version FROM Version")).toInt(), VersionBDUS);
    EXPECT_EQ(d.Filas(QStringLiteral("Citas")), 0);
}

// Restoring a backup instead puts the archive's Data.db into the data folder in use, also in a
// first session whose settings file is not on disk yet: Backup finds that folder in it.
TEST(TraspasoDanado, RestaurarUnaCopiaVuelveALaCarpetaDeDatos) {
    Programa p(true);
    // Backup is found beside the program, as it ships.
    DirPrograma = prueba::CarpetaProgramas() + QLatin1Char('/');
    const QString legado = DirDatos;
    // A backup the real Backup made of current data in another folder.
    DirDatos = prueba::CarpetaNueva(QStringLiteral("otra")) + QLatin1Char('/');
    {
        TBasesDatos bd;
        bd.CrearBaseDatos();
        bd.AbrirBDUS();
        bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO) VALUES ('restaurada')"));
        bd.CerrarBDUS();
    }
    const QByteArray datos = prueba::LeerFichero(DirDatos + FicheroBDUS);
    GrabarConfiguracion();
    IniConfiguracion->FlushFile();
    // Backup puts the log into the archive.
    prueba::EscribirFichero(DirUsuario + FicheroLog, "Inicio de Zentilo\r\n");
    const QString copias = prueba::CarpetaNueva(QStringLiteral("copias"));
    const QString archivo = copias + QStringLiteral("/c.ZIP");
    // Backup ends on its own without waiting for its messages to be read.
    qputenv("ZENTILO_AUTOEXIT", "1");
    ASSERT_EQ(EjecutarBackup(DirPrograma, ArgumentosBackupManual(copias, QStringLiteral("c.ZIP"))),
              0);
    ASSERT_TRUE(QFile::exists(archivo));

    DirDatos = legado;
    CopiarCarpetaEn(QStringLiteral("legacy/v5"), DirDatos);
    ASSERT_GT(DanarTablaJet(DirDatos + QStringLiteral("BUS.MDB"), QStringLiteral("TCI"), '\0'), 0);
    GrabarConfiguracion();
    QFile::remove(IniConfiguracion->FileName());
    p.prompter->Textos = {OpcionRestaurarCopia, archivo};
    EXPECT_FALSE(Arrancar());
    qunsetenv("ZENTILO_AUTOEXIT");
    EXPECT_TRUE(p.prompter->Mostrados.contains(QStringLiteral("Restaurar copia de seguridad")));
    EXPECT_FALSE(p.prompter->Mostrados.contains(
        QStringLiteral("No se ha podido iniciar el programa de copias de seguridad.")));
    ASSERT_TRUE(QFile::exists(DirDatos + FicheroBDUS));
    EXPECT_EQ(prueba::LeerFichero(DirDatos + FicheroBDUS), datos);
}

// Old tables the upgrade drops are never read: damaged, they stop nothing, and the version
// start-up reads is still the file's.
TEST(TraspasoDanado, TablaQueSeDescartaNoSeLee) {
    Programa p(true);
    CopiarCarpetaEn(QStringLiteral("legacy/v5"), DirDatos);
    ASSERT_GT(DanarTablaJet(DirDatos + QStringLiteral("BUS.MDB"), QStringLiteral("TNotas"), '\xA5'),
              0);
    ASSERT_GT(DanarTablaJet(DirDatos + QStringLiteral("BUS.MDB"), QStringLiteral("TCIRecur"), '\0'),
              0);
    EXPECT_FALSE(Arrancar());
    EXPECT_EQ(p.prompter->Mostrados, QStringList{MsgBaseDatosActualizada});
    EXPECT_TRUE(Arrancar()) << p.prompter->Mostrados.join(QLatin1Char('|')).toStdString();
    TDataDB d;
    EXPECT_EQ(d.Filas(QStringLiteral("Citas")), 7);
    EXPECT_EQ(d.Filas(QStringLiteral("AGPersonal")), 8);
}

// A Data.db an older release stamped with the legacy version before copying anything is
// replaced by the copy (and kept in the safety folder), at the first start.
TEST(TraspasoDanado, DataDBPorDebajoDe18SeReanuda) {
    Programa p(true);
    CopiarCarpetaEn(QStringLiteral("legacy/v17"), DirDatos);
    {
        TVDBDatabase bd;
        bd.Directorio = DirDatos;
        bd.NombreBD = FicheroBDUS;
        bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
        bd.Create();
        ASSERT_TRUE(CrearEsquemaDataDB(bd, nullptr));
        bd.ExecSQL(QStringLiteral("UPDATE Version SET Version = 17"));
        bd.Close();
    }
    EXPECT_TRUE(ActualizarYAbrirV17(p))
        << p.prompter->Mostrados.join(QLatin1Char('|')).toStdString();
    TDataDB d;
    EXPECT_EQ(d.V(QStringLiteral("SELECT Version FROM Version")).toInt(), VersionBDUS);
    EXPECT_EQ(d.Filas(QStringLiteral("Citas")), 8);
    EXPECT_EQ(d.Filas(QStringLiteral("CONTAMovimientos")), 7);
    // The stamped file is kept aside, as it was.
    TDataDB aparte(DirDatos + QStringLiteral("Anterior/7.1.0.2609/"));
    EXPECT_EQ(aparte.V(QStringLiteral("SELECT Version FROM Version")).toInt(), 17);
    EXPECT_EQ(aparte.Filas(QStringLiteral("Citas")), 0);
}

// The day-note folder as an old release on Windows may have named it.
TEST(TraspasoDanado, CarpetaDeNotasEnCualquierCaso) {
    for (const char* nombre : {"NOTAS", "notas"}) {
        SCOPED_TRACE(nombre);
        const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("mayus"));
        ASSERT_TRUE(QDir(dir).rename(QStringLiteral("Notas"), QLatin1String(nombre)));
        ASSERT_TRUE(ConvertirEnVentana(dir, QStringLiteral("5")));
        TDataDBAbierta d(dir, kClave);
        EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM Notas")).toInt(), 3);
        EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("Anterior/5.3.0.752/Notas/20041231")));
        QDir(dir).removeRecursively();
    }
}

// Contacts keep their nickname, a contact known by its first name alone stays and can be found
// under its letter, and the links to addresses come across.
TEST(TraspasoDanado, ContactosCompletos) {
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v17"), QStringLiteral("contactos"));
    {
        // The working copy is what the steps read: one contact loses its display name.
        TBUS bus(dir, kClave);
        bus.AbrirBaseDatos();
        bus.BD().ExecSQL(QStringLiteral("UPDATE TAGPersonal SET NOMAPEL = NULL, APELLIDOS = NULL, "
                                        "IDXLetra = NULL WHERE NOMBRE = 'Luis'"));
        // The old release left such a contact out of its index, as the index steps still do.
        const QVariant idx =
            bus.BD().ValorSQL(QStringLiteral("SELECT IDx FROM TAGPersonal WHERE NOMBRE = 'Luis'"));
        TBUA bua(dir, kClave);
        bua.AbrirBaseDatos();
        bua.BD().ExecSQL(QStringLiteral("DELETE FROM AGIndicePer WHERE IDAgenda = ?"), {idx});
        // Links to a contact or an address that is not there, or to none, are left out.
        bus.BD().ExecSQL(QStringLiteral("INSERT INTO AGEmailPER (ID, IDAgenda, IDEmail, Posicion) "
                                        "VALUES (3, 99, 1, 1), (4, 2, 99, 3), (5, NULL, 1, 1), "
                                        "(6, 2, NULL, 4)"));
        bus.BD().ExecSQL(QStringLiteral("INSERT INTO AGEmailEMP (ID, IDAgenda, IDEmail, Posicion) "
                                        "VALUES (2, 2, 3, 2), (3, 4, 6, 1)"));
    }
    ASSERT_TRUE(ConvertirEnVentana(dir, QStringLiteral("17")));
    TDataDBAbierta d(dir, kClave);
    EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM AGPersonal WHERE NOMBRE = 'Luis' AND "
                                 "SOBRENOMBRE = 'Luisito' AND NOMAPEL = 'Luis' AND IDXLetra = "
                                 "'L'"))
                  .toInt(),
              1);
    const qint64 luis =
        d.V(QStringLiteral("SELECT IDx FROM AGPersonal WHERE NOMBRE = 'Luis'")).toLongLong();
    EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM AGIndicePer WHERE IDAgenda = ? AND Letra = "
                                 "'L' AND Indice = 'Luis'"),
                  {luis})
                  .toInt(),
              1);
    // Every letter flag is what the index says, in each group and in "_TODOS".
    for (const auto& [indice, grupos] :
         {std::pair{"AGIndicePer", "AGtpg"}, std::pair{"AGIndiceEmp", "AGteg"}}) {
        TVDBQuery q(&d.bd, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(grupos)));
        for (q.Open(); !q.Eof(); q.Next()) {
            const QString grupo = q.FieldByName(QStringLiteral("GRUPO")).AsString();
            for (char l = 'A'; l <= 'Z'; ++l) {
                const QString letra(QLatin1Char{l});
                const bool hay =
                    d.V(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Letra = ? AND (Grupo = ? OR "
                                       "? = '_TODOS')")
                            .arg(QLatin1String(indice)),
                        {letra, grupo, grupo})
                        .toInt() > 0;
                EXPECT_EQ(q.FieldByName(letra).AsBoolean(), hay)
                    << grupos << " " << grupo.toStdString() << " " << l;
            }
        }
    }
    EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM AGEmailPER")).toInt(), 2);
    EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM AGEmailEMP")).toInt(), 1);
    EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM AGEmailPER e LEFT JOIN AGEmail a ON a.ID = "
                                 "e.IDEmail LEFT JOIN AGPersonal p ON p.IDx = e.IDAgenda WHERE "
                                 "a.ID IS NULL OR p.IDx IS NULL"))
                  .toInt(),
              0);
    EXPECT_EQ(d.V(QStringLiteral("SELECT GROUP_CONCAT(IDAgenda || ':' || IDEmail, ' ') FROM "
                                 "(SELECT * FROM AGEmailPER ORDER BY Posicion)"))
                  .toString(),
              QStringLiteral("2:1 2:4"));
    EXPECT_EQ(d.V(QStringLiteral("SELECT IDAgenda || ':' || IDEmail FROM AGEmailEMP")).toString(),
              QStringLiteral("2:6"));
}

// After the upgrade no working copy (they hold the old vault's passwords) is left in the data
// folder or its safety folders; the originals stay, and no project is nameless.
TEST(TraspasoDanado, SinCopiasDeTrabajoNiProyectosSinNombre) {
    for (const auto& [fixture, version] : {std::pair{"v5", "5"}, std::pair{"v17", "17"}}) {
        SCOPED_TRACE(fixture);
        const QString dir = CopiarCarpeta(QStringLiteral("legacy/") + QLatin1String(fixture),
                                          QStringLiteral("restos"));
        ASSERT_TRUE(ConvertirEnVentana(dir, QLatin1String(version)));
        EXPECT_EQ(RestosDeTraspaso(dir), QStringList());
        EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("BUS.MDB")));
        TDataDBAbierta d(dir, kClave);
        EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM TareasProyecto WHERE "
                                     "TRIM(COALESCE(PROYECTO, '')) = ''"))
                      .toInt(),
                  0);
        QDir(dir).removeRecursively();
    }
}

// What a run killed at the wrong moment left (working copies, the Data.db being built, a
// deciphered old vault) is removed once the next start on current data shows its window;
// other files stay.
TEST(TraspasoDanado, ElArranqueBorraLosRestos) {
    Programa p(true);
    EXPECT_TRUE(Arrancar());
    const QStringList restos{QStringLiteral("BUS.MDB.zdb"),
                             QStringLiteral("BUA.DB.zdb"),
                             QStringLiteral("BUS.MDB.zdb.importando"),
                             QStringLiteral("Data.db.traspaso"),
                             QStringLiteral("BCOS-a1B2c3.tmp"),
                             QStringLiteral("BCO-Zx9y8W/BCO.zdb"),
                             QStringLiteral("Anterior/7.1.0.2609/BUS.MDB.zdb")};
    const QStringList ajenos{QStringLiteral("BCOS-notas.txt"), QStringLiteral("BUS.MDB"),
                             QStringLiteral("Anterior/7.1.0.2609/BUS.MDB"),
                             QStringLiteral("BCO-propio/carta.txt")};
    for (const QString& f : restos + ajenos) {
        QDir().mkpath(QFileInfo(DirDatos + f).absolutePath());
        prueba::EscribirFichero(DirDatos + f, "x");
    }
    Terminando = false;
    TFZentilo v({});
    ASSERT_FALSE(v.CierrePedido());
    v.MostrarInicial();
    const auto quedan = [&] {
        return std::any_of(restos.begin(), restos.end(),
                           [](const QString& f) { return QFileInfo::exists(DirDatos + f); });
    };
    EXPECT_TRUE(prueba::EsperarHasta([&] { return !quedan(); }, 10000));
    v.Terminar(false);
    for (const QString& f : restos)
        EXPECT_FALSE(QFileInfo::exists(DirDatos + f)) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(DirDatos + QStringLiteral("BCO-Zx9y8W")));
    for (const QString& f : ajenos)
        EXPECT_TRUE(QFileInfo::exists(DirDatos + f)) << f.toStdString();
}

// The window is painted while the steps run: its own event loop sees the message and both
// gauges move from one state to the next, not only the final one.
TEST(TraspasoDanado, LaVentanaSePintaDuranteLaConversion) {
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("pintada"));
    QList<int> barras;
    QSet<QString> textos;
    QSet<QByteArray> imagenes;
    bool terminada = false;
    ASSERT_TRUE(ConvertirEnVentana(dir, QStringLiteral("5"), [&](TFTraspaso& v) {
        // The pauses stay, shortened, on the run's side.
        v.Traspaso().Pausa = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms / 25)); };
        auto* barra = v.findChild<QProgressBar*>(QStringLiteral("Barra"));
        auto* etiqueta = v.findChild<QLabel*>(QStringLiteral("Operaciones"));
        auto* muestreo = new QTimer(&v);
        QObject::connect(muestreo, &QTimer::timeout, &v, [&, barra, etiqueta, muestreo] {
            if (terminada || barra->value() >= barra->maximum()) {
                muestreo->stop();
                terminada = true;
                return;
            }
            barras << barra->value();
            textos.insert(etiqueta->text());
            const QImage img = v.grab().toImage();
            imagenes.insert(
                QByteArray(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes()));
        });
        muestreo->start(15);
    }));
    // Many intermediate states were seen and drawn before the end.
    EXPECT_GE(QSet<int>(barras.cbegin(), barras.cend()).size(), 10);
    EXPECT_GE(textos.size(), 10);
    EXPECT_GE(imagenes.size(), 10);
}
