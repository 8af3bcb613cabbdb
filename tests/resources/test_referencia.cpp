// The reference database Zentilo.cdb: the builder's checks of its sources, and the built file as
// the sqlcipher shell sees it with the release key.
#include "entorno.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Passed to the builder through ZENTILO_CDB_KEY by Construir and used by the shell to read those
// test builds back.
const QString kClavePrueba = QStringLiteral("70727565626124"); // our own key for test builds

struct Salida {
    // -1 stands for a program that did not start or did not exit normally, so such a run fails any
    // check for exit code 0 or 1.
    int codigo = -1;
    QString out, err;
};

Salida Ejecutar(const QString& programa, const QStringList& args, const QByteArray& entrada = {},
                const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, args);
    // If the program cannot start within 10 s the default Salida comes back, with codigo -1 and
    // both outputs empty.
    if (!p.waitForStarted(10000))
        return {};
    p.write(entrada);
    // Closing stdin after writing lets the shell see end of input and exit once the SQL has run;
    // otherwise it would keep waiting until the 60 s limit.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString CdbPublicado() {
    return prueba::CarpetaProgramas() + QStringLiteral("/Zentilo.cdb");
}

// The key rule of the program: ZENTILO_CDB_KEY, else [Claves] BCA of Zentilo.keys.
QString ClavePublicada() {
    const QString entorno = qEnvironmentVariable("ZENTILO_CDB_KEY");
    if (!entorno.isEmpty())
        return entorno;
    // The file is read as INI, so "Claves/BCA" names BCA in [Claves]; a missing entry gives an
    // empty key.
    QSettings ini(prueba::CarpetaProgramas() + QStringLiteral("/Zentilo.keys"),
                  QSettings::IniFormat);
    return ini.value(QStringLiteral("Claves/BCA")).toString();
}

// Runs SQL through the sqlcipher shell; the answer's lines, or a failure.
QStringList Consultar(const QString& fichero, const QString& claveHex, const QString& sql) {
    // hexkey has to come first so the shell decrypts the file before any statement; exit code and
    // empty stderr are checked here, and failures count against the calling test.
    const Salida s = Ejecutar(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), fichero},
                              ("PRAGMA hexkey='" + claveHex + "';\n" + sql + "\n").toUtf8());
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_TRUE(s.err.isEmpty()) << s.err.toStdString();
    // Empty lines are dropped, so a query whose value prints as an empty line leaves no trace in
    // the result.
    return s.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString Uno(const QString& sql) {
    const QStringList filas = Consultar(CdbPublicado(), ClavePublicada(), sql);
    return filas.isEmpty() ? QString() : filas.first();
}

// Several one-value queries through one shell run; a query without a row answers "-".
QStringList Varios(const QStringList& consultas) {
    QString sql;
    for (QString c : consultas) {
        // Each query must end in exactly one ";" so it can be wrapped as a scalar subquery:
        // "SELECT count(*) FROM TDI;" becomes "SELECT coalesce((SELECT count(*) FROM TDI), '-');".
        // coalesce gives one line per query even when no row comes back, so answers stay aligned
        // with queries.
        c.chop(1); // the closing ";"
        sql += QStringLiteral("SELECT coalesce((%1), '-');\n").arg(c);
    }
    return Consultar(CdbPublicado(), ClavePublicada(), sql);
}

QString CarpetaFuentes() {
    return prueba::RaizFuentes() + QStringLiteral("/resources/referencia");
}

QString CopiarFuentes() {
    // Only the .tsv sources are copied into a fresh folder, so a test can edit them without
    // touching the real ones.
    const QString destino = prueba::CarpetaNueva(QStringLiteral("referencia"));
    for (const QString& f : QDir(CarpetaFuentes()).entryList({QStringLiteral("*.tsv")}))
        QFile::copy(CarpetaFuentes() + QLatin1Char('/') + f, destino + QLatin1Char('/') + f);
    return destino;
}

