// Data.db's examination on a worker: a first start gets Data.db created and opened there.
#include "ArranqueRapido.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "entorno.h"
#include "esperar.h"
#include "programa_prueba.h"
#include "vdrbsf.h"
#include "vdrfecha.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

TEST(AperturaAdelantada, CarpetaVaciaCreaYAbreDataDbSinTocarElRegistro) {
    const struct {
        const char* caso;
        bool escribible;
    } casos[] = {{"carpeta escribible", true}, {"carpeta bajo un fichero", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Programa p;
        if (!c.escribible) {
            // Nothing can be created below a plain file, not even by root.
            const QString fichero = DirDatos + QStringLiteral("fichero");
            QFile f(fichero);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.close();
            DirDatos = fichero + QStringLiteral("/datos/");
        }
        const qsizetype lineas = LogErrores ? LogErrores->Lineas().size() : 0;
        TBasesDatos bd;
        TDatosExistentes datos;
        {
            TAperturaAdelantada apertura(bd);
            datos = apertura.Examinada();
            apertura.SinBCA();
        }
        // The worker never writes to the log: the main thread owns it, and it repeats a
        // creation that failed, with its messages, as a start always did.
        EXPECT_EQ(LogErrores ? LogErrores->Lineas().size() : 0, lineas);
        EXPECT_FALSE(QFile::exists(DirDatos + FicheroBDUS + SufijoCreacion));
        if (c.escribible) {
            EXPECT_EQ(datos.Estado, TEstadoDatos::Actual);
            EXPECT_TRUE(bd.BDUS.Connected());
            ASSERT_NO_THROW(bd.AbrirBDUS());
            EXPECT_TRUE(bd.Notas.Active());
            // The key the creation derived served its examination only: a later open goes
            // through the passphrase, as the sqlcipher shell does.
            EXPECT_EQ(bd.BDUS.Clave, ClaveBaseDatos(TClaveBD::BDUS, DirPrograma));
            bd.CerrarBDUS();
            ASSERT_NO_THROW(bd.AbrirBDUS());
            EXPECT_TRUE(bd.Notas.Active());
        } else {
            EXPECT_EQ(datos.Estado, TEstadoDatos::Nueva);
            EXPECT_FALSE(QFile::exists(DirDatos + FicheroBDUS));
            EXPECT_FALSE(bd.BDUS.Connected());
            // The main thread's creation then logs its failure, as before.
            EXPECT_FALSE(bd.CrearBaseDatos());
            EXPECT_GT(LogErrores ? LogErrores->Lineas().size() : 0, lineas);
        }
        bd.CerrarBDUS();
    }
}

// A first start's welcome notes go into the creation's own commit: the window finds them
// written and PrimeraVez off, with nothing left for it to write.
TEST(AperturaAdelantada, LaCreacionEscribeLasNotasDeBienvenida) {
    Programa p;
    prueba::CopiarDelPrograma({"Zentilo.rcc"}, DirPrograma);
    TBasesDatos bd;
    {
        TAperturaAdelantada apertura(bd);
        ASSERT_EQ(apertura.Examinada().Estado, TEstadoDatos::Actual);
        apertura.SinBCA();
    }
    ASSERT_NO_THROW(bd.AbrirBDUS());
    EXPECT_FALSE(bd.PrimeraVez());
    bd.BUSUsuario.Close();
    for (const TDateTime fecha : {Date(), Date() + 1}) {
        ASSERT_TRUE(bd.Notas.ExisteNotaFecha(fecha));
        EXPECT_TRUE(bd.Notas.GetValue(QStringLiteral("Nota")).toByteArray().startsWith("{\\rtf1"));
    }
    bd.CerrarBDUS();
}

// Zentilo.cdb's worker reads the clock page's time servers: the same rows the window would
// read, handed over once.
TEST(AperturaAdelantada, LosServidoresDeHoraLleganLeidos) {
    Programa p(true);
    TBasesDatos bd;
    TAperturaAdelantada apertura(bd);
    ASSERT_EQ(apertura.Examinada().Estado, TEstadoDatos::Actual);
    ASSERT_NO_THROW(apertura.EsperarBCA());
    const std::optional<QList<TServidorHora>> leidos = apertura.TomarServidores();
    ASSERT_TRUE(leidos.has_value());
    EXPECT_FALSE(apertura.TomarServidores().has_value());
    const QList<TServidorHora> tabla = LeerServidoresHora(bd.TSH);
    ASSERT_FALSE(tabla.isEmpty());
    ASSERT_EQ(leidos->size(), tabla.size());
    for (qsizetype i = 0; i < tabla.size(); ++i) {
        EXPECT_EQ((*leidos)[i].Pais, tabla[i].Pais);
        EXPECT_EQ((*leidos)[i].Dir, tabla[i].Dir);
        EXPECT_EQ((*leidos)[i].Descri, tabla[i].Descri);
    }
    apertura.SinBCA();
    bd.CerrarBDUS();
}

TEST(AperturaAdelantada, LaDelBloquePrincipalSoloSirveParaSuCarpetaDeDatos) {
    for (const bool otraCarpeta : {false, true}) {
        SCOPED_TRACE(otraCarpeta ? "carpeta cambiada" : "misma carpeta");
        Programa p;
        AdelantarApertura();
        if (otraCarpeta) {
            DirDatos += QStringLiteral("otra/");
            QDir().mkpath(DirDatos);
        }
        auto [bd, apertura] = TomarAperturaAdelantada();
        EXPECT_EQ(bd != nullptr, !otraCarpeta);
        EXPECT_EQ(apertura != nullptr, !otraCarpeta);
        if (apertura) {
            EXPECT_EQ(apertura->Examinada().Estado, TEstadoDatos::Actual);
            apertura->SinBCA();
            EXPECT_TRUE(bd->BDUS.Connected());
            EXPECT_TRUE(QFile::exists(DirDatos + FicheroBDUS));
        }
        // Taken once: a second window starts its own.
        EXPECT_EQ(TomarAperturaAdelantada().second, nullptr);
    }
}

// A start that ends before its window takes the opening: the program waits for it and closes
// the databases before the application goes, and nothing is left to take.
TEST(AperturaAdelantada, LaQueNadieTomaSeDescarta) {
    Programa p;
    AdelantarApertura();
    DescartarAperturaAdelantada();
    EXPECT_EQ(TomarAperturaAdelantada().second, nullptr);
    EXPECT_TRUE(QFile::exists(DirDatos + FicheroBDUS));
}

namespace {

// Data.db with notes in the month of today, the days the month control shows beside it, other
// months and other years, written out of date order, some coloured.
QList<TDateTime> NotasDeVariosAnos() {
    int anyo = 0, mes = 0, dia = 0;
    DecodeDate(Date(), anyo, mes, dia);
    const TDateTime primero = EncodeDate(anyo, mes, 1);
    const QList<TDateTime> fechas = {primero + 2,  primero - 400, primero,      primero - 3,
                                     primero + 70, primero + 1,   primero - 40, primero - 3000};
    TBasesDatos previa;
    EXPECT_TRUE(previa.CrearBaseDatos());
    previa.AbrirBDUS();
    for (qsizetype i = 0; i < fechas.size(); ++i)
        previa.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha, Color) VALUES (?, ?)"),
                            {fechas[i], i % 3 == 1 ? 7 : 0});
    // A user of years: no welcome notes.
    previa.BDUS.ExecSQL(QStringLiteral("UPDATE Usuario SET PrimeraVez = 0"));
    previa.CerrarBDUS();
    return fechas;
}

