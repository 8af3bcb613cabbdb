// Times the RTF reader and the HTML converter against unrtf --html over the same 1,000 notes.
// By hand: cmake -DZENTILO_BENCH=ON, build bench_rtf, run it. Prints the ratios.
#include "EscritorRtf.h"
#include "LectorRtf.h"
#include "RtfAHtml.h"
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
    static const QStringList palabras = {QStringLiteral("reunión"), QStringLiteral("compra"),
                                         QStringLiteral("médico"),  QStringLiteral("llamar"),
                                         QStringLiteral("mañana"),  QStringLiteral("pagar"),
                                         QStringLiteral("año"),     QStringLiteral("cumpleaños"),
                                         QStringLiteral("50 €"),    QStringLiteral("¿cuándo?")};
    QTextDocument doc;
    QTextCursor c(&doc);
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    QRandomGenerator azar(2026);
    QList<QByteArray> notas;
    QStringList rutas;
    for (int i = 0; i < 1000; ++i) {
        notas << Nota(azar);
        rutas << dir.filePath(QStringLiteral("n%1.rtf").arg(i));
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
        conv.ConvertirLineas(PartirLineas(QString::fromLatin1(n)), QDate::currentDate(), &html);
    }
    const double conversor = t.nsecsElapsed() / 1e6;
    t.restart();
    for (const QString& r : rutas) {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), r});
        p.waitForFinished();
    }
    const double unrtf = t.nsecsElapsed() / 1e6;
    std::printf("1000 notas: lector %.1f ms, conversor %.1f ms, unrtf --html %.1f ms\n", lector,
                conversor, unrtf);
    std::printf("unrtf / lector = %.1f, unrtf / conversor = %.1f\n", unrtf / lector,
                unrtf / conversor);
    return 0;
}
