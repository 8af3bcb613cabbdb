/*
 * Writes a report as a PDF 1.4 file; in the export path, PaginasEnPdf places one rendered picture
 * on each page. BeginDoc opens the information object and the first page's content stream.
 * ColocarImagen and NewPage add drawing commands page by page, and each encoded image waits in a
 * temporary file. EndDoc then appends the fonts, resources, images, pages, catalogue and
 * cross-reference table, and commits the file. TExportQR::ExportToPDF runs the whole job in the
 * background with progress and cancellation. Object numbers follow from the page and image counts,
 * so the calls must come in this order.
 */
#include "UPrintPDF.h"

#include "deflado.h"
#include "informe.h"
#include "prompter.h"
#include "segundoplano.h"
#include "vdrfichero.h"
#include "visorinforme.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QProgressBar>
#include <QSaveFile>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

// These are the fourteen standard Type 1 fonts. EndDoc declares entry j-1 as font /Fj, so their
// order fixes which font each /F number names.
const char* const Fuentes[14] = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Symbol",      "ZapfDingbats"};

QByteArray N(qint64 n) {
    return QByteArray::number(n);
}

// Literal strings of the information dictionary: a "\", "(" or ")" of a title would end or
// break the string and leave the file unreadable.
QByteArray Literal(const QString& texto) {
    QByteArray r;
    // toLatin1 turns characters outside Latin-1 into '?', so such letters are lost rather than
    // breaking the string.
    for (char c : texto.toLatin1()) {
        if (c == '\\' || c == '(' || c == ')')
            r += '\\';
        r += c;
    }
    return r;
}

} // namespace

// Every PDF line ends with CR LF. The fixed byte count in CerrarContenido relies on these two
// bytes.
void TPrintPDF::Linea(QByteArray& destino, const QByteArray& texto) {
    destino += texto;
    destino += "\r\n";
}

// desplazamientos_[n-1] must hold the absolute file offset of object n. volcado_ counts the bytes
// already written to disk and salida_ holds the bytes still pending, so objects must be added in
// the order of their numbers.
void TPrintPDF::AnadirObjeto(const QByteArray& objeto) {
    desplazamientos_.append(volcado_ + salida_.size());
    salida_ += objeto;
}

// A short write throws and leaves the QSaveFile uncommitted. Adding the size to volcado_ before
// clearing salida_ keeps later offsets absolute.
void TPrintPDF::Volcar(QSaveFile& fichero) {
    if (fichero.write(salida_) != salida_.size())
        throw std::runtime_error(fichero.errorString().toStdString());
    volcado_ += salida_.size();
    salida_.clear();
}

QByteArray TPrintPDF::Comprimir(const QByteArray& datos) {
    return DeflarZlib(datos, Z_BEST_COMPRESSION);
}

// Temporary file k holds image k's encoded object between ColocarImagen and EndDoc.
QString TPrintPDF::RutaImagen(int k) const {
    return temporal_->filePath(QStringLiteral("~tmpim%1").arg(k));
}

// Resets every counter, so one TPrintPDF can write several documents in turn. Object 1 is always
// the information dictionary, which the trailer names as /Info 1 0 R, and object 2 is the first
// page's content.
void TPrintPDF::BeginDoc() {
    pagina_ = 1;
    objetos_ = 0;
    imagenes_ = 0;
    volcado_ = 0;
    salida_.clear();
    objeto_.clear();
    contenido_.clear();
    desplazamientos_.clear();
    temporal_ = std::make_unique<QTemporaryDir>();
    if (!temporal_->isValid())
        throw std::runtime_error("temporary folder");
    Linea(salida_, "%PDF-1.4");
    QByteArray info;
    Linea(info, N(++objetos_) + " 0 obj");
    Linea(info, "<<");
    Linea(info, "/Producer (" + Literal(Producer) + ")");
    Linea(info, "/Author (" + Literal(Author) + ")");
    Linea(info,
          "/CreationDate (D:" +
              QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
              ")");
    Linea(info, "/Creator (" + Literal(Creator) + ")");
    Linea(info, "/Keywords (" + Literal(Keywords) + ")");
    Linea(info, "/Subject (" + Literal(Subject) + ")");
    Linea(info, "/Title (" + Literal(TITLE) + ")");
    Linea(info, "/ModDate ()");
    Linea(info, ">>");
    Linea(info, "endobj");
    AnadirObjeto(info);
    AbrirContenido(++objetos_);
}

