#include "Constantes.h"
#include "PasosLegado.h"
#include "Traspaso.h"
#include "UTraspaso.h"
#include "carpeta_legado.h"
#include "entorno.h"
#include "prompter.h"
#include "vdrfecha.h"
#include "vdrlog.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <unistd.h>

namespace {

// A run without pauses or window.
struct TRun {
    explicit TRun(const QString& dir) : t(dir, QString(), kClave) {
        t.Pausa = [](int) {};
        t.LimitesContras = LimitesArgonMinimos();
        LogErrores = std::make_unique<TErrorLog>();
        LogErrores->FileName = dir + FicheroLog;
    }
    ~TRun() { LogErrores.reset(); }
    bool Log(const QString& texto) const {
        return QString::fromUtf8(prueba::LeerFichero(t.DirDatos() + FicheroLog)).contains(texto);
    }
    TTraspaso t;
};

// Stops a run at the named point, as a crash there would (the working copies stay).
std::function<void(const QString&)> CorteEn(const QString& punto) {
    return [punto](const QString& p) {
        if (p == punto)
            throw std::runtime_error("corte");
    };
}

// The working copy of BUS.MDB as the steps left it.
struct TCopia {
    explicit TCopia(const QString& dir) : bus(dir, kClave) { bus.AbrirBaseDatos(); }
    QVariant V(const QString& sql, const QVariantList& p = {}) { return bus.BD().ValorSQL(sql, p); }
    QString Lista(const QString& sql) { return V(sql).toString(); }
    QString Tipo(const QString& tabla, const QString& columna) {
        return V(QStringLiteral("SELECT TipoJet || ':' || Longitud FROM JetColumnas WHERE Tabla = "
                                "? AND Nombre = ? COLLATE NOCASE"),
                 {tabla, columna})
            .toString();
    }
    TBUS bus;
};

// Every user table of the working copy as text, in table and row order. The identifiers
// the clock makes are written as "id".
QString Volcado(const QString& dir) {
    TCopia c(dir);
    QString r;
    TVDBQuery tablas(&c.bus.BD(), QStringLiteral("SELECT Nombre FROM JetTablas ORDER BY Posicion"));
    QStringList nombres;
    for (tablas.Open(); !tablas.Eof(); tablas.Next())
        nombres << tablas.FieldByName(QStringLiteral("Nombre")).AsString();
    tablas.Close();
    for (const QString& t : nombres) {
        r += QStringLiteral("## ") + t + QLatin1Char('\n');
        r += c.Lista(QStringLiteral("SELECT GROUP_CONCAT(Nombre || ' ' || TipoJet || ' ' || "
                                    "Longitud, ', ') FROM (SELECT * FROM JetColumnas WHERE Tabla "
                                    "= '%1' ORDER BY Posicion)")
                         .arg(t)) +
             QLatin1Char('\n');
        TVDBQuery q(&c.bus.BD(),
                    QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(IdentificadorSql(t)));
        q.Open();
        const bool relojEnId = t.startsWith(QLatin1String("TAG")) && t != QLatin1String("TAGtpg") &&
                               t != QLatin1String("TAGteg");
        for (; !q.Eof(); q.Next()) {
            QStringList valores;
            for (const QString& col : q.FieldNames()) {
                const QVariant v = q.FieldByName(col).Value();
                if (relojEnId && col == QLatin1String("ID") && !v.isNull())
                    valores << QStringLiteral("id");
                else
                    valores << (v.isNull() ? QStringLiteral("∅") : v.toString());
            }
            r += valores.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return r;
}

// Every table of Data.db as text. Sealed vault fields, salted hashes and the identifiers the
// clock makes are written as what they are, not their bytes.
QString VolcadoDataDB(const QString& dir) {
    TVDBDatabase bd;
    bd.Directorio = dir;
    bd.NombreBD = FicheroBDUS;
    bd.Clave = kClave;
    bd.Open();
    QString r;
    for (const QString& t : bd.TableNames()) {
        r += QStringLiteral("## ") + t + QLatin1Char('\n');
        TVDBQuery q(&bd,
                    QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(IdentificadorSql(t)));
        for (q.Open(); !q.Eof(); q.Next()) {
            QStringList valores;
            for (const QString& col : q.FieldNames()) {
                const QVariant v = q.FieldByName(col).Value();
                const bool sellado =
                    (t == QLatin1String("Contras") &&
                     !QStringList{"ID", "Tipo", "Nombre", "Superior"}.contains(col)) ||
                    (t == QLatin1String("Usuario") && col.startsWith(QLatin1String("PASS"))) ||
                    (t == QLatin1String("Version") && col == QLatin1String("Codigo")) ||
                    (t.startsWith(QLatin1String("AG")) && col == QLatin1String("ID") &&
                     v.toString().size() == 17);
                if (v.isNull())
                    valores << QStringLiteral("∅");
                else
                    valores << (sellado ? QStringLiteral("*") : v.toString());
            }
            r += valores.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return r;
}

} // namespace

TEST(TraspasoDatos, TablasDeVersionesYProgreso) {
    EXPECT_EQ(ReleaseDeVersion(3), QStringLiteral("5.2.0.707"));
    EXPECT_EQ(ReleaseDeVersion(12), QStringLiteral("6.5.3.1742"));
    EXPECT_EQ(ReleaseDeVersion(20), QStringLiteral("7.3.2.3151"));
    EXPECT_TRUE(ReleaseDeVersion(2).isEmpty());
    EXPECT_TRUE(ReleaseDeVersion(21).isEmpty());
    EXPECT_EQ(MaximoBarra(), 124);
    // stored version -> first step, overall gauge at its start
    const QList<std::array<int, 3>> casos{
        {3, 4, 4},    {5, 4, 4},     {6, 6, 28},    {8, 7, 37},   {9, 9, 47},   {10, 10, 47},
        {11, 11, 54}, {12, 12, 58},  {13, 13, 69},  {14, 14, 74}, {15, 15, 81}, {16, 16, 83},
        {17, 17, 85}, {18, 18, 114}, {19, 19, 121}, {20, 20, 123}};
    for (const auto& [version, paso, barra] : casos) {
        EXPECT_EQ(PrimerPaso(version), paso) << version;
        EXPECT_EQ(InicioBarra(paso), barra) << version;
    }
    EXPECT_EQ(PrimerPaso(0), 0);
    EXPECT_EQ(PrimerPaso(21), 0);
}

// The v5 folder through steps 4 to 11: what the next step finds, as the fixtures list it.
TEST(TraspasoDatos, Version5HastaLaEntradaDelPaso12) {
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("v5"));
    const auto originales =
        Huellas(prueba::Fixture(QStringLiteral("legacy/v5")) + QLatin1Char('/'));
    {
        TRun run(dir);
        // The run is stopped where the steps on BUA.DB begin.
        run.t.AlPunto = CorteEn(QStringLiteral("paso:11"));
        EXPECT_THROW(run.t.Ejecutar(QStringLiteral("5")), std::runtime_error);
        LogErrores->Pie();
        EXPECT_EQ(run.t.VersionAnterior, QStringLiteral("5.3.0.752"));
        const QStringList m = run.t.Mensajes;
        ASSERT_GE(m.size(), 4);
        EXPECT_EQ(m.mid(0, 4), (QStringList{QStringLiteral("Versión anterior: 5.3.0.752"),
                                            QStringLiteral("Versión actual:   7.3.5.3224"),
                                            QStringLiteral("Comienza la reconversión de datos."),
                                            QStringLiteral("Creando copia de seguridad Versión "
                                                           "Anterior 5.3.0.752")}));
        EXPECT_TRUE(m.contains(QStringLiteral("Creado grupo _VARIOS en agenda personal.")));
        EXPECT_FALSE(m.contains(QStringLiteral("Creado grupo _VARIOS en agenda de empresas.")));
        EXPECT_FALSE(m.contains(QStringLiteral("Finalizada la reconversión de datos.")));
        EXPECT_EQ(run.t.Progreso.BarraMaximo, 124);
        EXPECT_GT(run.t.Progreso.Barra, 4 + 40);
        EXPECT_TRUE(run.Log(QStringLiteral("Creado grupo _VARIOS en agenda personal.")));
    }
    // The originals are untouched; the safety copy holds BUS.MDB and the extension-less notes.
    for (auto it = originales.cbegin(); it != originales.cend(); ++it)
        EXPECT_EQ(QCryptographicHash::hash(prueba::LeerFichero(dir + it.key()),
                                           QCryptographicHash::Sha256),
                  it.value())
            << it.key().toStdString();
    const QString s = dir + QStringLiteral("Anterior/5.3.0.752/");
    EXPECT_EQ(prueba::LeerFichero(s + QStringLiteral("BUS.MDB")),
              prueba::LeerFichero(dir + QStringLiteral("BUS.MDB")));
    EXPECT_EQ(QDir(s + QStringLiteral("Notas")).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("20040229"), QStringLiteral("20040230"),
                           QStringLiteral("20041231"), QStringLiteral("20050115"),
                           QStringLiteral("borrador")}));
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("Backups")).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir + FicheroBDUS)); // nothing is stamped before the end

    TCopia c(dir);
    EXPECT_EQ(TTraspaso::LeerMarca(dir, kClave), 12);
    // Step 4: special dates with DESCRI, no ID but in TFV (step 6).
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(DESCRI, '|') FROM TFF")),
              QStringLiteral("San Isidro (Madrid)|Fiesta Nacional de España|Día de la "
                             "Constitución"));
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(FECHA, '|') FROM TFF")),
              QStringLiteral("05/15|10/12|12/06"));
    EXPECT_TRUE(c.bus.ExisteColumna(QStringLiteral("TC"), QStringLiteral("ENVIADO")));
    EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM TC WHERE EMAIL = ''")).toInt(), 1);
    for (const char* t : {"TA", "TC", "TCA", "TFF"})
        EXPECT_FALSE(c.bus.ExisteColumna(QString::fromLatin1(t), QStringLiteral("ID"))) << t;
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM TFV")), QStringLiteral("1,2,3"));
    EXPECT_FALSE(c.bus.ExisteColumna(QStringLiteral("TA"), QStringLiteral("DESC")));

    // Appointments: CODIGO from KEY, blank titles, nulls and long notes kept whole.
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM TCI")),
              QStringLiteral("1,2,3,4,5,6,7"));
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(TITULO, '|') FROM TCI")),
              QStringLiteral("Dentista|Título.|Título.|Reunión de equipo|Reunión de equipo|"
                             "Reunión de equipo|Viaje a Sevilla"));
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT CODIGO FROM TCI WHERE ID = 1")),
              QStringLiteral("20041220101500250"));
    EXPECT_EQ(c.V(QStringLiteral("SELECT LENGTH(NOTAS) FROM TCI WHERE ID = 7")).toInt(), 2600);
    EXPECT_TRUE(c.V(QStringLiteral("SELECT NOTAS FROM TCI WHERE ID = 3")).isNull());
    EXPECT_TRUE(c.V(QStringLiteral("SELECT CITASREPCOD FROM TCI WHERE ID = 1")).isNull());
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT CITASREPCOD FROM TCI WHERE ID = 2")), QString());
    EXPECT_FALSE(c.V(QStringLiteral("SELECT CITASREPCOD FROM TCI WHERE ID = 2")).isNull());
    EXPECT_EQ(c.V(QStringLiteral("SELECT IMAGEN FROM TCI WHERE ID = 7")).toInt(), 3);
    for (const char* col : {"DIACOMPLETO", "ESTADO", "PRIVADO", "RECURSO", "CADUCA"})
        EXPECT_TRUE(c.bus.ExisteColumna(QStringLiteral("TCI"), QString::fromLatin1(col))) << col;
    EXPECT_EQ(
        c.V(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'CitasIdx'")).toInt(),
        1);

    // Tasks: rebuilt in date order, numbered in that order, the old key and title dropped.
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(ID || ':' || PRIORIDAD) FROM Tareas")),
              QStringLiteral("1:3,2:2,3:1,4:0,5:2,6:4"));
    for (const char* col : {"CODIGO", "TITULO", "RESOURCE", "IMAGEN", "ESTATUS"})
        EXPECT_FALSE(c.bus.ExisteColumna(QStringLiteral("Tareas"), QString::fromLatin1(col)));
    EXPECT_EQ(c.V(QStringLiteral("SELECT LENGTH(NOTAS) FROM Tareas WHERE ID = 6")).toInt(), 2500);
    EXPECT_TRUE(c.V(QStringLiteral("SELECT FECHADUE FROM Tareas WHERE ID = 5")).isNull());
    EXPECT_TRUE(c.V(QStringLiteral("SELECT PROYECTO FROM Tareas WHERE ID = 1")).isNull());
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT PROYECTO FROM Tareas WHERE ID = 2")),
              QStringLiteral("   "));

    // Old vault: PASS from a non-blank PASSWORD.
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(ID || ':' || COALESCE(PASS, '∅'), "
                                     "'|') FROM TCO WHERE Tipo = 'E'")),
              QStringLiteral("4:Ñandú#2004|5:∅|7:admin1234"));
    for (const char* col : {"FIC", "FICNOM"})
        EXPECT_TRUE(c.bus.ExisteColumna(QStringLiteral("TCO"), QString::fromLatin1(col)));

    // Step 5: groups, identifiers and the letter index.
    auto letras = [&](const QString& tabla) {
        QStringList r;
        TVDBQuery q(&c.bus.BD(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(tabla));
        for (q.Open(); !q.Eof(); q.Next()) {
            QString l;
            for (char x = 'A'; x <= 'Z'; ++x)
                if (q.FieldByName(QString(QLatin1Char(x))).AsBoolean())
                    l += QLatin1Char(x);
            r << q.FieldByName(QStringLiteral("GRUPO")).AsString() + QLatin1Char('=') + l;
        }
        return r.join(QLatin1Char(' '));
    };
    EXPECT_EQ(letras(QStringLiteral("TAGtpg")),
              QStringLiteral("_TODOS=GIMS Familia=GS Amigos= Trabajo=I _VARIOS=GM"));
    EXPECT_EQ(c.V(QStringLiteral("SELECT ID FROM TAGtpg WHERE GRUPO = '_VARIOS'")).toInt(), 5);
    EXPECT_EQ(letras(QStringLiteral("TAGteg")),
              QStringLiteral("_TODOS=CFT _Varios=T Proveedores=F Servicios=C"));
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(IDx || ':' || COALESCE(GRUPO, '∅') || "
                                     "':' || (ID IS NOT NULL), '|') FROM TAGPersonal")),
              QStringLiteral("1:∅:0|2:Familia:1|3:_VARIOS:1|4:Amigos:0|5:_VARIOS:1|6:familia:1|"
                             "7:Trabajo:1|8:_VARIOS:1"));
    EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM TAGPersonal WHERE LENGTH(ID) = "
                                 "17"))
                  .toInt(),
              6);
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(IDx || ':' || COALESCE(GRUPO, '∅') || "
                                     "':' || (ID IS NOT NULL), '|') FROM TAGEmpresa")),
              QStringLiteral("1:_VARIOS:1|2:Proveedores:1|3:_VARIOS:1|4:_VARIOS:1|5:Servicios:1|"
                             "6:Proveedores:0"));
    for (const char* col : {"MOVILDESC", "MOVIL2", "MOVIL2DESC", "BUSCAPER"})
        EXPECT_TRUE(c.bus.ExisteColumna(QStringLiteral("TAGPersonal"), QString::fromLatin1(col)));
    EXPECT_EQ(
        c.V(QStringLiteral("SELECT LENGTH(COMENTARIO) FROM TAGPersonal WHERE IDx = 2")).toInt(),
        2400);
    EXPECT_EQ(c.V(QStringLiteral("SELECT LENGTH(FOTO) FROM TAGPersonal WHERE IDx = 2")).toInt(),
              683);

    // Steps 6 to 11: new tables, dropped tables, wider columns.
    EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM TCIClases")).toInt(), 16);
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT Tipo || ':' || Nombre FROM GestorNotas")),
              QStringLiteral("C:Notas"));
    for (const char* t : {"Mailings", "AGEmail", "AGEmailPER", "AGEmailEMP", "TCIClases"})
        EXPECT_TRUE(c.bus.ExisteTabla(QString::fromLatin1(t))) << t;
    for (const char* t : {"TCIRecur", "TNotas", "TNX"})
        EXPECT_FALSE(c.bus.ExisteTabla(QString::fromLatin1(t))) << t;
    EXPECT_TRUE(c.bus.ExisteColumna(QStringLiteral("TNE"), QStringLiteral("ID")));
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(Nombre, ',') FROM (SELECT Nombre FROM "
                                     "JetColumnas WHERE Tabla = 'TUsuario' ORDER BY Posicion)")),
              QStringLiteral("PrimeraVez,PASSCONTRAS,PASS,ID"));
    for (const char* t : {"TAGPersonal", "TAGEmpresa"}) {
        EXPECT_EQ(c.Tipo(QString::fromLatin1(t), QStringLiteral("CODPOST")),
                  QStringLiteral("10:20"));
        EXPECT_EQ(c.Tipo(QString::fromLatin1(t), QStringLiteral("PROVINCIA")),
                  QStringLiteral("10:60"));
    }
}

