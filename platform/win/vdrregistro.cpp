#include "vdrregistro.h"

#include "vdrautoarranque.h"
#include "vdrcarpetas.h"
#include "vdrfichero.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// An unknown root gives an empty name, which ClaveCompleta turns into an empty key that reads and
// writes skip.
QString NombreRaizRegistro(HKEY raiz) {
    switch (raiz) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    default:
        return QString();
    }
}

namespace {
bool TieneControl(const QString& s) {
    // Any character below 0x20 counts, tab and newline included.
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// The parts of a key path; empty parts ("\\", a leading "\") are dropped. Nothing for a name
// with control characters, which the file could not hold.
std::optional<QStringList> PartesClave(const QString& clave) {
    // A key such as "\A\\B\" gives "A" and "B", so spellings that differ only in extra separators
    // name the same key.
    const QStringList partes = clave.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (partes.isEmpty())
        return std::nullopt;
    for (const QString& p : partes)
        if (TieneControl(p) || p.startsWith(QLatin1Char('[')))
            return std::nullopt;
    return partes;
}

QString Escapar(const QString& s) {
    QString r = QStringLiteral("\"");
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '\\':
            r += QLatin1String("\\\\");
            break;
        case '"':
            r += QLatin1String("\\\"");
            break;
        case '\n':
            r += QLatin1String("\\n");
            break;
        case '\r':
            r += QLatin1String("\\r");
            break;
        case '\t':
            r += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                r += c;
        }
    }
    return r + QLatin1Char('"');
}

// A quoted text starting at p; p moves past it.
std::optional<QString> LeerCadena(const QString& l, qsizetype& p) {
    // Nothing is returned when p is not at a quote or the text ends before the closing quote; on
    // success p sits just past that quote.
    if (p >= l.size() || l[p] != QLatin1Char('"'))
        return std::nullopt;
    QString r;
    for (++p; p < l.size(); ++p) {
        const QChar c = l[p];
        if (c == QLatin1Char('"')) {
            ++p;
            return r;
        }
        if (c != QLatin1Char('\\')) {
            r += c;
            continue;
        }
        if (++p >= l.size())
            return std::nullopt;
        switch (l[p].unicode()) {
        case 'n':
            r += QLatin1Char('\n');
            break;
        case 'r':
            r += QLatin1Char('\r');
            break;
        case 't':
            r += QLatin1Char('\t');
            break;
        case 'u': {
            bool ok = false;
            const uint u = l.mid(p + 1, 4).toUInt(&ok, 16);
            if (!ok || p + 4 >= l.size())
                return std::nullopt;
            r += QChar(static_cast<char16_t>(u));
            p += 4;
            break;
        }
        default:
            r += l[p];
        }
    }
    return std::nullopt;
}

std::optional<TValorRegistro> LeerDato(const QString& d) {
    TValorRegistro v;
    qsizetype p = 0;
    // "expand:" is seven characters long, so p starts at the quote after it. The string must end
    // the data, which means "a"x is refused.
    if (d.startsWith(QLatin1Char('"')) || d.startsWith(QLatin1String("expand:\""))) {
        v.Tipo = d.startsWith(QLatin1Char('"')) ? rdString : rdExpandString;
        p = v.Tipo == rdString ? 0 : 7;
        const auto s = LeerCadena(d, p);
        if (!s || p != d.size())
            return std::nullopt;
        v.Texto = *s;
        return v;
    }
    if (d.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        v.Tipo = rdInteger;
        v.Numero = d.mid(6).toUInt(&ok, 16);
        // The data must be "dword:" plus exactly eight hex digits, 14 characters in all:
        // "dword:0000002a" is 42, and "dword:2a" is refused.
        return ok && d.size() == 14 ? std::optional(v) : std::nullopt;
    }
    if (d.startsWith(QLatin1String("hex:"))) {
        v.Tipo = rdBinary;
        const QString h = d.mid(4);
        // Comma-separated bytes of exactly two hex digits each: "hex:0a,ff" gives two bytes,
        // "hex:" alone an empty value, and "hex:a" is refused.
        if (!h.isEmpty())
            for (const QString& b : h.split(QLatin1Char(','))) {
                bool ok = false;
                const uint x = b.toUInt(&ok, 16);
                if (!ok || b.size() != 2)
                    return std::nullopt;
                v.Binario.append(static_cast<char>(x));
            }
        return v;
    }
    return std::nullopt;
}

