#include "entorno.h"
#include "vdrzip.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct TSalida {
    int codigo = -1;
    QString texto;
};

TSalida Ejecutar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

// An archive written by python3's zipfile: deflated entries (the first stored when asked).
QString ArchivoPython(const QString& carpeta, bool primeraSinComprimir = false) {
    const QString ruta = carpeta + QStringLiteral("/python.zip");
    const QString guion =
        QStringLiteral("import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
                       "z.writestr('preview.jpg', b'\\xff\\xd8' + bytes(range(256)) * 40,"
                       " compress_type=%1)\n"
                       "z.writestr('skin.txt', 'Hola Zentilo ' * 100)\n"
                       "z.writestr('vacio', b'')\n"
                       "z.close()\n")
            .arg(primeraSinComprimir ? QStringLiteral("zipfile.ZIP_STORED")
                                     : QStringLiteral("zipfile.ZIP_DEFLATED"));
    // The system interpreter: shims in PATH can take seconds to start.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    const TSalida s = Ejecutar(python, {QStringLiteral("-c"), guion, ruta});
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    return ruta;
}

QByteArray Vista() {
    QByteArray v("\xff\xd8");
    for (int r = 0; r < 40; ++r)
        for (int i = 0; i < 256; ++i)
            v.append(char(i));
    return v;
}

} // namespace

TEST(ZipFile, LeeLoQueEscribePythonEnOrdenYConSusBytes) {
    const QString ruta = ArchivoPython(prueba::CarpetaNueva(QStringLiteral("py")));
    TZipFile z;
    z.LoadFromFile(ruta);
    ASSERT_EQ(z.GetCount(), 3);
    EXPECT_EQ(z.GetName(0), QStringLiteral("preview.jpg"));
    EXPECT_EQ(z.GetName(1), QStringLiteral("skin.txt"));
    EXPECT_EQ(z.GetName(2), QStringLiteral("vacio"));
    EXPECT_EQ(z.GetUncompressed(0), Vista());
    EXPECT_EQ(z.GetUncompressed(1), QByteArray("Hola Zentilo ").repeated(100));
    EXPECT_TRUE(z.GetUncompressed(2).isEmpty());
    // Written back unchanged it is the same archive, byte for byte.
    EXPECT_EQ(z.SaveToBytes(), prueba::LeerFichero(ruta));
}

TEST(ZipFile, EntradaSinComprimirNoSeLee) {
    TZipFile z;
    z.LoadFromFile(ArchivoPython(prueba::CarpetaNueva(QStringLiteral("py")), true));
    ASSERT_EQ(z.GetCount(), 3);
    EXPECT_THROW(z.GetUncompressed(0), EZipFileCRCError);
    EXPECT_EQ(z.GetUncompressed(1), QByteArray("Hola Zentilo ").repeated(100));
}

TEST(ZipFile, ByteCambiadoDaErrorCRCConElNombre) {
    QByteArray datos =
        prueba::LeerFichero(ArchivoPython(prueba::CarpetaNueva(QStringLiteral("py"))));
    TZipFile original;
    original.LoadFromBytes(datos);
    // Every byte of the second entry's compressed data, one at a time (not the last one,
    // whose high bits may be padding after the end of the stream).
    const qsizetype inicio = datos.indexOf("skin.txt") + 8;
    const qsizetype largo = original.Local(1).Data.size();
    for (qsizetype i = inicio; i < inicio + largo - 1; ++i) {
        QByteArray d = datos;
        d[i] = char(d[i] ^ 0x5a);
        TZipFile z;
        z.LoadFromBytes(d);
        try {
            z.GetUncompressed(1);
            ADD_FAILURE() << "sin error en el byte " << i;
        } catch (const EZipFileCRCError& e) {
            EXPECT_STREQ(e.what(), "CRC Error en \"skin.txt\".");
        }
    }
}