// The import leaves out the tables the steps drop; a working copy an earlier build imported
// whole still has them, and the steps drop them.
TEST(TraspasoDatos, LasTablasDescartadasDeUnaCopiaEnteraSeBorran) {
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("entera"));
    const QStringList tablas{QStringLiteral("TNX"), QStringLiteral("CINEGenero")};
    {
        TCopia c(dir);
        for (const QString& t : tablas) {
            EXPECT_FALSE(c.bus.ExisteTabla(t));
            c.bus.CrearTabla(t, QStringLiteral("ID COUNTER; Nombre TEXT(20)"));
        }
    }
    {
        TRun run(dir);
        run.t.AlPunto = CorteEn(QStringLiteral("paso:12"));
        EXPECT_THROW(run.t.Ejecutar(QStringLiteral("5")), std::runtime_error);
    }
    TCopia c(dir);
    for (const QString& t : tablas)
        EXPECT_FALSE(c.bus.ExisteTabla(t)) << t.toStdString();
}

// A run cut short resumes at its marker, copies into the newer release's folder and does
// not repeat what is committed; unknown versions change nothing.
TEST(TraspasoDatos, ReanudaYVersionesDesconocidas) {
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("reanuda"));
    {
        TRun run(dir);
        run.t.AlPunto = CorteEn(QStringLiteral("paso:8"));
        EXPECT_THROW(run.t.Ejecutar(QStringLiteral("5")), std::runtime_error);
    }
    const QString antes = Volcado(dir);
    {
        // Stopped before the end, which removes the working copies.
        TRun run(dir);
        run.t.AlPunto = CorteEn(QStringLiteral("paso:16"));
        EXPECT_THROW(run.t.Ejecutar(QStringLiteral("5")), std::runtime_error);
        EXPECT_EQ(run.t.VersionInicial(), 9);
        EXPECT_EQ(run.t.VersionAnterior, QStringLiteral("6.4.1.1465"));
        EXPECT_EQ(run.t.Progreso.Barra >= InicioBarra(9), true);
        EXPECT_FALSE(
            run.t.Mensajes.contains(QStringLiteral("Creado grupo _VARIOS en agenda personal.")));
    }
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("Anterior/6.4.1.1465/BUS.MDB.zdb")));
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("Anterior/6.4.1.1465/Notas/20050115")));
    EXPECT_EQ(TTraspaso::LeerMarca(dir, kClave), 17);
    EXPECT_NE(Volcado(dir), antes);

    for (const QString& v :
         {QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("21"), QStringLiteral("x")}) {
        const QString otra =
            CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("desconocida"));
        TRun run(otra);
        EXPECT_FALSE(run.t.Ejecutar(v));
        EXPECT_TRUE(run.t.VersionAnterior.isEmpty());
        EXPECT_TRUE(run.Log(QStringLiteral("Versión de datos desconocida")));
        EXPECT_FALSE(QFileInfo::exists(otra + QStringLiteral("BUS.MDB.zdb")));
        // A stopped run leaves no empty folder of its own.
        EXPECT_FALSE(QFileInfo::exists(otra + QStringLiteral("Anterior")));
        EXPECT_FALSE(QFileInfo::exists(otra + QStringLiteral("Backups")));
        EXPECT_FALSE(QFileInfo::exists(otra + FicheroBDUS));
        QDir(otra).removeRecursively();
    }
}

