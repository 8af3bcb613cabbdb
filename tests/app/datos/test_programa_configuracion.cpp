// The whole program with numbers out of range in its settings file: a negative age in days
// takes the default instead of deleting data, and the log says so once.
#include "Modulos.h"
#include "UArranque.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "entorno.h"
#include "esperar.h"
#include "programa_prueba.h"
#include "vdrini.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The settings file the program finds at its start; removed afterwards.
struct ConfiguracionEscrita {
    explicit ConfiguracionEscrita(const std::function<void(TvdrIniFile&)>& escribir) {
        QDir().mkpath(QFileInfo(Ruta()).path());
        TvdrIniFile ini(Ruta());
        escribir(ini);
        ini.FlushFile();
    }
    ~ConfiguracionEscrita() { QFile::remove(Ruta()); }
    static QString Ruta() {
        return prueba::Home() + QStringLiteral("/.config/Zentilo/Zentilo7.ini");
    }
};

} // namespace

// [Backup] Dias=-30 would put the limit a month ahead and delete every archive, today's too;
// the default 15 days deletes only the old one.
TEST(ProgramaConfiguracion, DiasDeBackupNegativosNoBorranLasCopiasRecientes) {
    const QString copias = prueba::CarpetaNueva(QStringLiteral("copias dias")) + QLatin1Char('/');
    ConfiguracionEscrita ini([&](TvdrIniFile& i) {
        i.WriteString(QStringLiteral("Backup"), QStringLiteral("Eliminar"), QStringLiteral("1"));
        i.WriteString(QStringLiteral("Backup"), QStringLiteral("Dias"), QStringLiteral("-30"));
        i.WriteString(QStringLiteral("Backup"), QStringLiteral("Directorio"), copias);
    });
    Programa p{true};
    EXPECT_EQ(ConfigUsuario.TXBackup.Dias, 15);
    const auto archivo = [&](int diasAtras) {
        const QString ruta =
            copias + NombreArchivoBackup(Date() - diasAtras, QStringLiteral("ana"));
        prueba::EscribirFichero(ruta, "zip");
        QFile f(ruta);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addDays(-diasAtras),
                      QFileDevice::FileModificationTime);
        return ruta;
    };
    const QString hoy = archivo(0), semana = archivo(7), vieja = archivo(40);

    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    v.MostrarInicial();
    EXPECT_TRUE(prueba::EsperarHasta([&] { return !QFile::exists(vieja); }, 15000));
    EXPECT_TRUE(QFile::exists(hoy));
    EXPECT_TRUE(QFile::exists(semana));
    EXPECT_EQ(LogErrores->Lineas().filter(QStringLiteral("[Backup] Dias=-30")).size(), 1);
    v.Terminar(false);
}

// [Citas] Borrar Dias=-3650 would delete every appointment, future ones too, when the
// appointments window opens; the default 365 days deletes only those older than a year.
TEST(ProgramaConfiguracion, DiasDeCitasNegativosNoBorranLasCitasFuturas) {
    ConfiguracionEscrita ini([](TvdrIniFile& i) {
        i.WriteString(QStringLiteral("Citas"), QStringLiteral("Borrar"), QStringLiteral("1"));
        i.WriteString(QStringLiteral("Citas"), QStringLiteral("Borrar Dias"),
                      QStringLiteral("-3650"));
    });
    Programa p{true};
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_NE(v.BasesDatos(), nullptr);
    TVDBDatabase& bd = v.BasesDatos()->BDUS;
    const struct {
        const char* codigo;
        int dias;
    } citas[] = {{"futura", 30}, {"reciente", -10}, {"vieja", -400}};
    for (const auto& c : citas)
        bd.ExecSQL(QStringLiteral("INSERT INTO Citas (CODIGO, COMIENZO) VALUES (?, ?)"),
                   {QString::fromLatin1(c.codigo), Date() + c.dias + 0.5});
    const auto abierta = prueba::AlAbrirse(QStringLiteral("FCitas"));
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonCitas")));
    EXPECT_TRUE(*abierta);
    ASSERT_TRUE(bd.Connected());
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT group_concat(CODIGO) FROM (SELECT CODIGO FROM "
                                         "Citas ORDER BY COMIENZO)"))
                  .toString(),
              QStringLiteral("reciente,futura"));
    EXPECT_EQ(LogErrores->Lineas().filter(QStringLiteral("[Citas] Borrar Dias=-3650")).size(), 1);
    v.Terminar(false);
}
