#include "LectorRtf.h"

#include "vdrcodif.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <QUrl>
#include <algorithm>
#include <array>
#include <atomic>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Deeper groups than this are skipped whole: no honest document nests so far.
constexpr int kProfundidadMaxima = 1000;
// Tables wider than this keep their further cells in the last column.
constexpr int kColumnasMaximas = 64;
// Pictures above this size are dropped rather than kept in memory.
constexpr qsizetype kImagenMaxima = 64 * 1024 * 1024;

// Where the current group's content goes. Texto is the note's body; Saltar drops everything up to
// the group's "}"; the others gather tables, pictures, list markers, field instructions or
// footnotes into the analyser's members.
enum class TDestino {
    Texto,
    Saltar,
    TablaFuentes,
    TablaColores,
    Imagen,
    TextoLista,
    Pn,
    TablaListas,
    Lista,
    AnulacionListas,
    Anulacion,
    InstruccionCampo, // a field's instruction: HYPERLINK gives its result a target
    NotaPie,
};

// ListaPorVer marks a paragraph that has a list marker but no known kind; FinParrafo decides the
// kind from the marker's text.
enum TTipoLista { SinLista = 0, ListaVinetas = 1, ListaNumerada = 2, ListaPorVer = -1 };

struct TCaracter {
    int fuente = -1;
    // 24 half-points, that is 12 points, until \fs sets a size.
    int tamano = 24; // half-points
    bool negrita = false, cursiva = false, subrayado = false, tachado = false, oculto = false;
    int color = 0, fondo = 0;
    int vertical = 0; // 1 superscript, -1 subscript
};

struct TParrafo {
    int alineacion = 0;         // 0 left, 1 right, 2 centre, 3 justify
    int li = 0, ri = 0, fi = 0; // twips
    int lista = SinLista;
    QColor fondo;               // paragraph shading
    bool saltoAntes = false;    // \pagebb: the paragraph starts a page
    bool bordeInferior = false; // \brdrb: an empty one is a horizontal line
    bool enTabla = false;       // \intbl
};

// A copy of the state is pushed at each "{" and dropped at its "}", so any formatting set inside a
// group ends with that group.
struct TEstado {
    TCaracter car;
    TParrafo par;
    TDestino destino = TDestino::Texto;
    int uc = 1;
    bool opcional = false; // the group began with \*
    QString enlace;        // the target of the HYPERLINK field the text is the result of
};

struct TFuente {
    QString nombre;
    int codepage = 0;
};

// Where the analyser sends what it reads; character formats are resolved only when asked for.
class TReceptor {
public:
    virtual ~TReceptor() = default;
    // Answering false lets the analyser skip building character formats that plain text never
    // reads.
    virtual bool QuiereFormato() const { return true; }
    virtual void Texto(const QString& texto, const QTextCharFormat& formato) = 0;
    virtual void FinParrafo(const TParrafo& par, const QTextCharFormat& formato) = 0;
    // Width and height in twips (0 when unknown).
    virtual void Imagen(const QByteArray&, int, int, const QTextCharFormat&) {}
    // \page: what follows starts a new page.
    virtual void SaltoPagina(const TParrafo&, const QTextCharFormat&) {}
    // Tables: entering (with the row's column count) or leaving one, the end of a cell (\cell)
    // and of a row (\row).
    virtual void Tabla(bool, int) {}
    // trasGrupo: the cell's last \par stood in a group already closed (pandoc's cells), so
    // \cell adds no empty paragraph after it.
    virtual void FinCelda(const TParrafo&, const QTextCharFormat&, bool /*trasGrupo*/) {}
    virtual void FinFila() {}
    // The footnotes, in order, once the document has been read.
    virtual void NotasPie(const QStringList&) {}
    virtual void Fin(const TParrafo&, const QTextCharFormat&) {}
};

// Maps a font's \fcharset value to the code page of its bytes. Any value not listed gives 0, and
// the document's \ansicpg then applies.
int CodepageDeCharset(int charset) {
    switch (charset) {
    case 2:
        return 42; // symbol
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return 0;
    }
}

// Unknown or unsupported code pages fall back to cp1252, so the bytes always become some text.
QString Decodificar(const QByteArray& bytes, int codepage) {
    // symbol fonts (42) keep their bytes as cp1252, which is how the writer gives them back
    if (codepage == 1252 || codepage == 42 || codepage <= 0)
        return DesdeCp1252(bytes);
    if (codepage == 65001)
        return QString::fromUtf8(bytes);
    // nombreWin keeps a built name alive, so its pointer is still valid when the decoder is made
    // below.
    const char* nombre = nullptr;
    QByteArray nombreWin;
    switch (codepage) {
    case 932:
        nombre = "Shift_JIS";
        break;
    case 936:
        nombre = "GBK";
        break;
    case 949:
        nombre = "EUC-KR";
        break;
    case 950:
        nombre = "Big5";
        break;
    case 10000:
        nombre = "macintosh";
        break;
    default:
        nombreWin = "windows-" + QByteArray::number(codepage);
        nombre = nombreWin.constData();
    }
    QStringDecoder dec(nombre);
    if (!dec.isValid())
        return DesdeCp1252(bytes);
    return dec.decode(bytes);
}