// A change that fails is logged with its own text and undone; the step goes on with the next
// one, and the table keeps its rows instead of being left dropped.
TEST(TraspasoDatos, CambioFallidoDejaLaTablaYSigue) {
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("fallo"));
    {
        TCopia c(dir);
        c.bus.BorrarColumna(QStringLiteral("TCI"), QStringLiteral("IMAGE"));
    }
    TRun run(dir);
    run.t.AlPunto = CorteEn(QStringLiteral("paso:16"));
    EXPECT_THROW(run.t.Ejecutar(QStringLiteral("5")), std::runtime_error);
    LogErrores->Pie();
    EXPECT_TRUE(run.Log(QStringLiteral("Creando nuevos campos en Citas 521.")));
    EXPECT_FALSE(
        run.t.Mensajes.contains(QStringLiteral("Creados nuevos campos en la tabla Citas.")));
    EXPECT_TRUE(run.t.Mensajes.contains(QStringLiteral("Transformación de la tabla Tareas.")));
    TCopia c(dir);
    EXPECT_TRUE(c.bus.ExisteColumna(QStringLiteral("TCI"), QStringLiteral("KEY")));
    EXPECT_EQ(c.V(QStringLiteral("SELECT COUNT(*) FROM TCI")).toInt(), 7);
    EXPECT_EQ(c.Lista(QStringLiteral("SELECT GROUP_CONCAT(ID) FROM TCI")),
              QStringLiteral("1,2,3,4,5,6,7"));
    EXPECT_EQ(TTraspaso::LeerMarca(dir, kClave), 17);
}

