// Special-date files as spreadsheets and other programs write them, imported through the
// page's "Importar." button: what lands in Data.db and what the summary says.
#include "UPaginaFechas.h"
#include "base_fechas.h"
#include "programa_prueba.h"
#include "vdrfecha.h"

#include <QPushButton>

namespace {

using L = TListaFechas;

struct PaginaImportar {
    // The summary shown after importing the fixture into the list.
    QString Importar(const char* boton, const QString& fixture) {
        p.prompter->Textos << prueba::Fixture(QStringLiteral("fechas/") + fixture);
        p.prompter->Mostrados.clear();
        pagina.findChild<QPushButton*>(QLatin1String(boton))->click();
        return p.prompter->Mostrados.isEmpty() ? QString() : p.prompter->Mostrados.last();
    }
    // "dd/mm/yyyy DESCRI" of each row, by date.
    QStringList Filas(L lista) {
        QStringList r;
        for (const TFilaFecha& f : b.almacen.Filas(lista))
            r << (lista == L::Fijos ? f.Texto : FormatoFecha(f.Fecha)) + " " + f.Descri;
        return r;
    }
    Programa p;
    TBaseFechasPrueba b;
    TPaginaFechas pagina{b.bd};
};

// A birth date is in the past: two digits of year that would give a date to come are the
// century before; a date to come is named and left out.
TEST(ImportarFechasVentana, CumpleanosSiempreEnElPasado) {
    PaginaImportar w;
    EXPECT_EQ(w.Importar("BtnImportarCumple", "cumpleanos.csv").toStdString(),
              "Leídos: 4\r\nImportados: 3\r\nYa existentes: 0\r\nOmitidos: 1\r\n\r\n"
              "No se han importado:\r\n"
              " - Línea 2: la fecha de nacimiento «01/01/2090» está en el futuro.");
    EXPECT_EQ(w.Filas(L::Cumple).join("|").toStdString(),
              "05/06/1945 Abuela Rosa|17/05/1980 Clara Alonso|09/03/2005 Nico");
}

// A byte-order mark in front of cp1252 text is no part of the first line.
TEST(ImportarFechasVentana, MarcaDeOrdenDelanteDeCp1252) {
    PaginaImportar w;
    EXPECT_EQ(w.Importar("BtnImportarCumple", "bom-latin1.csv").toStdString(),
              "Leídos: 2\r\nImportados: 2\r\nYa existentes: 0\r\nOmitidos: 0");
    EXPECT_EQ(w.Filas(L::Cumple).join("|").toStdString(),
              "09/03/1975 José Muñoz|17/05/1980 Ana Ibáñez");
}

// A spreadsheet under Spanish settings separates with ";": the file says which, and a comma
// inside a description stays in it.
TEST(ImportarFechasVentana, PuntoYComaComoSeparador) {
    PaginaImportar w;
    EXPECT_EQ(w.Importar("BtnImportarAniversarios", "aniversarios-puntoycoma.csv").toStdString(),
              "Leídos: 4\r\nImportados: 3\r\nYa existentes: 0\r\nOmitidos: 1\r\n\r\n"
              "No se han importado:\r\n"
              " - Línea 1: la fecha «Fecha» no es válida.");
    EXPECT_EQ(w.Filas(L::Aniversarios).join("|").toStdString(),
              "01/02/2001 Uno|03/02/2003 Tres; con punto y coma|20/06/2010 Boda, civil");
    EXPECT_EQ(w.Importar("BtnImportarFijos", "fijos-puntoycoma.csv").toStdString(),
              "Leídos: 2\r\nImportados: 2\r\nYa existentes: 0\r\nOmitidos: 0");
    EXPECT_EQ(w.Filas(L::Fijos).join("|").toStdString(), "01/06 Reyes, Epifanía|12/25 Navidad");
}

} // namespace