TEST(ZipFile, IndicesFueraDeRango) {
    TZipFile z;
    z.LoadFromFile(ArchivoPython(prueba::CarpetaNueva(QStringLiteral("py"))));
    for (int i : {-1, z.GetCount()}) {
        try {
            z.GetUncompressed(i);
            ADD_FAILURE() << i;
        } catch (const EZipFileError& e) {
            EXPECT_STREQ(e.what(), "Indice fuera de rango.");
        }
        EXPECT_THROW(z.GetName(i), EZipFileError);
        EXPECT_THROW(z.SetUncompressed(i, "x"), EZipFileError);
        EXPECT_THROW(z.SetDateTime(i, 0), EZipFileError);
    }
}

TEST(ZipFile, LoQueEscribeLoAceptanUnzipYZipinfo) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("esc"));
    const QString ruta = carpeta + QStringLiteral("/skin.skn");
    TZipFile z;
    z.AddFile(QStringLiteral("0.jpg"), 0x20);
    z.AddFile(QStringLiteral("1.txt"), 0x20);
    z.SetUncompressed(0, Vista());
    const TDateTime antes = Now();
    z.SetUncompressed(1, QByteArray("QWidget { color: red; }\n").repeated(50));
    z.SaveToFile(ruta);

    TSalida t = Ejecutar(QStringLiteral("unzip"), {QStringLiteral("-t"), ruta});
    EXPECT_EQ(t.codigo, 0) << t.texto.toStdString();
    EXPECT_TRUE(t.texto.contains(QStringLiteral("No errors detected"))) << t.texto.toStdString();

    t = Ejecutar(QStringLiteral("zipinfo"), {QStringLiteral("-v"), ruta});
    EXPECT_EQ(t.codigo, 0) << t.texto.toStdString();
    EXPECT_EQ(t.texto.count(QStringLiteral("compression method:")), 2);
    EXPECT_EQ(
        t.texto.count(QStringLiteral("compression method:                             deflated")),
        2)
        << t.texto.toStdString();
    EXPECT_EQ(t.texto.count(QStringLiteral("extended local header:                          no")),
              2);
    // Dated at the moment of SetUncompressed (DOS time keeps even seconds).
    EXPECT_LE(std::abs(z.GetDateTime(1) - antes) * 86400.0, 3.0);

    t = Ejecutar(QStringLiteral("unzip"), {QStringLiteral("-p"), ruta, QStringLiteral("1.txt")});
    EXPECT_EQ(t.texto.toUtf8(), QByteArray("QWidget { color: red; }\n").repeated(50));

    // And we read it back the same.
    TZipFile r;
    r.LoadFromFile(ruta);
    ASSERT_EQ(r.GetCount(), 2);
    EXPECT_EQ(r.GetUncompressed(0), Vista());
    EXPECT_EQ(r.Central(1).ExternalAttributes, 0x20u);
    EXPECT_EQ(r.Central(1).LocalHeaderOffset, uint32_t(30 + 5 + r.Local(0).CompressedSize));
}

TEST(ZipFile, SetNameCambiaAmbosRegistros) {
    const QString ruta = prueba::CarpetaNueva(QStringLiteral("nom")) + QStringLiteral("/a.zip");
    TZipFile z;
    z.AddFile(QStringLiteral("a"), 0);
    z.SetUncompressed(0, "datos");
    z.SetName(0, QStringLiteral("fondo-más-largo.png"));
    z.SaveToFile(ruta);
    const TSalida t = Ejecutar(QStringLiteral("unzip"), {QStringLiteral("-t"), ruta});
    EXPECT_EQ(t.codigo, 0) << t.texto.toStdString();
    TZipFile r;
    r.LoadFromFile(ruta);
    EXPECT_EQ(r.GetName(0), QStringLiteral("fondo-más-largo.png"));
    EXPECT_EQ(r.Central(0).Name, r.Local(0).Name);
    EXPECT_EQ(r.Central(0).NameLength, r.Local(0).Name.size());
    EXPECT_EQ(r.GetUncompressed(0), QByteArray("datos"));
}

