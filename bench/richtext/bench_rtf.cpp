// Times the RTF reader and the HTML converter against unrtf --html over the same 1,000 notes.
// The converter's time is a row of docs/performance.md (make bench); the reader's goes to stderr.
#include "EscritorRtf.h"
#include "LectorRtf.h"
#include "RtfAHtml.h"
#include "medida.h"
#include "vdrfichero.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

namespace {

// A note of a few formatted paragraphs, like the ones people keep for a day.
QByteArray Nota(QRandomGenerator& azar) {
    // The words include accented letters, ñ, € and ¿, so every note carries non-ASCII text through
    // the writer and both readers.
    static const QStringList palabras = {QStringLiteral("reunión"), QStringLiteral("compra"),
                                         QStringLiteral("médico"),  QStringLiteral("llamar"),
                                         QStringLiteral("mañana"),  QStringLiteral("pagar"),
                                         QStringLiteral("año"),     QStringLiteral("cumpleaños"),
                                         QStringLiteral("50 €"),    QStringLiteral("¿cuándo?")};
    QTextDocument doc;
    QTextCursor c(&doc);
    // One to eight paragraphs of 3 to 32 words each; one paragraph in four is centred. The draws
    // come in a fixed order, so the seed fixes every note.
    const int parrafos = 1 + azar.bounded(8);
    for (int p = 0; p < parrafos; ++p) {
        if (p > 0)
            c.insertBlock();
        QTextBlockFormat bf;
        bf.setAlignment(azar.bounded(4) == 0 ? Qt::AlignHCenter : Qt::AlignLeft);
        c.setBlockFormat(bf);
        const int n = 3 + azar.bounded(30);
        for (int w = 0; w < n; ++w) {
            QTextCharFormat f;
            // Per word: Courier New one time in five, 14 points one in six, bold one in six,
            // italic one in eight, and a red foreground one in seven.
            f.setFontFamilies(
                {azar.bounded(5) == 0 ? QStringLiteral("Courier New") : QStringLiteral("Arial")});
            f.setFontPointSize(azar.bounded(6) == 0 ? 14 : 10);
            f.setFontWeight(azar.bounded(6) == 0 ? QFont::Bold : QFont::Normal);
            f.setFontItalic(azar.bounded(8) == 0);
            if (azar.bounded(7) == 0)
                f.setForeground(QColor(200, 0, 0));
            c.insertText(palabras.at(azar.bounded(palabras.size())) + QLatin1Char(' '), f);
        }
    }
    return EscribirRtf(doc);
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen is set before QGuiApplication exists, so the text documents get fonts without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    // Fixed seed: each run times the same 1,000 notes.
    QRandomGenerator azar(2026);
    QList<QByteArray> notas;
    QStringList rutas;
    for (int i = 0; i < 1000; ++i) {
        notas << Nota(azar);
        rutas << dir.filePath(QStringLiteral("n%1.rtf").arg(i));
        // unrtf reads files, so each note is also saved to its own file, all before any clock
        // starts.
        GuardarFicheroAtomico(rutas.last(), notas.last());
    }
    QElapsedTimer t;
    t.start();
    for (const QByteArray& n : notas) {
        QTextDocument doc;
        LeerRtf(n, &doc);
    }
    const double lector = t.nsecsElapsed() / 1e6;
    t.restart();
    TVDRBSFRTFConvert conv;
    for (const QByteArray& n : notas) {
        QStringList html;
        // The converter is given the note's lines, with its bytes read as Latin-1.
        conv.ConvertirLineas(PartirLineas(QString::fromLatin1(n)), QDate::currentDate(), &html);
    }
    const double conversor = t.nsecsElapsed() / 1e6;
    medida::Progreso(QStringLiteral("RTF: unrtf --html sobre las 1.000 notas"));
    t.restart();
    // This timing includes starting one unrtf process per note, each waited for before the next
    // starts.
    for (const QString& r : rutas) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), r});
        p.waitForFinished();
    }
    const double unrtf = t.nsecsElapsed() / 1e6;
    std::fprintf(stderr, "1000 notas: lector %.1f ms, conversor %.1f ms, unrtf --html %.1f ms\n",
                 lector, conversor, unrtf);
    medida::Fila(
        QStringLiteral("RTF a HTML de 1.000 notas en un proceso"), medida::Cifra(conversor, "ms"),
        medida::Referencia(unrtf, "ms", QStringLiteral("unrtf --html de las mismas notas")),
        QStringLiteral("≤ 0,2 (5 veces más rápido)"));
    return 0;
}