// -1 for any byte that is not a hexadecimal digit, which callers treat as no digit.
int ValorHex(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What ends a run of plain text: groups, control words and the line ends RTF ignores.
bool EsEspecial(char c) {
    // A run of plain text stops at these bytes, so a run never swallows a brace or a control word.
    // It also stops at raw line breaks, which are not text in RTF.
    return c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n';
}

bool EsLetra(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool EsDigito(char c) {
    return c >= '0' && c <= '9';
}

// A control word: at most 32 letters, then an optional signed number, then one optional space.
struct TPalabraLeida {
    QByteArray palabra; // raw data over the RTF: valid while the RTF is
    bool hayParam = false;
    int param = 0;
};

// Reads the control word whose first letter is s[i]; i ends past it.
TPalabraLeida LeerPalabra(const QByteArray& s, qsizetype& i) {
    // For example, "\fs20 x" gives palabra "fs" and param 20, leaving i on the x, and "\li-360"
    // gives -360. A "-" with no digit after it is left in place as text.
    const qsizetype n = s.size();
    const qsizetype ini = i;
    while (i < n && EsLetra(s.at(i)) && i - ini < 32)
        ++i;
    TPalabraLeida p;
    // The word points into s without copying it, so it must not outlive the RTF it was read from.
    p.palabra = QByteArray::fromRawData(s.constData() + ini, i - ini);
    bool negativo = false;
    qint64 valor = 0;
    if (i < n && s.at(i) == '-' && i + 1 < n && EsDigito(s.at(i + 1))) {
        negativo = true;
        ++i;
    }
    int cifras = 0;
    while (i < n && EsDigito(s.at(i))) {
        // Only the first 10 digits add to the value and the rest are read past; the clamp then
        // keeps the result in int range.
        if (cifras++ < 10)
            valor = valor * 10 + (s.at(i) - '0');
        p.hayParam = true;
        ++i;
    }
    if (i < n && s.at(i) == ' ')
        ++i;
    p.param =
        static_cast<int>(std::clamp<qint64>(negativo ? -valor : valor, -2147483647, 2147483647));
    return p;
}

// The byte of a \'xx escape whose first digit is s[i] (i then ends past both), -1 when the two
// are not hexadecimal digits (i stays).
int LeerByteHex(const QByteArray& s, qsizetype& i) {
    // Reading "\'e9" from the "e" gives 14 * 16 + 9 = 233, and i moves two bytes on.
    const qsizetype n = s.size();
    const int a = i < n ? ValorHex(s.at(i)) : -1;
    const int b = i + 1 < n ? ValorHex(s.at(i + 1)) : -1;
    if (a < 0 || b < 0)
        return -1;
    i += 2;
    return a * 16 + b;
}

// Destinations whose whole group is left out, text and all.
constexpr const char* kDestinosSaltados[] = {"stylesheet",   "info",       "header",
                                             "headerl",      "headerr",    "headerf",
                                             "footer",       "footerl",    "footerr",
                                             "footerf",      "nonshppict", "objdata",
                                             "xe",           "tc",         "txe",
                                             "rxe",          "bkmkstart",  "bkmkend",
                                             "generator",    "revtbl",     "rsidtbl",
                                             "filetbl",      "themedata",  "datastore",
                                             "latentstyles", "xmlnstbl",   "pgdsctbl",
                                             "template",     "userprops",  "listpicture",
                                             "annotation",   "atnid",      "atnauthor",
                                             "do",           "shpinst",    "fchars",
                                             "lchars",       "pnseclvl",   "colorschememapping"};

// Destination words whose content is ordinary text or a picture.
constexpr const char* kDestinosTransparentes[] = {"shppict", "fldrslt", "field", "result",
                                                  "object"};

// Control words that stand for one character.
struct TSimbolo {
    const char* palabra;
    char16_t codigo;
};
constexpr TSimbolo kPalabrasSimbolo[] = {
    {"emdash", 0x2014},    {"endash", 0x2013},  {"bullet", 0x2022},
    {"lquote", 0x2018},    {"rquote", 0x2019},  {"ldblquote", 0x201C},
    {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}};

// Analizar is the one entry point. s and r are references, so both must outlive the call. omitido
// and notas are read once it returns.
class TAnalizador {
public:
    TAnalizador(const QByteArray& rtf, TReceptor& receptor) : s(rtf), r(receptor) {}

    void Analizar();

private:
    void Palabra(const QByteArray& palabra, bool hayParam, int param);
    bool Destino(const QByteArray& palabra);
    void Byte(char b);
    void Unicode(int codigo);
    void Volcar();
    void Abrir();
    void Cerrar();
    void FinParrafo();
    void EnTabla(bool dentro);
    void Omitido(const QString& que);
    int CodepageActual() const;
    TCaracter Defecto() const;
    QTextCharFormat Formato(const TCaracter& c) const;

public:
    QStringList omitido; // kinds of content the editor cannot show, left out
    QStringList notas;   // footnotes

private:
    const QByteArray& s;
    TReceptor& r;
    QList<TEstado> pila;
    bool enTabla = false;
    int columnasFila = 0;
    // Compared with the stack depth at a \cell, to tell whether the cell's last \par stood in a
    // group that has since closed.
    qsizetype profundidadPar = 0; // the group depth of the last \par
    QString instruccion, notaPie;
    // While extra is above zero, bytes are skipped and only braces are counted, until the matching
    // "}" brings it back to 0.
    int extra = 0;  // groups skipped past the depth limit
    int saltar = 0; // characters still to skip after \uN
    // cp1252 until \ansicpg gives another code page.
    int ansicpg = 1252;
    int deff = 0;
    QHash<int, TFuente> fuentes;
    QList<QColor> colores;
    // bytes holds text not yet decoded, in the current font's code page; pendiente holds decoded
    // text waiting to be sent.
    QByteArray bytes;
    QString pendiente;
    // font table entry being read
    int fuenteNum = 0, fuenteCp = 0;
    QByteArray fuenteNombre;
    // colour being read
    int rojo = 0, verde = 0, azul = 0;
    bool colorDado = false;
    // picture being read
    QByteArray imagen;
    // hexAlto holds the first hexadecimal digit of a picture byte still waiting for its second
    // digit, or -1.
    int imagenFormato = 0, hexAlto = -1; // 1 PNG, 2 JPEG
    int picw = 0, pich = 0, goalw = 0, goalh = 0, escalaX = 100, escalaY = 100;
    // lists
    QHash<int, int> tipoListaId, tipoLs;
    int listaId = 0, listaNfc = -1, anulacionId = 0, anulacionLs = 0;
    int listaPn = SinLista;
    QString textoLista, ultimoTextoLista;
};

// The state that \plain and the root group start from: all defaults except the font, which is the
// \deff one.
TCaracter TAnalizador::Defecto() const {
    TCaracter c;
    c.fuente = deff;
    return c;
}

// A \f number missing from the font table falls back to \deff. Colour 0, or a number past the
// table, sets no colour: \cf0, or \cf9 in a 3-entry table, leaves the default text colour.
QTextCharFormat TAnalizador::Formato(const TCaracter& c) const {
    QTextCharFormat f;
    if (!r.QuiereFormato())
        return f;
    auto it = fuentes.constFind(c.fuente);
    if (it == fuentes.constEnd())
        it = fuentes.constFind(deff);
    if (it != fuentes.constEnd() && !it->nombre.isEmpty())
        f.setFontFamilies({it->nombre});
    f.setFontPointSize(c.tamano / 2.0);
    f.setFontWeight(c.negrita ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.cursiva);
    f.setFontUnderline(c.subrayado);
    f.setFontStrikeOut(c.tachado);
    if (c.color > 0 && c.color < colores.size() && colores.at(c.color).isValid())
        f.setForeground(colores.at(c.color));
    if (c.fondo > 0 && c.fondo < colores.size() && colores.at(c.fondo).isValid())
        f.setBackground(colores.at(c.fondo));
    if (c.vertical != 0)
        f.setVerticalAlignment(c.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                              : QTextCharFormat::AlignSubScript);
    return f;
}

// The receptor hears only changes. The column count is the number of \cellx words since the last
// \trowd, and at least 1.
void TAnalizador::EnTabla(bool dentro) {
    if (dentro != enTabla) {
        enTabla = dentro;
        r.Tabla(dentro, std::max(1, columnasFila));
    }
}

void TAnalizador::Omitido(const QString& que) {
    if (!omitido.contains(que))
        omitido << que;
}

// The current font's code page when \fcharset or \cpg gave it one; otherwise \ansicpg.
int TAnalizador::CodepageActual() const {
    const auto it = fuentes.constFind(pila.last().car.fuente);
    if (it != fuentes.constEnd() && it->codepage != 0)
        return it->codepage;
    return ansicpg;
}

// Called before each control word and at each brace, because the next word may change the font,
// and so the code page, or the destination. Bytes gathered so far must be decoded and sent with
// the state they were read under.
void TAnalizador::Volcar() {
    if (!bytes.isEmpty()) {
        pendiente += Decodificar(bytes, CodepageActual());
        bytes.clear();
    }
    // control characters and stray object marks are no text of a note
    pendiente.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\t')) ||
               c == QChar::ObjectReplacementCharacter;
    });
    if (pendiente.isEmpty())
        return;
    const TEstado& e = pila.last();
    // Only body text reaches the receptor here. List marker text, field instructions and footnotes
    // build up in members until their group closes, and text of any other destination is dropped.
    if (e.destino == TDestino::Texto) {
        EnTabla(e.par.enTabla);
        QTextCharFormat f = Formato(e.car);
        // Text inside a HYPERLINK field's result becomes an anchor, marked with
        // PropiedadEnlaceDelDocumento so that the writer gives it back as a field.
        if (!e.enlace.isEmpty() && r.QuiereFormato()) {
            f.setAnchor(true);
            f.setAnchorHref(e.enlace);
            f.setProperty(PropiedadEnlaceDelDocumento, true);
        }
        r.Texto(pendiente, f);
    } else if (e.destino == TDestino::TextoLista) {
        textoLista += pendiente;
    } else if (e.destino == TDestino::InstruccionCampo) {
        instruccion += pendiente;
    } else if (e.destino == TDestino::NotaPie) {
        notaPie += pendiente;
    }
    pendiente.clear();
}