// Content object n declares its length indirectly as object n+1, which CerrarContenido writes once
// the stream size is known. longitudDiccionario_ counts the bytes up to and including " >>" and
// its CR LF.
void TPrintPDF::AbrirContenido(int n) {
    objeto_.clear();
    Linea(objeto_, N(n) + " 0 obj");
    Linea(objeto_, "<< /Length " + N(n + 1) + " 0 R");
    if (Compress)
        Linea(objeto_, "/Filter [/FlateDecode]");
    Linea(objeto_, " >>");
    longitudDiccionario_ = int(objeto_.size());
    Linea(objeto_, "stream");
    contenido_.clear();
}

void TPrintPDF::CerrarContenido() {
    objeto_ += Compress ? Comprimir(contenido_) : contenido_;
    objeto_ += "endstream\r\n";
    Linea(objeto_, "endobj");
    AnadirObjeto(objeto_);
    // objeto_ holds the dictionary, then "stream" CR LF (8 bytes), the stream data, "endstream" CR
    // LF (11) and "endobj" CR LF (8). Subtracting longitudDiccionario_ and 27 therefore leaves the
    // stream's own byte count, compressed when Compress is set.
    const qint64 largo = objeto_.size() - longitudDiccionario_ - 27;
    QByteArray longitud;
    Linea(longitud, N(++objetos_) + " 0 obj");
    Linea(longitud, N(largo));
    Linea(longitud, "endobj");
    AnadirObjeto(longitud);
}

// Page p's content is object 2p and its length is object 2p+1. After BeginDoc objetos_ is 2;
// closing the stream adds object 3, and the next page opens object 4.
void TPrintPDF::NewPage() {
    ++pagina_;
    CerrarContenido();
    AbrirContenido(++objetos_);
}

void TPrintPDF::DrawBitmap(int x, int y, const QImage& imagen) {
    ColocarImagen(x, y, CodificarImagen(imagen, true, Compress, SiguienteImagen()));
}
void TPrintPDF::DrawJPEG(int x, int y, const QImage& imagen) {
    ColocarImagen(x, y, CodificarImagen(imagen, false, Compress, SiguienteImagen()));
}

// Builds a palette of at most 256 exact colours in their order of first appearance, ignoring
// alpha. A run of one colour reuses the previous index without a hash lookup. On the 257th
// distinct colour it gives up and returns Qt's own Indexed8 conversion, which approximates the
// colours instead.
QImage ReducirA8Bits(const QImage& imagen) {
    if (imagen.format() == QImage::Format_Indexed8)
        return imagen;
    const QImage rgb =
        imagen.format() == QImage::Format_RGB32 || imagen.format() == QImage::Format_ARGB32
            ? imagen
            : imagen.convertToFormat(QImage::Format_RGB32);
    // A report page is mostly paper and ink: runs of one colour, a few colours in all.
    QImage ind(rgb.size(), QImage::Format_Indexed8);
    QList<QRgb> paleta;
    QHash<QRgb, uchar> indices;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* origen = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* destino = ind.scanLine(y);
        QRgb anterior = 0;
        int indiceAnterior = -1;
        for (int x = 0; x < rgb.width(); ++x) {
            // Forcing alpha to opaque makes pixels that differ only in transparency share one
            // palette entry.
            const QRgb c = origen[x] | 0xff000000u;
            if (c != anterior || indiceAnterior < 0) {
                auto it = indices.constFind(c);
                if (it == indices.constEnd()) {
                    if (paleta.size() == 256)
                        return rgb.convertToFormat(QImage::Format_RGB32)
                            .convertToFormat(QImage::Format_Indexed8);
                    it = indices.insert(c, uchar(paleta.size()));
                    paleta.append(c);
                }
                anterior = c;
                indiceAnterior = *it;
            }
            destino[x] = uchar(indiceAnterior);
        }
    }
    ind.setColorTable(paleta);
    return ind;
}

