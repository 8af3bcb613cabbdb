// PDF 1.4 writer where every page is one picture, and the export of a prepared report
// through it. The file is built in memory and saved once at the end; each image waits in a
// private temporary folder until then, so only one image is in memory besides the output.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class QLabel;
class QProgressBar;
class TVisorInforme;
struct TInformePreparado;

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

    void BeginDoc();
    // Places a picture with its top-left corner x points from the left, y from the top.
    void DrawBitmap(int x, int y, const QImage& imagen); // 8-bit indexed image
    void DrawJPEG(int x, int y, const QImage& imagen);
    void NewPage();
    // Writes the remaining objects, the cross-reference table and the trailer, and saves
    // FileName atomically. Throws std::runtime_error when the file cannot be written.
    void EndDoc();

private:
    void Linea(QByteArray& destino, const QByteArray& texto);
    void AnadirObjeto(const QByteArray& objeto);
    void AbrirContenido(int numero);
    void CerrarContenido();
    void Dibujar(int x, int y, const QImage& imagen, bool indexada);
    QByteArray Comprimir(const QByteArray& datos) const;
    QString RutaImagen(int k) const;

    QByteArray salida_;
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

// Renders each page of a prepared report to a picture and writes them as a PDF.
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
    // "Error creando informe." and writes no file; returns whether the file was written.
    bool ExportToPDF(const QString& base, bool indexada, bool desdeVisor = true);
};
