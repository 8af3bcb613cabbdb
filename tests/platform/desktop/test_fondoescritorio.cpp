// The desktop stand-in: which program each desktop gets and with what arguments (a recording
// runner), and a real gsettings on a key file in a private HOME (the user's desktop is never
// touched).
#include "FondoEscritorio.h"
#include "entorno.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// One call the runner received: the program and its arguments, kept in order.
struct TOrden {
    QString Programa;
    QStringList Argumentos;
};

// Answers the queries the stand-in makes from canned texts and records every call.
struct TEjecutorFalso {
    // Every call in call order, queries included; Cambios filters out the queries.
    QList<TOrden> Ordenes;
    // Canned stdout returned for "list-schemas"; Claves serves "list-keys" and PropiedadesXfce
    // serves any call with "-l".
    QString Esquemas;
    QString Claves;
    QString PropiedadesXfce;

    // The lambda captures this, so this object must outlive the TFondoEscritorio holding the
    // runner. Each call reports success with exit code 0, and the first argument is checked before
    // "-l" is.
    TEjecutorOrdenes Funcion() {
        return [this](const QString& programa, const QStringList& argumentos) {
            Ordenes << TOrden{programa, argumentos};
            TResultadoOrden r{true, 0, QString()};
            if (argumentos.value(0) == QLatin1String("list-schemas"))
                r.Salida = Esquemas;
            else if (argumentos.value(0) == QLatin1String("list-keys"))
                r.Salida = Claves;
            else if (argumentos.contains(QStringLiteral("-l")))
                r.Salida = PropiedadesXfce;
            return r;
        };
    }
    // The calls that change something, as "program arg arg ...".
    QStringList Cambios() const {
        QStringList c;
        for (const TOrden& o : Ordenes) {
            // value(0) gives an empty string when there are no arguments, so such a call counts as
            // a change.
            const QString a0 = o.Argumentos.value(0);
            // Queries are dropped: list-schemas, list-keys, --version, and anything with "-l". The
            // rest are joined by single spaces, so "/h/a b/Zentilo.bmp" shows up in the string as
            // two words, just as in the expected lists.
            if (a0 == QLatin1String("list-schemas") || a0 == QLatin1String("list-keys") ||
                a0 == QLatin1String("--version") || o.Argumentos.contains(QStringLiteral("-l")))
                continue;
            c << (QStringList{o.Programa} + o.Argumentos).join(QLatin1Char(' '));
        }
        return c;
    }
};

// Starts from an empty environment, not the system one; an empty argument leaves its variable out
// entirely, so the last case has neither XDG_CURRENT_DESKTOP nor DISPLAY.
QProcessEnvironment Entorno(const QString& escritorio, const QString& pantalla = QString()) {
    QProcessEnvironment e;
    if (!escritorio.isEmpty())
        e.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), escritorio);
    if (!pantalla.isEmpty())
        e.insert(QStringLiteral("DISPLAY"), pantalla);
    return e;
}

const QString Gnome = QStringLiteral("org.gnome.desktop.background");
const QString Cinnamon = QStringLiteral("org.cinnamon.desktop.background");
const QString Mate = QStringLiteral("org.mate.background");

} // namespace