// Builds the image XObject's dictionary and data up to and including the stream bytes, but without
// the "n 0 obj" header or "endstream". EndDoc adds those when it copies the object from its
// temporary file. It uses no TPrintPDF state, which is why PaginasEnPdf can call it from worker
// threads.
TImagenPDF TPrintPDF::CodificarImagen(const QImage& imagen, bool indexada, bool comprimir, int k) {
    TImagenPDF r;
    r.Numero = k;
    r.Pixeles = imagen.size();
    QByteArray& o = r.Objeto;
    QByteArray datos;
    Linea(o, "<< /Type /XObject");
    Linea(o, "/Subtype /Image");
    Linea(o, "/Width " + N(imagen.width()));
    Linea(o, "/Height " + N(imagen.height()));
    if (indexada) {
        // A page already reduced to 8 bits is taken as it is.
        const QImage ind = ReducirA8Bits(imagen);
        QByteArray paleta;
        const QList<QRgb> colores = ind.colorTable();
        // The palette is always written with 256 entries, padded with black, to match the highest
        // index of 255 declared in /Indexed. Each entry is six upper-case hex digits, so pure red
        // is written as "FF0000 ".
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < colores.size() ? colores[i] : 0;
            paleta += QStringLiteral("%1%2%3 ")
                          .arg(qRed(c), 2, 16, QLatin1Char('0'))
                          .arg(qGreen(c), 2, 16, QLatin1Char('0'))
                          .arg(qBlue(c), 2, 16, QLatin1Char('0'))
                          .toUpper()
                          .toLatin1();
        }
        // One byte a pixel, without the padding Qt keeps at the end of each row.
        QByteArray filas;
        filas.reserve(qsizetype(ind.width()) * ind.height());
        for (int fila = 0; fila < ind.height(); ++fila)
            filas.append(reinterpret_cast<const char*>(ind.constScanLine(fila)), ind.width());
        datos = comprimir ? Comprimir(filas) : filas;
        Linea(o, "/ColorSpace [/Indexed /DeviceRGB 255 <" + paleta + ">]");
        Linea(o, "/BitsPerComponent 8");
        Linea(o, "/Length " + N(datos.size()));
        Linea(o, "/Name /Im" + N(k));
        if (comprimir)
            Linea(o, "/Filter [/FlateDecode]");
    } else {
        QBuffer buffer(&datos);
        buffer.open(QIODevice::WriteOnly);
        // JPEG data goes in unchanged under DCTDecode, so Compress has no effect on it. A failed
        // encode throws.
        if (!imagen.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG"))
            throw std::runtime_error("jpeg");
        Linea(o, "/ColorSpace /DeviceRGB");
        Linea(o, "/BitsPerComponent 8");
        Linea(o, "/Length " + N(datos.size()));
        Linea(o, "/Name /Im" + N(k));
        Linea(o, "/Filter [/DCTDecode]");
    }
    Linea(o, ">>");
    Linea(o, "stream");
    o += datos;
    return r;
}

// Images must arrive numbered 1, 2, 3 and so on, in placement order. Image k is named /Imk and
// EndDoc maps it to object recursos+k. A number out of order throws logic_error.
void TPrintPDF::ColocarImagen(int x, int y, const TImagenPDF& imagen) {
    const int k = ++imagenes_;
    if (imagen.Numero != k)
        throw std::logic_error("image out of order");
    // A picture keeps its proportions: it is drawn at its own size (72 points an inch).
    const int W = TamanoEnPuntos(imagen.Pixeles.width(), PixelesPorPulgadaX);
    const int H = TamanoEnPuntos(imagen.Pixeles.height(), PixelesPorPulgadaY);
    Linea(contenido_, "q");
    // The cm matrix scales the unit image square to W by H points. The PDF origin is at the bottom
    // left, so y measured from the top becomes PageHeight - y - H. For example, 1754 pixels at 150
    // per inch gives H 841, which at y 0 with PageHeight 842 is drawn at 1.
    Linea(contenido_, N(W) + " 0 0 " + N(H) + " " + N(x) + " " + N(PageHeight - y - H) + " cm");
    Linea(contenido_, "/Im" + N(k) + " Do");
    Linea(contenido_, "Q");
    // The encoded object goes to disk at once, so the writer holds only one image in memory at a
    // time.
    QFile f(RutaImagen(k));
    if (!f.open(QIODevice::WriteOnly) || f.write(imagen.Objeto) != imagen.Objeto.size())
        throw std::runtime_error("temporary image");
}