#ifdef TRASPASO_HIJO
// A process killed at a step boundary, or in the middle of a step, leaves a copy that a
// second run completes to exactly what an uninterrupted run makes. One case a point.
class MuerteEnUnPunto : public ::testing::TestWithParam<const char*> {};

TEST_P(MuerteEnUnPunto, LaReanudacionDejaLoMismoQueSinCorte) {
    const QString referencia =
        CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("referencia"));
    {
        TRun run(referencia);
        run.t.Ejecutar(QStringLiteral("5"));
    }
    const QString esperadoDataDB = VolcadoDataDB(referencia);
    const auto originales =
        Huellas(prueba::Fixture(QStringLiteral("legacy/v5")) + QLatin1Char('/'));
    const QString punto = QString::fromLatin1(GetParam());
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("muerte"));
    QProcess hijo;
    hijo.start(QStringLiteral(TRASPASO_HIJO), {dir, QStringLiteral("5"), punto});
    ASSERT_TRUE(hijo.waitForFinished(100000));
    EXPECT_EQ(hijo.exitStatus(), QProcess::CrashExit);
    {
        TRun run(dir);
        EXPECT_TRUE(run.t.Ejecutar(QStringLiteral("5")));
    }
    EXPECT_EQ(VolcadoDataDB(dir).toStdString(), esperadoDataDB.toStdString());
    // The working copies went with the end of the run, however many runs it took.
    EXPECT_EQ(RestosDeTraspaso(dir), QStringList());
    for (auto it = originales.cbegin(); it != originales.cend(); ++it)
        EXPECT_EQ(QCryptographicHash::hash(prueba::LeerFichero(dir + it.key()),
                                           QCryptographicHash::Sha256),
                  it.value())
            << it.key().toStdString();
}

