/*
 * Holds an INI file in memory as a list of named sections, each a list of raw "key=value" lines,
 * and writes the whole file back through GuardarFicheroAtomico when modificado_ is set. Loading
 * decodes the file and splits it into lines; Analizar then sorts them into sections and merges
 * duplicate section names. Every typed Read and Write goes through ReadString and WriteString,
 * which locate section and key ignoring case via FindItemIndex. Fonts are stored as nine
 * comma-separated items, quoted when needed, and binary data as upper-case hexadecimal.
 */
#include "vdrini.h"

#include "vdrcodif.h"
#include "vdrfichero.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

bool IgualesSinCaso(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Name of a key line: the text before the first "="; lines without one have no name.
bool NombreDe(const QString& linea, QString& nombre) {
    const int igual = linea.indexOf(QLatin1Char('='));
    if (igual < 0)
        return false;
    nombre = linea.left(igual);
    return true;
}

// Accepts an optional sign followed by decimal digits, or by 0x or $ and hexadecimal digits.
// Values from 2^31 to 2^32-1 wrap to their 32-bit pattern, so "$FFFFFFFF" and "4294967295" both
// read as -1. Text that does not parse, or a value outside that range, fails, and the caller keeps
// its default.
bool LeerEntero(const QString& texto, int& valor) {
    QString t = texto;
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        negativo = t.startsWith(QLatin1Char('-'));
        t = t.mid(1);
    }
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (!t.isEmpty() && t[0].isDigit())
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return false;
    if (negativo)
        v = -v;
    // Hexadecimal texts up to 32 bits keep their bit pattern ($FF000000 is a negative int).
    if (v > INT32_MAX && v <= static_cast<qlonglong>(UINT32_MAX))
        v = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    valor = static_cast<int>(v);
    return true;
}

// Two upper-case hexadecimal digits per byte: the bytes 0x0A 0xFF give "0AFF".
QString Hex(const QByteArray& datos) {
    return QString::fromLatin1(datos.toHex().toUpper());
}

// Reads pairs of hexadecimal digits and stops at the first pair that does not parse; a final odd
// digit is left out. "0A1G" gives the single byte 0x0A.
QByteArray DeHex(const QString& texto) {
    const QByteArray t = texto.toLatin1();
    QByteArray r;
    r.reserve(t.size() / 2);
    for (int i = 0; i + 1 < t.size(); i += 2) {
        bool ok = false;
        const int b = QByteArray(t.constData() + i, 2).toInt(&ok, 16);
        if (!ok)
            break;
        r += static_cast<char>(b);
    }
    return r;
}

// Quotes an item that is empty or holds a control character, blank, comma or double quote,
// doubling any inner quotes: a"b becomes "a""b". An empty item becomes "", so it still counts as
// an item.
QString Entrecomillar(const QString& item) {
    bool necesita = item.isEmpty();
    for (QChar c : item)
        if (c.unicode() <= ' ' || c == QLatin1Char(',') || c == QLatin1Char('"'))
            necesita = true;
    if (!necesita)
        return item;
    QString r = item;
    r.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

// Undoes Entrecomillar: a quoted item ends at its closing quote, and anything after that up to the
// next comma is skipped. The loop runs while i <= n, so "a," gives ["a", ""] and an empty text
// gives one empty item.
QStringList PartirComas(const QString& texto) {
    QStringList r;
    int i = 0;
    const int n = texto.size();
    while (i <= n) {
        QString item;
        if (i < n && texto[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texto[i] == QLatin1Char('"')) {
                    if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += texto[i++];
            }
            while (i < n && texto[i] != QLatin1Char(','))
                ++i;
        } else {
            while (i < n && texto[i] != QLatin1Char(','))
                item += texto[i++];
        }
        r << item;
        ++i; // the comma
    }
    return r;
}

} // namespace

// --- sections