TEST(ZipFile, CRC32YFechasDos) {
    EXPECT_EQ(TZipFile::ZipCRC32({}), 0u);
    EXPECT_EQ(TZipFile::ZipCRC32("123456789"), 0xCBF43926u);
    const TDateTime t = EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 58);
    EXPECT_DOUBLE_EQ(TZipFile::DosADateTime(TZipFile::DateTimeADos(t)), t);
    EXPECT_EQ(TZipFile::DosADateTime(0), 0.0); // month 0: no date
}

// Damaged archives from outside: every prefix, and bytes flipped at random (fixed seed),
// load or raise EZipFileError; reading an entry raises the CRC error or gives its data.
TEST(ZipFile, ArchivosTruncadosYCorruptosNoRompenNada) {
    const QByteArray bueno =
        prueba::LeerFichero(ArchivoPython(prueba::CarpetaNueva(QStringLiteral("py"))));
    auto Probar = [](const QByteArray& d) {
        TZipFile z;
        try {
            z.LoadFromBytes(d);
        } catch (const EZipFileError& e) {
            EXPECT_STREQ(e.what(), "Archivo ZIP dañado o incompleto.");
            EXPECT_EQ(z.GetCount(), 0);
            return;
        }
        for (int i = 0; i < z.GetCount(); ++i) {
            try {
                z.GetUncompressed(i);
            } catch (const EZipFileCRCError&) {
            }
            z.GetName(i);
            z.GetDateTime(i);
        }
        z.SaveToBytes();
    };
    for (qsizetype n = 0; n <= bueno.size(); ++n)
        Probar(bueno.left(n));
    QRandomGenerator azar(20240229);
    for (int vuelta = 0; vuelta < 3000; ++vuelta) {
        QByteArray d = bueno;
        for (int k = 0, cambios = 1 + azar.bounded(4); k < cambios; ++k)
            d[azar.bounded(int(d.size()))] = char(azar.bounded(256));
        Probar(d);
    }
}

TEST(ZipFile, CabecerasMentirosas) {
    TZipFile z;
    z.AddFile(QStringLiteral("x"), 0);
    z.SetUncompressed(0, QByteArray(1000, 'a'));
    QByteArray d = z.SaveToBytes();
    // Declared uncompressed size of 4 GB: no allocation of that size, just a CRC error.
    QByteArray grande = d;
    grande.replace(22, 4, QByteArray("\xf0\xff\xff\xff", 4));
    TZipFile g;
    g.LoadFromBytes(grande);
    EXPECT_THROW(g.GetUncompressed(0), EZipFileCRCError);
    // Compressed size past the end of the data.
    QByteArray largo = d;
    largo.replace(18, 4, QByteArray("\x00\x00\x00\x10", 4));
    EXPECT_THROW(g.LoadFromBytes(largo), EZipFileError);
    EXPECT_EQ(g.GetCount(), 1); // a failed load leaves the archive as it was
    // More central records than entries.
    QByteArray doble = d;
    const qsizetype c = d.indexOf(QByteArray("PK\x01\x02", 4));
    const qsizetype f = d.indexOf(QByteArray("PK\x05\x06", 4));
    doble.insert(f, d.mid(c, f - c));
    EXPECT_THROW(g.LoadFromBytes(doble), EZipFileError);
    // No local header at all: an empty archive.
    g.LoadFromBytes(QByteArray("no es un zip"));
    EXPECT_EQ(g.GetCount(), 0);
}

