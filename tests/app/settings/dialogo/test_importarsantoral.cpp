// Saints' files as editors and spreadsheets write them, imported through the settings
// dialog's "Importar": what Zentilo.cdb holds afterwards and what the message says.
#include "UConfigurar.h"
#include "base_configurar.h"

#include <QPushButton>

namespace {

// The file imported through the button; the message shown.
QString ImportarSantoral(EntornoConfigurar& e, TFConfigurar& d, const QString& fixture) {
    e.programa.prompter->Textos << prueba::Fixture(QStringLiteral("santoral/") + fixture);
    d.findChild<QPushButton*>("BotonImportar")->click();
    return e.programa.prompter->Mostrados.isEmpty() ? QString()
                                                    : e.programa.prompter->Mostrados.last();
}

QString Santo(EntornoConfigurar& e, int dia) {
    return e.bd.BCA.ValorSQL(QStringLiteral("SELECT SANTO FROM Santoral WHERE DIA = ?"), {dia})
        .toString();
}

// A byte-order mark in front of cp1252 text is no part of the first line.
TEST(ImportarSantoralDialogo, MarcaDeOrdenDelanteDeCp1252) {
    EntornoConfigurar e;
    TFConfigurar d(e.bd, e.principal);
    EXPECT_EQ(ImportarSantoral(e, d, "bom-latin1.csv").toStdString(),
              "Se han importado 2 días del santoral.");
    EXPECT_EQ(Santo(e, 101).toStdString(), "Santa María, Madre de Dios");
    EXPECT_EQ(Santo(e, 102).toStdString(), "San Basilio");
}

// A spreadsheet under Spanish settings separates with ";": the file says which.
TEST(ImportarSantoralDialogo, PuntoYComaComoSeparador) {
    EntornoConfigurar e;
    TFConfigurar d(e.bd, e.principal);
    EXPECT_EQ(ImportarSantoral(e, d, "puntoycoma.csv").toStdString(),
              "Se han importado 2 días del santoral.\r\nNo se han importado las líneas no "
              "válidas: 3.");
    EXPECT_EQ(Santo(e, 101).toStdString(), "Santa María, Madre de Dios");
    EXPECT_EQ(Santo(e, 102).toStdString(), "San Basilio");
}

} // namespace