int TvdrIniSections::IndexOf(const QString& nombre) {
    // Searches in a circle starting from the last hit, so repeated lookups of the same or the
    // following section take few steps. ultimo_ is reset when removals leave it outside the list.
    const int n = Count();
    if (n == 0)
        return -1;
    if (ultimo_ >= n || ultimo_ < 0)
        ultimo_ = 0;
    for (int k = 0; k < n; ++k) {
        const int i = (ultimo_ + k) % n;
        if (IgualesSinCaso(secciones_[i].Nombre, nombre)) {
            ultimo_ = i;
            return i;
        }
    }
    return -1;
}

// The first line whose name matches wins, so a key that appears twice reads as its first
// occurrence. Names are compared ignoring case but without trimming blanks.
int TvdrIniSections::IndexOfName(const QStringList& lineas, const QString& nombre) {
    for (int i = 0; i < lineas.size(); ++i) {
        QString n;
        if (NombreDe(lineas[i], n) && IgualesSinCaso(n, nombre))
            return i;
    }
    return -1;
}

// For each pair of sections whose names match ignoring case, the later one is removed. The
// callback gets both line lists; returning false keeps the second section's lines by swapping them
// into the first section, and with no callback the first section's lines are kept. The first
// position and name survive either way. j is not advanced after an erase, because the next section
// has moved into position j.
bool TvdrIniSections::EraseDuplicates(const TDecisionDuplicado& decision, void* datos) {
    if (Count() < 2)
        return false;
    bool quitado = false;
    for (int i = 0; i < Count(); ++i) {
        for (int j = i + 1; j < Count();) {
            if (!IgualesSinCaso(secciones_[i].Nombre, secciones_[j].Nombre)) {
                ++j;
                continue;
            }
            const bool quitarSegunda =
                !decision ||
                decision(datos, secciones_[i].Nombre, secciones_[i].Lineas, secciones_[j].Lineas);
            if (!quitarSegunda)
                std::swap(secciones_[i].Lineas, secciones_[j].Lineas);
            secciones_.erase(secciones_.begin() + j);
            quitado = true;
        }
    }
    ultimo_ = 0;
    return quitado;
}

// Appends even when the name already exists; Analizar relies on EraseDuplicates afterwards to
// merge such sections.
int TvdrIniSections::Add(const QString& nombre) {
    secciones_.push_back({nombre, {}});
    return Count() - 1;
}

// Every index after indice shifts down by one, so the search start goes back to 0.
void TvdrIniSections::Delete(int indice) {
    secciones_.erase(secciones_.begin() + indice);
    ultimo_ = 0;
}

void TvdrIniSections::Clear() {
    secciones_.clear();
    ultimo_ = 0;
}

// --- the file

TvdrIniFile::TvdrIniFile(const QString& fichero) {
    SetFileName(fichero);
}

TvdrIniFile::~TvdrIniFile() {
    try {
        FlushFile();
    } catch (...) {
        // A destructor must not throw; the callers flush on their own where it matters.
    }
}

// Pending changes are written to the old file before the new file is loaded, and either step can
// throw. An empty name leaves an empty object with no file, for which FlushFile writes nothing.
void TvdrIniFile::SetFileName(const QString& fichero) {
    FlushFile();
    ClearSectionList();
    fichero_ = fichero;
    // Cleared before loading: a duplicate section dropped by the load must reach the file.
    modificado_ = false;
    if (!fichero.isEmpty())
        AppendFromFile(fichero);
}

void TvdrIniFile::ClearSectionList() {
    secciones_.Clear();
    ultimaSeccion_ = 0;
}

// Returns the key's line index in the section, or -1. *lineas points at the section's lines when
// the section exists, or when crear has just made it; in that case -1 is returned because the new
// section is empty. The pointer refers into secciones_ and holds only until sections are added or
// removed.
int TvdrIniFile::FindItemIndex(const QString& seccion, const QString& clave, bool crear,
                               QStringList** lineas) {
    *lineas = nullptr;
    int i = secciones_.IndexOf(seccion);
    if (i < 0) {
        if (crear) {
            i = secciones_.Add(seccion);
            ultimaSeccion_ = i;
            *lineas = &secciones_.SectionItems(i);
        }
        return -1;
    }
    ultimaSeccion_ = i;
    *lineas = &secciones_.SectionItems(i);
    return TvdrIniSections::IndexOfName(**lineas, clave);
}

