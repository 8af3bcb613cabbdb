/*
 * Checks the stored form of notes. GuardarDocumentoNotas gives a compressed blob that starts with
 * ZNOTA1 and a newline, and CargarDocumentoNotas reads it back. The loader also accepts plain RTF
 * and an empty blob, and it rejects damaged input with an error, leaving the document untouched.
 * TextoEnLineas wraps plain text at eighty columns.
 */
#include "DocumentoNotas.h"
#include "EscritorRtf.h"
#include "LectorRtf.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

TEST(DocumentoNotas, GuardaYCargaElDocumentoEnteroComprimido) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat negrita;
    negrita.setFontWeight(QFont::Bold);
    negrita.setFontPointSize(10);
    // Fifty copies of one bold sentence make the content very repetitive, so the blob is expected
    // to come out under a quarter of the RTF size.
    for (int i = 0; i < 50; ++i)
        c.insertText(QStringLiteral("Documento del gestor de notas con ñ. "), negrita);
    const QByteArray blob = GuardarDocumentoNotas(doc);
    EXPECT_TRUE(blob.startsWith("ZNOTA1\n"));
    EXPECT_LT(blob.size(), EscribirRtf(doc).size() / 4);
    QTextDocument leido;
    ASSERT_TRUE(CargarDocumentoNotas(blob, &leido));
    // Comparing the RTF output checks the formats as well as the text.
    EXPECT_EQ(EscribirRtf(leido), EscribirRtf(doc));

    // Plain RTF (a day note copied in) and an empty blob load too.
    ASSERT_TRUE(CargarDocumentoNotas("{\\rtf1 nota del d\\'eda}", &leido));
    EXPECT_EQ(leido.toPlainText(), QString::fromUtf8("nota del día"));
    ASSERT_TRUE(CargarDocumentoNotas(QByteArray(), &leido));
    EXPECT_TRUE(leido.isEmpty());
}

TEST(DocumentoNotas, UnBlobDanadoNoTocaElDocumento) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("antes"));
    QByteArray blob = GuardarDocumentoNotas(doc);
    // The damaged cases are a truncated blob, the header followed by bytes that are not valid
    // data, input with no header, and a header with nothing after it.
    for (const QByteArray& malo : {blob.left(blob.size() / 2),
                                   QByteArray("ZNOTA1\n\xff\xff\xff\xff"
                                              "abc"),
                                   QByteArray("basura"), QByteArray("ZNOTA1\n")}) {
        QString error;
        EXPECT_FALSE(CargarDocumentoNotas(malo, &doc, &error));
        EXPECT_EQ(error, QStringLiteral("El documento está dañado y no puede leerse."));
        // A failed load leaves the target document exactly as it was.
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("antes"));
    }
}

TEST(DocumentoNotas, TextoEnLineasDeOchenta) {
    QTextDocument doc;
    doc.setPlainText(QString(30, QLatin1Char('a')) + QLatin1Char(' ') +
                     QString(60, QLatin1Char('b')) + QStringLiteral("\ncorta\n") +
                     QString(170, QLatin1Char('c')));
    // 30 a's, a space and 60 b's make 91 characters, so the line breaks at the space. The 170 c's
    // have no space and are cut hard into 80, 80 and 10.
    EXPECT_EQ(TextoEnLineas(doc).split(QLatin1Char('\n')),
              (QStringList{QString(30, QLatin1Char('a')), QString(60, QLatin1Char('b')),
                           QStringLiteral("corta"), QString(80, QLatin1Char('c')),
                           QString(80, QLatin1Char('c')), QString(10, QLatin1Char('c'))}));
}
