/*
 * Works out which desktop is running from environment variables, and probes for feh only when none
 * is named and a display is set. It then reads or sets the picture through that desktop's own
 * tool: gsettings for GNOME, Cinnamon and MATE, xfconf-query for XFCE, a Plasma script sent with
 * dbus-send for KDE, or feh itself. Every program run goes through Ejecutar, which uses the
 * injected executor when there is one. Otherwise it starts the program found on the environment's
 * PATH and waits for it. The GVariant and Plasma helpers put the path into each tool's value
 * syntax.
 */
#include "FondoEscritorio.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString GSettings = QStringLiteral("gsettings");
const QString Xfconf = QStringLiteral("xfconf-query");
const QString CanalXfce = QStringLiteral("xfce4-desktop");
// A slow desktop service must not hold the program for long.
constexpr int EsperaOrdenMs = 10000;

// Searches the PATH of the given environment, not this process's own; when that PATH is unset or
// empty, the standard search is used instead. Returns an empty string when nothing is found.
QString Programa(const QString& nombre, const QProcessEnvironment& entorno) {
    const QStringList ruta =
        entorno.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return ruta.isEmpty() ? QStandardPaths::findExecutable(nombre)
                          : QStandardPaths::findExecutable(nombre, ruta);
}

// Matches by substring on each upper-cased, colon-separated name, so "X-Cinnamon:GNOME" gives
// Cinnamon, because Cinnamon is tested before GNOME. The order of the tests decides every such
// tie.
TEscritorio EscritorioDeNombre(const QString& nombres) {
    const QStringList partes = nombres.toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Cinnamon and MATE first: they are GNOME's kin and some sessions list GNOME too.
    const auto tiene = [&](const char* nombre) {
        for (const QString& p : partes)
            if (p.contains(QLatin1String(nombre)))
                return true;
        return false;
    };
    if (tiene("CINNAMON"))
        return TEscritorio::Cinnamon;
    if (tiene("MATE"))
        return TEscritorio::Mate;
    if (tiene("XFCE"))
        return TEscritorio::Xfce;
    if (tiene("KDE") || tiene("PLASMA"))
        return TEscritorio::Kde;
    if (tiene("GNOME") || tiene("UNITY") || tiene("BUDGIE") || tiene("PANTHEON"))
        return TEscritorio::Gnome;
    return TEscritorio::Ninguno;
}

} // namespace

// DESKTOP_SESSION is consulted only when XDG_CURRENT_DESKTOP, unset or empty included, names none
// of the known desktops.
TEscritorio EscritorioDeEntorno(const QProcessEnvironment& entorno) {
    const TEscritorio e = EscritorioDeNombre(entorno.value(QStringLiteral("XDG_CURRENT_DESKTOP")));
    return e != TEscritorio::Ninguno
               ? e
               : EscritorioDeNombre(entorno.value(QStringLiteral("DESKTOP_SESSION")));
}