// A process killed while it copies the day notes into the safety folder leaves no "Notas" there
// that lacks a note: the copy takes that name only once all of it is on the disk. The old
// folder is untouched, and the next run makes the whole copy and converts every note.
TEST(TraspasoDatos, CorteEnLaCopiaDeNotasNoDejaUnaCopiaAMedias) {
    const auto originales =
        Huellas(prueba::Fixture(QStringLiteral("legacy/v5")) + QLatin1Char('/'));
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("cortenotas"));
    const QString s = dir + QStringLiteral("Anterior/5.3.0.752/");
    const auto intactos = [&] {
        for (auto it = originales.cbegin(); it != originales.cend(); ++it)
            EXPECT_EQ(QCryptographicHash::hash(prueba::LeerFichero(dir + it.key()),
                                               QCryptographicHash::Sha256),
                      it.value())
                << it.key().toStdString();
    };
    QProcess hijo;
    hijo.start(QStringLiteral(TRASPASO_HIJO),
               {dir, QStringLiteral("5"), QStringLiteral("notas:2")});
    ASSERT_TRUE(hijo.waitForFinished(100000));
    ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(QFileInfo::exists(s + QStringLiteral("Notas")));
    intactos();
    {
        TRun run(dir);
        ASSERT_TRUE(run.t.Ejecutar(QStringLiteral("5")));
    }
    const QStringList notas{QStringLiteral("20040229"), QStringLiteral("20040230"),
                            QStringLiteral("20041231"), QStringLiteral("20050115"),
                            QStringLiteral("borrador")};
    EXPECT_EQ(QDir(s + QStringLiteral("Notas")).entryList(QDir::Files, QDir::Name), notas);
    for (const QString& n : notas)
        EXPECT_EQ(prueba::LeerFichero(s + QStringLiteral("Notas/") + n),
                  prueba::LeerFichero(dir + QStringLiteral("Notas/") + n))
            << n.toStdString();
    // Nothing of the cut copy is left beside it.
    EXPECT_EQ(QDir(s).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("BUS.MDB"), QStringLiteral("Notas")}));
    intactos();
    TDataDBAbierta d(dir, kClave);
    EXPECT_EQ(d.Filas(QStringLiteral("Notas")), 3);
}

