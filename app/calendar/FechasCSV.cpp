/*
 * Writes and reads the comma-separated files of special dates and turns their records into rows to
 * import. Bytes are decoded and cut into physical lines. A line with an odd number of quotes is
 * joined with the lines that follow it to form one record. Each record is split by PartirLineaCSV
 * at a separator that SeparadorCSV chooses by trying comma and semicolon. ImportarFijos and
 * ImportarFechas check each record's date, skip rows already held (including rows added earlier in
 * the same call) and shorten long texts. They tally counts, warnings and reasons for skipping in
 * an optional TResumenImportacion.
 */
#include "FechasCSV.h"

#include "FechasAviso.h"
#include "vdrcodif.h"
#include "vdrfecha.h"

#include <QRegularExpression>

// A field is quoted when any character is a comma, a quote or has a code up to the blank, so
// spaces, tabs and line breaks count too. Inner quotes are doubled: a b"c becomes "a b""c". An
// empty field stays empty and unquoted.
QString CampoCSV(const QString& campo) {
    bool comillas = false;
    for (QChar c : campo)
        if (c == u',' || c == u'"' || c.unicode() <= u' ')
            comillas = true;
    if (!comillas)
        return campo;
    QString r = campo;
    r.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + r + u'"';
}

// Each field is quoted on its own before the join, so a comma inside a field never reads as a
// separator.
QString LineaCSV(const QStringList& campos) {
    QStringList r;
    for (const QString& c : campos)
        r << CampoCSV(c);
    return r.join(u',');
}

// Scans field by field. A field that opens with a quote runs to its closing quote, a doubled quote
// standing for one, and must be followed by the separator or the end. Any other field runs to the
// next separator and may not hold a quote. With ',', a,"b,""c""", gives a, b,"c" and an empty last
// field. An empty line gives one empty field. On false, campos keeps the fields read so far.
bool PartirLineaCSV(const QString& linea, QStringList& campos, QChar separador) {
    campos.clear();
    QString actual;
    qsizetype i = 0;
    const qsizetype n = linea.size();
    while (true) {
        actual.clear();
        // A quote opens a field only as its first character; " "x"" with a leading space is
        // unquoted, and its quote makes the line fail.
        if (i < n && linea[i] == u'"') {
            ++i;
            while (true) {
                if (i >= n)
                    return false; // the quote never closes
                if (linea[i] == u'"') {
                    // Two quotes in a row inside a quoted field are one literal quote; a single
                    // quote closes the field.
                    if (i + 1 < n && linea[i + 1] == u'"') {
                        actual += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                actual += linea[i++];
            }
            if (i < n && linea[i] != separador)
                return false; // text after the closing quote
        } else {
            while (i < n && linea[i] != separador) {
                if (linea[i] == u'"')
                    return false; // a quote inside an unquoted field
                actual += linea[i++];
            }
        }
        campos << actual;
        // A separator as the last character leads to one more pass that adds an empty field and
        // then ends here.
        if (i >= n)
            return true;
        ++i; // the separator
    }
}

// Each line is split with both separators, and the first line where exactly one of them gives at
// least two fields with a valid trimmed first field decides. For "01/02;Reyes", the comma gives
// one field and the semicolon gives two, so ';' is chosen. Lines where both or neither work are
// passed over.
QChar SeparadorCSV(const QList<QString>& lineas,
                   const std::function<bool(const QString&)>& primerCampoValido) {
    QStringList campos;
    for (const QString& l : lineas) {
        // The lambda reuses campos, so only its boolean result matters; after both calls campos
        // holds the semicolon split.
        const auto parte = [&](QChar separador) {
            return PartirLineaCSV(l, campos, separador) && campos.size() >= 2 &&
                   primerCampoValido(campos[0].trimmed());
        };
        const bool coma = parte(u','), puntoYComa = parte(u';');
        if (coma != puntoYComa)
            return coma ? u',' : u';';
    }
    return u',';
}

namespace {

// A physical line and the line break that ends it.
struct TLineaFisica {
    QString Texto;
    // The break exactly as found (CR LF, LF or CR), or empty for a last line without one, so Texto
    // plus Fin rebuilds the text.
    QString Fin;
};

// Cuts at each CR, LF or CR LF, a CR LF counting as one break. "a\r\n\nb" gives a with CR LF, an
// empty line with LF, and b with no break. A text ending in a break adds no empty line after it.
QList<TLineaFisica> LineasFisicas(const QString& texto) {
    QList<TLineaFisica> r;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i] != u'\r' && texto[i] != u'\n')
            continue;
        const qsizetype fin =
            texto[i] == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n' ? i + 2 : i + 1;
        r.append({texto.mid(inicio, i - inicio), texto.mid(i, fin - i)});
        inicio = fin;
        // i moves to the break's last character so that the loop's ++i resumes after it; otherwise
        // the LF of a CR LF would produce an extra empty line.
        i = fin - 1;
    }
    if (inicio < texto.size())
        r.append({texto.mid(inicio), QString()});
    return r;
}

} // namespace