QString EscribirDato(const TValorRegistro& v) {
    switch (v.Tipo) {
    case rdString:
        return Escapar(v.Texto);
    case rdExpandString:
        return QStringLiteral("expand:") + Escapar(v.Texto);
    case rdInteger:
        // Eight zero-padded hex digits, the only form LeerDato accepts.
        return QStringLiteral("dword:%1").arg(v.Numero, 8, 16, QLatin1Char('0'));
    case rdBinary: {
        QStringList b;
        for (const char c : v.Binario)
            b << QStringLiteral("%1").arg(static_cast<uchar>(c), 2, 16, QLatin1Char('0'));
        return QStringLiteral("hex:") + b.join(QLatin1Char(','));
    }
    default:
        return QString();
    }
}
} // namespace

bool TDatosRegistro::ExisteClave(const QString& clave) const {
    const auto p = PartesClave(clave);
    // Keys are indexed by their parts joined with "\" and lowercased, so "A\b" and "a\B" are one
    // key.
    return p && claves_.contains(p->join(QLatin1Char('\\')).toLower());
}

bool TDatosRegistro::CrearClave(const QString& clave) {
    const auto p = PartesClave(clave);
    if (!p)
        return false;
    QString ruta;
    // Every ancestor is created as well: "A\B\C" adds "A", "A\B" and "A\B\C". An existing key
    // keeps the spelling it was first created with.
    for (const QString& parte : *p) {
        ruta += (ruta.isEmpty() ? QString() : QStringLiteral("\\")) + parte;
        const QString k = ruta.toLower();
        if (!claves_.contains(k))
            claves_.insert(k, TClave{ruta, {}});
    }
    return true;
}

std::optional<TValorRegistro> TDatosRegistro::Valor(const QString& clave,
                                                    const QString& nombre) const {
    const auto p = PartesClave(clave);
    if (!p)
        return std::nullopt;
    const auto c = claves_.constFind(p->join(QLatin1Char('\\')).toLower());
    if (c == claves_.constEnd())
        return std::nullopt;
    // Value names also match without regard to case; the empty name is the key's default value,
    // written "@" in the file.
    const auto v = c->Valores.constFind(nombre.toLower());
    if (v == c->Valores.constEnd())
        return std::nullopt;
    return v->second;
}

bool TDatosRegistro::PonerValor(const QString& clave, const QString& nombre,
                                const TValorRegistro& valor) {
    // CrearClave has already checked the path, so PartesClave cannot fail below and its
    // dereference holds.
    if (valor.Tipo == rdUnknown || !CrearClave(clave))
        return false;
    TClave& c = claves_[PartesClave(clave)->join(QLatin1Char('\\')).toLower()];
    // A new name keeps its own spelling, while an existing one keeps its old spelling and only
    // takes the new data.
    auto v = c.Valores.find(nombre.toLower());
    if (v == c.Valores.end())
        c.Valores.insert(nombre.toLower(), {nombre, valor});
    else
        v->second = valor;
    return true;
}

TDatosRegistro TDatosRegistro::Leer(const QByteArray& texto) {
    TDatosRegistro r;
    QString actual;
    for (QString l : QString::fromUtf8(texto).split(QLatin1Char('\n'))) {
        // Files with CRLF line ends read the same as LF ones.
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (l.isEmpty() || l.startsWith(QLatin1Char(';')))
            continue;
        // A header whose path PartesClave refuses clears actual, so its value lines are skipped up
        // to the next good header, as are lines before the first header.
        if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) {
            actual = l.mid(1, l.size() - 2);
            if (!r.CrearClave(actual))
                actual.clear();
            continue;
        }
        if (actual.isEmpty())
            continue;
        QString nombre;
        qsizetype p = 0;
        // "@=" sets the default value, which has an empty name; otherwise the name must be a
        // quoted string followed at once by "=". Lines that do not parse, and data LeerDato
        // refuses, are dropped without a trace.
        if (l.startsWith(QLatin1Char('@'))) {
            p = 1;
        } else {
            const auto n = LeerCadena(l, p);
            if (!n)
                continue;
            nombre = *n;
        }
        if (p >= l.size() || l[p] != QLatin1Char('='))
            continue;
        if (const auto v = LeerDato(l.mid(p + 1)))
            r.PonerValor(actual, nombre, *v);
    }
    return r;
}

