// Time to show a stored document of about 200 KB with pictures in the notes manager, and to
// switch from one to another (the shown one is written back first when it was edited). It
// makes its own documents: the folder it is given, as every benchmark, is not used.
//   QT_QPA_PLATFORM=offscreen build-rel/bench/bench_gestornotas <carpeta> [documentos]
#include "AlmacenNotas.h"
#include "Constantes.h"
#include "DocumentoNotas.h"
#include "EditorRico.h"
#include "EscritorRtf.h"
#include "Esquema.h"
#include "UGestorNotas.h"
#include "medida.h"
#include "vdbmotor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cstdio>

namespace {

// DocumentoGrande builds a rich-text document of bold-headed paragraphs, with a solid-colour
// 120x80 image every 150 paragraphs. It stops once the cursor passes 185,000 characters and
// returns the result in the stored notes form from GuardarDocumentoNotas. The seed changes both
// the heading text and the image hue, so each generated document differs from the others.
QByteArray DocumentoGrande(int semilla) {
    QTextDocument d;
    QTextCursor c(&d);
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    // The position is checked only after a whole paragraph (and any image) has been written, so
    // the text ends a little past 185,000 characters.
    for (int p = 0; c.position() < 185000; ++p) {
        c.insertText(QStringLiteral("Párrafo %1 del documento %2: ").arg(p).arg(semilla), negrita);
        // Replacing each of the 180 'x' with "texto " gives 1,080 characters, and left(180) keeps
        // the first 180, that is 30 copies of "texto ". The empty QTextCharFormat drops the bold
        // used for the heading.
        c.insertText(QString(180, QLatin1Char('x'))
                         .replace(QLatin1Char('x'), QStringLiteral("texto "))
                         .left(180),
                     QTextCharFormat());
        c.insertBlock();
        // p % 150 == 0 holds at p = 0, so the first paragraph always gets an image, and then
        // paragraphs 150, 300 and so on.
        if (p % 150 == 0) {
            QImage img(120, 80, QImage::Format_RGB32);
            // Example of the hue: seed 2 at paragraph 150 gives (80 + 150) % 360 = 230.
            img.fill(QColor::fromHsv((semilla * 40 + p) % 360, 200, 200));
            const QString nombre = QStringLiteral("zimagen:%1").arg(p);
            // The image is registered under the same name that the image format refers to, so the
            // inserted image resolves to this resource.
            d.addResource(QTextDocument::ImageResource, QUrl(nombre), img);
            QTextImageFormat fi;
            fi.setName(nombre);
            c.insertImage(fi);
            c.insertBlock();
        }
    }
    return GuardarDocumentoNotas(d);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 10, 2);
    if (!argumentos)
        return 2;
    const int documentos = argumentos->Veces;
    // QTemporaryDir removes its folder when it is destroyed, so the database exists only for this
    // run.
    QTemporaryDir dir;
    TVDBDatabase bd;
    bd.Directorio = dir.path();
    bd.NombreBD = QStringLiteral("Data.db");
    bd.Clave = "bench";
    bd.Create();
    bd.CrearTabla(TablaEsquemaDataDB(QStringLiteral("GestorNotas"))->def);
    // The root row, of type 'C' with an empty parent, is inserted before any document is created,
    // because Nuevo below places every document under NombreRaizNotas.
    bd.ExecSQL(
        QStringLiteral("INSERT INTO GestorNotas (Tipo, Nombre, Superior) VALUES ('C', ?, '')"),
        {NombreRaizNotas});
    TAlmacenNotas almacen(bd);
    QStringList nombres;
    qint64 bytes = 0;
    for (int i = 0; i < documentos; ++i) {
        fprintf(stderr, "documento %d/%d\r", i + 1, documentos);
        const QString n = almacen.Nuevo(NombreRaizNotas, false);
        QTextDocument d;
        const QByteArray blob = DocumentoGrande(i);
        // The blob is loaded back only to measure its RTF size. The KB shown in the rows is the
        // average of these RTF sizes, not the size of the stored blob.
        CargarDocumentoNotas(blob, &d);
        bytes += EscribirRtf(d).size();
        almacen.GuardarDocumento(n, blob);
        nombres << n;
    }
    fprintf(stderr, "\n");
    // Only the construction of the window is timed, over a database that is already filled.
    QElapsedTimer t;
    t.start();
    TFGestorNotas f(bd);
    const double apertura = t.nsecsElapsed() / 1e6;
    QVector<double> cambios;
    // Three rounds over every document. Sorting lets the median be the middle element and the
    // worst the last one. For example, 10 documents give 30 times, and the median is at index 15.
    for (int vuelta = 0; vuelta < 3; ++vuelta)
        for (const QString& n : nombres) {
            t.restart();
            f.SeleccionarNodo(n);
            cambios << t.nsecsElapsed() / 1e6;
        }
    std::sort(cambios.begin(), cambios.end());
    QVector<double> editados;
    // Each pass selects a document, enters editing and types one character. It then times only the
    // switch to the root node, which includes writing the edited document back.
    for (const QString& n : nombres) {
        f.SeleccionarNodo(n);
        f.EditarClick();
        f.findChild<TEditorRico*>(QStringLiteral("EditorNotas"))
            ->insertPlainText(QStringLiteral("x"));
        t.restart();
        f.SeleccionarNodo(NombreRaizNotas);
        editados << t.nsecsElapsed() / 1e6;
    }
    std::sort(editados.begin(), editados.end());
    const QString objetivo = QStringLiteral("< 50 ms");
    // Integer division gives the average RTF size per document in whole KB, rounded down.
    const qint64 kb = bytes / documentos / 1024;
    medida::Fila(QStringLiteral("Abrir el gestor de notas (%1 documentos)").arg(documentos),
                 medida::Cifra(apertura, "ms"), QString(), objetivo);
    medida::Fila(QStringLiteral("Cambiar a un documento de %1 KB con imágenes (mediana)").arg(kb),
                 medida::Cifra(cambios[cambios.size() / 2], "ms"), QString(), objetivo);
    medida::Fila(QStringLiteral("Cambiar a un documento de %1 KB con imágenes (peor)").arg(kb),
                 medida::Cifra(cambios.last(), "ms"), QString(), objetivo);
    medida::Fila(QStringLiteral("Guardar al cambiar tras editar (mediana)"),
                 medida::Cifra(editados[editados.size() / 2], "ms"), QString(), objetivo);
    return 0;
}