Salida Construir(const QString& fuentes, const QString& salida, const QString& clave = kClavePrueba,
                 const QString& programa = QStringLiteral("/nonexistent"),
                 const QString& clavesSalida = QString()) {
    auto entorno = QProcessEnvironment::systemEnvironment();
    // An inherited ZENTILO_CDB_KEY is removed first so only the key passed here reaches the
    // builder; an empty clave leaves none, and the builder must then find the key in the folder it
    // is given.
    entorno.remove(QStringLiteral("ZENTILO_CDB_KEY"));
    if (!clave.isEmpty())
        entorno.insert(QStringLiteral("ZENTILO_CDB_KEY"), clave);
    // The third argument is the folder searched for the keys file; the default does not exist, so
    // only the environment key counts. A fourth argument names the keys file the build writes its
    // derived key to.
    QStringList args{fuentes, salida, programa};
    if (!clavesSalida.isEmpty())
        args << clavesSalida;
    return Ejecutar(QStringLiteral(ZENTILO_CONSTRUIR_CDB), args, {}, entorno);
}

// The entries of [Claves] of a keys file, by name.
QMap<QString, QString> Claves(const QString& fichero) {
    QSettings ini(fichero, QSettings::IniFormat);
    QMap<QString, QString> r;
    // Only the [Claves] group is read; childKeys lists its direct entries.
    ini.beginGroup(QStringLiteral("Claves"));
    for (const QString& k : ini.childKeys())
        r.insert(k, ini.value(k).toString());
    return r;
}

