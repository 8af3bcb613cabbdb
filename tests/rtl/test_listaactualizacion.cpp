/*
 * Checks how the update list is parsed. First comes the generic splitter of semicolon- and
 * blank-delimited text with quotes. Then comes LeerListaActualizacion, which takes only a line of
 * exactly eight fields, of kind UPD and with a bare local file name, and fills a
 * TListaActualizacion from it.
 */
#include "vdrlistaactualizacion.h"

#include <gtest/gtest.h>

struct CasoDivision {
    const char* texto;
    QStringList campos;
};

// A run of blanks next to a delimiter or at either end adds no field, so "  a ;\tb\r\n" gives two
// fields. Adjacent semicolons do make empty fields, so "a;;b;" gives four. Inside quotes a doubled
// quote stands for one quote.
TEST(ListaActualizacion, DivideComoElTextoDelimitado) {
    const CasoDivision casos[] = {
        {"UPD;a;b", {"UPD", "a", "b"}},
        // Blanks outside quotes also separate; inside quotes they stay.
        {"UPD;Zentilo 7.3.6;x", {"UPD", "Zentilo", "7.3.6", "x"}},
        {"UPD;\"Zentilo 7.3.6\";x", {"UPD", "Zentilo 7.3.6", "x"}},
        {"\"dice \"\"hola\"\"\";b", {"dice \"hola\"", "b"}},
        // Empty fields between delimiters and at the end.
        {"a;;b;", {"a", "", "b", ""}},
        {"  a ;\tb\r\n", {"a", "b"}},
        {"", {}},
    };
    for (const CasoDivision& c : casos)
        EXPECT_EQ(DividirTextoDelimitado(QString::fromUtf8(c.texto)), c.campos) << c.texto;
}

TEST(ListaActualizacion, SoloOfreceUnaActualizacionCompletaYConNombreSimple) {
    TListaActualizacion l;
    // The fields match by position: 0 is the kind, 2 the remote file, 3 the local name, and 4 to 7
    // the rest in order. Field 1 is not checked here.
    ASSERT_TRUE(LeerListaActualizacion(
        "UPD;https://z.example/d.txt;https://z.example/Z736.Update;Z736.Update;;NO;"
        "\"Zentilo 7.3.6\";1234\r\n",
        l));
    EXPECT_EQ(l.Tipo, "UPD");
    EXPECT_EQ(l.Fichero, "https://z.example/Z736.Update");
    EXPECT_EQ(l.NombreLocal, "Z736.Update");
    EXPECT_EQ(l.EsPrograma, "");
    EXPECT_EQ(l.Terminar, "NO");
    EXPECT_EQ(l.Titulo, "Zentilo 7.3.6");
    EXPECT_EQ(l.Tamano, "1234");

    // Each line breaks one rule: the field count, the kind, or a local name that is a relative
    // path, an absolute path, a drive path, ".." or empty once unquoted.
    const char* sinActualizacion[] = {
        "",
        "UPD;d;f;Z.Update;;NO;Titulo",     // seven fields
        "ZIP;d;f;Z.Update;;NO;Titulo;1",   // unknown kind
        "UPD;d;f;../Zentilo;;NO;Titulo;1", // a path, not a name
        "UPD;d;f;/usr/bin/Zentilo;;NO;Titulo;1",
        "UPD;d;f;C:\\Archivos\\Z.Update;;NO;Titulo;1",
        "UPD;d;f;..;;NO;Titulo;1",
        "UPD;d;f;\"\";;NO;Titulo;1",
    };
    for (const char* t : sinActualizacion)
        EXPECT_FALSE(LeerListaActualizacion(QString::fromUtf8(t), l)) << t;
}