TMarcasNotas Marcas(const QList<TDateTime>& fechas, const std::function<bool(TDateTime)>& toma) {
    TMarcasNotas m;
    for (qsizetype i = 0; i < fechas.size(); ++i)
        if (toma(fechas[i])) {
            m.Lista << FormatoFecha(fechas[i]);
            m.ListaColor << QString::number(i % 3 == 1 ? 7 : 0);
        }
    return m;
}

} // namespace

// The worker reads the shown month's note markers beside the examination, and only those: they
// are the ones the main thread would read for those days, and a note written afterwards moves
// the fingerprint they carry.
TEST(AperturaAdelantada, MarcasDelMesLeidasEnElHiloMientrasNadieEscriba) {
    Programa p;
    const QList<TDateTime> fechas = NotasDeVariosAnos();
    TBasesDatos bd;
    TMarcasAdelantadas marcas;
    {
        TAperturaAdelantada apertura(bd);
        ASSERT_EQ(apertura.Examinada().Estado, TEstadoDatos::Actual);
        marcas = apertura.TomarMarcas();
        EXPECT_FALSE(apertura.TomarMarcas().Leidas); // taken once
        apertura.SinBCA();
    }
    ASSERT_TRUE(marcas.Leidas);
    EXPECT_EQ(marcas.Mes, Date());
    const auto [desde, hasta] = RangoMarcasMes(Date());
    const TMarcasNotas delMes =
        Marcas(fechas, [&](TDateTime f) { return f >= desde && f < hasta; });
    EXPECT_EQ(delMes.Lista.size(), 4);
    EXPECT_EQ(marcas.Marcas.Lista, delMes.Lista);
    EXPECT_EQ(marcas.Marcas.ListaColor, delMes.ListaColor);
    ASSERT_NO_THROW(bd.AbrirBDUS());
    EXPECT_EQ(bd.BDUS.Huella(), marcas.Huella);
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha, Color) VALUES (?, 0)"), {Date() + 1});
    EXPECT_NE(bd.BDUS.Huella(), marcas.Huella);
    bd.CerrarBDUS();
}

// The real window: drawn first with the shown month's markers, then holding every note's, in
// the rows' order, as a full read gives them; the month itself looks the same all along.
TEST(AperturaAdelantada, LaVentanaCompletaLasMarcasDeTodosLosAnosTrasPintarse) {
    Programa p(true);
    const QList<TDateTime> fechas = NotasDeVariosAnos();
    const TMarcasNotas todas = Marcas(fechas, [](TDateTime) { return true; });
    TFZentilo v{QStringList()};
    v.ComprobarConexion = [] { return true; };
    auto* mensual = v.findChild<TVDRMes*>(QStringLiteral("Mensual"));
    ASSERT_NE(mensual, nullptr);
    const auto [desde, hasta] = RangoMarcasMes(Date());
    const TMarcasNotas delMes =
        Marcas(fechas, [&](TDateTime f) { return f >= desde && f < hasta; });
    EXPECT_EQ(mensual->Eventos.Lista, delMes.Lista);
    v.MostrarInicial();
    EXPECT_TRUE(prueba::EsperarHasta(
        [&] { return mensual->Eventos.Lista.size() == todas.Lista.size(); }, 10000));
    EXPECT_EQ(mensual->Eventos.Lista, todas.Lista);
    EXPECT_EQ(mensual->Eventos.ListaColor, todas.ListaColor);
    for (const TDateTime f : fechas)
        EXPECT_TRUE(mensual->Eventos.Lista.contains(FormatoFecha(f)));
    v.Terminar(false);
}