// The folder and files the system refuses to a normal user: a day note that cannot be read
// used to be left out with only a line in the log, a data folder that cannot be written was
// blamed on BUS.MDB. The run, as a normal user (nobody when the tests run as root), stops
// before writing anything and names the cause and what to do; once the permission is given
// back it ends with every note.
TEST(TraspasoDatos, SinPermisoSeParaYDiceLaCausa) {
    struct TCaso {
        const char* Ruta; // relative to the data folder; empty: the folder itself
        QFile::Permissions Quitados, Devueltos;
        const char* Texto;
    };
    const auto propio = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const TCaso& c : {TCaso{"Notas/20041231",
                                 {},
                                 QFile::ReadOwner | QFile::WriteOwner,
                                 "no tiene permiso para leer el fichero \"%1\""},
                           TCaso{"", QFile::ReadOwner | QFile::ExeOwner, propio,
                                 "no tiene permiso para escribir en la carpeta de datos"}}) {
        SCOPED_TRACE(c.Ruta);
        // Outside the tests' home, which a normal user may not enter.
        QTemporaryDir base(QDir::tempPath() + QStringLiteral("/zentilo-permisos-XXXXXX"));
        ASSERT_TRUE(base.isValid());
        const QString dir = base.path() + QStringLiteral("/datos/");
        CopiarCarpetaEn(QStringLiteral("legacy/v5"), dir);
        QStringList usuario;
        if (::geteuid() == 0) {
            ASSERT_EQ(QProcess::execute(
                          QStringLiteral("chown"),
                          {QStringLiteral("-R"), QStringLiteral("65534:65534"), base.path()}),
                      0);
            QFile(base.path()).setPermissions(propio);
            usuario = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups")};
        }
        const QString ruta = dir + QLatin1String(c.Ruta);
        ASSERT_TRUE(QFile(ruta).setPermissions(c.Quitados));
        const auto antes = Huellas(dir);
        const auto convertir = [&] {
            QProcess hijo;
            if (usuario.isEmpty())
                hijo.start(QStringLiteral(TRASPASO_HIJO), {dir, QStringLiteral("5")});
            else
                hijo.start(
                    QStringLiteral("setpriv"),
                    usuario + QStringList{QStringLiteral(TRASPASO_HIJO), dir, QStringLiteral("5")});
            EXPECT_TRUE(hijo.waitForFinished(100000));
            return std::pair{hijo.exitCode(), QString::fromUtf8(hijo.readAllStandardOutput())};
        };
        const auto [codigo, mensaje] = convertir();
        EXPECT_EQ(codigo, 1);
        EXPECT_TRUE(mensaje.contains(QString::fromUtf8(c.Texto).replace(
            QStringLiteral("%1"), QDir::toNativeSeparators(ruta))))
            << mensaje.toStdString();
        EXPECT_TRUE(mensaje.contains(QStringLiteral("vuelva a abrir Zentilo")))
            << mensaje.toStdString();
        EXPECT_FALSE(mensaje.contains(QStringLiteral("BUS.MDB"))) << mensaje.toStdString();
        ASSERT_TRUE(QFile(ruta).setPermissions(c.Devueltos));
        EXPECT_EQ(Huellas(dir), antes);

        EXPECT_EQ(convertir().first, 0);
        TDataDBAbierta d(dir, kClave);
        TDateTime nochevieja = 0;
        ASSERT_TRUE(TryEncodeDate(2004, 12, 31, nochevieja));
        EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM Notas WHERE CAST(Fecha AS INTEGER) = ?"),
                      {static_cast<int>(nochevieja)})
                      .toInt(),
                  1);
        EXPECT_EQ(d.Filas(QStringLiteral("Notas")), 3);
    }
}