void TPrintPDF::EndDoc() {
    const int P = pagina_;
    const int NI = imagenes_;
    CerrarContenido();
    // The file goes out as it is assembled: the images never all sit in memory at once. It
    // replaces FileName only once whole; dropped unfinished, it leaves nothing.
    QSaveFile fichero(FileName);
    if (!fichero.open(QIODevice::WriteOnly) || !fichero.setPermissions(PermisosPrivados))
        throw std::runtime_error(fichero.errorString().toStdString());
    Volcar(fichero);
    QByteArray o;
    // objeto counts each object as it starts, so objetos_ ends as the highest object number, which
    // the xref size uses.
    const auto objeto = [&](int numero) {
        ++objetos_;
        o.clear();
        Linea(o, N(numero) + " 0 obj");
    };
    const auto cerrar = [&] {
        Linea(o, "endobj");
        AnadirObjeto(o);
    };
    // The numbers follow from BeginDoc and NewPage: objects 1 to 2P+1 are the information object,
    // the contents and the lengths. After them come the outline, 14 fonts, the page tree, the
    // resources, NI images, P pages and the catalogue. With P=2 and NI=2 these are outline 6,
    // fonts 7 to 20, tree 21, resources 22, images 23 and 24, pages 25 and 26, and catalogue 27.
    // They are emitted in this same order, which keeps desplazamientos_ aligned with the object
    // numbers.
    const int esquema = 2 * P + 2, arbol = 2 * P + 17, recursos = 2 * P + 18;
    const int primeraPagina = 2 * P + 19 + NI, catalogo = 2 * P + 19 + NI + P;
    objeto(esquema);
    Linea(o, "<< /Type /Outlines");
    Linea(o, "/Count 0");
    Linea(o, ">>");
    cerrar();
    for (int j = 1; j <= 14; ++j) {
        objeto(esquema + j);
        Linea(o, "<< /Type /Font");
        Linea(o, "/Subtype /Type1");
        Linea(o, "/Name /F" + N(j));
        Linea(o, QByteArray("/BaseFont /") + Fuentes[j - 1]);
        Linea(o, "/Encoding /WinAnsiEncoding");
        Linea(o, ">>");
        cerrar();
    }
    objeto(arbol);
    Linea(o, "<< /Type /Pages");
    Linea(o, "/Kids [");
    for (int m = primeraPagina; m < primeraPagina + P; ++m)
        Linea(o, N(m) + " 0 R");
    Linea(o, "]");
    Linea(o, "/Count " + N(P));
    Linea(o, ">>");
    cerrar();
    objeto(recursos);
    Linea(o, "<< /ProcSet [ /PDF /Text /ImageC]");
    Linea(o, "/XObject << ");
    for (int k = 1; k <= NI; ++k)
        Linea(o, "/Im" + N(k) + " " + N(recursos + k) + " 0 R");
    Linea(o, ">>");
    Linea(o, "/Font << ");
    for (int j = 1; j <= 14; ++j)
        Linea(o, "/F" + N(j) + " " + N(esquema + j) + " 0 R ");
    Linea(o, ">>");
    Linea(o, ">>");
    cerrar();
    // Each image is copied from its temporary file and flushed at once, so salida_ holds at most
    // one image's bytes. A cancel request is checked between images.
    for (int k = 1; k <= NI; ++k) {
        if (Cancelado && Cancelado())
            throw TTrabajoCancelado();
        objeto(recursos + k);
        QFile f(RutaImagen(k));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("temporary image");
        o += f.readAll();
        o += "\r\n";
        Linea(o, "endstream");
        cerrar();
        Volcar(fichero);
    }
    for (int p = 1; p <= P; ++p) {
        objeto(primeraPagina + p - 1);
        Linea(o, "<< /Type /Page");
        Linea(o, "/Parent " + N(arbol) + " 0 R");
        Linea(o, "/MediaBox [ 0 0 " + N(PageWidth) + " " + N(PageHeight) + "]");
        // Page p draws content object 2p. Every page shares the single resource dictionary that
        // lists all images and fonts.
        Linea(o, "/Contents " + N(2 * p) + " 0 R");
        Linea(o, "/Resources " + N(recursos) + " 0 R");
        Linea(o, ">>");
        cerrar();
    }
    objeto(catalogo);
    Linea(o, "<< /Type /Catalog");
    Linea(o, "/Pages " + N(arbol) + " 0 R");
    Linea(o, "/Outlines " + N(esquema) + " 0 R");
    Linea(o, ">>");
    cerrar();

    // The cross-reference starts after every flushed and pending byte. Entry 0 is the head of the
    // free list, and each following entry is the next object's offset, zero-padded to ten digits.
    const qint64 xref = volcado_ + salida_.size();
    const int S = objetos_ + 1;
    Linea(salida_, "xref");
    Linea(salida_, "0 " + N(S));
    Linea(salida_, "0000000000 65535 f");
    for (int i = 0; i < S - 1; ++i)
        Linea(salida_,
              QByteArray::number(desplazamientos_[i]).rightJustified(10, '0') + " 00000 n");
    Linea(salida_, "trailer");
    Linea(salida_, "<< /Size " + N(S));
    Linea(salida_, "/Root " + N(catalogo) + " 0 R");
    Linea(salida_, "/Info 1 0 R");
    Linea(salida_, ">>");
    Linea(salida_, "startxref");
    Linea(salida_, N(xref));
    Linea(salida_, "%%EOF");
    Volcar(fichero);
    // A cancel request seen after the last write still throws before commit, so FileName is left
    // untouched.
    if (Cancelado && Cancelado())
        throw TTrabajoCancelado();
    if (!fichero.commit())
        throw std::runtime_error(fichero.errorString().toStdString());
    // Deleting the temporary folder removes the image files. When an exception is thrown earlier,
    // the folder stays until the next BeginDoc replaces it or the writer is destroyed.
    temporal_.reset();
}

