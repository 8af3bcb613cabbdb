// PDF 1.4 writer where every page is one picture, and the export of a prepared report
// through it. The pages' contents are kept in memory and each image waits in a private
// temporary folder; the file is written once at the end, replacing the target in one step.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QSaveFile;

class QLabel;
class QProgressBar;
class TVisorInforme;
struct TInformePreparado;

// A picture encoded as its image object (dictionary and data), ready to be placed: the costly
// part of drawing a picture, which any thread can do.
struct TImagenPDF {
    int Numero = 0; // the k of its name /Imk
    QSize Pixeles;
    QByteArray Objeto;
};

// The picture with 8 bits a pixel: a palette of its own colours when it has no more than 256,
// else the platform's reduction.
QImage ReducirA8Bits(const QImage& imagen);

class TPrintPDF {
public:
    QString FileName;
    QString TITLE;
    QString Author, Creator, Keywords, Subject, Producer;
    int PageWidth = 595;
    int PageHeight = 842;
    int LineWidth = 1;
    bool Compress = true;
    // Pixels per inch of the pictures drawn (the screen's; report pages are 96 dpi).
    double PixelesPorPulgadaX = 96;
    double PixelesPorPulgadaY = 96;

    int PageNumber() const { return pagina_; }

    // Points a picture of that many pixels takes at its own size.
    static int TamanoEnPuntos(int pixeles, double pixelesPorPulgada);
    // Where a picture goes to fill the page keeping its proportions: its own size, or shrunk
    // (a larger pixels-per-inch) when the page is smaller; centred across, at the top.
    struct TColocacion {
        double PixelesPorPulgada = 96;
        int X = 0;
    };
    TColocacion Encajar(const QSize& pixeles, double pixelesPorPulgada) const;

    // Asked between the images EndDoc writes: true stops it (TTrabajoCancelado), no file left.
    std::function<bool()> Cancelado;

    void BeginDoc();
    // Places a picture with its top-left corner x points from the left, y from the top.
    void DrawBitmap(int x, int y, const QImage& imagen); // 8-bit indexed image
    void DrawJPEG(int x, int y, const QImage& imagen);
    // The picture as image k (8-bit indexed, else JPEG), as DrawBitmap and DrawJPEG store it.
    static TImagenPDF CodificarImagen(const QImage& imagen, bool indexada, bool comprimir, int k);
    // The number the next picture placed takes.
    int SiguienteImagen() const { return imagenes_ + 1; }
    // Places a picture encoded for SiguienteImagen(), as DrawBitmap does.
    void ColocarImagen(int x, int y, const TImagenPDF& imagen);
    void NewPage();
    // Writes the remaining objects, the cross-reference table and the trailer, and saves
    // FileName atomically. Throws std::runtime_error when the file cannot be written.
    void EndDoc();

private:
    static void Linea(QByteArray& destino, const QByteArray& texto);
    void AnadirObjeto(const QByteArray& objeto);
    // Writes what the output holds so far to the file being saved.
    void Volcar(QSaveFile& fichero);
    void AbrirContenido(int numero);
    void CerrarContenido();
    static QByteArray Comprimir(const QByteArray& datos);
    QString RutaImagen(int k) const;

    QByteArray salida_;
    qint64 volcado_ = 0; // bytes of the output already written to the file
    QByteArray objeto_;
    QByteArray contenido_;
    int pagina_ = 1;
    int objetos_ = 0;
    int imagenes_ = 0;
    int longitudDiccionario_ = 0;
    QList<qint64> desplazamientos_;
    std::unique_ptr<QTemporaryDir> temporal_;
};

// The sheet of a landscape report, in points.
inline constexpr QSize HojaApaisada{792, 612};

// Report pages are drawn at 96 pixels an inch (an A4 page is 794 x 1123 pixels).
inline constexpr double PixelesPaginaInforme = 96;

// Renders each page of a prepared report to a picture and writes them as a PDF. The pages are
// rendered and encoded by several threads at once, all off the window thread, which shows the
// progress with "Cancelar"; a cancelled export leaves no file.
class TExportQR {
public:
    QLabel* LabelCaption = nullptr;
    QProgressBar* GaugeInd = nullptr;
    // The preview whose report is exported.
    TVisorInforme* Visor = nullptr;
    // Or a prepared report directly (report forms, tests and benchmarks).
    const TInformePreparado* Informe = nullptr;

    // Writes base + ".pdf"; indexada: 8-bit indexed images, else JPEG. A landscape report
    // gets landscape sheets; pages taken from the report (desdeVisor false) are reduced to
    // 8 bits before they are drawn. On failure shows
    // "Error creando informe." and writes no file; returns whether the file was written (false
    // too when the user cancelled).
    bool ExportToPDF(const QString& base, bool indexada, bool desdeVisor = true);

private:
    void Avanzar(int pagina, int paginas);
};