// A run killed once its working copies were made, then the old file replaced by another: the
// copy of the file that is gone is not used, and the upgrade starts over from the file in the
// folder: cut once the copies are made, and once steps were done on both.
TEST(TraspasoDatos, OtroFicheroEnLugarDelOriginalEmpiezaDeNuevo) {
    const auto utf16 = [](const QString& t) {
        return QByteArray(reinterpret_cast<const char*>(t.utf16()), 2 * t.size());
    };
    for (const char* corte : {"paso:4", "confirmarBUA:13"}) {
        SCOPED_TRACE(corte);
        const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("otro"));
        QProcess hijo;
        hijo.start(QStringLiteral(TRASPASO_HIJO), {dir, QStringLiteral("5"), QLatin1String(corte)});
        ASSERT_TRUE(hijo.waitForFinished(100000));
        ASSERT_EQ(hijo.exitStatus(), QProcess::CrashExit);
        ASSERT_TRUE(QFileInfo::exists(dir + QStringLiteral("BUS.MDB.zdb")));
        // The other file: the same one with an appointment's note written otherwise.
        QByteArray bytes = prueba::LeerFichero(dir + QStringLiteral("BUS.MDB"));
        const qsizetype en = bytes.indexOf(utf16(QStringLiteral("tarjeta sanitaria")));
        ASSERT_GE(en, 0);
        bytes.replace(en, 2 * 17, utf16(QStringLiteral("tarjeta del banco")));
        prueba::EscribirFichero(dir + QStringLiteral("BUS.MDB"), bytes);
        {
            TRun run(dir);
            EXPECT_TRUE(run.t.Ejecutar(QStringLiteral("5")));
            EXPECT_EQ(run.t.VersionInicial(), 5);
        }
        TDataDBAbierta d(dir, kClave);
        EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM Citas WHERE NOTAS LIKE '%tarjeta del "
                                     "banco%'"))
                      .toInt(),
                  1);
        EXPECT_EQ(d.V(QStringLiteral("SELECT COUNT(*) FROM Citas WHERE NOTAS LIKE '%sanitaria%'"))
                      .toInt(),
                  0);
        EXPECT_EQ(d.Filas(QStringLiteral("Citas")), 7);
        EXPECT_EQ(d.Filas(QStringLiteral("AGPersonal")), 8);
    }
}