// A count through the sqlcipher shell opening the file with a raw key (the derived key, no
// derivation): "x'<key>'".
QStringList ConsultarCruda(const QString& fichero, const QString& claveHex, const QString& sql) {
    // The x'…' form hands the shell a ready key, skipping derivation; stdout and stderr are joined
    // so an error text shows up in the comparison instead of an empty list.
    const Salida s = Ejecutar(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), fichero},
                              ("PRAGMA key = \"x'" + claveHex + "'\";\n" + sql + "\n").toUtf8());
    EXPECT_EQ(s.codigo, 0) << s.err.toStdString();
    return (s.out + s.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(ZentiloCdb, TieneLasTablasYLosIndicesQueSeLeen) {
    // ORDER BY name compares bytes, so "TSI" comes before "Tarjetas": upper-case "S" sorts before
    // lower-case "a".
    EXPECT_EQ(Consultar(CdbPublicado(), ClavePublicada(),
                        "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;"),
              QStringList({"Bancos", "CLIPais", "METAR", "Paises", "Santoral", "TAI", "TCI", "TDI",
                           "TSH", "TSI", "Tarjetas"}));
    const QStringList indices = Consultar(CdbPublicado(), ClavePublicada(),
                                          "SELECT name FROM sqlite_master WHERE type='index';");
    for (const char* i : {"IDXMETAR", "IDXCLIPais", "IDXSantoral", "IDXTDI", "IDXTSH", "IDXPaises",
                          "IDXBancos", "IDXTarjetas"})
        EXPECT_TRUE(indices.contains(QLatin1String(i))) << i;
    // The columns the program reads, by name.
    EXPECT_EQ(Uno("SELECT count(*) FROM (SELECT DIA, SANTO FROM Santoral), (SELECT DIA, TEXTO, "
                  "PW FROM TDI LIMIT 1), (SELECT ANO, TEXTO, PW FROM TAI LIMIT 1), (SELECT MES, "
                  "ORD, DS, TEXTO, PW FROM TSI LIMIT 1), (SELECT DESDE, HASTA, TEXTO, PW FROM TCI "
                  "LIMIT 1), (SELECT PAIS, DIR, DESCRI FROM TSH LIMIT 1), (SELECT PAIS, LUGAR, "
                  "ICAO, Latitud, Longitud, UpperAirElevation FROM METAR LIMIT 1), (SELECT "
                  "CODIGO, PAIS FROM CLIPais LIMIT 1), (SELECT PS, PAIS FROM Paises LIMIT 1), "
                  "(SELECT CODIGO, Nombre FROM Bancos LIMIT 1), (SELECT Nombre FROM Tarjetas "
                  "LIMIT 1);"),
              "366");
}

TEST(ZentiloCdb, CuentaDeFilas) {
    EXPECT_EQ(Uno("SELECT count(*) FROM Santoral;"), "366");
    EXPECT_EQ(Uno("SELECT count(DISTINCT DIA) FROM Santoral;"), "366");
    // With DIA as month × 100 + day, DIA % 100 = 1 picks the first day of each month: 12 rows.
    EXPECT_EQ(Uno("SELECT count(*) FROM Santoral WHERE DIA % 100 = 1;"), "12");
    EXPECT_EQ(Uno("SELECT count(*) FROM Santoral WHERE DIA = 229 AND SANTO <> '';"), "1");
    // Both country tables are expected to list the same number of countries.
    EXPECT_EQ(Uno("SELECT count(*) FROM CLIPais;"), Uno("SELECT count(*) FROM Paises;"));
    const struct {
        const char* tabla;
        int minimo;
    } minimos[] = {{"TDI", 150},    {"TAI", 80},      {"TSI", 10},     {"TCI", 30},     {"TSH", 50},
                   {"METAR", 5000}, {"CLIPais", 249}, {"Bancos", 100}, {"Tarjetas", 10}};
    QStringList consultas;
    for (const auto& m : minimos)
        consultas << QStringLiteral("SELECT count(*) FROM %1;").arg(m.tabla);
    const QStringList cuentas = Varios(consultas);
    // ASSERT before indexing, so a short answer stops the test rather than reading past the list.
    ASSERT_EQ(cuentas.size(), consultas.size());
    for (size_t i = 0; i < std::size(minimos); ++i)
        EXPECT_GE(cuentas[i].toInt(), minimos[i].minimo) << minimos[i].tabla;
}

TEST(ZentiloCdb, HechosConocidos) {
    const struct {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"SELECT SANTO LIKE 'Santa María, Madre de Dios%' FROM Santoral WHERE DIA = 101;", "1"},
        {"SELECT SANTO LIKE 'Santiago apóstol%' FROM Santoral WHERE DIA = 725;", "1"},
        {"SELECT SANTO LIKE '%San José%' FROM Santoral WHERE DIA = 319;", "1"},
        {"SELECT SANTO LIKE 'Natividad%' FROM Santoral WHERE DIA = 1225;", "1"},
        {"SELECT TEXTO FROM TDI WHERE DIA = 308;", "Día Internacional de la Mujer"},
        {"SELECT TEXTO FROM TDI WHERE DIA = 1210;", "Día de los Derechos Humanos"},
        {"SELECT count(*) FROM TDI WHERE DIA = 605 AND TEXTO = 'Día Mundial del Medio Ambiente' "
         "AND PW LIKE 'https://%';",
         "1"},
        {"SELECT MES || ' ' || ORD || ' ' || DS FROM TSI WHERE TEXTO = 'Día Mundial del Hábitat';",
         "10 1 1"},
        {"SELECT count(*) FROM TAI WHERE ANO = 2025 AND TEXTO LIKE '%Cooperativas%';", "1"},
        {"SELECT count(*) FROM TCI WHERE DESDE <= 2025 AND HASTA >= 2025;", "14"},
        {"SELECT PAIS FROM TSH WHERE DIR = 'hora.roa.es';", "España"},
        {"SELECT PAIS FROM CLIPais WHERE CODIGO = 'ES';", "España"},
        {"SELECT PAIS || '|' || LUGAR FROM METAR WHERE ICAO = 'LEMD';", "ES|Madrid / Barajas"},
        {"SELECT PAIS FROM METAR WHERE ICAO = 'LFPG';", "FR"},
        {"SELECT PS FROM Paises WHERE PAIS = 'España';", "España"},
        {"SELECT Nombre FROM Bancos WHERE CODIGO = '0049';", "Banco Santander"},
        {"SELECT Nombre FROM Bancos WHERE CODIGO = '2100';", "CaixaBank"},
        {"SELECT count(*) FROM Tarjetas WHERE Nombre IN ('Visa', 'MasterCard');", "2"},
    };
    QStringList consultas;
    for (const auto& c : casos)
        consultas << QString::fromUtf8(c.sql);
    // All queries run in one shell start; a missing row comes back as "-" and fails against its
    // expected value.
    const QStringList respuestas = Varios(consultas);
    ASSERT_EQ(respuestas.size(), consultas.size());
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(respuestas[i], QString::fromUtf8(casos[i].esperado)) << casos[i].sql;
}

