/*
 * Found appointments travel as text lines: LineaCitaEncontrada formats a start, ComienzoDeLinea
 * parses a line back, and NotasDeCita uses that start to fetch the row's text from TAlmacenCitas.
 * Matching ignores case throughout.
 */
#include "BusquedaCitas.h"

#include <QRegularExpression>

QString LineaCitaEncontrada(TDateTime comienzo) {
    return FormatDateTime(QStringLiteral("dd-mm-yyyy  hh:nn  dddd"), comienzo);
}

std::optional<TDateTime> ComienzoDeLinea(const QString& linea) {
    // Matches only the date and time prefix LineaCitaEncontrada writes; the weekday after it is
    // ignored.
    static const QRegularExpression forma(
        QStringLiteral("^(\\d\\d)-(\\d\\d)-(\\d{4})  (\\d\\d):(\\d\\d)"));
    const auto m = forma.match(linea);
    TDateTime fecha = 0;
    // A day and month that do not form a real date fail TryEncodeDate and give none.
    if (!m.hasMatch() ||
        !TryEncodeDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), fecha))
        return std::nullopt;
    const int hora = m.captured(4).toInt(), minuto = m.captured(5).toInt();
    // The pattern accepts any two digits, so hours above 23 and minutes above 59 are rejected
    // here.
    if (hora > 23 || minuto > 59)
        return std::nullopt;
    return fecha + EncodeTime(hora, minuto, 0);
}

bool CitaContiene(const QString& notas, const QString& buscado) {
    // An empty search text after trimming is contained in every text, so it matches every row.
    return notas.trimmed().toUpper().contains(buscado.trimmed().toUpper());
}

QStringList BuscarTextoEnCitas(TAlmacenCitas& almacen, const QString& buscado,
                               const std::function<void(int fila, int total)>& avance) {
    QStringList lineas;
    const auto filas = almacen.Textos();
    for (int i = 0; i < filas.size(); ++i) {
        if (CitaContiene(filas[i].Notas, buscado))
            lineas << LineaCitaEncontrada(filas[i].Comienzo);
        if (avance)
            avance(i + 1, int(filas.size()));
    }
    return lineas;
}

std::optional<QString> NotasDeCita(TAlmacenCitas& almacen, TDateTime comienzo) {
    // Half a second either side: the stored start may carry seconds the line dropped.
    const auto filas = almacen.TextosEntre(comienzo - 0.5 / 86400, comienzo + 60.0 / 86400);
    if (filas.isEmpty())
        return std::nullopt;
    return filas.first().Notas;
}

QVector<int> Coincidencias(const QString& texto, const QString& buscado) {
    QVector<int> posiciones;
    // Without this, an empty buscado would match at the same position forever, since the next
    // search starts at i + 0.
    if (buscado.isEmpty())
        return posiciones;
    for (int i = texto.indexOf(buscado, 0, Qt::CaseInsensitive); i >= 0;
         i = texto.indexOf(buscado, i + int(buscado.size()), Qt::CaseInsensitive))
        posiciones << i;
    return posiciones;
}