INSTANTIATE_TEST_SUITE_P(TraspasoDatos, MuerteEnUnPunto,
                         ::testing::Values("paso:4", "paso:5", "paso:6", "paso:7", "paso:8",
                                           "paso:9", "paso:10", "paso:11", "cambio:4:3",
                                           "confirmar:4", "cambio:5:6", "cambio:6:2", "confirmar:7",
                                           "cambio:11:2", "cambio:12:4", "confirmar:12",
                                           "confirmarBUA:13", "cambio:13:3", "paso:14", "paso:16",
                                           "confirmar:17", "paso:17", "cambio:18:9", "paso:19",
                                           "notas:2"));
#endif

// The window: its controls, gauges that follow the run, and a stop told through the prompter.
TEST(TraspasoDatos, VentanaDeProgreso) {
    const QString dir = CopiarCarpeta(QStringLiteral("legacy/v5"), QStringLiteral("ventana"));
    TPrompterDePrueba prompter;
    LogErrores = std::make_unique<TErrorLog>();
    LogErrores->FileName = dir + FicheroLog;
    VersionDatosAnterior = QStringLiteral("5");
    TFTraspaso v(dir, QString(), kClave);
    v.Traspaso().Pausa = [](int) {};
    v.FijarEsperaSalida(0);
    EXPECT_EQ(v.objectName(), QStringLiteral("FTraspaso"));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Conversión de datos de anteriores versiones."));
    EXPECT_TRUE(v.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* barra = v.findChild<QProgressBar*>(QStringLiteral("Barra"));
    ASSERT_NE(barra, nullptr);
    ASSERT_NE(v.findChild<QProgressBar*>(QStringLiteral("B")), nullptr);
    v.exec();
    EXPECT_TRUE(v.Completado());
    EXPECT_EQ(barra->maximum(), 124);
    EXPECT_EQ(barra->value(), 124);
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
    LogErrores.reset();
}
