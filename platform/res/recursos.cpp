/*
 * Registers rcc bundles, each under a resource root of its own, and reads their pictures and data
 * by number. PNGs are read with Qt's PNG reader alone. Large ones are read into an image whose
 * pixels sit on a 2 MB-aligned anonymous mapping advised for huge pages. A cleanup callback unmaps
 * that block when the image releases its pixels.
 */
#include "recursos.h"

#include "vdrcarpetas.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QResource>
#include <cstdint>
#include <sys/mman.h>

namespace {
QString Raiz() {
    // Each loaded bundle gets its own root, so two loads of one file never collide.
    static QAtomicInt contador;
    // For example the first bundle gets "/zres0" and the next "/zres1".
    return QStringLiteral("/zres%1").arg(contador.fetchAndAddRelaxed(1));
}

// 2 MB, the huge page size that blocks are aligned to and rounded to.
constexpr size_t kPaginaGrande = size_t(2) << 20;

struct TBloqueImagen {
    void* Inicio;
    size_t Largo;
};

void SoltarImagen(void* bloque) {
    auto* b = static_cast<TBloqueImagen*>(bloque);
    ::munmap(b->Inicio, b->Largo);
    delete b;
}

QImage LeerPNG(QImageReader& lector) {
    lector.setAutoDetectImageFormat(false);
    // A large picture is read into memory on huge pages (the reader keeps an image of its size
    // and format); never one larger than the reader itself would allocate, as its header may
    // say anything.
    QImage imagen;
    const QSize tamano = lector.size();
    // Estimated at 4 bytes per pixel whatever the format; for example 1000x800 gives 3,200,000
    // bytes, over the 1 MB threshold.
    const qint64 bytes = tamano.isValid() ? qint64(tamano.width()) * tamano.height() * 4 : 0;
    // allocationLimit is in megabytes; 0 means the reader has no limit.
    const qint64 limite = qint64(lector.allocationLimit()) * 1024 * 1024;
    if (bytes >= qint64(kPaginaGrande) / 2 && (limite == 0 || bytes <= limite))
        imagen = ImagenGrande(tamano, lector.imageFormat());
    // On a failed read the empty image is returned, and dropping imagen releases any huge block
    // through its cleanup.
    if (!lector.read(&imagen))
        return {};
    return imagen;
}
} // namespace

QImage ImagenGrande(const QSize& tamano, QImage::Format formato) {
    if (tamano.isEmpty() || formato == QImage::Format_Invalid)
        return {};
    // The line length of Qt's own images: whole 32-bit words.
    const qint64 bits = QImage::toPixelFormat(formato).bitsPerPixel();
    // For example width 101 at 24 bits: (2424 + 31) / 32 * 4 = 304 bytes.
    const qint64 bytesLinea = (qint64(tamano.width()) * bits + 31) / 32 * 4;
    const qint64 largo = bytesLinea * tamano.height();
    if (bits == 0 || largo > (qint64(1) << 31))
        return {};
    // The size is rounded up to whole huge pages; one extra page is mapped so an aligned start
    // always fits.
    const size_t redondeado = (size_t(largo) + kPaginaGrande - 1) / kPaginaGrande * kPaginaGrande;
    void* p = ::mmap(nullptr, redondeado + kPaginaGrande, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return {};
    // Aligned to a huge page; what is left before and after goes back.
    const uintptr_t base = reinterpret_cast<uintptr_t>(p);
    const uintptr_t inicio = (base + kPaginaGrande - 1) & ~(uintptr_t(kPaginaGrande) - 1);
    if (inicio > base)
        ::munmap(p, inicio - base);
    // The tail is what lies past inicio + redondeado; when base was already aligned it is the
    // whole spare page.
    if (const size_t cola = base + kPaginaGrande - inicio; cola > 0)
        ::munmap(reinterpret_cast<void*>(inicio + redondeado), cola);
    // Without huge pages (turned off, or none free) the pages are the usual ones.
    ::madvise(reinterpret_cast<void*>(inicio), redondeado, MADV_HUGEPAGE);
    auto* bloque = new TBloqueImagen{reinterpret_cast<void*>(inicio), redondeado};
    QImage i(static_cast<uchar*>(bloque->Inicio), tamano.width(), tamano.height(),
             qsizetype(bytesLinea), formato, SoltarImagen, bloque);
    // A null QImage never calls its cleanup, so the block is released here.
    if (i.isNull())
        SoltarImagen(bloque);
    return i;
}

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
    // Registration is only tried on an existing file; cargada_ decides whether the destructor
    // unregisters.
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
    // The path has the form ":/zresN/png/<numero>.png" under this bundle's root.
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
