/*
 * Builds the summary message: four count lines, then two optional detail lists, each capped at
 * MaxDetallesResumen lines, all joined with CRLF.
 */
#include "ResumenImportacion.h"

namespace {

void Lista(QString& m, const QString& titulo, const QStringList& lineas) {
    // An empty list adds nothing. With 13 lines, the title, 10 lines and "y 3 más." are written.
    if (lineas.isEmpty())
        return;
    m += QStringLiteral("\r\n\r\n") + titulo;
    for (int i = 0; i < lineas.size() && i < MaxDetallesResumen; ++i)
        m += QStringLiteral("\r\n - ") + lineas.at(i);
    if (lineas.size() > MaxDetallesResumen)
        m += QStringLiteral("\r\n   y %1 más.").arg(lineas.size() - MaxDetallesResumen);
}

} // namespace

QString TResumenImportacion::Texto() const {
    QString m = QStringLiteral("Leídos: %1\r\nImportados: %2\r\nYa existentes: %3\r\nOmitidos: %4")
                    .arg(Leidos)
                    .arg(Importados)
                    .arg(Existentes)
                    .arg(Omitidos.size());
    Lista(m, QStringLiteral("No se han importado:"), Omitidos);
    Lista(m, QStringLiteral("Importados con cambios:"), Avisos);
    return m;
}

QString TextoLegible(const QString& texto) {
    QString r;
    for (QChar c : texto) {
        // The check runs before each character is added. A 40-character text comes back whole, and
        // only a 41st character brings "..." instead.
        if (r.size() == 40) {
            r += QStringLiteral("...");
            break;
        }
        r += c.isPrint() && c != QChar::ReplacementCharacter ? c : QChar(u'?');
    }
    return r;
}
