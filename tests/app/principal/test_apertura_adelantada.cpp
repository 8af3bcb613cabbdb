// Data.db's examination on a worker: a first start gets Data.db created and opened there.
#include "ArranqueRapido.h"
#include "UBaseDatos.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "vdrfecha.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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

// The worker reads the month's note markers beside the examination: they are those the main
// thread would read, and a note written afterwards moves the fingerprint they carry.
TEST(AperturaAdelantada, MarcasLeidasEnElHiloMientrasNadieEscriba) {
    Programa p;
    {
        TBasesDatos previa;
        ASSERT_TRUE(previa.CrearBaseDatos());
        previa.AbrirBDUS();
        for (int dia = 1; dia <= 3; ++dia)
            previa.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha, Color) VALUES (?, ?)"),
                                {EncodeDate(2026, 5, dia), dia == 2 ? 7 : 0});
        previa.CerrarBDUS();
    }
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
    EXPECT_EQ(marcas.Marcas.Lista,
              QStringList({QStringLiteral("01/05/2026"), QStringLiteral("02/05/2026"),
                           QStringLiteral("03/05/2026")}));
    EXPECT_EQ(marcas.Marcas.ListaColor,
              QStringList({QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("0")}));
    ASSERT_NO_THROW(bd.AbrirBDUS());
    EXPECT_EQ(bd.BDUS.Huella(), marcas.Huella);
    bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO Notas (Fecha, Color) VALUES (?, 0)"),
                    {EncodeDate(2026, 5, 4)});
    EXPECT_NE(bd.BDUS.Huella(), marcas.Huella);
    bd.CerrarBDUS();
}
