// Resource bundles beside the program ("Zentilo.rcc", "vdrg.rcc", "vdr.rcc"): loaded by name
// for the moment of use and released by the destructor. Pictures and raw data are addressed
// by their resource numbers (PNG as "png/<n>.png", raw data as "datos/<n>").
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <stdexcept>

class QIODevice;

// A PNG read by Qt's own reader alone: a null image when it is not one. Format detection
// would load and ask every image plug-in installed before the first picture is read.
QImage LeerImagenPNG(QIODevice* origen);
QImage LeerImagenPNG(const QString& ruta);
QImage LeerImagenPNG(const QByteArray& datos);

// A new image of this size and format whose pixels lie on huge pages where the system gives
// them, for pictures of a megabyte or more that the window keeps: filled 4 KB at a time, each
// page cost a page fault (hundreds for a background, milliseconds of the start-up); a 2 MB
// page costs one. Its pixels are not cleared. Null when there is no memory for it.
QImage ImagenGrande(const QSize& tamano, QImage::Format formato);

class ERecurso : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBibliotecaRecursos {
public:
    // carpeta: the program folder when empty.
    explicit TBibliotecaRecursos(const QString& nombre, const QString& carpeta = QString());
    ~TBibliotecaRecursos();
    TBibliotecaRecursos(const TBibliotecaRecursos&) = delete;
    TBibliotecaRecursos& operator=(const TBibliotecaRecursos&) = delete;

    bool Cargada() const { return cargada_; }
    const QString& Nombre() const { return nombre_; }
    bool ExistePNG(int numero) const;
    // ERecurso when the bundle did not load or has no such picture or data.
    QImage PNG(int numero) const;
    QByteArray Datos(int numero) const;

private:
    QString nombre_;
    QString ruta_;
    QString raiz_;
    bool cargada_ = false;
};
