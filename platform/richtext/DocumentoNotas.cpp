/*
 * Saves a document as the signature followed by qCompress'd RTF, and loads either that form or
 * bare RTF; TextoEnLineas wraps the plain text for export.
 */
#include "DocumentoNotas.h"

#include "EscritorRtf.h"
#include "LectorRtf.h"

#include <QTextDocument>
#include <QtEndian>

namespace {

const QByteArray kFirma = "ZNOTA1\n";
// A damaged length must not make us reserve gigabytes.
constexpr quint32 kMaximo = 256u * 1024u * 1024u;

} // namespace

QByteArray GuardarDocumentoNotas(const QTextDocument& documento) {
    return kFirma + qCompress(EscribirRtf(documento), 9);
}

bool CargarDocumentoNotas(const QByteArray& blob, QTextDocument* documento, QString* error) {
    auto falla = [error] {
        if (error)
            *error = QStringLiteral("El documento está dañado y no puede leerse.");
        return false;
    };
    if (blob.isEmpty()) {
        documento->clear();
        return true;
    }
    if (!blob.startsWith(kFirma))
        return EsRtf(blob) ? LeerRtf(blob, documento, error) : falla();
    const QByteArray comprimido = blob.mid(kFirma.size());
    // qCompress puts the expected length first as a 4-byte big-endian number, so checking it keeps
    // a damaged header from making qUncompress reserve a huge buffer.
    if (comprimido.size() < 4 || qFromBigEndian<quint32>(comprimido.constData()) > kMaximo)
        return falla();
    const QByteArray rtf = qUncompress(comprimido);
    if (rtf.isEmpty() || !EsRtf(rtf))
        return falla();
    return LeerRtf(rtf, documento, error);
}

QString TextoEnLineas(const QTextDocument& documento, int ancho) {
    ancho = std::max(1, ancho);
    QStringList salida;
    QString texto = documento.toPlainText();
    texto.replace(QChar::LineSeparator, QLatin1Char('\n'));
    for (QString linea : texto.split(QLatin1Char('\n'))) {
        while (linea.size() > ancho) {
            qsizetype corte = linea.lastIndexOf(QLatin1Char(' '), ancho);
            // When there is no blank within the first ancho + 1 characters, or only one at the
            // start, the line breaks hard at ancho. For example ancho 10 on "hola mundo cruel"
            // finds the blank at 10, giving "hola mundo", then "cruel".
            if (corte <= 0)
                corte = ancho;
            salida << linea.left(corte);
            linea = linea.mid(corte);
            if (linea.startsWith(QLatin1Char(' ')))
                linea.remove(0, 1);
        }
        salida << linea;
    }
    return salida.join(QLatin1Char('\n'));
}