// An entry whose data does not inflate to exactly its declared size is damaged, whatever its
// CRC field says: a CRC of 0 once let a broken entry pass as empty data.
TEST(ZipFile, TamanoODatosQueNoCuadranSonDanio) {
    const QByteArray texto = QByteArray("Nota del dia ").repeated(200);
    TZipFile z;
    z.AddFile(QStringLiteral("Data.db"), 0);
    z.SetUncompressed(0, texto);
    const QByteArray bueno = z.SaveToBytes();
    const qsizetype datos = 30 + 7; // fixed local header and the name
    const qsizetype comprimido = z.Local(0).Data.size();
    auto U32 = [](uint32_t v) {
        return QByteArray::fromRawData(reinterpret_cast<const char*>(&v), 4);
    };
    struct TCaso {
        const char* nombre;
        uint32_t crc;     // CRC field written into the header
        uint32_t tamano;  // uncompressed size written into the header
        bool romperDatos; // compressed bytes replaced by garbage
    };
    const uint32_t n = uint32_t(texto.size());
    const TCaso casos[] = {
        {"datos rotos con CRC 0", 0, n, true},
        {"datos rotos, CRC y tamano 0", 0, 0, true},
        {"declara un byte mas", TZipFile::ZipCRC32(texto), n + 1, false},
        {"declara un byte menos con el CRC de lo leido", TZipFile::ZipCRC32(texto.left(n - 1)),
         n - 1, false},
        {"declara vacio con CRC 0", 0, 0, false},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QByteArray d = bueno;
        d.replace(14, 4, U32(c.crc));
        d.replace(22, 4, U32(c.tamano));
        if (c.romperDatos)
            d.replace(datos, comprimido, QByteArray(comprimido, '\xff'));
        TZipFile danado;
        danado.LoadFromBytes(d);
        try {
            danado.GetUncompressed(0);
            ADD_FAILURE() << "entrada dañada aceptada";
        } catch (const EZipFileCRCError& e) {
            EXPECT_STREQ(e.what(), "CRC Error en \"Data.db\".");
        }
        // The streaming reader refuses the same entries.
        QBuffer b(&d);
        b.open(QIODevice::ReadOnly);
        TZipLector lector(b);
        try {
            lector.GetUncompressed(0);
            ADD_FAILURE() << "entrada dañada aceptada al leer por partes";
        } catch (const EZipFileCRCError& e) {
            EXPECT_STREQ(e.what(), "CRC Error en \"Data.db\".");
        }
    }
    TZipFile sano;
    sano.LoadFromBytes(bueno);
    EXPECT_EQ(sano.GetUncompressed(0), texto);
}

namespace {

// Bytes that deflate cannot shrink, as an enciphered database's pages.
QByteArray Azar(qsizetype n) {
    QByteArray d(n, Qt::Uninitialized);
    QRandomGenerator g(7);
    g.fillRange(reinterpret_cast<quint32*>(d.data()), n / 4);
    return d;
}

} // namespace

// Entry by entry between files: a large incompressible file is stored, text is deflated,
// and unzip, zipinfo, the in-memory reader and the streaming reader all agree on the bytes.
TEST(ZipPorPartes, EscribeYLeeArchivosGrandesQueUnzipAcepta) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("partes"));
    const QString ruta = carpeta + QStringLiteral("/copia.zip");
    const QByteArray cifrado = Azar(3 * 1024 * 1024 + 123);
    const QByteArray texto = QByteArray("Nota del día, con tildes: áéíóú\r\n").repeated(90000);
    const QByteArray vacio;
    const QList<QPair<QString, QByteArray>> entradas{{QStringLiteral("Data.db"), cifrado},
                                                     {QStringLiteral("Zentilo.log"), texto},
                                                     {QStringLiteral("vacío"), vacio}};
    std::vector<qint64> avances;
    {
        QSaveFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        TZipEscritor z(f);
        for (const auto& [nombre, datos] : entradas) {
            QByteArray copia = datos;
            QBuffer b(&copia);
            b.open(QIODevice::ReadOnly);
            z.Anadir(nombre, 0x20, b, [&](qint64 p, qint64 t) {
                EXPECT_EQ(t, datos.size());
                avances.push_back(p);
            });
        }
        z.Terminar();
        ASSERT_TRUE(f.commit());
    }
    // Each entry reports from 0 up to its size.
    EXPECT_EQ(std::count(avances.begin(), avances.end(), 0), 3);
    EXPECT_EQ(std::count(avances.begin(), avances.end(), cifrado.size()), 1);

    TSalida t = Ejecutar(QStringLiteral("unzip"), {QStringLiteral("-t"), ruta});
    EXPECT_EQ(t.codigo, 0) << t.texto.toStdString();
    t = Ejecutar(QStringLiteral("zipinfo"), {QStringLiteral("-v"), ruta});
    EXPECT_EQ(t.texto.count(
                  QStringLiteral("compression method:                             none (stored)")),
              1)
        << t.texto.toStdString();
    EXPECT_EQ(t.texto.count(QStringLiteral("extended local header:                          no")),
              3);
    // Stored, the archive is hardly larger than the incompressible file.
    EXPECT_LT(QFileInfo(ruta).size(), cifrado.size() + texto.size() / 50);

    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TZipLector lector(f);
    ASSERT_EQ(lector.GetCount(), 3);
    TZipFile memoria;
    memoria.LoadFromFile(ruta);
    ASSERT_EQ(memoria.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lector.GetName(i), entradas[i].first);
        EXPECT_EQ(lector.GetUncompressed(i), entradas[i].second);
        EXPECT_EQ(lector.Local(i).Method, i == 0 ? 0 : 8);
        EXPECT_EQ(memoria.Central(i).ExternalAttributes, 0x20u);
    }
    EXPECT_EQ(memoria.GetUncompressed(1), texto);
}

