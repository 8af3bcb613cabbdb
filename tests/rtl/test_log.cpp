/*
 * Exercises TErrorLog, which writes CRLF-separated run logs. Cabecera opens a run with a row of
 * 100 asterisks and a ">>>> " line padded to 100 characters. X and Error add entries, and Pie
 * closes the run with a "<<<< " line, asterisks and a blank line. Lineas() holds the lines kept in
 * memory, so tests can inspect them without a file; other tests read the file back through
 * LineasDe. Further cases cover trimming to a line limit, two writers sharing one file, a path
 * that cannot be written and oversized values.
 */
#include "entorno.h"
#include "vdrlog.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
QStringList LineasDe(const QString& ruta) {
    QString t = QString::fromUtf8(prueba::LeerFichero(ruta));
    QStringList l = t.split(QStringLiteral("\r\n"));
    // Splitting on CRLF leaves an empty piece after the final terminator, and this drops it.
    // "a\r\n\r\n" becomes ["a","",""] and then ["a",""], so a closing blank line still shows as
    // the last element.
    l.removeLast();
    return l;
}
} // namespace

TEST(RegistroErrores, CabeceraYPieDeCienCaracteres) {
    const QString ruta =
        prueba::CarpetaNueva(QStringLiteral("log")) + QStringLiteral("/Zentilo.log");
    TErrorLog log;
    log.FileName = ruta;
    log.TextoCab = QStringLiteral("Zentilo 7.3.5.3224");
    log.TextoPie = QStringLiteral("Zentilo");
    log.Cabecera();
    log.X(QString());
    log.Pie();
    const QStringList l = LineasDe(ruta);
    // Two header lines, one entry and three footer lines; the sixth line is the blank one that
    // makes the file end in two CRLFs.
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0], QString(100, QLatin1Char('*')));
    EXPECT_EQ(l[1].size(), 100);
    EXPECT_TRUE(l[1].startsWith(QStringLiteral(">>>> Zentilo 7.3.5.3224 ")));
    EXPECT_TRUE(l[2].endsWith(QStringLiteral(" \"\"")));
    // The entry line has 19 characters before a space and the quoted empty text.
    EXPECT_EQ(l[2].size(), 19 + 3);
    EXPECT_EQ(l[3].size(), 100);
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("<<<< Zentilo ")));
    EXPECT_EQ(l[4], QString(100, QLatin1Char('*')));
    EXPECT_EQ(l[5], QString());
    EXPECT_TRUE(prueba::LeerFichero(ruta).endsWith("\r\n\r\n"));
}

TEST(RegistroErrores, TextoLargoSinBlancos) {
    TErrorLog log;
    log.FileName = prueba::Home() + QStringLiteral("/no-existe.log");
    // ">>>> " plus 95 x's already fills 100 characters, so no padding follows. The 19-character
    // field starts right at index 100, giving 119 in all.
    log.TextoCab = QString(95, QLatin1Char('x'));
    log.Cabecera();
    const QString linea = log.Lineas().at(1);
    EXPECT_TRUE(linea.startsWith(QStringLiteral(">>>> ") + QString(95, QLatin1Char('x'))));
    EXPECT_TRUE(linea.at(100).isDigit());
    EXPECT_EQ(linea.size(), 5 + 95 + 19);
}

TEST(RegistroErrores, CorteDeUnRegistroLargo) {
    const QString ruta =
        prueba::CarpetaNueva(QStringLiteral("log")) + QStringLiteral("/Zentilo.log");
    QByteArray datos;
    for (int i = 1; i <= 2150; ++i)
        datos += "linea " + QByteArray::number(i) + "\r\n";
    prueba::EscribirFichero(ruta, datos);
    TErrorLog log;
    log.FileName = ruta;
    log.Cabecera();
    // 2150 lines exceed the 2000-line limit tested further down. The lines from 251 on are kept,
    // 2150 − 250 = 1900, plus the two header lines, which makes 1902.
    ASSERT_EQ(log.Lineas().size(), 1902);
    EXPECT_EQ(log.Lineas().first(), QStringLiteral("linea 251"));
    // The file is cut too, and the run's header and first entry follow at once.
    log.X(QStringLiteral("entrada"));
    const QStringList enDisco = LineasDe(ruta);
    // On disk: 1900 kept lines, 2 header lines and 1 entry.
    ASSERT_EQ(enDisco.size(), 1903);
    EXPECT_EQ(enDisco.first(), QStringLiteral("linea 251"));
    EXPECT_TRUE(enDisco.last().endsWith(QStringLiteral(" \"entrada\"")));

    // Exactly MaxLines stays whole.
    datos.clear();
    for (int i = 1; i <= 2000; ++i)
        datos += "l\r\n";
    prueba::EscribirFichero(ruta, datos);
    TErrorLog otro;
    otro.LoadFromFile(ruta);
    EXPECT_EQ(otro.Lineas().size(), 2000);
}