// Handles one byte in the current destination. Body and footnote bytes wait in bytes until Volcar
// decodes them; hidden ones are only reported.
void TAnalizador::Byte(char b) {
    TEstado& e = pila.last();
    switch (e.destino) {
    case TDestino::Texto:
    case TDestino::NotaPie:
        if (!e.car.oculto)
            bytes += b;
        else
            Omitido(QStringLiteral("texto oculto"));
        break;
    case TDestino::TextoLista:
    case TDestino::InstruccionCampo:
        bytes += b;
        break;
    case TDestino::TablaFuentes:
        // ";" ends a font entry. Its name is decoded with \ansicpg, and the entry is stored under
        // its \f number, so a later entry with the same number replaces it.
        if (b == ';') {
            TFuente f;
            f.nombre = Decodificar(fuenteNombre, ansicpg).trimmed();
            f.codepage = fuenteCp;
            fuentes.insert(fuenteNum, f);
            fuenteNombre.clear();
            fuenteCp = 0;
        } else {
            fuenteNombre += b;
        }
        break;
    case TDestino::TablaColores:
        if (b == ';') {
            // An entry with no \red, \green or \blue, such as the table's leading ";", is stored
            // as an invalid colour. This keeps each position in the list equal to its \cf number.
            colores.append(colorDado ? QColor(rojo, verde, azul) : QColor());
            rojo = verde = azul = 0;
            colorDado = false;
        }
        break;
    case TDestino::Imagen: {
        const int v = ValorHex(b);
        // Non-hex bytes such as spaces between digits are ignored, and bytes past kImagenMaxima
        // are dropped. Digits pair in order: "89 50" gives the bytes 0x89 and 0x50.
        if (v < 0 || imagen.size() >= kImagenMaxima)
            break;
        if (hexAlto < 0) {
            hexAlto = v;
        } else {
            imagen += static_cast<char>(hexAlto * 16 + v);
            hexAlto = -1;
        }
        break;
    }
    default:
        break;
    }
}

// Adds one UTF-16 unit. Bytes still pending are decoded first, so the text keeps its order.
void TAnalizador::Unicode(int codigo) {
    TEstado& e = pila.last();
    if (e.destino == TDestino::TablaFuentes) {
        // In the font table the character goes into the name's bytes.
        fuenteNombre += QString(QChar(static_cast<char16_t>(codigo))).toUtf8();
        return;
    }
    if (e.destino != TDestino::Texto && e.destino != TDestino::TextoLista &&
        e.destino != TDestino::InstruccionCampo && e.destino != TDestino::NotaPie)
        return;
    if (e.car.oculto && (e.destino == TDestino::Texto || e.destino == TDestino::NotaPie)) {
        Omitido(QStringLiteral("texto oculto"));
        return;
    }
    if (!bytes.isEmpty()) {
        pendiente += Decodificar(bytes, CodepageActual());
        bytes.clear();
    }
    pendiente += QChar(static_cast<char16_t>(codigo));
}

void TAnalizador::Abrir() {
    Volcar();
    saltar = 0;
    if (extra > 0 || pila.size() >= kProfundidadMaxima) {
        ++extra;
        return;
    }
    TEstado e = pila.last();
    // \* applies only to the group it opened, so the child's copy starts without it.
    e.opcional = false;
    pila.append(e);
}