TEST(FondoEscritorio, CadaEscritorioRecibeSusOrdenes) {
    // Newline-separated with a trailing newline, in the shape of list-schemas output.
    const QString todos = QStringList{Gnome, Cinnamon, Mate}.join(QLatin1Char('\n')) + "\n";
    // Includes picture-uri-dark, so the GNOME case also expects the dark image to be set.
    const QString clavesGnome = QStringLiteral("color-shading-type\npicture-options\npicture-uri\n"
                                               "picture-uri-dark\n");
    // puesto is the expected result of Poner and cambios the expected changing calls in order.
    // GNOME and Cinnamon get a file URI with %20, while MATE gets the plain path. A missing schema
    // means false and no calls. For XFCE only the listed last-image properties are set, not
    // image-style, and with none listed one is created with -n -t string.
    struct TCaso {
        const char* nombre;
        QString escritorio, pantalla, esquemas, claves, xfce;
        bool puesto;
        QStringList cambios;
    } casos[] = {
        {"GNOME: la imagen clara, la oscura y estirada",
         "ubuntu:GNOME",
         "",
         todos,
         clavesGnome,
         "",
         true,
         {"gsettings set " + Gnome + " picture-uri 'file:///h/a%20b/Zentilo.bmp'",
          "gsettings set " + Gnome + " picture-uri-dark 'file:///h/a%20b/Zentilo.bmp'",
          "gsettings set " + Gnome + " picture-options 'stretched'"}},
        {"GNOME antiguo sin imagen oscura",
         "GNOME",
         "",
         todos,
         "picture-uri\n",
         "",
         true,
         {"gsettings set " + Gnome + " picture-uri 'file:///h/a%20b/Zentilo.bmp'"}},
        {"Cinnamon",
         "X-Cinnamon",
         "",
         todos,
         "picture-uri\npicture-options\n",
         "",
         true,
         {"gsettings set " + Cinnamon + " picture-uri 'file:///h/a%20b/Zentilo.bmp'",
          "gsettings set " + Cinnamon + " picture-options 'stretched'"}},
        {"MATE: una ruta, no una dirección",
         "MATE",
         "",
         todos,
         "picture-filename\n",
         "",
         true,
         {"gsettings set " + Mate + " picture-filename '/h/a b/Zentilo.bmp'"}},
        {"sin el esquema no se toca gsettings",
         "GNOME",
         "",
         Cinnamon + "\n",
         clavesGnome,
         "",
         false,
         {}},
        {"XFCE: cada monitor y escritorio",
         "XFCE",
         "",
         "",
         "",
         "/backdrop/screen0/monitor0/workspace0/last-image\n/backdrop/screen0/monitor0/"
         "image-style\n"
         "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n",
         true,
         {"xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitor0/workspace0/last-image -s "
          "/h/a b/Zentilo.bmp",
          "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorHDMI-1/workspace0/last-image "
          "-s /h/a b/Zentilo.bmp"}},
        {"XFCE sin imagen previa",
         "XFCE",
         "",
         "",
         "",
         "",
         true,
         {"xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitor0/workspace0/last-image -n "
          "-t string -s /h/a b/Zentilo.bmp"}},
        {"sin escritorio con pantalla: feh",
         "",
         ":0",
         "",
         "",
         "",
         true,
         {"feh --bg-scale /h/a b/Zentilo.bmp"}},
        {"sin escritorio ni pantalla: nada", "", "", "", "", "", false, {}},
    };
    // SCOPED_TRACE adds the case name to any failure in this iteration.
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Aggregate order: Ordenes empty, then Esquemas, Claves and PropiedadesXfce.
        TEjecutorFalso falso{{}, c.esquemas, c.claves, c.xfce};
        TFondoEscritorio f(Entorno(c.escritorio, c.pantalla), falso.Funcion());
        EXPECT_EQ(f.Poner(QStringLiteral("/h/a b/Zentilo.bmp")), c.puesto);
        EXPECT_EQ(falso.Cambios(), c.cambios);
    }
}

TEST(FondoEscritorio, PlasmaRecibeLaRutaComoCadenaJson) {
    TEjecutorFalso falso;
    TFondoEscritorio f(Entorno(QStringLiteral("KDE")), falso.Funcion());
    // The path holds a double quote, a closing parenthesis and a semicolon.
    ASSERT_TRUE(f.Poner(QStringLiteral("/h/x\"); borrar(\"/Zentilo.bmp")));
    // Exactly one call is made: for KDE no schema or property queries are run.
    ASSERT_EQ(falso.Ordenes.size(), 1);
    const TOrden& o = falso.Ordenes.first();
    EXPECT_EQ(o.Programa, QStringLiteral("dbus-send"));
    EXPECT_TRUE(o.Argumentos.contains(QStringLiteral("org.kde.PlasmaShell.evaluateScript")));
    // The script is the last argument, passed to dbus-send as a "string:" value.
    const QString guion = o.Argumentos.last();
    EXPECT_TRUE(guion.startsWith(QStringLiteral("string:var ds = desktops();")));
    // The quote of the path stays inside the string: escaped in the address.
    EXPECT_TRUE(guion.contains(QStringLiteral("\"file:///h/x%22);%20borrar(%22/Zentilo.bmp\"")))
        << guion.toStdString();
    EXPECT_FALSE(guion.contains(QStringLiteral("x\")")));
}

