// The sound player is a library of its own, loaded the first time a sound is wanted: it is
// found beside the programs and plays or fails without blocking; without it a sound only
// reports an error (and the reason is logged), so the callers beep instead.
#include "entorno.h"
#include "vdrlog.h"
#include "vdrsonido.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A mono 16-bit PCM WAV file of a tenth of a second of silence.
QByteArray Wav() {
    constexpr quint32 kMuestras = 800, kFrecuencia = 8000;
    QByteArray d;
    const auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        d.append(b, 4);
    };
    const auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        d.append(b, 2);
    };
    d += "RIFF";
    u32(36 + kMuestras * 2);
    d += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(kFrecuencia);
    u32(kFrecuencia * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(kMuestras * 2);
    d.append(QByteArray(kMuestras * 2, '\0'));
    return d;
}

QString Fichero(const QString& nombre, const QByteArray& datos) {
    const QString ruta =
        prueba::CarpetaNueva(QStringLiteral("sonido-") + nombre) + QLatin1Char('/') + nombre;
    prueba::EscribirFichero(ruta, datos);
    return ruta;
}

// What a sound reported: its failures and its ends.
struct TSucesos {
    explicit TSucesos(TSonido& s) {
        QObject::connect(&s, &TSonido::Fallo, [this] { ++fallos; });
        QObject::connect(&s, &TSonido::Terminado, [this] { ++fines; });
    }
    // Runs the event loop until the sound reports something (or listo holds), at most esperaMs.
    void Esperar(int esperaMs, const std::function<bool()>& listo = {}) const {
        QElapsedTimer t;
        t.start();
        while (fallos + fines == 0 && !(listo && listo()) && t.elapsed() < esperaMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    int fallos = 0;
    int fines = 0;
};

} // namespace

TEST(Sonido, ElReproductorSeCargaDesdeLaCarpetaDeProgramasYReproduceSinBloquear) {
    ASSERT_TRUE(ReproductorDisponible());
    TSonido s;
    TSucesos sucesos(s);
    ASSERT_TRUE(s.Abrir(Fichero(QStringLiteral("silencio.wav"), Wav())));
    QElapsedTimer t;
    t.start();
    s.Reproducir();
    EXPECT_LT(t.elapsed(), 1000);
    // Without an audio device the sound plays into nothing until stopped, or fails; either way
    // it reports its end or its failure.
    sucesos.Esperar(5000, [&] { return s.Sonando(); });
    EXPECT_EQ(sucesos.fallos > 0, s.Error());
    s.Parar();
    EXPECT_FALSE(s.Sonando());
    EXPECT_GE(sucesos.fallos + sucesos.fines, 1);
}

TEST(Sonido, UnFicheroQueNoEsSonidoFallaYLoDice) {
    TSonido s;
    TSucesos sucesos(s);
    ASSERT_TRUE(s.Abrir(Fichero(QStringLiteral("roto.wav"), "esto no es un sonido")));
    s.Reproducir();
    sucesos.Esperar(5000);
    EXPECT_EQ(sucesos.fallos, 1);
    EXPECT_TRUE(s.Error());
    EXPECT_FALSE(s.Sonando());
}

TEST(Sonido, SinReproductorUtilizableElSonidoDaErrorYQuedaRegistrado) {
    const struct {
        const char* caso;
        QString ruta;
    } casos[] = {
        {"ausente", prueba::Home() + QStringLiteral("/no-esta/libzreproductor.so")},
        {"no es una biblioteca", Fichero(QStringLiteral("libzreproductor.so"), "basura")},
        {"sin la entrada", prueba::CarpetaProgramas() + QStringLiteral("/libvdrrtl.so")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        LogErrores = std::make_unique<TErrorLog>();
        RutaReproductor() = c.ruta;
        EXPECT_FALSE(ReproductorDisponible());
        TSonido s;
        EXPECT_FALSE(s.Abrir(Fichero(QStringLiteral("silencio.wav"), Wav())));
        EXPECT_TRUE(s.Error());
        s.Reproducir();
        s.Parar();
        EXPECT_FALSE(s.Sonando());
        EXPECT_TRUE(LogErrores->Lineas()
                        .join(QLatin1Char('\n'))
                        .contains(QStringLiteral("Cargando el reproductor de sonido.")));
    }
    RutaReproductor().clear();
    LogErrores.reset();
    EXPECT_TRUE(ReproductorDisponible());
}