// Backslashes are doubled before quotes are escaped. The reverse order would double the backslash
// just added before each quote. Example: it's becomes 'it\'s'.
QString TextoGVariant(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString RutaDeValorGVariant(const QString& valor) {
    QString v = valor.trimmed();
    const bool comillas = v.size() >= 2 &&
                          (v.front() == QLatin1Char('\'') || v.front() == QLatin1Char('"')) &&
                          v.back() == v.front();
    if (comillas) {
        const QString dentro = v.mid(1, v.size() - 2);
        v.clear();
        for (qsizetype i = 0; i < dentro.size(); ++i) {
            // A backslash with a character after it is skipped and that character is kept; a lone
            // trailing backslash stays.
            if (dentro[i] == QLatin1Char('\\') && i + 1 < dentro.size())
                ++i;
            v += dentro[i];
        }
    }
    // The prefix test ignores case, and QUrl undoes the percent-encoding when giving the local
    // path.
    if (v.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return QUrl(v).toLocalFile();
    return v;
}

QString GuionPlasma(const QString& ruta) {
    // A JSON string is a valid JavaScript string literal: the path cannot end the literal.
    QString literal = QString::fromUtf8(
        QJsonDocument(QJsonArray{QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded)})
            .toJson(QJsonDocument::Compact));
    literal = literal.mid(1, literal.size() - 2);
    return QStringLiteral("var ds = desktops();"
                          "for (var i = 0; i < ds.length; i++) {"
                          " var d = ds[i];"
                          " d.wallpaperPlugin = \"org.kde.image\";"
                          " d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];"
                          " d.writeConfig(\"Image\", %1);"
                          " d.writeConfig(\"FillMode\", 2);"
                          "}")
        .arg(literal);
}

TFondoEscritorio::TFondoEscritorio(QProcessEnvironment entorno, TEjecutorOrdenes ejecutor)
    : entorno_(std::move(entorno)), ejecutor_(std::move(ejecutor)) {}

// Gives the default result (not run, code -1) when the program is not found or does not start
// within the wait. A program that starts but outlives the wait is killed and reported as run with
// code -1, so Correcta is false either way.
TResultadoOrden TFondoEscritorio::Ejecutar(const QString& programa,
                                           const QStringList& argumentos) const {
    if (ejecutor_)
        return ejecutor_(programa, argumentos);
    TResultadoOrden r;
    const QString ruta = Programa(programa, entorno_);
    if (ruta.isEmpty())
        return r;
    QProcess p;
    p.setProcessEnvironment(entorno_);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(ruta, argumentos);
    if (!p.waitForStarted(EsperaOrdenMs))
        return r;
    r.Ejecutada = true;
    // After kill, a short wait lets the process be collected before QProcess is destroyed.
    if (!p.waitForFinished(EsperaOrdenMs)) {
        p.kill();
        p.waitForFinished(1000);
        return r;
    }
    // A crashed program counts as -1, so Correcta fails whatever exitCode reports. Only standard
    // output is kept; standard error is read on its own channel and ignored.
    r.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Salida = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

// Leer and Poner call this each time, so an unnamed desktop with a display costs one run of "feh
// --version" per call.
TEscritorio TFondoEscritorio::Escritorio() const {
    const TEscritorio e = EscritorioDeEntorno(entorno_);
    if (e != TEscritorio::Ninguno)
        return e;
    const bool pantalla = !entorno_.value(QStringLiteral("DISPLAY")).isEmpty() ||
                          !entorno_.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (pantalla && Ejecutar(QStringLiteral("feh"), {QStringLiteral("--version")}).Correcta())
        return TEscritorio::Feh;
    return TEscritorio::Ninguno;
}

TFondoEscritorio::TClavesGSettings TFondoEscritorio::ClavesGSettings(TEscritorio escritorio) {
    switch (escritorio) {
    case TEscritorio::Gnome:
        return {QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"),
                QStringLiteral("picture-uri-dark"), true};
    case TEscritorio::Cinnamon:
        return {QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"),
                QString(), true};
    case TEscritorio::Mate:
        return {QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
                QString(), false};
    default:
        return {};
    }
}

// Compares whole output lines, so a schema name that merely starts another one does not match.
bool TFondoEscritorio::ExisteEsquema(const QString& esquema) const {
    const TResultadoOrden r = Ejecutar(GSettings, {QStringLiteral("list-schemas")});
    return r.Correcta() && r.Salida.split(QLatin1Char('\n')).contains(esquema);
}

bool TFondoEscritorio::ExisteClave(const QString& esquema, const QString& clave) const {
    const TResultadoOrden r = Ejecutar(GSettings, {QStringLiteral("list-keys"), esquema});
    return r.Correcta() && r.Salida.split(QLatin1Char('\n')).contains(clave);
}

// A missing schema yields an empty result before gsettings is asked for a key it cannot read.
QString TFondoEscritorio::LeerGSettings(const TClavesGSettings& c) const {
    if (!ExisteEsquema(c.Esquema))
        return QString();
    const TResultadoOrden r = Ejecutar(GSettings, {QStringLiteral("get"), c.Esquema, c.Clave});
    return r.Correcta() ? RutaDeValorGVariant(r.Salida) : QString();
}

bool TFondoEscritorio::PonerGSettings(const TClavesGSettings& c, const QString& ruta) const {
    if (!ExisteEsquema(c.Esquema))
        return false;
    const QString valor =
        TextoGVariant(c.EsUri ? QUrl::fromLocalFile(ruta).toString(QUrl::FullyEncoded) : ruta);
    const auto poner = [&](const QString& clave, const QString& v) {
        return Ejecutar(GSettings, {QStringLiteral("set"), c.Esquema, clave, v}).Correcta();
    };
    if (!poner(c.Clave, valor))
        return false;
    if (!c.ClaveOscura.isEmpty() && ExisteClave(c.Esquema, c.ClaveOscura))
        poner(c.ClaveOscura, valor);
    // 'stretched' is already a quoted GVariant literal, so it skips TextoGVariant.
    if (ExisteClave(c.Esquema, QStringLiteral("picture-options")))
        poner(QStringLiteral("picture-options"), QStringLiteral("'stretched'"));
    return true;
}

// Keeps every property of the channel whose path ends in /last-image; there is one for each
// monitor and workspace that has had a picture.
QStringList TFondoEscritorio::PropiedadesXfce() const {
    const TResultadoOrden r =
        Ejecutar(Xfconf, {QStringLiteral("-c"), CanalXfce, QStringLiteral("-l")});
    QStringList propiedades;
    if (!r.Correcta())
        return propiedades;
    for (const QString& linea : r.Salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (linea.trimmed().endsWith(QLatin1String("/last-image")))
            propiedades << linea.trimmed();
    return propiedades;
}

// Sets every existing picture property and returns true when at least one of them took the path.
// With none, -n and -t string create the one property.
bool TFondoEscritorio::PonerXfce(const QString& ruta) const {
    QStringList propiedades = PropiedadesXfce();
    if (propiedades.isEmpty()) {
        // A desktop that never had a picture: the first monitor's first workspace.
        return Ejecutar(Xfconf, {QStringLiteral("-c"), CanalXfce, QStringLiteral("-p"),
                                 QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image"),
                                 QStringLiteral("-n"), QStringLiteral("-t"),
                                 QStringLiteral("string"), QStringLiteral("-s"), ruta})
            .Correcta();
    }
    bool alguna = false;
    for (const QString& p : propiedades)
        alguna |= Ejecutar(Xfconf, {QStringLiteral("-c"), CanalXfce, QStringLiteral("-p"), p,
                                    QStringLiteral("-s"), ruta})
                      .Correcta();
    return alguna;
}

// XFCE reports only the first listed property, so other monitors or workspaces may show a
// different picture. KDE, feh and none fall to the default and give an empty result.
QString TFondoEscritorio::Leer() const {
    const TEscritorio e = Escritorio();
    switch (e) {
    case TEscritorio::Gnome:
    case TEscritorio::Cinnamon:
    case TEscritorio::Mate:
        return LeerGSettings(ClavesGSettings(e));
    case TEscritorio::Xfce: {
        const QStringList propiedades = PropiedadesXfce();
        if (propiedades.isEmpty())
            return QString();
        const TResultadoOrden r = Ejecutar(
            Xfconf, {QStringLiteral("-c"), CanalXfce, QStringLiteral("-p"), propiedades.first()});
        return r.Correcta() ? r.Salida.trimmed() : QString();
    }
    default:
        return QString();
    }
}

// The path is made absolute from the current directory and cleaned, because the desktop reads the
// stored setting and not this process.
bool TFondoEscritorio::Poner(const QString& ruta) const {
    const QString absoluta = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(ruta));
    const TEscritorio e = Escritorio();
    switch (e) {
    case TEscritorio::Gnome:
    case TEscritorio::Cinnamon:
    case TEscritorio::Mate:
        return PonerGSettings(ClavesGSettings(e), absoluta);
    case TEscritorio::Xfce:
        return PonerXfce(absoluta);
    case TEscritorio::Kde:
        // The "string:" prefix makes dbus-send pass the whole script as one string argument to
        // evaluateScript. Success means only that dbus-send exited with 0.
        return Ejecutar(QStringLiteral("dbus-send"),
                        {QStringLiteral("--session"), QStringLiteral("--type=method_call"),
                         QStringLiteral("--dest=org.kde.plasmashell"),
                         QStringLiteral("/PlasmaShell"),
                         QStringLiteral("org.kde.PlasmaShell.evaluateScript"),
                         QStringLiteral("string:") + GuionPlasma(absoluta)})
            .Correcta();
    case TEscritorio::Feh:
        return Ejecutar(QStringLiteral("feh"), {QStringLiteral("--bg-scale"), absoluta}).Correcta();
    case TEscritorio::Ninguno:
        break;
    }
    return false;
}