TEST(ZentiloCdb, EstacionesMeteorologicas) {
    // Four capital letters or digits, each in a country of CLIPais, none twice.
    EXPECT_EQ(Uno("SELECT count(*) FROM METAR WHERE length(ICAO) <> 4 OR ICAO GLOB "
                  "'*[^A-Z0-9]*';"),
              "0");
    EXPECT_EQ(Uno("SELECT count(*) FROM METAR WHERE PAIS NOT IN (SELECT CODIGO FROM CLIPais);"),
              "0");
    // The difference between all rows and distinct codes is the number of repeated codes.
    EXPECT_EQ(Uno("SELECT count(*) - count(DISTINCT ICAO) FROM METAR;"), "0");
    // The main Spanish airports, and stations in most countries.
    EXPECT_EQ(Uno("SELECT count(*) FROM METAR WHERE PAIS = 'ES' AND ICAO IN ('LEMD', 'LEBL', "
                  "'LEPA', 'LEMG', 'GCLP', 'GCTS', 'LEAL', 'LEZL', 'LEVC', 'LEBB', 'LEST', "
                  "'LEIB', 'LEMH', 'GCRR', 'GCFV', 'LEZG', 'LEGE', 'LEDS');"),
              "18");
    EXPECT_GE(Uno("SELECT count(DISTINCT PAIS) FROM METAR;").toInt(), 200);
}

TEST(ZentiloCdb, SinLaClaveNoSeAbre) {
    const Salida s =
        Ejecutar(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), CdbPublicado()},
                 "SELECT count(*) FROM Santoral;\n");
    EXPECT_NE(s.codigo, 0);
    EXPECT_TRUE(s.err.contains(QStringLiteral("not a database"))) << s.err.toStdString();
}

// Same sources give the same content; the shipped file is the current sources' build.
TEST(ConstruirCdb, EsReproducible) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("salida"));
    const QString a = carpeta + QStringLiteral("/a.cdb"), b = carpeta + QStringLiteral("/b.cdb");
    // Both builds use kClavePrueba; .dump prints the content as SQL text, so files that differ
    // only in salt or encryption compare equal.
    ASSERT_EQ(Construir(CarpetaFuentes(), a).codigo, 0);
    ASSERT_EQ(Construir(CarpetaFuentes(), b).codigo, 0);
    const QStringList volcadoA = Consultar(a, kClavePrueba, QStringLiteral(".dump"));
    EXPECT_GT(volcadoA.size(), 6000);
    EXPECT_EQ(volcadoA, Consultar(b, kClavePrueba, QStringLiteral(".dump")));
    // The shipped file, read with the release key, must dump the same, which shows it was built
    // from the current sources.
    EXPECT_EQ(volcadoA, Consultar(CdbPublicado(), ClavePublicada(), QStringLiteral(".dump")));
    // A finished build leaves no temporary file beside the output.
    EXPECT_FALSE(QFile::exists(a + QStringLiteral(".tmp")));
}

TEST(ConstruirCdb, TomaLaClaveDelFicheroDeClaves) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("claves"));
    prueba::EscribirFichero(carpeta + QStringLiteral("/Zentilo.keys"),
                            "[Claves]\nBDUS=00\nBCA=" + kClavePrueba.toLatin1() + "\n");
    const QString salida = carpeta + QStringLiteral("/Zentilo.cdb");
    // No environment key is given, so the builder must take BCA from the keys file in carpeta,
    // passed as the third argument.
    const Salida s = Construir(CarpetaFuentes(), salida, QString(), carpeta);
    ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
    EXPECT_EQ(
        Consultar(salida, kClavePrueba, QStringLiteral("SELECT count(*) FROM TSH;")),
        Consultar(CdbPublicado(), ClavePublicada(), QStringLiteral("SELECT count(*) FROM TSH;")));

    // Without a usable key nothing is built and the previous file stays.
    const QByteArray anterior = prueba::LeerFichero(salida);
    // This keys file has BDUS but no BCA, so the build must stop with "Falta la clave BCA".
    prueba::EscribirFichero(carpeta + QStringLiteral("/Zentilo.keys"), "[Claves]\nBDUS=00\n");
    EXPECT_TRUE(Construir(CarpetaFuentes(), salida, QString(), carpeta)
                    .err.contains(QStringLiteral("Falta la clave BCA")));
    // The environment value "2d3" is refused with the same message as a missing key.
    EXPECT_TRUE(Construir(CarpetaFuentes(), salida, QStringLiteral("2d3"))
                    .err.contains(QStringLiteral("Falta la clave BCA")));
    // Neither failed build changes the file the first build wrote.
    EXPECT_EQ(prueba::LeerFichero(salida), anterior);
}

