#include "FechasCSV.h"

#include "FechasAviso.h"
#include "vdrcodif.h"
#include "vdrfecha.h"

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

QString LineaCSV(const QStringList& campos) {
    QStringList r;
    for (const QString& c : campos)
        r << CampoCSV(c);
    return r.join(u',');
}

bool PartirLineaCSV(const QString& linea, QStringList& campos) {
    campos.clear();
    QString actual;
    qsizetype i = 0;
    const qsizetype n = linea.size();
    while (true) {
        actual.clear();
        if (i < n && linea[i] == u'"') {
            ++i;
            while (true) {
                if (i >= n)
                    return false; // the quote never closes
                if (linea[i] == u'"') {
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
            if (i < n && linea[i] != u',')
                return false; // text after the closing quote
        } else {
            while (i < n && linea[i] != u',') {
                if (linea[i] == u'"')
                    return false; // a quote inside an unquoted field
                actual += linea[i++];
            }
        }
        campos << actual;
        if (i >= n)
            return true;
        ++i; // the comma
    }
}

QList<QString> LineasFicheroCSV(const QByteArray& bytes) {
    const QString texto = DecodificarTexto(bytes);
    QList<QString> r;
    QString actual;
    bool dentro = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == u'"')
            dentro = !dentro;
        if (!dentro && (c == u'\n' || c == u'\r')) {
            if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n')
                ++i;
            if (!actual.isEmpty())
                r << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    if (!actual.isEmpty())
        r << actual;
    return r;
}

QByteArray FicheroCSV(const QList<QStringList>& filas) {
    QByteArray r;
    for (const QStringList& f : filas)
        r += LineaCSV(f).toUtf8() + "\r\n";
    return r;
}

QList<QStringList> ImportarFijos(QStringList fechasExistentes, const QList<QString>& lineas) {
    QList<QStringList> r;
    QStringList campos;
    for (const QString& l : lineas) {
        if (!PartirLineaCSV(l, campos) || campos.size() < 2 || campos[0].size() < 5)
            continue;
        bool okM = false, okD = false;
        const int mes = campos[0].mid(0, 2).toInt(&okM);
        const int dia = campos[0].mid(3, 2).toInt(&okD);
        TDateTime f;
        if (!okM || !okD || !TryEncodeDate(2000, mes, dia, f))
            continue;
        const QString fecha = QString::asprintf("%02d/%02d", mes, dia);
        if (fechasExistentes.contains(fecha, Qt::CaseInsensitive))
            continue;
        fechasExistentes << fecha;
        r << QStringList{fecha, campos[1]};
    }
    return r;
}

QList<TFilaFecha> ImportarFechas(QList<TFilaFecha> existentes, const QList<QString>& lineas,
                                 bool porDescri, bool conEmail) {
    QList<TFilaFecha> r;
    QStringList campos;
    for (const QString& l : lineas) {
        TFilaFecha nueva;
        if (!PartirLineaCSV(l, campos) || campos.size() < (conEmail ? 3 : 2) ||
            !LeerFecha(campos[0].trimmed(), nueva.Fecha))
            continue;
        nueva.Descri = campos[1];
        if (conEmail)
            nueva.Email = campos[2];
        const QString clave = campos[1].trimmed();
        bool tenida = false;
        for (const TFilaFecha& e : existentes)
            if (e.Valida && DateOf(e.Fecha) == DateOf(nueva.Fecha) &&
                (!porDescri || e.Descri.startsWith(clave, Qt::CaseInsensitive)))
                tenida = true;
        if (tenida)
            continue;
        existentes << nueva;
        r << nueva;
    }
    return r;
}