// Applies the enabled clean-ups in this order. First, blanks and tabs around the first "=" are
// removed ("a = b" becomes "a=b"). Second, one pair of matching quotes around the value is removed
// ("a='b'" becomes "a=b"). Third, trailing characters below code 33 are removed.
QString TvdrIniFile::LineaTratada(QString linea) const {
    if (QuitarBlancosIgual) {
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual >= 0) {
            int antes = igual;
            while (antes > 0 &&
                   (linea[antes - 1] == QLatin1Char(' ') || linea[antes - 1] == QLatin1Char('\t')))
                --antes;
            int despues = igual + 1;
            while (despues < linea.size() &&
                   (linea[despues] == QLatin1Char(' ') || linea[despues] == QLatin1Char('\t')))
                ++despues;
            linea = linea.left(antes) + QLatin1Char('=') + linea.mid(despues);
        }
    }
    if (QuitarComillas) {
        const int igual = linea.indexOf(QLatin1Char('='));
        if (igual >= 0) {
            const QString v = linea.mid(igual + 1);
            if (v.size() >= 2 &&
                (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
                v.back() == v.front())
                linea = linea.left(igual + 1) + v.mid(1, v.size() - 2);
        }
    }
    if (QuitarFinales) {
        while (!linea.isEmpty() && linea.back().unicode() < 33)
            linea.chop(1);
    }
    return linea;
}

// Empty lines are skipped, and so are comment lines when Comentarios is set, a line that is only
// Ctrl-Z when reading from a file, and any line before the first header. A header is a line that
// starts with "[" and ends with "]", checked before LineaTratada runs. Sections are appended to
// those already loaded. Merging duplicates at the end sets modificado_, so the merged content
// reaches the file at the next flush.
void TvdrIniFile::Analizar(const QStringList& lineas, bool reglaCtrlZ) {
    int actual = -1;
    for (QString linea : lineas) {
        if (reglaCtrlZ && linea == QString(QChar(26)))
            linea.clear();
        if (Comentarios && linea.startsWith(QLatin1Char(';')))
            linea.clear();
        if (linea.isEmpty())
            continue;
        if (linea.startsWith(QLatin1Char('[')) && linea.endsWith(QLatin1Char(']'))) {
            actual = secciones_.Add(linea.mid(1, linea.size() - 2));
            continue;
        }
        linea = LineaTratada(linea);
        if (actual < 0)
            continue;
        if (SoloConIgual && !linea.contains(QLatin1Char('=')))
            continue;
        secciones_.SectionItems(actual) << linea;
    }
    if (secciones_.EraseDuplicates(DecisionDuplicados, DatosDuplicados))
        modificado_ = true;
}

// A missing file is not an error; the object just stays empty. A file that exists but cannot be
// opened throws.
void TvdrIniFile::AppendFromFile(const QString& fichero) {
    ultimaSeccion_ = 0;
    if (!QFileInfo::exists(fichero))
        return;
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("No se puede leer el fichero %1: %2")
                                     .arg(fichero, f.errorString())
                                     .toStdString());
    Analizar(PartirLineas(DecodificarTexto(f.readAll())), true);
}

void TvdrIniFile::Clear() {
    ClearSectionList();
}

// crear is true, so deleting from a missing section adds an empty section; GetStrings skips empty
// sections, so it never reaches the file.
void TvdrIniFile::DeleteKey(const QString& seccion, const QString& clave) {
    QStringList* l = nullptr;
    const int i = FindItemIndex(seccion, clave, true, &l);
    if (i >= 0) {
        l->removeAt(i);
        modificado_ = true;
    }
}