// What another tool wrote, stored entry included, reads back through the streaming reader;
// a stored entry whose sizes disagree, or an unknown method, is damage; a cut archive is refused
// when it is opened.
TEST(ZipPorPartes, LeeLoDeOtrasHerramientasYRechazaLoDanado) {
    const QString ruta = ArchivoPython(prueba::CarpetaNueva(QStringLiteral("py")), true);
    QByteArray bytes = prueba::LeerFichero(ruta);
    {
        QBuffer b(&bytes);
        b.open(QIODevice::ReadOnly);
        TZipLector lector(b);
        ASSERT_EQ(lector.GetCount(), 3);
        EXPECT_EQ(lector.GetUncompressed(0), Vista());
        EXPECT_EQ(lector.GetUncompressed(1), QByteArray("Hola Zentilo ").repeated(100));
        EXPECT_EQ(lector.GetUncompressed(2), QByteArray());
        EXPECT_THROW(lector.GetUncompressed(3), EZipFileError);
    }
    auto Danada = [&](qsizetype posicion, const QByteArray& valor) {
        QByteArray d = bytes;
        d.replace(posicion, valor.size(), valor);
        return d;
    };
    for (QByteArray d : {Danada(8, QByteArray("\x09\x00", 2)),             // method 9
                         Danada(22, QByteArray("\x01\x00\x00\x00", 4))}) { // stored, sizes differ
        QBuffer b(&d);
        b.open(QIODevice::ReadOnly);
        TZipLector lector(b);
        EXPECT_THROW(lector.GetUncompressed(0), EZipFileCRCError);
    }
    for (qsizetype corte : {qsizetype(20), qsizetype(100)}) {
        QByteArray d = bytes.left(corte);
        QBuffer b(&d);
        b.open(QIODevice::ReadOnly);
        EXPECT_THROW(TZipLector{b}, EZipFileError) << corte;
    }
}

namespace {

// The names python3's zipfile reads from an archive: UTF-8 where bit 11 says so, CP437 elsewhere,
// as the format lays down.
QStringList NombresSegunPython(const QString& ruta) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    p.setProcessEnvironment(e);
    p.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, zipfile\n"
                            "for n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)\n"),
             ruta});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Accented names go out as UTF-8 with the flag that says so, in both writers; our own ASCII names