void TAnalizador::Cerrar() {
    Volcar();
    saltar = 0;
    if (extra > 0) {
        --extra;
        return;
    }
    const TEstado hijo = pila.takeLast();
    if (pila.isEmpty())
        return;
    TEstado& padre = pila.last();
    // A child with the same destination as its parent, such as a plain group inside text or inside
    // a picture, is part of the parent's content, so nothing is finished here.
    if (hijo.destino == padre.destino)
        return;
    switch (hijo.destino) {
    case TDestino::Imagen:
        // The size in twips is the goal size, or else the pixel size at 15 twips each, then scaled
        // by the percentage. \picw200 with no goal and \picscalex50 gives 3000 * 50 / 100 = 1500
        // twips.
        if (imagenFormato != 0 && !imagen.isEmpty()) {
            int w = goalw > 0 ? goalw : picw * 15;
            int h = goalh > 0 ? goalh : pich * 15;
            w = static_cast<int>(static_cast<qint64>(w) * escalaX / 100);
            h = static_cast<int>(static_cast<qint64>(h) * escalaY / 100);
            // A picture whose parent is not body text, such as one inside list marker text, is
            // read and then dropped.
            if (padre.destino == TDestino::Texto) {
                EnTabla(padre.par.enTabla);
                r.Imagen(imagen, w, h, Formato(padre.car));
            }
        }
        imagen.clear();
        break;
    case TDestino::InstruccionCampo: {
        // Takes a quoted or bare target after any switches: HYPERLINK \l "intro" gives intro.
        static const QRegularExpression kHipervinculo(
            QStringLiteral(R"re(^\s*HYPERLINK\s+(?:\\[a-z]\s+)*(?:"([^"]*)"|(\S+)))re"));
        const auto m = kHipervinculo.match(instruccion);
        if (m.hasMatch())
            padre.enlace = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        instruccion.clear();
        break;
    }
    case TDestino::NotaPie:
        notas << notaPie.simplified();
        notaPie.clear();
        break;
    case TDestino::TextoLista:
        // The marker's text is kept for FinParrafo. A body paragraph with no list kind yet becomes
        // ListaPorVer.
        ultimoTextoLista = textoLista.trimmed();
        textoLista.clear();
        if (padre.par.lista == SinLista && padre.destino == TDestino::Texto)
            padre.par.lista = ListaPorVer;
        break;
    case TDestino::Pn:
        // The \pn description sets the parent paragraph's list kind only when it named one.
        if (listaPn != SinLista)
            padre.par.lista = listaPn;
        listaPn = SinLista;
        break;
    case TDestino::Lista:
        // Only the first \levelnfc in the list counts: 23 or 255 make bullets, and any other
        // value, or none (-1), makes numbering.
        tipoListaId.insert(listaId,
                           listaNfc == 23 || listaNfc == 255 ? ListaVinetas : ListaNumerada);
        listaNfc = -1;
        break;
    case TDestino::Anulacion:
        // An override whose \listid is unknown counts as bullets.
        tipoLs.insert(anulacionLs, tipoListaId.value(anulacionId, ListaVinetas));
        break;
    default:
        break;
    }
}

// A ListaPorVer paragraph becomes numbered when its marker text starts with a digit. "3." gives
// numbering, while a bullet sign or an empty marker gives bullets.
void TAnalizador::FinParrafo() {
    TParrafo& p = pila.last().par;
    if (p.lista == ListaPorVer) {
        const bool numero = !ultimoTextoLista.isEmpty() && ultimoTextoLista.at(0).isDigit();
        p.lista = numero ? ListaNumerada : ListaVinetas;
    }
    EnTabla(p.enTabla);
    // The depth is noted so that a later \cell can see whether this \par's group has closed.
    profundidadPar = pila.size();
    r.FinParrafo(p, Formato(pila.last().car));
}

// A destination word: true when it was one (the group's destination is then set).
bool TAnalizador::Destino(const QByteArray& w) {
    // pn, fldinst and footnote start their destination only inside body text, and elsewhere their
    // whole group is skipped. list and listoverride count only inside their own tables.
    TEstado& e = pila.last();
    static const QSet<QByteArray> kSaltar = [] {
        QSet<QByteArray> r;
        for (const char* w : kDestinosSaltados)
            r.insert(w);
        return r;
    }();
    if (w == "fonttbl") {
        e.destino = TDestino::TablaFuentes;
    } else if (w == "colortbl") {
        e.destino = TDestino::TablaColores;
        rojo = verde = azul = 0;
        colorDado = false;
    } else if (w == "pict") {
        e.destino = TDestino::Imagen;
        imagen.clear();
        imagenFormato = 0;
        hexAlto = -1;
        picw = pich = goalw = goalh = 0;
        escalaX = escalaY = 100;
    } else if (w == "pntext" || w == "listtext") {
        e.destino = TDestino::TextoLista;
        textoLista.clear();
    } else if (w == "pn") {
        e.destino = e.destino == TDestino::Texto ? TDestino::Pn : TDestino::Saltar;
        listaPn = SinLista;
    } else if (w == "fldinst") {
        e.destino = e.destino == TDestino::Texto ? TDestino::InstruccionCampo : TDestino::Saltar;
        instruccion.clear();
    } else if (w == "footnote") {
        e.destino = e.destino == TDestino::Texto ? TDestino::NotaPie : TDestino::Saltar;
        notaPie.clear();
    } else if (w == "listtable") {
        e.destino = TDestino::TablaListas;
    } else if (w == "list" && e.destino == TDestino::TablaListas) {
        e.destino = TDestino::Lista;
        listaId = 0;
        listaNfc = -1;
    } else if (w == "listoverridetable") {
        e.destino = TDestino::AnulacionListas;
    } else if (w == "listoverride" && e.destino == TDestino::AnulacionListas) {
        e.destino = TDestino::Anulacion;
        anulacionId = anulacionLs = 0;
    } else if (std::any_of(std::begin(kDestinosTransparentes), std::end(kDestinosTransparentes),
                           [&w](const char* t) { return w == t; })) {
        // transparent: their content is ordinary text or a picture
    } else if (kSaltar.contains(w)) {
        // Skipped content is reported only when it would have been body text.
        if (e.destino == TDestino::Texto) {
            if (w.startsWith("header") || w.startsWith("footer"))
                Omitido(QStringLiteral("encabezados y pies de página"));
            else if (w == "annotation")
                Omitido(QStringLiteral("comentarios"));
            else if (w == "objdata")
                Omitido(QStringLiteral("objetos incrustados"));
        }
        e.destino = TDestino::Saltar;
    } else {
        return false;
    }
    return true;
}

void TAnalizador::Palabra(const QByteArray& w, bool hayParam, int param) {
    TEstado& e = pila.last();
    if (e.destino == TDestino::Saltar)
        return;
    if (Destino(w))
        return;
    if (e.opcional) {
        // an ignorable destination we do not know: its whole group is skipped
        e.opcional = false;
        e.destino = TDestino::Saltar;
        return;
    }
    // A toggle without a number means on: \b sets bold and \b0 clears it.
    const int v = hayParam ? param : 1;
    TCaracter& c = e.car;
    TParrafo& p = e.par;
    switch (e.destino) {
    // Inside the font table only the entry number and its code page matter. \cpg always wins, and
    // \fcharset counts only when no code page is set yet.
    case TDestino::TablaFuentes:
        if (w == "f")
            fuenteNum = v;
        else if (w == "fcharset" && fuenteCp == 0)
            fuenteCp = CodepageDeCharset(v);
        else if (w == "cpg")
            fuenteCp = v;
        return;
    case TDestino::TablaColores:
        // Each component is clamped to 0..255, and any of them marks the entry as given.
        if (w == "red")
            rojo = std::clamp(v, 0, 255);
        else if (w == "green")
            verde = std::clamp(v, 0, 255);
        else if (w == "blue")
            azul = std::clamp(v, 0, 255);
        else
            return;
        colorDado = true;
        return;
    case TDestino::Imagen:
        if (w == "pngblip")
            imagenFormato = 1;
        else if (w == "jpegblip")
            imagenFormato = 2;
        else if (w == "picw")
            picw = std::max(0, v);
        else if (w == "pich")
            pich = std::max(0, v);
        else if (w == "picwgoal")
            goalw = std::max(0, v);
        else if (w == "pichgoal")
            goalh = std::max(0, v);
        else if (w == "picscalex")
            escalaX = std::clamp(v, 1, 1000);
        else if (w == "picscaley")
            escalaY = std::clamp(v, 1, 1000);
        return;
    case TDestino::Pn:
        if (w == "pnlvlblt")
            listaPn = ListaVinetas;
        else if (w == "pnlvlbody" || w == "pndec" || w == "pnucrm" || w == "pnlcrm" ||
                 w == "pnucltr" || w == "pnlcltr")
            listaPn = ListaNumerada;
        return;
    case TDestino::Lista:
        if (w == "listid")
            listaId = v;
        else if (w == "levelnfc" && listaNfc < 0)
            listaNfc = v;
        return;
    case TDestino::Anulacion:
        if (w == "listid")
            anulacionId = v;
        else if (w == "ls")
            anulacionLs = v;
        return;
    case TDestino::TablaListas:
    case TDestino::AnulacionListas:
    case TDestino::Saltar:
        return;
    case TDestino::Texto:
    case TDestino::TextoLista:
    case TDestino::InstruccionCampo:
    case TDestino::NotaPie:
        break;
    }

    // In the body \par ends a paragraph. In a footnote it becomes a space, because each note is
    // kept as one line and simplified when it closes.
    if (w == "par") {
        if (e.destino == TDestino::Texto)
            FinParrafo();
        else if (e.destino == TDestino::NotaPie)
            Byte(' ');
    } else if (w == "row") {
        // The plain text keeps the old shape: cells end with a tab, rows with a line.
        if (e.destino == TDestino::Texto && r.QuiereFormato() && enTabla)
            r.FinFila();
        else if (e.destino == TDestino::Texto)
            FinParrafo();
    } else if (w == "cell" && e.destino == TDestino::Texto && r.QuiereFormato()) {
        EnTabla(true);
        r.FinCelda(p, Formato(c), profundidadPar > pila.size());
    } else if (w == "trowd") {
        // \trowd restarts the column count and each \cellx adds one; the count is sent the next
        // time the text enters a table.
        columnasFila = 0;
    } else if (w == "cellx") {
        ++columnasFila;
    } else if (w == "intbl") {
        p.enTabla = v != 0;
    } else if (w == "chftn") {
        // The footnote's mark in the text: its number, raised.
        if (e.destino == TDestino::Texto && r.QuiereFormato() && !c.oculto) {
            QTextCharFormat f = Formato(c);
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            EnTabla(p.enTabla);
            r.Texto(QString::number(notas.size() + 1), f);
        }
    } else if (w == "page") {
        if (e.destino == TDestino::Texto)
            r.SaltoPagina(p, Formato(c));
    } else if (w == "pagebb") {
        p.saltoAntes = v != 0;
    } else if (w == "brdrb") {
        p.bordeInferior = true;
    } else if (w == "line") {
        Unicode(0x2028);
    } else if (w == "tab" || w == "cell") {
        Byte('\t');
    } else if (w == "u") {
        Unicode(param < 0 ? param + 65536 : param);
        saltar = e.uc;
        return;
    } else if (w == "uc") {
        // The fallback count is clamped to 0..10.
        e.uc = std::clamp(v, 0, 10);
    } else if (w == "ansicpg") {
        ansicpg = v;
    } else if (w == "deff") {
        deff = v;
        // \deff also sets the current font, so text before any \f uses it.
        c.fuente = v;
    } else if (w == "plain") {
        c = Defecto();
    } else if (w == "pard") {
        p = TParrafo();
    } else if (w == "f") {
        c.fuente = v;
    } else if (w == "fs") {
        // \fs without a number resets to 24 half-points; sizes are kept between 1 and 1638 points.
        c.tamano = std::clamp(hayParam ? param : 24, 2, 3276);
    } else if (w == "b") {
        c.negrita = v != 0;
    } else if (w == "i") {
        c.cursiva = v != 0;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" ||
               w == "ulth" || w == "ulwave") {
        c.subrayado = v != 0;
    } else if (w == "ulnone") {
        c.subrayado = false;
    } else if (w == "strike" || w == "striked") {
        c.tachado = v != 0;
    } else if (w == "v") {
        c.oculto = v != 0;
    } else if (w == "cf") {
        c.color = v;
    } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
        c.fondo = v;
    } else if (w == "super") {
        c.vertical = 1;
    } else if (w == "sub") {
        c.vertical = -1;
    } else if (w == "nosupersub") {
        c.vertical = 0;
    } else if (w == "ql") {
        p.alineacion = 0;
    } else if (w == "qr") {
        p.alineacion = 1;
    } else if (w == "qc") {
        p.alineacion = 2;
    } else if (w == "qj") {
        p.alineacion = 3;
    } else if (w == "li") {
        p.li = v;
    } else if (w == "ri") {
        p.ri = v;
    } else if (w == "fi") {
        p.fi = v;
    } else if (w == "cbpat") {
        // \cbpat looks up the colour table as read so far; 0 or a number out of range leaves no
        // shading.
        p.fondo = v > 0 && v < colores.size() ? colores.at(v) : QColor();
    } else if (w == "ls") {
        // An \ls number with no override seen becomes ListaPorVer and is decided by its marker
        // text.
        p.lista = tipoLs.value(v, ListaPorVer);
    } else {
        static const QHash<QByteArray, char16_t> kSimbolos = [] {
            QHash<QByteArray, char16_t> r;
            for (const TSimbolo& simbolo : kPalabrasSimbolo)
                r.insert(simbolo.palabra, simbolo.codigo);
            return r;
        }();
        const auto it = kSimbolos.constFind(w);
        if (it != kSimbolos.constEnd())
            Unicode(*it);
    }
    if (saltar > 0)
        --saltar;
}

// Walks the bytes with a single index, and each branch moves the index on by itself. The root
// state is pushed before the first "{" is read.
void TAnalizador::Analizar() {
    TEstado inicio;
    inicio.car = Defecto();
    pila.append(inicio);
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool raizAbierta = false;
    while (i < n && !pila.isEmpty()) {
        const char ch = s.at(i);
        if (ch == '{') {
            if (!raizAbierta) {
                raizAbierta = true; // the outer group is the one state already pushed
            } else {
                Abrir();
            }
            ++i;
            continue;
        }
        if (ch == '}') {
            if (extra == 0 && pila.size() == 1)
                break; // end of the document; whatever follows is not RTF
            Cerrar();
            ++i;
            continue;
        }
        if (extra > 0) {
            ++i;
            if (ch == '\\' && i < n)
                ++i; // an escaped brace must not count
            continue;
        }
        // Raw line breaks are not text in RTF.
        if (ch == '\r' || ch == '\n') {
            ++i;
            continue;
        }
        if (ch != '\\') {
            // A run of plain text goes in at once: most of a note is such runs.
            const TEstado& e = pila.last();
            if (e.destino == TDestino::Texto && saltar == 0) {
                qsizetype fin = i + 1;
                while (fin < n && !EsEspecial(s.at(fin)))
                    ++fin;
                if (!e.car.oculto)
                    bytes.append(s.constData() + i, fin - i);
                else
                    Omitido(QStringLiteral("texto oculto"));
                i = fin;
                continue;
            }
            if (e.destino == TDestino::Imagen) {
                Byte(ch);
            } else if (saltar > 0) {
                --saltar;
            } else {
                Byte(ch);
            }
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            break;
        const char c = s.at(i);
        if (EsLetra(c)) {
            const TPalabraLeida p = LeerPalabra(s, i);
            // \binN is followed by N raw bytes, braces included. They are kept only as picture
            // bytes, and N is clamped to the bytes left, so \bin4 skips exactly four bytes.
            if (p.palabra == "bin" && p.hayParam) {
                const qsizetype cuantos = std::min<qsizetype>(std::max(p.param, 0), n - i);
                if (pila.last().destino == TDestino::Imagen && imagen.size() < kImagenMaxima)
                    imagen += s.mid(i, cuantos);
                i += cuantos;
                continue;
            }
            Volcar();
            Palabra(p.palabra, p.hayParam, p.param);
            continue;
        }
        ++i;
        switch (c) {
        case '\'': {
            const int b = LeerByteHex(s, i);
            // A \' whose next two bytes are not hexadecimal digits is dropped, and those bytes are
            // then read as ordinary text.
            if (b >= 0) {
                if (saltar > 0)
                    --saltar;
                else
                    Byte(static_cast<char>(b));
            }
            break;
        }
        case '*':
            // Palabra skips the whole group when the next word is not a known destination.
            pila.last().opcional = true;
            break;
        case '\\':
        case '{':
        case '}':
            if (saltar > 0)
                --saltar;
            else
                Byte(c);
            break;
        case '~':
            Unicode(0x00A0);
            break;
        case '_':
            Unicode(0x2011);
            break;
        // A backslash before a raw line break ends a paragraph.
        case '\r':
        case '\n':
            Volcar();
            if (pila.last().destino == TDestino::Texto)
                FinParrafo();
            break;
        default:
            break; // \- optional hyphen, \| \: and the like
        }
    }
    if (pila.isEmpty())
        return;
    Volcar();
    // Any table still open is left before Fin, so the receptor moves past it.
    EnTabla(false);
    r.Fin(pila.last().par, Formato(pila.last().car));
    // Footnotes come after the body, numbered as their marks were.
    if (!notas.isEmpty())
        r.NotasPie(notas);
}

} // namespace

namespace {

// Builds the document at a cursor. A paragraph mark opens the next block only when more content
// follows, so the final \par that every writer puts at the end adds no empty paragraph.
class TConstructor : public TReceptor {
public:
    // cur is the caller's own cursor, and it moves as content goes in.
    explicit TConstructor(QTextCursor& c) : cur(c) {}

    // Posicionar moves into the next cell after a \cell or \row, and AbrirPendiente opens the
    // block a finished paragraph left pending.
    void Texto(const QString& texto, const QTextCharFormat& formato) override {
        Posicionar();
        AbrirPendiente();
        cur.insertText(texto, formato);
    }

    // Pictures whose header the reader cannot read, or whose size is empty, are dropped.
    void Imagen(const QByteArray& datos, int ancho, int alto, const QTextCharFormat&) override {
        // The header is enough to know the picture and its size; it is decoded when drawn.
        QBuffer buffer;
        buffer.setData(datos);
        QImageReader lector(&buffer);
        if (!lector.canRead())
            return;
        const QSize img = lector.size();
        if (img.isEmpty())
            return;
        Posicionar();
        AbrirPendiente();
        // A process-wide counter keeps the resource names distinct across documents and threads:
        // rtfimagen:1, rtfimagen:2 and so on.
        static std::atomic<int> contador{0};
        const QUrl nombre(QStringLiteral("rtfimagen:%1").arg(++contador));
        cur.document()->addResource(QTextDocument::ImageResource, nombre, datos);
        QTextImageFormat f;
        f.setName(nombre.toString());
        // Twips become pixels at 15 per pixel, so 1500 twips gives 100. With no size given, the
        // picture's own size is used.
        f.setWidth(ancho > 0 ? ancho / 15.0 : img.width());
        f.setHeight(alto > 0 ? alto / 15.0 : img.height());
        cur.insertImage(f);
    }

    // Formats the block just finished but opens the next one only when more content arrives, so
    // the closing \par of a document leaves no empty paragraph.
    void FinParrafo(const TParrafo& par, const QTextCharFormat& formato) override {
        Posicionar();
        AbrirPendiente();
        Aplicar(par, formato);
        pendiente = true;
    }

    void Tabla(bool dentro, int columnas) override {
        if (dentro) {
            // The table follows the paragraph the cursor is in: Qt keeps a block before it.
            pendiente = false;
            // The row's columns are clamped to 1..kColumnasMaximas; Posicionar adds rows, and
            // columns up to the limit, as content needs them.
            tabla = cur.insertTable(1, std::clamp(columnas, 1, kColumnasMaximas));
            fila = columna = 0;
            celdaSiguiente = filaSiguiente = false;
            lista = nullptr;
            return;
        }
        if (!tabla)
            return;
        // What follows goes into the paragraph after the table.
        cur.setPosition(tabla->lastPosition());
        cur.movePosition(QTextCursor::NextBlock);
        tabla = nullptr;
        pendiente = false;
    }

    // When a paragraph is pending and trasGrupo is true, the cell's last paragraph was already
    // finished by a \par in a closed group. Otherwise the open paragraph is the cell's last one
    // and gets its format here. In both cases nothing stays pending, because the next cell starts
    // empty.
    void FinCelda(const TParrafo& par, const QTextCharFormat& formato, bool trasGrupo) override {
        if (!tabla)
            return;
        Posicionar();
        if (!(pendiente && trasGrupo)) {
            AbrirPendiente();
            Aplicar(par, formato);
        }
        pendiente = false;
        celdaSiguiente = true;
    }

    // The next content goes to the first cell of a new row.
    void FinFila() override {
        if (!tabla)
            return;
        pendiente = false;
        celdaSiguiente = false;
        filaSiguiente = true;
    }

    // Each note goes into a new block at the end as "[n] text". Its format comes from the end of
    // the document without anchor or raised alignment, so a note that follows a link or a footnote
    // mark is neither linked nor raised.
    void NotasPie(const QStringList& notas) override {
        for (int i = 0; i < notas.size(); ++i) {
            cur.movePosition(QTextCursor::End);
            QTextCharFormat f = cur.charFormat();
            f.clearProperty(QTextFormat::IsAnchor);
            f.clearProperty(QTextFormat::AnchorHref);
            f.setVerticalAlignment(QTextCharFormat::AlignNormal);
            cur.insertBlock(QTextBlockFormat(), f);
            cur.insertText(QStringLiteral("[%1] ").arg(i + 1) + notas.at(i), f);
        }
    }

    // A last paragraph with no closing \par still gets its paragraph format. A pending paragraph
    // was already formatted by its \par.
    void Fin(const TParrafo& par, const QTextCharFormat& formato) override {
        if (!pendiente)
            Aplicar(par, formato);
    }

    // A break inside a paragraph ends it; either way the next paragraph starts the page.
    void SaltoPagina(const TParrafo& par, const QTextCharFormat& formato) override {
        // Right after a row's end the break belongs to what follows, the next row or the
        // paragraph after the table: no cell is made for it.
        if (!(tabla && filaSiguiente)) {
            Posicionar();
            // A break at the start of an empty block has nothing to end. Otherwise the open
            // paragraph is finished here.
            if (!pendiente && !(cur.atBlockStart() && cur.block().length() <= 1))
                FinParrafo(par, formato);
        }
        // The next Aplicar gives the paragraph after the break the page-break policy.
        saltoSiguiente = true;
    }

private:
    // In a table, content after a \cell or a \row goes into the next cell, made when needed.
    void Posicionar() {
        // Does nothing outside a table or when no \cell or \row is waiting. A row is appended only
        // when fila reaches the table's row count.
        if (!tabla || !(celdaSiguiente || filaSiguiente))
            return;
        if (filaSiguiente) {
            ++fila;
            columna = 0;
            if (fila >= tabla->rows())
                tabla->appendRows(1);
        } else if (columna + 1 < kColumnasMaximas) {
            // beyond that, further cells share the last column
            if (++columna >= tabla->columns())
                tabla->appendColumns(1);
        }
        celdaSiguiente = filaSiguiente = false;
        cur = tabla->cellAt(fila, columna).firstCursorPosition();
    }

    void AbrirPendiente() {
        if (pendiente) {
            cur.insertBlock();
            pendiente = false;
        }
    }

    // Margins in twips become pixels at 15 per pixel. Negative left and right margins are cut to
    // 0, while the first-line indent may stay negative. List items get no margins, because their
    // list format indents them.
    void Aplicar(const TParrafo& par, const QTextCharFormat& formato) {
        QTextBlockFormat bf;
        static const Qt::Alignment kAlineacion[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter,
                                                    Qt::AlignJustify};
        // The alignment index is clamped, so an out-of-range value falls back to the nearest of
        // the four.
        bf.setAlignment(kAlineacion[std::clamp(par.alineacion, 0, 3)]);
        if (par.lista <= 0) {
            bf.setLeftMargin(std::max(0, par.li) / 15.0);
            bf.setRightMargin(std::max(0, par.ri) / 15.0);
            bf.setTextIndent(par.fi / 15.0);
        }
        if (par.fondo.isValid())
            bf.setBackground(par.fondo);
        if (par.saltoAntes || saltoSiguiente)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        saltoSiguiente = false;
        // An empty paragraph with a bottom border is how RTF writers keep a horizontal line.
        if (par.bordeInferior && cur.block().length() <= 1)
            bf.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                           QTextLength(QTextLength::PercentageLength, 100));
        cur.setBlockFormat(bf);
        // The block's own character format keeps the font of a paragraph that has no text.
        cur.setBlockCharFormat(formato);
        const QTextBlock bloque = cur.block();
        if (par.lista > 0) {
            // An item joins the open list when it has the same kind and directly follows the
            // list's last item. Otherwise a new list starts, so any paragraph in between restarts
            // the numbering.
            if (lista && tipo == par.lista && ultimo.isValid() && ultimo.next() == bloque) {
                lista->add(bloque);
            } else {
                QTextListFormat lf;
                lf.setStyle(par.lista == ListaVinetas ? QTextListFormat::ListDisc
                                                      : QTextListFormat::ListDecimal);
                lf.setIndent(1);
                lista = cur.createList(lf);
                tipo = par.lista;
            }
            ultimo = bloque;
        } else {
            // A paragraph that is not a list item ends the open list.
            lista = nullptr;
        }
    }

    QTextCursor& cur;
    bool pendiente = false;
    bool saltoSiguiente = false;
    QTextTable* tabla = nullptr;
    int fila = 0, columna = 0;
    bool celdaSiguiente = false, filaSiguiente = false;
    QTextList* lista = nullptr;
    int tipo = SinLista;
    // The last block added to lista, used to check that the next item follows it directly.
    QTextBlock ultimo;
};

// Gathers only characters. Paragraph ends become "\n", and \line stays as U+2028 until
// TextoPlanoRtfAnalizado replaces it. A page break adds a newline only when the text does not
// already end a line.
class TTextoPlano : public TReceptor {
public:
    bool QuiereFormato() const override { return false; }
    void Texto(const QString& texto, const QTextCharFormat&) override { t += texto; }
    void FinParrafo(const TParrafo&, const QTextCharFormat&) override { t += QLatin1Char('\n'); }
    void SaltoPagina(const TParrafo&, const QTextCharFormat&) override {
        if (!t.isEmpty() && t.back() != QLatin1Char('\n') && t.back() != QChar(0x2028))
            t += QLatin1Char('\n');
    }
    QString t;
};

// What a control word means to the direct pass.
enum class TPalabraDirecta : uint8_t {
    Otra,         // formatting: no text
    Destino,      // its group holds no text of the note
    Transparente, // destination whose content is ordinary text
    Parrafo,
    SaltoPagina,
    Linea,
    Tabulador,
    Unicode,
    Uc,
    Oculto,
    Plain,
    Simbolo,
    CodigoAnsi,   // \ansicpg
    CodigoFuente, // \cpg
    JuegoFuente,  // \fcharset
};

struct TEntradaDirecta {
    TPalabraDirecta tipo = TPalabraDirecta::Otra;
    char16_t codigo = 0;
};

// Built once on the first call. Any word not in the table counts as Otra, which writes no text.
const std::unordered_map<std::string_view, TEntradaDirecta>& PalabrasDirectas() {
    static const std::unordered_map<std::string_view, TEntradaDirecta> tabla = [] {
        std::unordered_map<std::string_view, TEntradaDirecta> t;
        using enum TPalabraDirecta;
        // The destinations TAnalizador::Destino turns a text group into; "list" and
        // "listoverride" count only inside their tables, where there is no text.
        for (const char* w : {"fonttbl", "colortbl", "pict", "pntext", "listtext", "pn",
                              "listtable", "listoverridetable", "fldinst", "footnote"})
            t[w] = {Destino};
        for (const char* w : kDestinosSaltados)
            t[w] = {Destino};
        for (const char* w : kDestinosTransparentes)
            t[w] = {Transparente};
        for (const char* w : {"par", "row"})
            t[w] = {Parrafo};
        t["page"] = {SaltoPagina};
        t["line"] = {Linea};
        t["tab"] = t["cell"] = {Tabulador};
        t["u"] = {Unicode};
        t["uc"] = {Uc};
        t["v"] = {Oculto};
        t["plain"] = {Plain};
        t["ansicpg"] = {CodigoAnsi};
        t["cpg"] = {CodigoFuente};
        t["fcharset"] = {JuegoFuente};
        for (const TSimbolo& simbolo : kPalabrasSimbolo)
            t[simbolo.palabra] = {Simbolo, simbolo.codigo};
        return t;
    }();
    return tabla;
}

// The 256 UTF-16 units of the cp1252 bytes, computed once, so the direct pass maps each byte
// without running a decoder.
const std::array<char16_t, 256>& TablaCp1252() {
    static const std::array<char16_t, 256> tabla = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = DesdeCp1252(QByteArray(1, static_cast<char>(b))).at(0).unicode();
        return t;
    }();
    return tabla;
}