QList<TRegistroCSV> RegistrosFicheroCSV(const QByteArray& bytes) {
    const QList<TLineaFisica> lineas = LineasFisicas(DecodificarTexto(bytes));
    const qsizetype n = lineas.size();
    // An odd number of quotes leaves a field open at the line's end; the next such line
    // closes it. siguienteImpar[k]: the first line from k that has one, n when none.
    QList<qsizetype> siguienteImpar(n + 1, n);
    // Filled backwards in one pass. With quote counts 1,0,2,1 over four lines, entries 0 to 3 are
    // 0,3,3,3 and entry 4 stays 4.
    for (qsizetype k = n - 1; k >= 0; --k)
        siguienteImpar[k] = lineas[k].Texto.count(u'"') % 2 ? k : siguienteImpar[k + 1];
    QList<TRegistroCSV> r;
    QStringList campos;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& texto = lineas[i].Texto;
        if (texto.trimmed().isEmpty())
            continue;
        // The number is the physical line, so skipped blank lines still count in the numbering.
        const int numero = int(i + 1);
        // An even count is taken as a closed record without splitting it here; a badly placed
        // quote is reported later, by Campos.
        if (texto.count(u'"') % 2 == 0) {
            r.append({numero, texto, true});
            continue;
        }
        // The closing line is the next line after i with an odd count, and the even lines in
        // between belong to the open field. With counts 1,0,1 the three lines become one record
        // holding both breaks.
        const qsizetype cierre = siguienteImpar[i + 1];
        if (cierre < n) {
            QString junto = texto;
            for (qsizetype k = i; k < cierre; ++k)
                junto += lineas[k].Fin + lineas[k + 1].Texto;
            // The joined text must split with ',' or ';'. Otherwise the open line alone is the
            // record, marked not closed, and the lines after it are read as records of their own.
            if (PartirLineaCSV(junto, campos) || PartirLineaCSV(junto, campos, u';')) {
                r.append({numero, junto, true});
                // The loop's ++i then moves past the closing line.
                i = cierre;
                continue;
            }
        }
        r.append({numero, texto, false});
    }
    return r;
}

QList<QString> LineasFicheroCSV(const QByteArray& bytes) {
    QList<QString> r;
    for (const TRegistroCSV& l : RegistrosFicheroCSV(bytes))
        r << l.Texto;
    return r;
}

// Every row ends in CR LF, the last one too; an empty list gives empty bytes.
QByteArray FicheroCSV(const QList<QStringList>& filas) {
    QByteArray r;
    for (const QStringList& f : filas)
        r += LineaCSV(f).toUtf8() + "\r\n";
    return r;
}