// keep their bytes and no flag. Other tools read back what we wrote.
TEST(ZipNombres, LosAcentosSalenComoUtf8Marcado) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("utf8"));
    const QString enMemoria = carpeta + QStringLiteral("/memoria.zip");
    TZipFile z;
    z.AddFile(QStringLiteral("Data.db"), 0x20);
    z.AddFile(QStringLiteral("ñandú.txt"), 0x20);
    z.SetUncompressed(0, "base");
    z.SetUncompressed(1, "ave");
    z.AddFile(QStringLiteral("x"), 0x20);
    z.SetUncompressed(2, "renombrado");
    z.SetName(2, QStringLiteral("Pingüino.txt"));
    z.SaveToFile(enMemoria);

    const QString porPartes = carpeta + QStringLiteral("/partes.zip");
    {
        QFile f(porPartes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        TZipEscritor e(f);
        for (const QString& nombre : {QStringLiteral("Data.db"), QStringLiteral("ñandú.txt"),
                                      QStringLiteral("Pingüino.txt")}) {
            QByteArray datos = nombre.toUtf8();
            QBuffer b(&datos);
            b.open(QIODevice::ReadOnly);
            e.Anadir(nombre, 0x20, b, {});
        }
        e.Terminar();
    }
    const QStringList esperados = {QStringLiteral("Data.db"), QStringLiteral("ñandú.txt"),
                                   QStringLiteral("Pingüino.txt")};
    for (const QString& ruta : {enMemoria, porPartes}) {
        const TSalida t = Ejecutar(QStringLiteral("unzip"), {QStringLiteral("-t"), ruta});
        EXPECT_EQ(t.codigo, 0) << t.texto.toStdString();
        EXPECT_EQ(NombresSegunPython(ruta), esperados) << ruta.toStdString();
        TZipFile r;
        r.LoadFromFile(ruta);
        ASSERT_EQ(r.GetCount(), 3);
        EXPECT_EQ(r.Local(0).Name, QByteArray("Data.db"));
        EXPECT_EQ(r.Local(0).Flags & 0x0800, 0);
        EXPECT_EQ(r.Central(0).Flags & 0x0800, 0);
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(r.GetName(i), esperados[i]);
            EXPECT_EQ(r.Local(i).Flags & 0x0800, 0x0800) << i;
            EXPECT_EQ(r.Central(i).Flags & 0x0800, 0x0800) << i;
        }
    }
}

// Names without the flag: the UTF-8 that Unix zip tools write, and CP437 from DOS-era tools.
TEST(ZipNombres, SinMarcaSeLeenComoLasHerramientas) {
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("sinmarca"));
    const QString fuente = carpeta + QStringLiteral("/ñandú.txt");
    prueba::EscribirFichero(fuente, "ave");
    QProcess zip;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    zip.setProcessEnvironment(e);
    zip.setWorkingDirectory(carpeta);
    zip.start(QStringLiteral("zip"),
              {QStringLiteral("-q"), QStringLiteral("unix.zip"), QStringLiteral("ñandú.txt")});
    ASSERT_TRUE(zip.waitForFinished(30000));
    ASSERT_EQ(zip.exitCode(), 0) << zip.readAll().toStdString();

    // A DOS tool's archive: the same entry with its name in CP437 bytes (ñ = A4, ú = A3).
    TZipFile dos;
    dos.AddFile(QStringLiteral("_and_.txt"), 0x20);
    dos.SetUncompressed(0, "ave");
    QByteArray bytes = dos.SaveToBytes();
    bytes.replace(QByteArray("_and_.txt"), QByteArray("\xa4"
                                                      "and"
                                                      "\xa3"
                                                      ".txt"));
    const QString rutaDos = carpeta + QStringLiteral("/dos.zip");
    prueba::EscribirFichero(rutaDos, bytes);

    for (const QString& ruta : {carpeta + QStringLiteral("/unix.zip"), rutaDos}) {
        TZipFile r;
        r.LoadFromFile(ruta);
        ASSERT_EQ(r.GetCount(), 1);
        EXPECT_EQ(r.GetName(0), QStringLiteral("ñandú.txt")) << ruta.toStdString();
        QByteArray datos = prueba::LeerFichero(ruta);
        QBuffer b(&datos);
        b.open(QIODevice::ReadOnly);
        TZipLector lector(b);
        EXPECT_EQ(lector.GetName(0), QStringLiteral("ñandú.txt")) << ruta.toStdString();
        EXPECT_EQ(lector.GetUncompressed(0), QByteArray("ave"));
    }
    EXPECT_EQ(NombresSegunPython(rutaDos), QStringList{QStringLiteral("ñandú.txt")});
}