// The analyser's plain text in one pass over the bytes, without its states of fonts, colours,
// lists and pictures: only what decides whether a character is text (the group's destination,
// hidden text, the characters a \uN skips). It follows the analyser step for step, and gives
// up where the text would depend on more: a code page other than cp1252, and groups nested
// deeper than the analyser keeps.
class TTextoDirecto {
public:
    explicit TTextoDirecto(const QByteArray& rtf) : s(rtf) {}
    std::optional<QString> Leer();

private:
    struct TGrupo {
        bool texto = true;
        bool oculto = false;
        bool opcional = false;
        int uc = 1;
    };
    // A character of the text: the analyser drops control characters and object marks.
    void Caracter(char16_t c) {
        if ((c < 0x20 && c != u'\t') || c == QChar::ObjectReplacementCharacter)
            return;
        *o++ = c == 0x2028 ? u'\n' : c;
    }
    bool Palabra(std::string_view palabra, bool hayParam, int param);

    const QByteArray& s;
    QString t;
    // The write position inside t's buffer.
    char16_t* o = nullptr;
    std::vector<TGrupo> pila;
    int saltar = 0;
};

// False when the text would need a code page other than cp1252.
bool TTextoDirecto::Palabra(std::string_view w, bool hayParam, int param) {
    const auto& tabla = PalabrasDirectas();
    const auto it = tabla.find(w);
    const TEntradaDirecta entrada = it == tabla.end() ? TEntradaDirecta{} : it->second;
    const int v = hayParam ? param : 1;
    using enum TPalabraDirecta;
    // Code page words are checked first, even inside skipped groups such as the font table,
    // because another code page would change how the body bytes decode. \ansicpg1251 anywhere
    // makes the pass give up.
    if ((entrada.tipo == CodigoAnsi || entrada.tipo == CodigoFuente) && v != 1252)
        return false;
    if (entrada.tipo == JuegoFuente && v != 0 && v != 1 && v != 2) // ANSI, default, symbol
        return false;
    TGrupo& g = pila.back();
    // A transparent word leaves the group as it is, and in a group that holds no text no other
    // word matters.
    if (!g.texto || entrada.tipo == Transparente)
        return true;
    if (entrada.tipo == Destino || g.opcional) {
        g.texto = false;
        return true;
    }
    switch (entrada.tipo) {
    // A paragraph end writes "\n" even in hidden text, as the analyser's \par does.
    case Parrafo:
        *o++ = u'\n';
        break;
    case SaltoPagina:
        // A page break adds "\n" only after text that does not already end a line, as TTextoPlano
        // does.
        if (o != reinterpret_cast<char16_t*>(t.data()) && o[-1] != u'\n')
            *o++ = u'\n';
        break;
    case Linea:
        if (!g.oculto)
            *o++ = u'\n';
        break;
    case Tabulador:
        if (!g.oculto)
            *o++ = u'\t';
        break;
    case Unicode:
        if (!g.oculto)
            Caracter(static_cast<char16_t>(param < 0 ? param + 65536 : param));
        // As in the analyser, the return keeps this word from counting as one of the fallbacks it
        // sets.
        saltar = g.uc;
        return true;
    case Uc:
        g.uc = std::clamp(v, 0, 10);
        break;
    case Oculto:
        g.oculto = v != 0;
        break;
    case Plain:
        g.oculto = false;
        break;
    case Simbolo:
        if (!g.oculto)
            Caracter(entrada.codigo);
        break;
    default:
        break;
    }
    if (saltar > 0)
        --saltar;
    return true;
}