QByteArray TDatosRegistro::Escribir() const {
    // Leer skips this comment line and the blank line before each header.
    QString t = QStringLiteral("; Registro de Zentilo\n");
    for (const TClave& c : claves_) {
        t += QStringLiteral("\n[") + c.Nombre + QStringLiteral("]\n");
        // Each name is written in its stored spelling, and the empty name goes as "@".
        for (const auto& [nombre, valor] : c.Valores)
            t += (nombre.isEmpty() ? QStringLiteral("@") : Escapar(nombre)) + QLatin1Char('=') +
                 EscribirDato(valor) + QLatin1Char('\n');
    }
    return t.toUtf8();
}

bool TAlmacenRegistro::ExisteClave(const QString& clave) {
    bool existe = false;
    // A read never changes the store: cambia is false and the callback's return value is ignored.
    // A file that cannot be read gives false here.
    Acceder(
        [&](TDatosRegistro& d) {
            existe = d.ExisteClave(clave);
            return false;
        },
        false);
    return existe;
}

std::optional<TValorRegistro> TAlmacenRegistro::LeerValor(const QString& clave,
                                                          const QString& nombre) {
    std::optional<TValorRegistro> r;
    Acceder(
        [&](TDatosRegistro& d) {
            r = d.Valor(clave, nombre);
            return false;
        },
        false);
    return r;
}

bool TAlmacenRegistro::EscribirValor(const QString& clave, const QString& nombre,
                                     const TValorRegistro& valor) {
    // The change is applied only when PonerValor succeeds.
    return Acceder([&](TDatosRegistro& d) { return d.PonerValor(clave, nombre, valor); }, true);
}

bool TAlmacenRegistroMemoria::Acceder(const std::function<bool(TDatosRegistro&)>& f, bool cambia) {
    std::lock_guard l(mutex_);
    // Reads work on a copy, so a callback that changes its argument leaves datos_ as it was.
    if (!cambia) {
        TDatosRegistro copia = datos_;
        f(copia);
        return true;
    }
    // Changes go to a copy that replaces datos_ only when f returns true, so a failed change
    // leaves nothing half done.
    TDatosRegistro nuevo = datos_;
    if (!f(nuevo))
        return false;
    datos_ = std::move(nuevo);
    return true;
}