// Truncates to whole points: 1240 pixels at 150 per inch is 595.2, giving 595.
int TPrintPDF::TamanoEnPuntos(int pixeles, double pixelesPorPulgada) {
    // The epsilon keeps a size computed to fit exactly from losing a point to rounding.
    return int(pixeles * 72.0 / pixelesPorPulgada + 1e-6);
}

// Never enlarges a page, because escala is capped at 1. A picture wider or taller than the sheet
// gets a higher pixels-per-inch, so TamanoEnPuntos shrinks both sides by the same factor. For
// example, with PageWidth 595 and a 1754-pixel-wide page at 150 per inch (about 842 points),
// escala is about 0.707, giving about 212 pixels per inch and an X near 0. The max with 0 keeps X
// from going negative.
TPrintPDF::TColocacion TPrintPDF::Encajar(const QSize& pixeles, double pixelesPorPulgada) const {
    TColocacion c;
    c.PixelesPorPulgada = pixelesPorPulgada;
    const double ancho = pixeles.width() * 72.0 / pixelesPorPulgada;
    const double alto = pixeles.height() * 72.0 / pixelesPorPulgada;
    const double escala = std::min({1.0, PageWidth / ancho, PageHeight / alto});
    if (escala < 1.0)
        c.PixelesPorPulgada = pixelesPorPulgada / escala;
    c.X = std::max(0, (PageWidth - TamanoEnPuntos(pixeles.width(), c.PixelesPorPulgada)) / 2);
    return c;
}

