// The special dates' CSV files: writer, strict reader, imports that add nothing twice, and a
// round trip through Python's csv module.
#include <QProcess>
#include <gtest/gtest.h>

#include "FechasAviso.h"
#include "FechasCSV.h"
#include "entorno.h"
#include "vdrcodif.h"

TEST(FechasCSV, CamposYLineasMalFormadas) {
    EXPECT_EQ(LineaCSV({"01/06", "Día del niño"}), "01/06,\"Día del niño\"");
    EXPECT_EQ(LineaCSV({"a,b", "di \"hola\"", "", "x"}), "\"a,b\",\"di \"\"hola\"\"\",,x");
    const struct {
        const char* linea;
        bool ok;
        QStringList campos;
    } casos[] = {
        {"a,b,c", true, {"a", "b", "c"}},
        {"\"a,b\",\"c \"\"d\"\"\"", true, {"a,b", "c \"d\""}},
        {"a,,", true, {"a", "", ""}},
        {"sin comillas con blancos,x", true, {"sin comillas con blancos", "x"}},
        {"\"abierta,x", false, {}},
        {"\"a\"b,x", false, {}},
        {"a\"b,x", false, {}},
    };
    for (const auto& c : casos) {
        QStringList campos;
        EXPECT_EQ(PartirLineaCSV(QString::fromUtf8(c.linea), campos), c.ok) << c.linea;
        if (c.ok) {
            EXPECT_EQ(campos, c.campos) << c.linea;
        }
    }
    // A quoted line break stays inside its field; cp1252 bytes are read as such.
    EXPECT_EQ(LineasFicheroCSV("a,\"x\r\ny\"\r\n\r\nb,c\n"),
              (QList<QString>{"a,\"x\r\ny\"", "b,c"}));
    EXPECT_EQ(LineasFicheroCSV("01/01/2000,A\xf1o\r\n"), QList<QString>{"01/01/2000,Año"});
}

// A quote left open takes in the next lines only when that makes a record that splits into
// fields; else its line alone is a faulty record and the next line is read on its own.
TEST(FechasCSV, RegistrosConSuNumeroDeLinea) {
    struct TEsperado {
        int linea;
        QString texto;
        bool cerrado;
    };
    const struct {
        QByteArray bytes;
        QList<TEsperado> registros;
    } casos[] = {
        {"a,\"x\r\ny\"\r\n\r\nb,c\n", {{1, "a,\"x\r\ny\"", true}, {4, "b,c", true}}},
        {"01/01/2000,Uno\r\n02/01/2000,\"Dos\r\n03/01/2000,Tres\r\n04/01/2000,Cuatro\r\n",
         {{1, "01/01/2000,Uno", true},
          {2, "02/01/2000,\"Dos", false},
          {3, "03/01/2000,Tres", true},
          {4, "04/01/2000,Cuatro", true}}},
        // The next odd line closes the field, but the whole does not split: both are faulty.
        {"1,\"a\n2,b\"c\n3,d\n", {{1, "1,\"a", false}, {2, "2,b\"c", false}, {3, "3,d", true}}},
        {"\"a\nb,c\nd\",e\n", {{1, "\"a\nb,c\nd\",e", true}}},
        // CR alone ends a line; a line of blanks is none.
        {"a,b\rc,d\r  \re,f", {{1, "a,b", true}, {2, "c,d", true}, {4, "e,f", true}}},
    };
    for (const auto& c : casos) {
        const QList<TRegistroCSV> r = RegistrosFicheroCSV(c.bytes);
        ASSERT_EQ(r.size(), c.registros.size()) << c.bytes.constData();
        for (qsizetype i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].Linea, c.registros[i].linea) << c.bytes.constData();
            EXPECT_EQ(r[i].Texto, c.registros[i].texto) << c.bytes.constData();
            EXPECT_EQ(r[i].Cerrado, c.registros[i].cerrado) << c.bytes.constData();
        }
    }
}

TEST(FechasCSV, ImportarDosVecesNoAnadeNada) {
    const QList<QString> fijos = {"01/06,Día del niño", "13/01,Mes malo",
                                  "02/30,Imposible",    "\"roto,x",
                                  "02/29,Bisiesto",     "01/06,Repetido en el fichero"};
    const QList<QStringList> nuevos = ImportarFijos({"12/25"}, fijos);
    EXPECT_EQ(nuevos, (QList<QStringList>{{"01/06", "Día del niño"}, {"02/29", "Bisiesto"}}));
    EXPECT_TRUE(ImportarFijos({"01/06", "02/29"}, fijos).isEmpty());

    const QList<QString> cumple = {"10/05/1980,Ana,ana@ejemplo.es",
                                   "10/05/1980,Luis,luis@ejemplo.es", "99/99/1980,Malo,x",
                                   "10/05/1980,ana,otra@ejemplo.es"};
    QList<TFilaFecha> filas;
    for (const TFilaFecha& f : ImportarFechas({}, cumple, true, true))
        filas << f;
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[1].Email, "luis@ejemplo.es");
    EXPECT_TRUE(ImportarFechas(filas, cumple, true, true).isEmpty());
    // Variable holidays: one per date, whatever the text.
    EXPECT_EQ(ImportarFechas({}, cumple, false, false).size(), 1);
}

TEST(FechasCSV, PythonLeeLoQueEscribimos) {
    const QList<QStringList> filas = {{"10/05/1980", "Ana \"la Jefa\", de Ávila", "ana@ejemplo.es"},
                                      {"02/01/1999", "Luis", ""},
                                      {"29/02/2000", " con blancos ", "x@y.es"}};
    const QString ruta = prueba::CarpetaNueva("csv") + "/cumple.csv";
    prueba::EscribirFichero(ruta, FicheroCSV(filas));
    QProcess p;
    p.start("/usr/bin/python3", {"-c", R"(
import csv, sys
for fila in csv.reader(open(sys.argv[1], encoding='utf-8', newline=''), strict=True):
    print('|'.join(fila))
)",
                                 ruta});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()),
              "10/05/1980|Ana \"la Jefa\", de Ávila|ana@ejemplo.es\n02/01/1999|Luis|\n"
              "29/02/2000| con blancos |x@y.es\n")
        << p.readAllStandardError().constData();
    // And our reader reads it back whole.
    const QList<QString> lineas = LineasFicheroCSV(prueba::LeerFichero(ruta));
    ASSERT_EQ(lineas.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QStringList campos;
        ASSERT_TRUE(PartirLineaCSV(lineas[i], campos));
        EXPECT_EQ(campos, filas[i]);
    }
}