void TvdrIniFile::EraseSection(const QString& seccion) {
    const int i = secciones_.IndexOf(seccion);
    if (i >= 0) {
        secciones_.Delete(i);
        ultimaSeccion_ = 0;
        modificado_ = true;
    }
}

// Appends to destino rather than replacing its contents. Each section with lines is written as a
// header, its lines and a blank line, so a section without lines is dropped on save.
void TvdrIniFile::GetStrings(QStringList& destino) const {
    for (int i = 0; i < secciones_.Count(); ++i) {
        const auto& s = secciones_[i];
        if (s.Lineas.isEmpty())
            continue;
        destino << QLatin1Char('[') + s.Nombre + QLatin1Char(']');
        destino << s.Lineas;
        destino << QString();
    }
}

void TvdrIniFile::SetStrings(const QStringList& origen) {
    Analizar(origen, false);
}

bool TvdrIniFile::SectionExists(const QString& seccion) {
    return secciones_.IndexOf(seccion) >= 0;
}

// Writes when something changed, or with siFalta when the file does not exist yet, so a default
// file gets created. On failure it throws before clearing modificado_, so a later flush tries
// again.
void TvdrIniFile::FlushFile(bool siFalta) {
    if ((modificado_ || (siFalta && !QFileInfo::exists(fichero_))) && !fichero_.isEmpty()) {
        QStringList lineas;
        GetStrings(lineas);
        QString error;
        if (!GuardarFicheroAtomico(fichero_, UnirLineasCrLf(lineas), &error))
            throw std::runtime_error(QStringLiteral("No se puede escribir el fichero %1: %2")
                                         .arg(fichero_, error)
                                         .toStdString());
    }
    modificado_ = false;
}

bool TvdrIniFile::ValueExists(const QString& seccion, const QString& clave) {
    QStringList* l = nullptr;
    return FindItemIndex(seccion, clave, false, &l) >= 0;
}

// Appends only the key names; lines without "=" give none.
void TvdrIniFile::ReadSection(const QString& seccion, QStringList& destino) {
    QStringList* l = nullptr;
    FindItemIndex(seccion, QString(), false, &l);
    if (!l)
        return;
    for (const QString& linea : *l) {
        QString n;
        if (NombreDe(linea, n))
            destino << n;
    }
}

void TvdrIniFile::ReadSections(QStringList& destino) const {
    destino.clear();
    for (int i = 0; i < secciones_.Count(); ++i)
        destino << secciones_[i].Nombre;
}

// Copies the raw "key=value" lines as they are stored.
void TvdrIniFile::ReadSectionValues(const QString& seccion, QStringList& destino) {
    if (LimpiarDestino)
        destino.clear();
    QStringList* l = nullptr;
    FindItemIndex(seccion, QString(), false, &l);
    if (l)
        destino << *l;
}

int TvdrIniFile::SectionCount() const {
    return secciones_.Count();
}

// The new key is written before the old one is deleted; an existing nueva gets the old key's
// value.
void TvdrIniFile::RenameKey(const QString& seccion, const QString& vieja, const QString& nueva) {
    if (vieja == nueva || !ValueExists(seccion, vieja))
        return;
    const QString v = ReadString(seccion, vieja, QString());
    WriteString(seccion, nueva, v);
    DeleteKey(seccion, vieja);
}

// modificado_ is set even when no section had the old name, so the next flush rewrites the file.
void TvdrIniFile::RenameSection(const QString& vieja, const QString& nueva) {
    if (vieja == nueva)
        return;
    const int i = secciones_.IndexOf(vieja);
    if (i >= 0)
        secciones_[i].Nombre = nueva;
    modificado_ = true;
}