std::optional<QString> TTextoDirecto::Leer() {
    const qsizetype n = s.size();
    // Every character of the text takes at least one byte.
    t.resize(n);
    o = reinterpret_cast<char16_t*>(t.data());
    const auto& cp1252 = TablaCp1252();
    pila.reserve(16);
    pila.push_back({});
    // The pass starts at the first "{", as DesdeInicio does. With no brace, i is -1 and the loop
    // never runs, which gives empty text.
    qsizetype i = s.indexOf('{');
    bool raizAbierta = false;
    while (i >= 0 && i < n) {
        const char ch = s.at(i);
        if (ch == '{') {
            if (raizAbierta) {
                // Deeper nesting gives up, because beyond this depth the analyser skips groups
                // whole.
                if (pila.size() >= kProfundidadMaxima)
                    return std::nullopt;
                TGrupo g = pila.back();
                g.opcional = false;
                pila.push_back(g);
                saltar = 0;
            }
            raizAbierta = true;
            ++i;
            continue;
        }
        if (ch == '}') {
            if (pila.size() == 1)
                break;
            pila.pop_back();
            saltar = 0;
            ++i;
            continue;
        }
        if (ch == '\r' || ch == '\n') {
            ++i;
            continue;
        }
        TGrupo& g = pila.back();
        if (ch != '\\') {
            if (g.texto && saltar == 0) {
                qsizetype fin = i;
                for (; fin < n && !EsEspecial(s.at(fin)); ++fin)
                    if (!g.oculto)
                        Caracter(cp1252[static_cast<unsigned char>(s.at(fin))]);
                i = fin;
            } else {
                if (saltar > 0)
                    --saltar;
                ++i;
            }
            continue;
        }
        ++i;
        if (i >= n)
            break;
        const char c = s.at(i);
        if (EsLetra(c)) {
            const TPalabraLeida p = LeerPalabra(s, i);
            if (p.palabra == "bin" && p.hayParam) {
                i += std::min<qsizetype>(std::max(p.param, 0), n - i);
                continue;
            }
            if (!Palabra(std::string_view(p.palabra.constData(), p.palabra.size()), p.hayParam,
                         p.param))
                return std::nullopt;
            continue;
        }
        ++i;
        const bool escribe = g.texto && !g.oculto;
        switch (c) {
        case '\'': {
            const int b = LeerByteHex(s, i);
            if (b >= 0) {
                if (saltar > 0)
                    --saltar;
                else if (escribe)
                    Caracter(cp1252[b]);
            }
            break;
        }
        case '*':
            g.opcional = true;
            break;
        case '\\':
        case '{':
        case '}':
            if (saltar > 0)
                --saltar;
            else if (escribe)
                Caracter(static_cast<char16_t>(c));
            break;
        case '~':
            if (escribe)
                Caracter(0x00A0);
            break;
        case '_':
            if (escribe)
                Caracter(0x2011);
            break;
        case '\r':
        case '\n':
            // A backslash before a raw line break is a paragraph end, written even in hidden text.
            if (g.texto)
                *o++ = u'\n';
            break;
        default:
            break;
        }
    }
    // Cuts t back to the characters actually written.
    t.truncate(o - reinterpret_cast<char16_t*>(t.data()));
    return std::move(t);
}

} // namespace

