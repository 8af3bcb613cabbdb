// The layout record of a skin archive (entry 4) places every element of the main window; skin
// archives are imported from anywhere. The input is the record; the rest of the archive is a
// small valid skin, applied to the tests' skeleton of the main window.
#include "UAplicarConfiguracion.h"
#include "UDisposicion.h"
#include "esqueleto_principal.h"
#include "vdrzip.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

namespace {

QByteArray Imagen(const char* formato) {
    QImage imagen(8, 6, QImage::Format_RGB32);
    imagen.fill(Qt::darkCyan);
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, formato);
    return datos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
    static QTemporaryDir carpeta;
    static TZipFile skn = [] {
        TZipFile z;
        TSkinData s;
        s.Nombre = QStringLiteral("Prueba");
        const QByteArray contenido[] = {Imagen("JPG"), s.Guardar(), Imagen("PNG"), Imagen("PNG"),
                                        QByteArray()};
        const char* nombres[] = {"0.jpg", "1.skin", "2.png", "3.png", "4.dat"};
        for (int i = 0; i < 5; ++i) {
            z.AddFile(QLatin1String(nombres[i]), 0);
            z.SetUncompressed(i, contenido[i]);
        }
        return z;
    }();
    skn.SetUncompressed(4, QByteArray(reinterpret_cast<const char*>(datos), qsizetype(tamano)));
    const QString skins = carpeta.path() + QStringLiteral("/");
    skn.SaveToFile(skins + QStringLiteral("Prueba.skn"));

    prueba::TVentanaPrueba v;
    for (int ancho : {0, 4}) {
        TXSkin config;
        config.Nombre = QStringLiteral("Prueba");
        config.Ancho = ancho;
        TEntornoConfiguracion entorno;
        entorno.DirSkins = skins;
        entorno.Pantalla = QSize(1920, 1080);
        AplicarConfiguracion(&v.ventana, config, entorno);
    }
    return 0;
}