// When the counts match, the lines are compared one by one, so writing identical lines leaves
// modificado_ clear and the file is not rewritten.
void TvdrIniFile::WriteSectionValues(const QString& seccion, const QStringList& origen) {
    const int i = secciones_.IndexOf(seccion);
    if (i < 0) {
        const int n = secciones_.Add(seccion);
        secciones_.SectionItems(n) = origen;
        modificado_ = true;
        return;
    }
    QStringList& l = secciones_.SectionItems(i);
    if (l.size() == origen.size()) {
        for (int k = 0; k < l.size(); ++k) {
            if (l[k] != origen[k]) {
                l[k] = origen[k];
                modificado_ = true;
            }
        }
    } else {
        l = origen;
        modificado_ = true;
    }
}

// Everything after the first "="; a line without one gives the whole line, because indexOf's -1
// plus 1 is 0.
QString TvdrIniFile::Valor(const QString& linea) {
    return linea.mid(linea.indexOf(QLatin1Char('=')) + 1);
}

QString TvdrIniFile::ReadAnsiString(const QString& seccion, const QString& clave,
                                    const QString& defecto) {
    return ReadString(seccion, clave, defecto);
}

QString TvdrIniFile::ReadString(const QString& seccion, const QString& clave,
                                const QString& defecto) {
    QStringList* l = nullptr;
    const int i = FindItemIndex(seccion, clave, false, &l);
    return i < 0 ? defecto : Valor(l->at(i));
}

// Returns the number of hexadecimal pairs in the stored text.
int TvdrIniFile::ReadBinaryStream(const QString& seccion, const QString& clave,
                                  QIODevice& destino) {
    const QString texto = ReadString(seccion, clave, QString());
    const QByteArray datos = DeHex(texto);
    destino.write(datos);
    return static_cast<int>(texto.size() / 2);
}

// Any nonzero integer reads as true; text that is not an integer gives defecto.
bool TvdrIniFile::ReadBool(const QString& seccion, const QString& clave, bool defecto) {
    return ReadInteger(seccion, clave, defecto ? 1 : 0) != 0;
}

TColor TvdrIniFile::ReadColor(const QString& seccion, const QString& clave, TColor defecto) {
    TColor c = defecto;
    return StringToColor(ReadString(seccion, clave, QString()), c) ? c : defecto;
}

// Each typed read parses the stored text with the matching reader, and falls back to defecto when
// the key is missing or the text does not parse.
TDateTime TvdrIniFile::ReadDate(const QString& seccion, const QString& clave, TDateTime defecto) {
    TDateTime f = 0;
    return LeerFecha(ReadString(seccion, clave, QString()), f) ? f : defecto;
}

TDateTime TvdrIniFile::ReadDateTime(const QString& seccion, const QString& clave,
                                    TDateTime defecto) {
    TDateTime f = 0;
    return LeerFechaHora(ReadString(seccion, clave, QString()), f) ? f : defecto;
}

double TvdrIniFile::ReadFloat(const QString& seccion, const QString& clave, double defecto) {
    double v = 0;
    return LeerNumero(ReadString(seccion, clave, QString()), v) ? v : defecto;
}

TFuenteIni TvdrIniFile::ReadFont(const QString& seccion, const QString& clave,
                                 const TFuenteIni& defecto) {
    TFuenteIni f;
    return TextoAFuente(ReadString(seccion, clave, QString()), f) ? f : defecto;
}

int TvdrIniFile::ReadInteger(const QString& seccion, const QString& clave, int defecto) {
    int v = 0;
    return LeerEntero(ReadString(seccion, clave, QString()), v) ? v : defecto;
}

TDateTime TvdrIniFile::ReadTime(const QString& seccion, const QString& clave, TDateTime defecto) {
    TDateTime f = 0;
    return LeerHora(ReadString(seccion, clave, QString()), f) ? f : defecto;
}

// Copies at most tamano bytes and returns the count copied, 0 when the key is missing.
int TvdrIniFile::ReadBinaryData(const QString& seccion, const QString& clave, void* buffer,
                                int tamano) {
    const QByteArray datos = DeHex(ReadString(seccion, clave, QString()));
    const int n = std::min<int>(tamano, datos.size());
    if (n > 0)
        std::memcpy(buffer, datos.constData(), n);
    return n;
}