namespace {

// Renders and encodes the pages on several threads at once and places them in order on the
// writer: a few pages ahead of the writer at most, so memory stays the same for any length.
void PaginasEnPdf(const TInformePreparado& informe, TPrintPDF& pdf, bool indexada, bool reducir,
                  TAvanceTrabajo& avance) {
    const int paginas = informe.NumeroPaginas();
    // Uses between one and eight encoder threads. hardware_concurrency may return 0, which the
    // clamp turns into 1.
    const int hilos = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    // A worker may take page i only while i < colocadas + adelanto. With 4 threads, for example,
    // that is up to 8 pages beyond the last one placed, which bounds how many encoded pages wait
    // in hechas.
    const int adelanto = 2 * hilos;
    std::mutex cerrojo;
    std::condition_variable cambio;
    std::map<int, TImagenPDF> hechas;
    int siguiente = 0, colocadas = 0;
    bool parar = false;
    std::exception_ptr error;
    // Each page's place depends only on its size; pages of one size share it.
    const auto sitioDe = [&pdf](const QSize& tamano) {
        return pdf.Encajar(tamano, PixelesPaginaInforme);
    };
    // Each worker takes the next unclaimed index under the lock, renders and encodes that page
    // outside the lock, then files the result in hechas by index. The first exception is kept in
    // error and stops every worker.
    const auto codificador = [&] {
        for (;;) {
            int i;
            {
                std::unique_lock<std::mutex> l(cerrojo);
                cambio.wait(l, [&] {
                    return parar || siguiente >= paginas || siguiente < colocadas + adelanto;
                });
                if (parar || siguiente >= paginas)
                    return;
                i = siguiente++;
            }
            try {
                QImage pagina = informe.Renderizar(i + 1);
                // Pages taken straight from a report form are reduced to 8 bits first.
                if (reducir)
                    pagina = ReducirA8Bits(pagina);
                TImagenPDF imagen =
                    TPrintPDF::CodificarImagen(pagina, indexada, pdf.Compress, i + 1);
                std::lock_guard<std::mutex> l(cerrojo);
                hechas.emplace(i, std::move(imagen));
            } catch (...) {
                std::lock_guard<std::mutex> l(cerrojo);
                if (!error)
                    error = std::current_exception();
                parar = true;
            }
            // Wakes the writer waiting for this page and any worker held back by the look-ahead
            // limit.
            cambio.notify_all();
        }
    };
    std::vector<std::thread> trabajadores;
    // Starts no more threads than there are pages. With zero pages none start and the writing loop
    // does nothing.
    for (int h = 0; h < std::min(hilos, paginas); ++h)
        trabajadores.emplace_back(codificador);
    // terminar must run on every way out of this function, because destroying a std::thread that
    // is still joinable calls std::terminate.
    const auto terminar = [&] {
        {
            std::lock_guard<std::mutex> l(cerrojo);
            parar = true;
        }
        cambio.notify_all();
        for (std::thread& t : trabajadores)
            t.join();
    };
    try {
        for (int i = 0; i < paginas; ++i) {
            TImagenPDF imagen;
            {
                std::unique_lock<std::mutex> l(cerrojo);
                // The 50 ms timeout lets the writer notice avance.Cancelado, which is never
                // signalled through cambio.
                while (!parar && !hechas.count(i) && !avance.Cancelado)
                    cambio.wait_for(l, std::chrono::milliseconds(50));
                // A worker's failure surfaces on the writer's thread. The catch below joins the
                // workers before passing the failure on.
                if (error)
                    std::rethrow_exception(error);
                if (avance.Cancelado)
                    throw TTrabajoCancelado();
                imagen = std::move(hechas[i]);
                hechas.erase(i);
            }
            // The report page keeps its proportions and its size (an A4 page fills the sheet),
            // centred across; a page larger than the sheet (landscape on A4) is shrunk to fit.
            const TPrintPDF::TColocacion sitio = sitioDe(imagen.Pixeles);
            // Pixels-per-inch is set for each page before it is placed, because pages of different
            // sizes can need different scaling.
            pdf.PixelesPorPulgadaX = pdf.PixelesPorPulgadaY = sitio.PixelesPorPulgada;
            pdf.ColocarImagen(sitio.X, 0, imagen);
            // NewPage is called only between pages, because EndDoc closes the last content stream
            // itself.
            if (i + 1 < paginas)
                pdf.NewPage();
            {
                std::lock_guard<std::mutex> l(cerrojo);
                // Advancing colocadas releases workers held back by the look-ahead limit.
                colocadas = i + 1;
            }
            cambio.notify_all();
            avance.Hecho = i + 1;
        }
    } catch (...) {
        terminar();
        throw;
    }
    terminar();
}

} // namespace