// Only the "{\rtf" prefix is checked, after an optional UTF-8 byte order mark and any leading
// whitespace.
bool EsRtf(const QByteArray& datos) {
    qsizetype i = 0;
    if (datos.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < datos.size() && (datos.at(i) == ' ' || datos.at(i) == '\r' || datos.at(i) == '\n' ||
                                datos.at(i) == '\t'))
        ++i;
    return QByteArrayView(datos).sliced(i).startsWith("{\\rtf");
}

// Drops whatever comes before the first "{", such as a byte order mark. Callers check EsRtf first,
// so a brace is always there.
static QByteArray DesdeInicio(const QByteArray& rtf) {
    return rtf.mid(rtf.indexOf('{'));
}

bool LeerRtf(const QByteArray& rtf, QTextDocument* documento, QString* error,
             QStringList* omitido) {
    if (!EsRtf(rtf)) {
        if (error)
            *error = QStringLiteral("El texto no tiene formato RTF.");
        return false;
    }
    // Undo is off while loading, so the load leaves no undo history; the caller's setting comes
    // back afterwards.
    const bool deshacer = documento->isUndoRedoEnabled();
    documento->setUndoRedoEnabled(false);
    documento->clear();
    QTextCursor cursor(documento);
    // One edit block: the layout and the editor hear of the new content once, not per piece.
    cursor.beginEditBlock();
    TConstructor constructor(cursor);
    const QByteArray datos = DesdeInicio(rtf);
    TAnalizador analizador(datos, constructor);
    analizador.Analizar();
    cursor.endEditBlock();
    if (omitido)
        *omitido = analizador.omitido;
    // Formats set on the first block after its text (a one-paragraph document) do not reach
    // the layout: without this the editor draws an empty page over the loaded text.
    documento->markContentsDirty(0, documento->characterCount());
    documento->setUndoRedoEnabled(deshacer);
    // The freshly loaded document counts as unmodified.
    documento->setModified(false);
    return true;
}