// Reads the keys prefijo + number from primero on: with prefijo "Item", primero 1 and a count of
// 3, it reads Item1, Item2 and Item3. With prefijoEnNumero the count key becomes "ItemNumero". A
// missing entry gives defecto, and a negative count gives no items.
void TvdrIniFile::ReadNumberedList(const QString& seccion, QStringList& destino,
                                   const QString& defecto, const QString& prefijo, int primero,
                                   bool prefijoEnNumero) {
    const QString clave =
        prefijoEnNumero ? prefijo + QStringLiteral("Numero") : QStringLiteral("Numero");
    // A count edited by hand (or damaged) must not make millions of entries and hang start-up.
    const int n = std::min(ReadInteger(seccion, clave, 0), MaxElementosListaNumerada);
    for (int i = 0; i < n; ++i)
        destino << ReadString(seccion, prefijo + QString::number(primero + i), defecto);
}

void TvdrIniFile::WriteAnsiString(const QString& seccion, const QString& clave,
                                  const QString& valor) {
    WriteString(seccion, clave, valor);
}

// Stored as 1 or 0, which ReadBool reads back through ReadInteger.
void TvdrIniFile::WriteBool(const QString& seccion, const QString& clave, bool valor) {
    WriteString(seccion, clave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

// Reads to the end in 512-byte chunks and stops early when a read returns nothing.
void TvdrIniFile::WriteBinaryStream(const QString& seccion, const QString& clave,
                                    QIODevice& origen) {
    QByteArray datos;
    while (!origen.atEnd()) {
        const QByteArray trozo = origen.read(512);
        if (trozo.isEmpty())
            break;
        datos += trozo;
    }
    WriteString(seccion, clave, Hex(datos));
}

void TvdrIniFile::WriteColor(const QString& seccion, const QString& clave, TColor valor) {
    WriteString(seccion, clave, ColorToString(valor));
}

// Stored in the fixed dd/mm/yyyy form that ReadDate reads back.
void TvdrIniFile::WriteDate(const QString& seccion, const QString& clave, TDateTime valor) {
    WriteString(seccion, clave, FormatoFecha(valor));
}

void TvdrIniFile::WriteDateTime(const QString& seccion, const QString& clave, TDateTime valor) {
    WriteString(seccion, clave, FormatoFechaHora(valor));
}

// FormatoFloat gives the shortest text that reads back as the same double, so ReadFloat returns
// the value unchanged.
void TvdrIniFile::WriteFloat(const QString& seccion, const QString& clave, double valor) {
    WriteString(seccion, clave, FormatoFloat(valor));
}

void TvdrIniFile::WriteFont(const QString& seccion, const QString& clave, const TFuenteIni& valor) {
    WriteString(seccion, clave, FuenteATexto(valor));
}

void TvdrIniFile::WriteInteger(const QString& seccion, const QString& clave, int valor) {
    WriteString(seccion, clave, QString::number(valor));
}

// The call is ignored when both names are empty. Otherwise a missing section is created, and a
// missing key is appended at the end of its section. modificado_ is set only when the stored line
// actually changes, so writing the same value again does not rewrite the file.
void TvdrIniFile::WriteString(const QString& seccion, const QString& clave, const QString& valor) {
    if (seccion.isEmpty() && clave.isEmpty())
        return;
    QStringList* l = nullptr;
    const int i = FindItemIndex(seccion, clave, true, &l);
    const QString linea = clave + QLatin1Char('=') + valor;
    if (i < 0) {
        l->append(linea);
        modificado_ = true;
    } else if (l->at(i) != linea) {
        (*l)[i] = linea;
        modificado_ = true;
    }
}

void TvdrIniFile::WriteTime(const QString& seccion, const QString& clave, TDateTime valor) {
    WriteString(seccion, clave, FormatoHora(valor));
}

void TvdrIniFile::WriteBinaryData(const QString& seccion, const QString& clave, const void* buffer,
                                  int tamano) {
    WriteString(seccion, clave, Hex(QByteArray(static_cast<const char*>(buffer), tamano)));
}

// Rewrites the count and every entry: as many old entries as the old count are deleted, then the
// new entries are appended.
void TvdrIniFile::WriteNumberedList(const QString& seccion, const QStringList& origen,
                                    const QString& prefijo, int primero, bool prefijoEnNumero) {
    const QString clave =
        prefijoEnNumero ? prefijo + QStringLiteral("Numero") : QStringLiteral("Numero");
    QStringList* l = nullptr;
    FindItemIndex(seccion, QString(), false, &l);
    const QStringList copia = l ? *l : QStringList();
    const int anterior = ReadInteger(seccion, clave, 0);
    WriteInteger(seccion, clave, static_cast<int>(origen.size()));
    // Deleting and appending can reorder the lines even when the values are equal. So, when the
    // file is still clean after the count is written (it was clean and the count did not change),
    // the section is compared with the copy taken at the start, and modificado_ is set only when
    // they really differ.
    const bool limpio = !modificado_;
    for (int i = 0; i < anterior; ++i)
        DeleteKey(seccion, prefijo + QString::number(primero + i));
    for (int i = 0; i < origen.size(); ++i)
        WriteString(seccion, prefijo + QString::number(primero + i), origen[i]);
    if (limpio) {
        FindItemIndex(seccion, QString(), false, &l);
        modificado_ = !l || *l != copia;
    }
}

// Does nothing when the count key is missing; otherwise the count key and its entries from primero
// on are removed.
void TvdrIniFile::EraseNumberedList(const QString& seccion, const QString& prefijo, int primero,
                                    bool prefijoEnNumero) {
    const QString clave =
        prefijoEnNumero ? prefijo + QStringLiteral("Numero") : QStringLiteral("Numero");
    if (!ValueExists(seccion, clave))
        return;
    const int n = ReadInteger(seccion, clave, 0);
    DeleteKey(seccion, clave);
    for (int i = 0; i < n; ++i)
        DeleteKey(seccion, prefijo + QString::number(primero + i));
    modificado_ = true;
}

// Nine items in a fixed order: name, size, four style flags as 1 or 0, colour, Juego and Paso.
// Each is quoted only when needed and they are joined by commas; TextoAFuente reads this order
// back.
QString FuenteATexto(const TFuenteIni& f) {
    const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    QStringList items{f.Nombre,
                      QString::number(f.Tamano),
                      b(f.Negrita),
                      b(f.Cursiva),
                      b(f.Subrayado),
                      b(f.Tachado),
                      ColorToString(f.Color),
                      QString::number(f.Juego),
                      QString::number(f.Paso)};
    for (QString& i : items)
        i = Entrecomillar(i);
    return items.join(QLatin1Char(','));
}

// Refuses anything but nine items with a non-empty name, and any item that does not read as an
// integer or a colour. f is assigned only on full success, so a refusal leaves it as the caller
// set it. A style flag accepts any integer, nonzero meaning on.
bool TextoAFuente(const QString& texto, TFuenteIni& f) {
    const QStringList items = PartirComas(texto);
    if (items.size() != 9 || items[0].isEmpty())
        return false;
    TFuenteIni r;
    r.Nombre = items[0];
    int v[5] = {};
    for (int i = 0; i < 5; ++i)
        if (!LeerEntero(items[1 + i], v[i]))
            return false;
    r.Tamano = v[0];
    r.Negrita = v[1] != 0;
    r.Cursiva = v[2] != 0;
    r.Subrayado = v[3] != 0;
    r.Tachado = v[4] != 0;
    if (!StringToColor(items[6], r.Color) || !LeerEntero(items[7], r.Juego) ||
        !LeerEntero(items[8], r.Paso))
        return false;
    f = r;
    return true;
}
