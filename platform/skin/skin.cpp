/*
 * Skins are written and read as a line-based text: a header line, "key=value" lines for the name
 * and six colours, then a style-sheet section that runs to the end. One process-wide TSkinData,
 * from Actual, holds the skin in force. EstablecerSkin replaces it and makes its colours the
 * application palette. AplicarSkin then hands its sheet to a window, so it must run after
 * EstablecerSkin for the window to get the new sheet. CargarSkin tries the archive entry and then
 * the built-in resource, and UsarSkin chains load, set and apply. IconoSkin reads the title text
 * colour in force at the moment it is called.
 */
#include "skin.h"

#include "legible.h"
#include "recursos.h"
#include "vdrlog.h"
#include "vdrzip.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>

namespace {
// Must be the whole first line of the data, apart from surrounding blanks, or Cargar rejects it.
const char* const Cabecera = "[Skin Zentilo]";
const char* const SeccionEstilo = "[Estilo]";
// A skin is a few kilobytes; anything far larger is not one.
constexpr qsizetype MaxSkin = 1024 * 1024;
constexpr int EntradaSkin = 1;
constexpr int RecursoSkin = 404;
const char* const BibliotecaPrograma = "Zentilo.rcc";

// One row per colour key, with the member it fills. Guardar and Cargar both walk this table, so a
// colour added here is written and read alike.
struct TCampoColor {
    const char* clave;
    TColor TSkinData::*campo;
};
const TCampoColor CamposColor[] = {
    {"Color Boton", &TSkinData::ColorBoton},
    {"Color Texto Boton", &TSkinData::ColorTextoBoton},
    {"Color Ventana", &TSkinData::ColorVentana},
    {"Color Texto", &TSkinData::ColorTexto},
    {"Color Titulo", &TSkinData::ColorTitulo},
    {"Color Texto Titulo", &TSkinData::ColorTextoTitulo},
};

// A function-local static: built on first use, it holds the default colours and an empty sheet
// until EstablecerSkin assigns to it.
TSkinData& Actual() {
    static TSkinData s;
    return s;
}

// Whether every pixel that shows of a picture has one colour (its edges only fade out).
bool DeUnColor(const QImage& imagen) {
    // Pixels with alpha below 128 are skipped, and the first opaque one becomes the reference.
    // Against a black reference, (30,35,20) still matches, but (50,0,0) exceeds the tolerance of
    // 40 on red and ends the check. A picture with no opaque pixel returns false.
    constexpr int Tolerancia = 40;
    QRgb referencia = 0;
    bool hay = false;
    for (int y = 0; y < imagen.height(); ++y)
        for (int x = 0; x < imagen.width(); ++x) {
            const QRgb p = imagen.pixel(x, y);
            if (qAlpha(p) < 128)
                continue;
            if (!hay) {
                referencia = p;
                hay = true;
            } else if (std::abs(qRed(p) - qRed(referencia)) > Tolerancia ||
                       std::abs(qGreen(p) - qGreen(referencia)) > Tolerancia ||
                       std::abs(qBlue(p) - qBlue(referencia)) > Tolerancia)
                return false;
        }
    return hay;
}
} // namespace

// Writes CRLF lines in CamposColor order, then the section header and the sheet verbatim. Cargar
// reads this back because it splits on '\n' and trims the '\r'.
QByteArray TSkinData::Guardar() const {
    QString t =
        QLatin1String(Cabecera) + QStringLiteral("\r\nNombre=") + Nombre + QStringLiteral("\r\n");
    for (const TCampoColor& c : CamposColor)
        t += QLatin1String(c.clave) + QLatin1Char('=') + ColorToString(this->*c.campo) +
             QStringLiteral("\r\n");
    t += QLatin1String(SeccionEstilo) + QStringLiteral("\r\n") + HojaEstilo;
    return t.toUtf8();
}

