// The desktop picture of the running desktop. GNOME (and its kin), Cinnamon and MATE keep it
// in gsettings, XFCE in xfconf, KDE Plasma behind its D-Bus scripting; a bare window manager
// gets it painted by feh. Every program runs with an argument list, never through a shell.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

enum class TEscritorio { Ninguno, Gnome, Cinnamon, Mate, Xfce, Kde, Feh };

// What a program run left: whether it started, its exit code and its standard output.
struct TResultadoOrden {
    bool Ejecutada = false;
    int Codigo = -1;
    QString Salida;
    bool Correcta() const { return Ejecutada && Codigo == 0; }
};
using TEjecutorOrdenes =
    std::function<TResultadoOrden(const QString& programa, const QStringList& argumentos)>;

// The desktop an environment names (XDG_CURRENT_DESKTOP, else DESKTOP_SESSION); Ninguno when
// none of ours. Feh is never named by the environment: see TFondoEscritorio::Escritorio.
TEscritorio EscritorioDeEntorno(const QProcessEnvironment& entorno);

// A text as a GVariant string literal for gsettings: quoted, with ' and \ escaped.
QString TextoGVariant(const QString& texto);
// A gsettings value ('file:///a%20b.png', a quoted path, or a bare text) as a local path.
QString RutaDeValorGVariant(const QString& valor);
// The Plasma script that sets every desktop's picture; the path goes in as a JSON string.
QString GuionPlasma(const QString& ruta);

class TFondoEscritorio {
public:
    // ejecutor empty: the real programs, run with entorno.
    explicit TFondoEscritorio(
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment(),
        TEjecutorOrdenes ejecutor = {});

    // The environment's desktop; without one, feh when it is installed and a display is set.
    TEscritorio Escritorio() const;
    // The picture the desktop shows now; empty when it cannot be told (KDE, feh, none).
    QString Leer() const;
    // Makes ruta the desktop picture, stretched over the screen. False when no desktop took it
    // (no known desktop, its settings schema missing, or the program failed).
    bool Poner(const QString& ruta) const;

private:
    struct TClavesGSettings {
        QString Esquema;
        QString Clave;       // the picture
        QString ClaveOscura; // the picture of the dark style; empty when the desktop has none
        bool EsUri = true;   // file:// address rather than a path
    };
    static TClavesGSettings ClavesGSettings(TEscritorio escritorio);
    TResultadoOrden Ejecutar(const QString& programa, const QStringList& argumentos) const;
    bool ExisteEsquema(const QString& esquema) const;
    bool ExisteClave(const QString& esquema, const QString& clave) const;
    QStringList PropiedadesXfce() const;
    QString LeerGSettings(const TClavesGSettings& c) const;
    bool PonerGSettings(const TClavesGSettings& c, const QString& ruta) const;
    bool PonerXfce(const QString& ruta) const;

    QProcessEnvironment entorno_;
    TEjecutorOrdenes ejecutor_;
};