// The keys file beside the built file carries its derived key for its salt (the file's first 16
// bytes), which opens it as a raw key; a build again puts the new file's in place of the old.
TEST(ConstruirCdb, EscribeLaClaveDerivadaDelFichero) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("derivada"));
    const QString base = carpeta + QStringLiteral("/base");
    QDir().mkpath(base);
    prueba::EscribirFichero(base + QStringLiteral("/Zentilo.keys"),
                            "[Claves]\nBDUS=00\nBCA=" + kClavePrueba.toLatin1() + "\n");
    const QString salida = carpeta + QStringLiteral("/Zentilo.cdb");
    const QString claves = carpeta + QStringLiteral("/Zentilo.keys");
    QString anterior;
    // Two builds into the same output and keys file: the second must replace the derived entry,
    // not add another.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        // The base keys are read from base, and the derived key is written to claves, beside the
        // output.
        const Salida s = Construir(CarpetaFuentes(), salida, QString(), base, claves);
        ASSERT_EQ(s.codigo, 0) << s.err.toStdString();
        const QMap<QString, QString> leidas = Claves(claves);
        EXPECT_EQ(leidas.value(QStringLiteral("BDUS")), QStringLiteral("00"));
        EXPECT_EQ(leidas.value(QStringLiteral("BCA")), kClavePrueba);
        const QString derivada = leidas.value(QStringLiteral("BCADerivada"));
        // 96 hex characters: the first 64 are the 32-byte raw key, the last 32 the 16-byte salt,
        // equal to the hex of the file's first 16 bytes.
        ASSERT_EQ(derivada.size(), 96);
        EXPECT_EQ(derivada.mid(64),
                  QString::fromLatin1(prueba::LeerFichero(salida).left(16).toHex()));
        // Opening with the raw key must give the same TSH count as opening with the test key and
        // derivation.
        EXPECT_EQ(
            ConsultarCruda(salida, derivada.left(64), QStringLiteral("SELECT count(*) FROM TSH;")),
            Consultar(salida, kClavePrueba, QStringLiteral("SELECT count(*) FROM TSH;")));
        // A new build, a new salt: one entry, the new file's.
        EXPECT_NE(derivada, anterior);
        EXPECT_EQ(prueba::LeerFichero(claves).count("BCADerivada"), 1);
        anterior = derivada;
    }
    // The shipped pair, as the build wrote it: the key opens the shipped file.
    const QString enviada = Claves(prueba::CarpetaProgramas() + QStringLiteral("/Zentilo.keys"))
                                .value(QStringLiteral("BCADerivada"));
    // The shipped keys file must hold the derived key of the shipped database, checked the same
    // way.
    ASSERT_EQ(enviada.size(), 96);
    EXPECT_EQ(enviada.mid(64),
              QString::fromLatin1(prueba::LeerFichero(CdbPublicado()).left(16).toHex()));
    // ConsultarCruda returns stdout and stderr together, so any error line would break the match
    // with the single count.
    EXPECT_EQ(ConsultarCruda(CdbPublicado(), enviada.left(64),
                             QStringLiteral("SELECT count(*) FROM TSH;")),
              QStringList{Uno(QStringLiteral("SELECT count(*) FROM TSH;"))});
}