bool TSkinData::Cargar(const QByteArray& datos, TSkinData& skin, QString* error) {
    auto Fallo = [error](const QString& motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    // Checked before decoding, so oversized data is never turned into a QString.
    if (datos.size() > MaxSkin)
        return Fallo(QStringLiteral("Los datos del skin son demasiado grandes."));
    const QString texto = QString::fromUtf8(datos);
    const qsizetype estilo = texto.indexOf(QLatin1String(SeccionEstilo));
    // Only the text before the first "[Estilo]" is split into key lines, so an "x=y" line after it
    // belongs to the sheet.
    const QStringList lineas =
        texto.left(estilo < 0 ? texto.size() : estilo).split(QLatin1Char('\n'));
    if (lineas.isEmpty() || lineas.first().trimmed() != QLatin1String(Cabecera))
        return Fallo(QStringLiteral("Los datos no son de un skin de Zentilo."));
    // Starts from the defaults, so a key missing from the data takes its default and not the value
    // of the skin passed in.
    TSkinData s;
    s.BordesSkinables = skin.BordesSkinables; // a setting of the user, not of the skin
    for (const QString& linea : lineas.mid(1)) {
        // Lines without '=' and unknown keys are skipped. A repeated key keeps its last valid
        // value, and a colour StringToColor rejects keeps the default.
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        if (igual < 0)
            continue;
        const QString clave = linea.left(igual).trimmed(), valor = linea.mid(igual + 1).trimmed();
        if (clave == QLatin1String("Nombre"))
            s.Nombre = valor;
        for (const TCampoColor& c : CamposColor) {
            TColor color;
            if (clave == QLatin1String(c.clave) && StringToColor(valor, color))
                s.*c.campo = color;
        }
    }
    if (estilo >= 0) {
        // Skips the section name and every CR/LF after it, so the sheet starts at its first
        // non-blank line.
        qsizetype inicio = estilo + qsizetype(qstrlen(SeccionEstilo));
        while (inicio < texto.size() &&
               (texto[inicio] == QLatin1Char('\r') || texto[inicio] == QLatin1Char('\n')))
            ++inicio;
        s.HojaEstilo = texto.mid(inicio);
    }
    // Assigned only here, on success, which leaves skin untouched on every failure path above.
    skin = s;
    return true;
}

const TSkinData& SkinActual() {
    return Actual();
}

QPalette PaletaSkin(const TSkinData& skin) {
    const QColor ventana = ColorAQColor(skin.ColorVentana), texto = ColorAQColor(skin.ColorTexto);
    const QColor boton = ColorAQColor(skin.ColorBoton),
                 textoBoton = ColorAQColor(skin.ColorTextoBoton);
    const QColor titulo = ColorAQColor(skin.ColorTitulo),
                 textoTitulo = ColorAQColor(skin.ColorTextoTitulo);
    // QPalette(button, window) derives the remaining roles. The loops then override Active and
    // Inactive, and text fields stay white with black text whatever the skin.
    QPalette p(boton, ventana);
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::WindowText, texto);
        p.setColor(grupo, QPalette::ButtonText, textoBoton);
        p.setColor(grupo, QPalette::Base, Qt::white);
        p.setColor(grupo, QPalette::AlternateBase, QColor(244, 244, 244));
        p.setColor(grupo, QPalette::Text, Qt::black);
        p.setColor(grupo, QPalette::Highlight, titulo);
        p.setColor(grupo, QPalette::HighlightedText, textoTitulo);
        p.setColor(grupo, QPalette::ToolTipBase, QColor(255, 255, 225));
        p.setColor(grupo, QPalette::ToolTipText, Qt::black);
        p.setColor(grupo, QPalette::PlaceholderText, QColor(112, 112, 112));
        // Links are blue, in a shade that reads on the window.
        p.setColor(grupo, QPalette::Link, ColorLegible(Qt::blue, ventana));
        p.setColor(grupo, QPalette::LinkVisited, ColorLegible(QColor(128, 0, 128), ventana));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, ColorApagado(texto, ventana));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, ColorApagado(textoBoton, boton));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(232, 232, 232));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    // Computed once, so the disabled highlighted text is made legible against the very colour
    // painted as the disabled highlight.
    const QColor elegidoApagado = ColorApagado(titulo, ventana);
    p.setColor(QPalette::Disabled, QPalette::Highlight, elegidoApagado);
    // The chosen row of a disabled list (the names while a record is edited) is still read on
    // its faded ground.
    p.setColor(QPalette::Disabled, QPalette::HighlightedText,
               ColorLegible(ColorApagado(textoTitulo, titulo), elegidoApagado));
    return p;
}