TEST(RegistroErrores, BloquesDeExcepcion) {
    TErrorLog log;
    errno = 0;
    log.X(std::invalid_argument("fecha mala"), QStringLiteral("Grabando Nota."));
    const QStringList& l = log.Lineas();
    // The block has five lines: 80 dashes, the exception text, the type chain indented by 10
    // spaces, the context text indented the same way, and 80 dashes again.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[0], QString(80, QLatin1Char('-')));
    EXPECT_EQ(l[1], QStringLiteral("ERROR --> fecha mala"));
    EXPECT_EQ(l[2],
              QStringLiteral("          std::invalid_argument:std::logic_error:std::exception"));
    EXPECT_EQ(l[3], QStringLiteral("          Grabando Nota."));
    EXPECT_EQ(l[4], QString(80, QLatin1Char('-')));

    TErrorLog otro;
    errno = 0;
    otro.Error(nullptr, std::runtime_error("x"));
    // With no sender and no context, the third line is only the 10-space indent.
    ASSERT_EQ(otro.Lineas().size(), 4);
    EXPECT_EQ(otro.Lineas()[2], QString(10, QLatin1Char(' ')));

    QObject emisor;
    emisor.setObjectName(QStringLiteral("BotonSalir"));
    TErrorLog tercero;
    errno = 0;
    tercero.Error(&emisor, std::runtime_error("x"));
    // The sender line shows the class name with the object name in parentheses.
    EXPECT_EQ(tercero.Lineas()[2], QStringLiteral("          QObject(BotonSalir)"));
}

// Two programs log into the same file: neither run may be lost, whatever the order of Pie;
// each line is in the file in the order it was made.
TEST(RegistroErrores, DosProgramasConservanAmbasEjecuciones) {
    const QString ruta =
        prueba::CarpetaNueva(QStringLiteral("log")) + QStringLiteral("/Zentilo.log");
    TErrorLog principal, soporte;
    // Both logs append to one path, and their runs interleave in time.
    principal.FileName = soporte.FileName = ruta;
    principal.TextoCab = principal.TextoPie = QStringLiteral("Zentilo");
    soporte.TextoCab = soporte.TextoPie = QStringLiteral("Soporte");
    principal.Cabecera();
    principal.X(QStringLiteral("antes"));
    soporte.Cabecera();
    soporte.X(QStringLiteral("del soporte"));
    soporte.Pie();
    principal.X(QStringLiteral("despues"));
    principal.Pie();
    const QString texto = QString::fromUtf8(prueba::LeerFichero(ruta));
    EXPECT_TRUE(texto.contains(QStringLiteral("\"del soporte\"")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\"antes\"")));
    EXPECT_TRUE(texto.contains(QStringLiteral("\"despues\"")));
    EXPECT_LT(texto.indexOf(QStringLiteral("\"antes\"")),
              texto.indexOf(QStringLiteral(">>>> Soporte")));
    EXPECT_LT(texto.indexOf(QStringLiteral("<<<< Soporte")),
              texto.indexOf(QStringLiteral("\"despues\"")));
    // Each run keeps exactly one header and one footer.
    EXPECT_EQ(texto.count(QStringLiteral(">>>> ")), 2);
    EXPECT_EQ(texto.count(QStringLiteral("<<<< ")), 2);

    // Pie then Cabecera around a second program: the next Pie adds only the new run.
    principal.Cabecera();
    principal.X(QStringLiteral("tercera"));
    principal.Pie();
    const QString final = QString::fromUtf8(prueba::LeerFichero(ruta));
    EXPECT_EQ(final.count(QStringLiteral("\"antes\"")), 1);
    // A third header follows the earlier two, and the first run's entries are not written a second
    // time.
    EXPECT_EQ(final.count(QStringLiteral(">>>> ")), 3);
}

TEST(RegistroErrores, FicheroNoEscribibleLanza) {
    TErrorLog log;
    log.FileName = prueba::Home() + QStringLiteral("/no/existe/Zentilo.log");
    log.Cabecera();
    // Cabecera alone does not throw for a path whose folders are missing; the write failure comes
    // out of Pie as std::runtime_error.
    EXPECT_THROW(log.Pie(), std::runtime_error);
}

// A huge value (a setting, a path) reaches the log cut to a few kilobytes, in every kind of line.
TEST(RegistroErrores, UnValorEnormeNoLlenaElRegistro) {
    // 10 Mi characters, used as plain text, as exception text, as context and as a sender name.
    const QString enorme(10 * 1024 * 1024, QLatin1Char('z'));
    TErrorLog log;
    log.X(enorme);
    log.X(std::runtime_error(enorme.toStdString()), enorme);
    QObject emisor;
    emisor.setObjectName(enorme);
    log.Error(&emisor, std::runtime_error(enorme.toStdString()));
    // X with text gives one line, the exception block five, and Error adds more still.
    ASSERT_GE(log.Lineas().size(), 7);
    for (const QString& linea : log.Lineas())
        EXPECT_LT(linea.size(), 4096);
    // The first line is the plain X entry; its cut value carries this marker text.
    EXPECT_TRUE(log.Lineas().first().contains(QStringLiteral("caracteres más")));
}

// A log that an older run swelled with a huge line shrinks the next time a run writes it.
TEST(RegistroErrores, UnRegistroHinchadoSeReduceAlEscribirlo) {
    const QString ruta =
        prueba::CarpetaNueva(QStringLiteral("hinchado")) + QStringLiteral("/Zentilo.log");
    prueba::EscribirFichero(ruta,
                            "antes\r\n" + QByteArray(5 * 1024 * 1024, 'z') + "\r\ndespues\r\n");
    TErrorLog log;
    log.FileName = ruta;
    log.Cabecera();
    log.Pie();
    // Only the log's last part is read, from a whole line on: what stood before the swollen
    // line goes with it.
    const QStringList l = LineasDe(ruta);
    // The rewritten file stays under 4 KB: the 5 MB line is gone, and so is everything before it.
    EXPECT_LT(prueba::LeerFichero(ruta).size(), 4096);
    EXPECT_EQ(l.first(), QStringLiteral("despues"));
    EXPECT_FALSE(l.contains(QStringLiteral("antes")));
}