// A malformed line stops the build with its file and line, and leaves the output as it was.
TEST(ConstruirCdb, RechazaLineasMalFormadas) {
    enum class Como { Cambiar, Anadir };
    // An added line is the file's last; its number is found from the text before the addition.
    const int kAnadida = -1; // the line added at the end
    const struct {
        const char* fichero;
        Como como;
        int linea; // 1-based line to replace, for Cambiar
        QByteArray texto;
        int lineaError;
        const char* mensaje;
    } casos[] = {
        {"santoral.tsv", Como::Cambiar, 2, "101", 2, "se esperaban 2 campos y hay 1"},
        {"santoral.tsv", Como::Cambiar, 2, "101\tSan Uno\tSobra", 2, "se esperaban 2 campos"},
        {"santoral.tsv", Como::Cambiar, 3, "230\tNadie", 3, "el día 230 no existe"},
        {"santoral.tsv", Como::Cambiar, 3, "1O2\tSan Basilio", 3, "no es un número entero"},
        {"santoral.tsv", Como::Cambiar, 4, "101\tOtra vez", 4, "clave repetida en IDXSantoral"},
        {"santoral.tsv", Como::Cambiar, 2, "101\t", 2, "columna SANTO: vacía"},
        {"santoral.tsv", Como::Cambiar, 2, "101\t San Uno", 2, "blancos"},
        {"santoral.tsv", Como::Cambiar, 2, "101\tSan Uno\r", 2, "carácter de control"},
        {"santoral.tsv", Como::Cambiar, 1, "DIA\tSANTOS", 1, "la cabecera debe ser: DIA\tSANTO"},
        {"santoral.tsv", Como::Cambiar, 5, "", 5, "línea vacía"},
        {"santoral.tsv", Como::Cambiar, 2, "101\tSan \xff", 0, "no es UTF-8"},
        {"tdi.tsv", Como::Anadir, 0, "1300\tDía imposible\t", kAnadida, "el día 1300 no existe"},
        {"tsi.tsv", Como::Anadir, 0, "5\t2\t0\tSin día de la semana\t", kAnadida, "ORD 1 a 9"},
        {"tsi.tsv", Como::Anadir, 0, "2\t250\t0\tSemana imposible\t", kAnadida, "fuera del mes"},
        {"tci.tsv", Como::Anadir, 0, "2030\t2021\tAl revés\t", kAnadida, "DESDE es posterior"},
        {"metar.tsv", Como::Cambiar, 2, "ES\tMadrid\tlemd\t40-27N\t003-33W\t", 2, "código OACI"},
        {"metar.tsv", Como::Anadir, 0, "QQ\tNinguna\tQQQQ\t40-27N\t003-33W\t", kAnadida,
         "PAIS QQ no está en CLIPais.CODIGO"},
        {"clipais.tsv", Como::Anadir, 0, "es\tEspaña bis", kAnadida, "código de país"},
        {"bancos.tsv", Como::Anadir, 0, "49\tBanco corto", kAnadida, "código de entidad"},
        {"tarjetas.tsv", Como::Anadir, 0, QByteArray(51, 'x'), kAnadida, "más de 50 caracteres"},
        {"tsh.tsv", Como::Anadir, 0, "España\thora roa es\tCon blancos", kAnadida,
         "nombre de servidor"},
    };
    for (const auto& c : casos) {
        // Each case starts from a fresh copy of the sources, so only its own change is present.
        SCOPED_TRACE(std::string(c.fichero) + " " + c.mensaje);
        const QString fuentes = CopiarFuentes();
        const QString ruta = fuentes + QLatin1Char('/') + QLatin1String(c.fichero);
        QByteArray texto = prueba::LeerFichero(ruta);
        const int lineaError = c.lineaError == kAnadida ? texto.count('\n') + 1 : c.lineaError;
        if (c.como == Como::Anadir) {
            texto += c.texto + '\n';
        } else {
            QList<QByteArray> lineas = texto.split('\n');
            lineas[c.linea - 1] = c.texto;
            texto = lineas.join('\n');
        }
        prueba::EscribirFichero(ruta, texto);

        const QString salida = prueba::CarpetaNueva(QStringLiteral("salida")) + "/Zentilo.cdb";
        // A placeholder output lets the test check that a failed build leaves the old file
        // untouched.
        prueba::EscribirFichero(salida, "anterior");
        const Salida s = Construir(fuentes, salida);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.err.contains(ruta + QLatin1Char(':') + QString::number(lineaError) +
                                   QStringLiteral(": ")))
            << s.err.toStdString();
        EXPECT_TRUE(s.err.contains(QString::fromUtf8(c.mensaje))) << s.err.toStdString();
        EXPECT_EQ(prueba::LeerFichero(salida), "anterior");
        EXPECT_FALSE(QFile::exists(salida + QStringLiteral(".tmp")));
    }
}

TEST(ConstruirCdb, FaltaUnaFuente) {
    const QString fuentes = CopiarFuentes();
    // With one source gone the build stops with exit 1 before creating any output file.
    QFile::remove(fuentes + QStringLiteral("/bancos.tsv"));
    const QString salida = prueba::CarpetaNueva(QStringLiteral("salida")) + "/Zentilo.cdb";
    const Salida s = Construir(fuentes, salida);
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.err.contains(QStringLiteral("no se puede leer"))) << s.err.toStdString();
    EXPECT_FALSE(QFile::exists(salida));
}