// Inserts at the cursor inside one edit block, so a single undo step removes it all. The
// document's undo setting is left as it is.
bool InsertarRtf(const QByteArray& rtf, QTextCursor& cursor, QString* error, QStringList* omitido) {
    if (!EsRtf(rtf)) {
        if (error)
            *error = QStringLiteral("El texto no tiene formato RTF.");
        return false;
    }
    cursor.beginEditBlock();
    TConstructor constructor(cursor);
    const QByteArray datos = DesdeInicio(rtf);
    TAnalizador analizador(datos, constructor);
    analizador.Analizar();
    cursor.endEditBlock();
    if (omitido)
        *omitido = analizador.omitido;
    return true;
}

void CargarTextoORtf(const QByteArray& datos, QTextDocument* documento) {
    // LeerRtf fails only for data that is not RTF, and such data is shown as plain text decoded by
    // DecodificarTexto.
    if (!LeerRtf(datos, documento))
        documento->setPlainText(DecodificarTexto(datos));
}

QString TextoPlanoRtf(const QByteArray& rtf) {
    if (!EsRtf(rtf))
        return DecodificarTexto(rtf);
    // The direct pass runs first; the full analyser runs only when the direct pass gives up.
    if (std::optional<QString> texto = TextoPlanoRtfDirecto(rtf))
        return *std::move(texto);
    return TextoPlanoRtfAnalizado(rtf);
}

std::optional<QString> TextoPlanoRtfDirecto(const QByteArray& rtf) {
    return TTextoDirecto(rtf).Leer();
}

QString TextoPlanoRtfAnalizado(const QByteArray& rtf) {
    TTextoPlano plano;
    TAnalizador(DesdeInicio(rtf), plano).Analizar();
    // The analyser gives \line back as U+2028, and here it becomes "\n", as in the direct pass.
    plano.t.replace(QChar(0x2028), QLatin1Char('\n'));
    return plano.t;
}
