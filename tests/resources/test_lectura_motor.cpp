// Zentilo.cdb read through the table engine, the way the calendar, settings, contacts and
// accounting windows read it.
#include "entorno.h"
#include "vdbclaves.h"
#include "vdbplegado.h"
#include "vdbtable.h"

#include <gtest/gtest.h>

namespace {

class LecturaCdb : public ::testing::Test {
protected:
    // Every test reads through this one database, opened read-only with the key ClaveBaseDatos
    // builds for TClaveBD::BCA from the program folder; each table is created on &bd and opened
    // before an index is set and FindKey is used.
    void SetUp() override {
        bd.Directorio = prueba::CarpetaProgramas();
        bd.NombreBD = QStringLiteral("Zentilo.cdb");
        bd.Clave = ClaveBaseDatos(TClaveBD::BCA, prueba::CarpetaProgramas());
        bd.SoloLectura = true;
        bd.Open();
    }
    TVDBDatabase bd;
};

TEST_F(LecturaCdb, SantoDelDiaPorSuClave) {
    TVDBTable santoral(&bd, QStringLiteral("Santoral"));
    santoral.Open();
    santoral.SetIndexName(QStringLiteral("IDXSantoral"));
    // DIA holds month × 100 + day, so 725 is 25 July and 229 is 29 February, whose presence gives
    // the 366 rows checked below.
    ASSERT_TRUE(santoral.FindKey({725}));
    EXPECT_TRUE(santoral.GetValue(QStringLiteral("SANTO"))
                    .toString()
                    .startsWith(QStringLiteral("Santiago apóstol")));
    ASSERT_TRUE(santoral.FindKey({229}));
    EXPECT_EQ(santoral.FieldType(QStringLiteral("DIA")), TTipoCampo::Int32);
    EXPECT_EQ(santoral.RecordCount(), 366);
}

TEST_F(LecturaCdb, EstacionesDeUnPaisEnOrdenDeLugar) {
    TVDBTable paises(&bd, QStringLiteral("CLIPais"));
    paises.Open();
    paises.SetIndexName(QStringLiteral("IDXCLIPais"));
    // With true as the last argument the lower-case "españa" still finds the stored country, whose
    // code then becomes the filter value.
    ASSERT_TRUE(paises.Locate(QStringLiteral("PAIS"), QStringLiteral("españa"), true));
    const QString codigo = paises.GetValue(QStringLiteral("CODIGO")).toString();
    EXPECT_EQ(codigo, QStringLiteral("ES"));

    TVDBTable metar(&bd, QStringLiteral("METAR"));
    metar.Open();
    metar.SetIndexName(QStringLiteral("IDXMETAR"));
    // The filter is a list of field, operator and value; the loop then walks only that country's
    // rows in IDXMETAR order.
    metar.SetFiltro({{QStringLiteral("PAIS"), QStringLiteral("="), codigo}});
    EXPECT_GE(metar.RecordCount(), 60);
    QString anterior;
    // The first comparison is against an empty text, which must sort before any place name.
    for (metar.First(); !metar.Eof(); metar.Next()) {
        const QString lugar = metar.GetValue(QStringLiteral("LUGAR")).toString();
        // Spanish order: "Málaga" before "Melilla".
        EXPECT_LE(CompararEspanol(anterior, lugar), 0)
            << anterior.toStdString() << " / " << lugar.toStdString();
        anterior = lugar;
    }
    ASSERT_TRUE(metar.Locate(QStringLiteral("ICAO"), QStringLiteral("LEMD")));
    // Latitude is stored as text in degrees-minutes-hemisphere form, not as a number.
    EXPECT_EQ(metar.GetValue(QStringLiteral("Latitud")).toString(), QStringLiteral("40-27N"));
}

TEST_F(LecturaCdb, ServidoresBancosTarjetasYPaises) {
    TVDBTable tsh(&bd, QStringLiteral("TSH"));
    tsh.Open();
    ASSERT_TRUE(tsh.Locate(QStringLiteral("DIR"), QStringLiteral("hora.roa.es")));
    EXPECT_TRUE(tsh.GetValue(QStringLiteral("DESCRI"))
                    .toString()
                    .contains(QStringLiteral("Observatorio de la Armada")));

    TVDBTable bancos(&bd, QStringLiteral("Bancos"));
    bancos.Open();
    // The code is searched as text, so its leading zero must match.
    ASSERT_TRUE(bancos.Locate(QStringLiteral("CODIGO"), QStringLiteral("0182"), true));
    EXPECT_TRUE(
        bancos.GetValue(QStringLiteral("Nombre")).toString().contains(QStringLiteral("BBVA")));

    TVDBTable tarjetas(&bd, QStringLiteral("Tarjetas"));
    tarjetas.Open();
    EXPECT_TRUE(tarjetas.Locate(QStringLiteral("Nombre"), QStringLiteral("VISA"), true));

    TVDBTable paises(&bd, QStringLiteral("Paises"));
    paises.Open();
    paises.SetIndexName(QStringLiteral("IDXPaises"));
    // Here the search text is given in its stored form, accents included.
    ASSERT_TRUE(paises.Locate(QStringLiteral("PAIS"), QStringLiteral("México")));
    EXPECT_EQ(paises.GetValue(QStringLiteral("PS")).toString(), QStringLiteral("México"));
}

} // namespace