// repaint() draws at once instead of waiting for the event loop. The gauge runs from 0 to
// paginas-1, so page p is shown as the value p-1.
void TExportQR::Avanzar(int pagina, int paginas) {
    if (LabelCaption) {
        LabelCaption->setText(QStringLiteral("Pág. %1 de %2").arg(pagina).arg(paginas));
        LabelCaption->repaint();
    }
    if (GaugeInd) {
        GaugeInd->setValue(pagina - 1);
        GaugeInd->repaint();
    }
}

// Exports the viewer's report when desdeVisor is set and a viewer exists, and Informe otherwise. A
// missing report or zero pages throws into the catch, which shows an error. ".pdf" is appended to
// base. Returns true only when the file was written.
bool TExportQR::ExportToPDF(const QString& base, bool indexada, bool desdeVisor) {
    const TInformePreparado* informe = desdeVisor && Visor ? Visor->Informe() : Informe;
    const int paginas = informe ? informe->NumeroPaginas() : 0;
    try {
        if (paginas == 0)
            throw std::runtime_error("no pages");
        if (GaugeInd) {
            GaugeInd->show();
            GaugeInd->setMaximum(paginas - 1);
            GaugeInd->setValue(0);
        }
        if (LabelCaption) {
            LabelCaption->show();
            LabelCaption->setText(QStringLiteral("Pág. 1 de %1").arg(paginas));
        }
        TPrintPDF pdf;
        // A landscape report goes on landscape sheets instead of shrinking onto upright ones.
        if (informe->TamanoPagina.width() > informe->TamanoPagina.height()) {
            pdf.PageWidth = HojaApaisada.width();
            pdf.PageHeight = HojaApaisada.height();
        }
        pdf.FileName = base + QStringLiteral(".pdf");
        QWidget* padre = LabelCaption ? LabelCaption->window() : nullptr;
        const bool hecho = EjecutarEnSegundoPlano(
            QStringLiteral("Creando PDF..."),
            [&](TAvanceTrabajo& avance) {
                avance.Total = paginas + 1; // the last step writes the file
                // The writer checks this between images and again before committing the file.
                pdf.Cancelado = [&avance] { return bool(avance.Cancelado); };
                pdf.BeginDoc();
                // Pages that come from the viewer are encoded as they are. Any other report's
                // pages are reduced to 8 bits first.
                PaginasEnPdf(*informe, pdf, indexada, !desdeVisor, avance);
                pdf.EndDoc();
                avance.Hecho = paginas + 1;
            },
            padre,
            [&](const TAvanceTrabajo& avance) {
                // Hecho counts finished steps, so the label shows the page being worked on,
                // clamped to 1..paginas. With 0 steps done it shows page 1, and the final
                // file-writing step paginas+1 stays at paginas.
                Avanzar(int(std::clamp<qint64>(avance.Hecho + 1, 1, paginas)), paginas);
            });
        if (!hecho) {
            // Cancelled: nothing was written, and there is no progress left to show.
            if (GaugeInd)
                GaugeInd->hide();
            if (LabelCaption)
                LabelCaption->hide();
            return false;
        }
    } catch (const std::exception&) {
        Prompter().MostrarError(QStringLiteral("Error creando informe."));
        return false;
    }
    if (GaugeInd)
        GaugeInd->hide();
    if (LabelCaption)
        LabelCaption->hide();
    return true;
}
