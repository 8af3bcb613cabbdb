#include "recursos.h"

#include "vdrcarpetas.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QResource>

namespace {
QString Raiz() {
    // Each loaded bundle gets its own root, so two loads of one file never collide.
    static QAtomicInt contador;
    return QStringLiteral("/zres%1").arg(contador.fetchAndAddRelaxed(1));
}

QImage LeerPNG(QImageReader& lector) {
    lector.setAutoDetectImageFormat(false);
    return lector.read();
}
} // namespace

QImage LeerImagenPNG(QIODevice* origen) {
    QImageReader lector(origen, "png");
    return LeerPNG(lector);
}

QImage LeerImagenPNG(const QString& ruta) {
    QImageReader lector(ruta, "png");
    return LeerPNG(lector);
}

QImage LeerImagenPNG(const QByteArray& datos) {
    QBuffer b;
    b.setData(datos);
    b.open(QIODevice::ReadOnly);
    return LeerImagenPNG(&b);
}

TBibliotecaRecursos::TBibliotecaRecursos(const QString& nombre, const QString& carpeta)
    : nombre_(nombre), raiz_(Raiz()) {
    const QString dir = DirToPath(carpeta.isEmpty() ? GetDirApplication() : carpeta);
    ruta_ = dir + nombre;
    cargada_ = QFile::exists(ruta_) && QResource::registerResource(ruta_, raiz_);
}

TBibliotecaRecursos::~TBibliotecaRecursos() {
    if (cargada_)
        QResource::unregisterResource(ruta_, raiz_);
}

bool TBibliotecaRecursos::ExistePNG(int numero) const {
    return cargada_ && QFile::exists(QStringLiteral(":%1/png/%2.png").arg(raiz_).arg(numero));
}

QImage TBibliotecaRecursos::PNG(int numero) const {
    if (!cargada_)
        throw ERecurso(QStringLiteral("No se puede cargar \"%1\".").arg(nombre_).toStdString());
    const QImage imagen = LeerImagenPNG(QStringLiteral(":%1/png/%2.png").arg(raiz_).arg(numero));
    if (imagen.isNull())
        throw ERecurso(QStringLiteral("No se encuentra la imagen %1 en \"%2\".")
                           .arg(numero)
                           .arg(nombre_)
                           .toStdString());
    return imagen;
}

QByteArray TBibliotecaRecursos::Datos(int numero) const {
    if (!cargada_)
        throw ERecurso(QStringLiteral("No se puede cargar \"%1\".").arg(nombre_).toStdString());
    QFile f(QStringLiteral(":%1/datos/%2").arg(raiz_).arg(numero));
    if (!f.open(QIODevice::ReadOnly))
        throw ERecurso(QStringLiteral("No se encuentra el recurso %1 en \"%2\".")
                           .arg(numero)
                           .arg(nombre_)
                           .toStdString());
    return f.readAll();
}