// TextoGVariant wraps the path in single quotes and backslash-escapes ' and \. RutaDeValorGVariant
// reverses this and accepts the trailing newline that gsettings get prints.
TEST(FondoEscritorio, TextosGVariantDeIdaYVuelta) {
    struct {
        QString ruta, literal;
    } casos[] = {
        {"/h/mar.png", "'/h/mar.png'"},
        {"/h/o'brien/mar.png", "'/h/o\\'brien/mar.png'"},
        {"/h/a\\b.png", "'/h/a\\\\b.png'"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TextoGVariant(c.ruta), c.literal);
        EXPECT_EQ(RutaDeValorGVariant(c.literal + "\n"), c.ruta);
    }
    // A quoted file URI is percent-decoded back to a path, and unquoted text passes through
    // unchanged.
    EXPECT_EQ(RutaDeValorGVariant(QStringLiteral("'file:///home/a%20b/x.png'\n")),
              QStringLiteral("/home/a b/x.png"));
    EXPECT_EQ(RutaDeValorGVariant(QStringLiteral("/tmp/y.jpg")), QStringLiteral("/tmp/y.jpg"));
}

// XDG_CURRENT_DESKTOP may be a colon list such as "ubuntu:GNOME". When it is empty,
// DESKTOP_SESSION decides, and an unknown desktop gives Ninguno.
TEST(FondoEscritorio, EscritorioDelEntorno) {
    struct {
        const char *actual, *sesion;
        TEscritorio esperado;
    } casos[] = {
        {"ubuntu:GNOME", "", TEscritorio::Gnome},
        {"X-Cinnamon", "", TEscritorio::Cinnamon},
        {"MATE", "", TEscritorio::Mate},
        {"XFCE", "", TEscritorio::Xfce},
        {"KDE", "", TEscritorio::Kde},
        {"", "plasma", TEscritorio::Kde},
        {"", "xfce", TEscritorio::Xfce},
        {"i3", "i3", TEscritorio::Ninguno},
    };
    for (const auto& c : casos) {
        QProcessEnvironment e;
        // Both variables are set even when empty, so an empty value is tested rather than an
        // absent one.
        e.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QString::fromLatin1(c.actual));
        e.insert(QStringLiteral("DESKTOP_SESSION"), QString::fromLatin1(c.sesion));
        EXPECT_EQ(EscritorioDeEntorno(e), c.esperado) << c.actual << " " << c.sesion;
    }
}

// gsettings itself, on a key file in a private HOME: what it stores is what GNOME would read.
TEST(FondoEscritorio, GSettingsRealEnFicheroDeClaves) {
    const QString home = prueba::CarpetaNueva(QStringLiteral("gsettings"));
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The keyfile backend plus a private HOME and XDG_CONFIG_HOME send every write to a file under
    // the test folder.
    e.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    e.insert(QStringLiteral("HOME"), home);
    e.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    e.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    // A space and an apostrophe exercise both URI encoding and GVariant quoting.
    const QString ruta = home + QStringLiteral("/mis fotos/o'brien.bmp");
    // No runner is given, so the real gsettings program is run.
    TFondoEscritorio f(e);
    ASSERT_TRUE(f.Poner(ruta));
    EXPECT_EQ(f.Leer(), ruta);

    QProcess p;
    p.setProcessEnvironment(e);
    // Each key is read back with a separate gsettings get and decoded.
    for (const char* clave : {"picture-uri", "picture-uri-dark"}) {
        p.start(QStringLiteral("gsettings"),
                {QStringLiteral("get"), Gnome, QString::fromLatin1(clave)});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(RutaDeValorGVariant(QString::fromUtf8(p.readAllStandardOutput())), ruta) << clave;
    }
    // The keyfile under XDG_CONFIG_HOME proves the keyfile backend took the writes.
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.config/glib-2.0/settings/keyfile")));

    // Without the schema installed nothing is written.
    const QString vacia = prueba::CarpetaNueva(QStringLiteral("sin-esquemas"));
    // Pointing both schema lookups at an empty folder hides the GNOME schema: Poner returns false
    // and Leer returns nothing.
    e.insert(QStringLiteral("XDG_DATA_DIRS"), vacia);
    e.insert(QStringLiteral("GSETTINGS_SCHEMA_DIR"), vacia);
    EXPECT_FALSE(TFondoEscritorio(e).Poner(ruta));
    EXPECT_TRUE(TFondoEscritorio(e).Leer().isEmpty());
}