namespace {
// An exclusive lock on a file beside the store, held while it lives.
class TCerrojoFichero {
public:
    explicit TCerrojoFichero(const QString& ruta) {
        // Opens or creates the lock file. flock without LOCK_NB waits until any other holder, in
        // this process or another, lets go.
        fd_ = open(QFile::encodeName(ruta).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~TCerrojoFichero() {
        if (fd_ >= 0)
            close(fd_); // closing releases the lock
    }
    bool Tomado() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The file's data; false when it exists but cannot be read.
bool CargarFichero(const QString& ruta, TDatosRegistro& datos) {
    QFile f(ruta);
    // A missing file is an empty store, not an error.
    if (!f.exists()) {
        datos = TDatosRegistro();
        return true;
    }
    if (!f.open(QIODevice::ReadOnly))
        return false;
    datos = TDatosRegistro::Leer(f.readAll());
    return true;
}
} // namespace

bool TAlmacenRegistroFichero::Acceder(const std::function<bool(TDatosRegistro&)>& f, bool cambia) {
    TDatosRegistro datos;
    if (!cambia) {
        // The file is only ever replaced whole, so a read needs no lock.
        if (!CargarFichero(ruta_, datos))
            return false;
        f(datos);
        return true;
    }
    // The folder may not exist on first use, and the lock file beside the store needs it.
    if (!QDir().mkpath(QFileInfo(ruta_).absolutePath()))
        return false;
    TCerrojoFichero cerrojo(ruta_ + QStringLiteral(".lock"));
    // The file is read again under the lock, so a change another process saved since the last read
    // is kept and the new change is made on top of it.
    if (!cerrojo.Tomado() || !CargarFichero(ruta_, datos) || !f(datos))
        return false;
    return GuardarFicheroAtomico(ruta_, datos.Escribir());
}

namespace {
std::mutex mutexAlmacen;
std::shared_ptr<TAlmacenRegistro> almacenElegido;
} // namespace

QString RutaRegistroUsuario() {
    return GetPathUserData() + QStringLiteral("Zentilo/Registro.reg");
}

std::shared_ptr<TAlmacenRegistro> AlmacenRegistro() {
    {
        std::lock_guard l(mutexAlmacen);
        // A store set by UsarAlmacenRegistro wins. Otherwise each call gets a new file store for
        // the user's file, which loads the file on every access.
        if (almacenElegido)
            return almacenElegido;
    }
    return std::make_shared<TAlmacenRegistroFichero>(RutaRegistroUsuario());
}

void UsarAlmacenRegistro(std::shared_ptr<TAlmacenRegistro> almacen) {
    std::lock_guard l(mutexAlmacen);
    // Passing an empty pointer returns to the file store.
    almacenElegido = std::move(almacen);
}

namespace {
QString ClaveCompleta(HKEY root, const QString& key) {
    const QString raiz = NombreRaizRegistro(root);
    if (raiz.isEmpty())
        return QString();
    // An empty key gives the root alone, such as "HKEY_CURRENT_USER".
    return key.isEmpty() ? raiz : raiz + QLatin1Char('\\') + key;
}

std::optional<TValorRegistro> Leer(const QString& clave, const QString& nombre) {
    if (clave.isEmpty())
        return std::nullopt;
    return AlmacenRegistro()->LeerValor(clave, nombre);
}

void Escribir(const QString& clave, const QString& nombre, const TValorRegistro& v) {
    if (!clave.isEmpty())
        AlmacenRegistro()->EscribirValor(clave, nombre, v);
}

TValorRegistro Texto(const QString& s) {
    TValorRegistro v;
    v.Tipo = rdString;
    v.Texto = s;
    return v;
}

TValorRegistro Entero(int n) {
    TValorRegistro v;
    v.Tipo = rdInteger;
    // The int is stored as the same 32 bits: -1 becomes dword:ffffffff, and ComoEntero turns it
    // back into -1.
    v.Numero = static_cast<quint32>(n);
    return v;
}

std::optional<QString> ComoTexto(const std::optional<TValorRegistro>& v) {
    // Plain and expand strings both read as text, and the expand kind is not expanded here.
    if (v && (v->Tipo == rdString || v->Tipo == rdExpandString))
        return v->Texto;
    return std::nullopt;
}

std::optional<int> ComoEntero(const std::optional<TValorRegistro>& v) {
    if (v && v->Tipo == rdInteger)
        return static_cast<int>(v->Numero);
    return std::nullopt;
}
} // namespace

QString RegGetString(HKEY root, const QString& key, const QString& name, const QString& def) {
    // When key and name are both empty the result is an empty string, not def. An empty name alone
    // reads the key's default value.
    if (key.isEmpty() && name.isEmpty())
        return QString();
    return ComoTexto(Leer(ClaveCompleta(root, key), name)).value_or(def);
}

int RegGetInteger(HKEY root, const QString& key, const QString& name, int def) {
    if (key.isEmpty() && name.isEmpty())
        return 0;
    return ComoEntero(Leer(ClaveCompleta(root, key), name)).value_or(def);
}

bool RegGetBoolean(HKEY root, const QString& key, const QString& name, bool def) {
    if (key.isEmpty() && name.isEmpty())
        return false;
    const auto n = ComoEntero(Leer(ClaveCompleta(root, key), name));
    return n ? *n != 0 : def;
}

void RegSetString(HKEY root, const QString& key, const QString& name, const QString& value) {
    // Unlike the readers, these write nothing when either key or name is empty, so a default value
    // cannot be set here.
    if (key.isEmpty() || name.isEmpty())
        return;
    Escribir(ClaveCompleta(root, key), name, Texto(value));
    // On this desktop a program starts with the session through its autostart entry.
    const QString normal = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
    if (root == HKEY_CURRENT_USER && normal.compare(kClaveRun, Qt::CaseInsensitive) == 0)
        SincronizarAutoarranque(name, value);
}

void RegSetInteger(HKEY root, const QString& key, const QString& name, int value) {
    if (!key.isEmpty() && !name.isEmpty())
        Escribir(ClaveCompleta(root, key), name, Entero(value));
}

void RegSetBoolean(HKEY root, const QString& key, const QString& name, bool value) {
    RegSetInteger(root, key, name, value ? 1 : 0);
}

QString XorPasswordAntiguo(const QString& texto) {
    QString r = texto;
    // Applying it twice gives the text back, so the same function encodes and decodes.
    for (QChar& c : r)
        c = QChar(static_cast<char16_t>(c.unicode() ^ kByteClaveAntigua));
    return r;
}

namespace {
HKEY HandleDe(TRoot r) {
    switch (r) {
    case LOCAL_MACHINE:
        return HKEY_LOCAL_MACHINE;
    case CLASSES_ROOT:
        return HKEY_CLASSES_ROOT;
    case CURRENT_USER:
        return HKEY_CURRENT_USER;
    case USERS:
        return HKEY_USERS;
    case CURRENT_CONFIG:
        return HKEY_CURRENT_CONFIG;
    }
    return 0;
}

TValorRegistro Binario(const void* datos, int tam) {
    TValorRegistro v;
    v.Tipo = rdBinary;
    v.Binario = QByteArray(static_cast<const char*>(datos), tam);
    return v;
}

// An 8-byte binary value; nothing for a missing one or one of another type or size.
std::optional<QByteArray> Ocho(const std::optional<TValorRegistro>& v) {
    if (v && v->Tipo == rdBinary && v->Binario.size() == 8)
        return v->Binario;
    return std::nullopt;
}

TValorRegistro DobleBinario(double d) {
    quint64 bits = 0;
    std::memcpy(&bits, &d, 8);
    // The bits are stored little-endian, so the file reads the same on hosts of either byte order.
    bits = qToLittleEndian(bits);
    return Binario(&bits, 8);
}

std::optional<double> BinarioDoble(const std::optional<TValorRegistro>& v) {
    const auto b = Ocho(v);
    if (!b)
        return std::nullopt;
    const quint64 bits = qFromLittleEndian<quint64>(b->constData());
    double d = 0;
    std::memcpy(&d, &bits, 8);
    return d;
}
} // namespace

QString TRegistro::Clave(const QString& section) const {
    // Empty parts are dropped later, so an empty Path or section still gives a valid key.
    return ClaveCompleta(HandleDe(Raiz), Path + QLatin1Char('\\') + section);
}

void TRegistro::WriteString(const QString& section, const QString& name, const QString& value) {
    Escribir(Clave(section), name, Texto(value));
}

QString TRegistro::ReadString(const QString& section, const QString& name, const QString& def) {
    return ComoTexto(Leer(Clave(section), name)).value_or(def);
}

void TRegistro::WriteBool(const QString& section, const QString& name, bool value) {
    Escribir(Clave(section), name, Entero(value ? 1 : 0));
}

bool TRegistro::ReadBool(const QString& section, const QString& name, bool def) {
    const auto n = ComoEntero(Leer(Clave(section), name));
    return n ? *n != 0 : def;
}

void TRegistro::WriteInteger(const QString& section, const QString& name, int value) {
    Escribir(Clave(section), name, Entero(value));
}

int TRegistro::ReadInteger(const QString& section, const QString& name, int def) {
    return ComoEntero(Leer(Clave(section), name)).value_or(def);
}

void TRegistro::WriteCurrency(const QString& section, const QString& name, qint64 diezmilesimas) {
    // The amount is stored as eight little-endian bytes counting ten-thousandths, so 12.5 is
    // passed as 125000.
    const qint64 le = qToLittleEndian(diezmilesimas);
    Escribir(Clave(section), name, Binario(&le, 8));
}

qint64 TRegistro::ReadCurrency(const QString& section, const QString& name, qint64 def) {
    const auto b = Ocho(Leer(Clave(section), name));
    // Anything but an 8-byte binary value gives def.
    return b ? qFromLittleEndian<qint64>(b->constData()) : def;
}

void TRegistro::WriteDate(const QString& section, const QString& name, TDateTime value) {
    Escribir(Clave(section), name, DobleBinario(value));
}

TDateTime TRegistro::ReadDate(const QString& section, const QString& name, TDateTime def) {
    return BinarioDoble(Leer(Clave(section), name)).value_or(def);
}

// Times, dates, date-times and floats share one 8-byte encoding, so a value written by any of them
// can be read back by the others.
void TRegistro::WriteDateTime(const QString& section, const QString& name, TDateTime value) {
    WriteDate(section, name, value);
}

TDateTime TRegistro::ReadDateTime(const QString& section, const QString& name, TDateTime def) {
    return ReadDate(section, name, def);
}

void TRegistro::WriteTime(const QString& section, const QString& name, TDateTime value) {
    WriteDate(section, name, value);
}

TDateTime TRegistro::ReadTime(const QString& section, const QString& name, TDateTime def) {
    return ReadDate(section, name, def);
}

void TRegistro::WriteFloat(const QString& section, const QString& name, double value) {
    WriteDate(section, name, value);
}

double TRegistro::ReadFloat(const QString& section, const QString& name, double def) {
    return ReadDate(section, name, def);
}

QString TRegistro::ReadPassword(const QString& section, const QString& name, const QString& def) {
    const auto t = ComoTexto(Leer(Clave(section), name));
    // A stored value that is not text gives def; a text value is decoded with XorPasswordAntiguo.
    return t ? XorPasswordAntiguo(*t) : def;
}