void EstablecerSkin(const TSkinData& skin) {
    Actual() = skin;
    // Whatever the style sheet leaves to the style (panes, menus, tabs, disabled texts) is
    // drawn in the skin's colours too, in every window of the program.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setPalette(PaletaSkin(skin));
}

void AplicarSkin(QWidget* ventana) {
    // The same sheet again would only polish every widget once more.
    if (ventana && ventana->styleSheet() != Actual().HojaEstilo)
        ventana->setStyleSheet(Actual().HojaEstilo);
}

QIcon IconoSkin(const QPixmap& imagen, const QPixmap& elegida) {
    QIcon icono(imagen);
    // The copy shares data with the source until painted, so painting on it leaves imagen and
    // elegida unchanged.
    QPixmap sobreTitulo = elegida.isNull() ? imagen : elegida;
    if (sobreTitulo.isNull())
        return icono;
    // SourceIn keeps each pixel's alpha and replaces its colour, so a black symbol becomes a
    // title-text-coloured symbol with the same edges.
    if (DeUnColor(sobreTitulo.toImage().convertToFormat(QImage::Format_ARGB32))) {
        QPainter p(&sobreTitulo);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(sobreTitulo.rect(), ColorAQColor(Actual().ColorTextoTitulo));
    } else if (elegida.isNull()) {
        return icono;
    }
    for (const auto modo : {QIcon::Normal, QIcon::Selected})
        icono.addPixmap(sobreTitulo, modo, QIcon::On);
    icono.addPixmap(sobreTitulo, QIcon::Selected, QIcon::Off);
    return icono;
}

QString ArchivoSkin(const QString& dirSkins, const QString& nombre) {
    // No separator is inserted: "/x/skins/" and "Azul" give "/x/skins/Azul.skn".
    return dirSkins + nombre + QStringLiteral(".skn");
}

bool CargarSkin(const QString& archivo, const QString& dirPrograma, TSkinData& skin, TErrorLog* log,
                bool* delArchivo) {
    // Cleared first, so every path except the archive's success reports false.
    if (delArchivo)
        *delArchivo = false;
    QString error;
    if (QFile::exists(archivo)) {
        try {
            TZipFile z;
            z.LoadFromFile(archivo);
            if (TSkinData::Cargar(z.GetUncompressed(EntradaSkin), skin, &error)) {
                if (delArchivo)
                    *delArchivo = true;
                return true;
            }
            // The reason is logged and the built-in skin tried next. error is reused, so only the
            // latest reason is kept there.
            Registrar(QStringLiteral("Cargando Skin."), error, log);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando Skin."), log);
        }
    }
    // Reached when the archive is absent, unreadable or not a skin.
    try {
        TBibliotecaRecursos r(QString::fromLatin1(BibliotecaPrograma), dirPrograma);
        if (TSkinData::Cargar(r.Datos(RecursoSkin), skin, &error))
            return true;
        Registrar(QStringLiteral("Cargando Skin por defecto."), error, log);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando Skin por defecto."), log);
    }
    return false;
}

bool UsarSkin(QWidget* ventana, const QString& archivo, const QString& dirPrograma,
              TErrorLog* log) {
    TSkinData skin;
    // skin stays at its defaults when loading fails, and is then never put in force.
    const bool cargado = CargarSkin(archivo, dirPrograma, skin, log);
    if (cargado)
        EstablecerSkin(skin);
    // Runs even on failure, giving the window whichever sheet is in force, which is empty if no
    // skin was ever set.
    AplicarSkin(ventana);
    return cargado;
}