namespace {

// Bare lines are marked as closed, so quote problems in them show up only as a failed split in
// Campos.
QList<TRegistroCSV> Numeradas(const QList<QString>& lineas) {
    QList<TRegistroCSV> r;
    for (qsizetype i = 0; i < lineas.size(); ++i)
        r.append({int(i + 1), lineas[i], true});
    return r;
}

// The fields of a record that has at least `minimo` of them; else false, and why in resumen.
bool Campos(const TRegistroCSV& registro, int minimo, QChar separador, QStringList& campos,
            TResumenImportacion* resumen) {
    // The checks run in order, so only the first problem is reported; a record left open reports
    // its quote rather than a failed split.
    QString motivo;
    if (!registro.Cerrado)
        motivo = QStringLiteral("unas comillas no se cierran.");
    else if (!PartirLineaCSV(registro.Texto, campos, separador))
        motivo = QStringLiteral("las comillas no están bien puestas.");
    else if (campos.size() < minimo)
        motivo = QStringLiteral("faltan campos (se esperan %1).").arg(minimo);
    if (motivo.isEmpty())
        return true;
    if (resumen)
        resumen->Omitidos << QStringLiteral("Línea %1: %2").arg(registro.Linea).arg(motivo);
    return false;
}

QList<QString> Textos(const QList<TRegistroCSV>& registros) {
    QList<QString> r;
    for (const TRegistroCSV& l : registros)
        r << l.Texto;
    return r;
}

// "mm/dd" of a fixed holiday: a valid month and day of the year 2000.
bool LeerFijo(const QString& texto, int& mes, int& dia) {
    // The month is read from characters 0–1 and the day from 3–4. The character between them and
    // anything after the fifth are not looked at. mes and dia are written even when the result is
    // false. "02/29" passes because 2000 is a leap year; "13/01" fails.
    bool okM = false, okD = false;
    mes = texto.mid(0, 2).toInt(&okM);
    dia = texto.mid(3, 2).toInt(&okD);
    TDateTime f;
    // A text shorter than five characters fails here even when its pieces parse.
    return texto.size() >= 5 && okM && okD && TryEncodeDate(2000, mes, dia, f);
}

void FechaNoValida(const TRegistroCSV& registro, const QString& fecha,
                   TResumenImportacion* resumen) {
    if (resumen)
        resumen->Omitidos << QStringLiteral("Línea %1: la fecha «%2» no es válida.")
                                 .arg(registro.Linea)
                                 .arg(TextoLegible(fecha));
}

// A birth date is in the past: a year of two digits that gives a date to come is the one of
// the century before ("05/06/45" is 1945). False for a date still to come.
bool NacimientoPasado(const QString& texto, TDateTime& fecha) {
    // Only a date ending in '/', '-' or '.' followed by exactly two digits is moved back a
    // century, and only when it was read as later than today. "05/06/2045" does not match and is
    // refused when it is still to come.
    static const QRegularExpression dosCifras(QStringLiteral("[/\\-.]\\d{2}$"));
    const TDateTime hoy = Date();
    if (fecha > hoy && dosCifras.match(texto).hasMatch())
        fecha = DeQDate(AQDate(fecha).addYears(-100));
    return fecha <= hoy;
}

// DESCRI and EMAIL as their columns hold them.
constexpr int kLargoDescri = 50;
constexpr int kLargoEmail = 100;

// The length is counted before trimming, so leading spaces count toward the 50; the cut keeps the
// first 50 characters and adds one warning.
QString Descripcion(const TRegistroCSV& registro, const QString& descri,
                    TResumenImportacion* resumen) {
    if (descri.size() <= kLargoDescri)
        return descri;
    if (resumen)
        resumen->Avisos << QStringLiteral(
                               "Línea %1: la descripción se ha acortado a %2 caracteres.")
                               .arg(registro.Linea)
                               .arg(kLargoDescri);
    return descri.left(kLargoDescri);
}

} // namespace

// fechasExistentes is a copy that grows with each added date, so a second line with the same month
// and day counts as held. The date is rebuilt as two-digit "mm/dd" before comparing, so held dates
// match only in that form.
QList<QStringList> ImportarFijos(QStringList fechasExistentes, const QList<TRegistroCSV>& registros,
                                 TResumenImportacion* resumen) {
    QList<QStringList> r;
    QStringList campos;
    int mes = 0, dia = 0;
    // The separator is chosen once, for the whole file, before any record is counted. The lambda
    // also writes mes and dia, which each record's own LeerFijo then overwrites.
    const QChar separador = SeparadorCSV(
        Textos(registros), [&](const QString& campo) { return LeerFijo(campo, mes, dia); });
    for (const TRegistroCSV& l : registros) {
        // Leidos counts every record, including those skipped below.
        if (resumen)
            ++resumen->Leidos;
        if (!Campos(l, 2, separador, campos, resumen))
            continue;
        if (!LeerFijo(campos[0], mes, dia)) {
            FechaNoValida(l, campos[0], resumen);
            continue;
        }
        const QString fecha = QString::asprintf("%02d/%02d", mes, dia);
        if (fechasExistentes.contains(fecha, Qt::CaseInsensitive)) {
            if (resumen)
                ++resumen->Existentes;
            continue;
        }
        fechasExistentes << fecha;
        r << QStringList{fecha, Descripcion(l, campos[1], resumen)};
        if (resumen)
            ++resumen->Importados;
    }
    return r;
}

// existentes is a copy that grows with each import, so repeats within the file count as held. With
// porDescri, a held row matches when it is on the same calendar day and its DESCRI starts with the
// trimmed second field, case aside: held "Ana López" makes "ana" on that day a repeat. Without
// porDescri, any valid row on that day matches.
QList<TFilaFecha> ImportarFechas(QList<TFilaFecha> existentes, const QList<TRegistroCSV>& registros,
                                 bool porDescri, bool conEmail, TResumenImportacion* resumen) {
    QList<TFilaFecha> r;
    QStringList campos;
    // Any text LeerFecha can read counts as a valid first field when choosing the separator.
    const QChar separador = SeparadorCSV(Textos(registros), [](const QString& campo) {
        TDateTime f = 0;
        return LeerFecha(campo, f);
    });
    for (const TRegistroCSV& l : registros) {
        if (resumen)
            ++resumen->Leidos;
        // Birthdays need a third field for the address.
        if (!Campos(l, conEmail ? 3 : 2, separador, campos, resumen))
            continue;
        TFilaFecha nueva;
        if (!LeerFecha(campos[0].trimmed(), nueva.Fecha)) {
            FechaNoValida(l, campos[0], resumen);
            continue;
        }
        // The century shift happens before the duplicate check, so the comparison uses the
        // corrected date.
        if (conEmail && !NacimientoPasado(campos[0].trimmed(), nueva.Fecha)) {
            if (resumen)
                resumen->Omitidos << QStringLiteral(
                                         "Línea %1: la fecha de nacimiento «%2» está en el futuro.")
                                         .arg(l.Linea)
                                         .arg(TextoLegible(campos[0]));
            continue;
        }
        // The key is trimmed, while the stored DESCRI from Descripcion keeps its spaces.
        const QString clave = campos[1].trimmed();
        bool tenida = false;
        for (const TFilaFecha& e : existentes)
            if (e.Valida && DateOf(e.Fecha) == DateOf(nueva.Fecha) &&
                (!porDescri || e.Descri.startsWith(clave, Qt::CaseInsensitive)))
                tenida = true;
        if (tenida) {
            if (resumen)
                ++resumen->Existentes;
            continue;
        }
        nueva.Descri = Descripcion(l, campos[1], resumen);
        if (conEmail) {
            nueva.Email = campos[2];
            // The limit is checked on the trimmed address; an address over 100 is dropped whole
            // rather than shortened, and the row is still imported.
            if (nueva.Email.trimmed().size() > kLargoEmail) {
                nueva.Email.clear();
                if (resumen)
                    resumen->Avisos
                        << QStringLiteral("Línea %1: la dirección de correo tiene más de %2 "
                                          "caracteres y no se ha importado.")
                               .arg(l.Linea)
                               .arg(kLargoEmail);
            }
        }
        // Added to existentes so that later records in the file see it as held.
        existentes << nueva;
        r << nueva;
        if (resumen)
            ++resumen->Importados;
    }
    return r;
}

// Records numbered from 1 with no summary, so nothing is reported about skipped lines.
QList<QStringList> ImportarFijos(QStringList fechasExistentes, const QList<QString>& lineas) {
    return ImportarFijos(std::move(fechasExistentes), Numeradas(lineas));
}

QList<TFilaFecha> ImportarFechas(QList<TFilaFecha> existentes, const QList<QString>& lineas,
                                 bool porDescri, bool conEmail) {
    return ImportarFechas(std::move(existentes), Numeradas(lineas), porDescri, conEmail);
}
