// Skins: a Qt style sheet plus the colours other windows read (button face and text,
// window, title bar). Stored as entry 1 of a ".skn" archive and as resource 404 of
// "Zentilo.rcc", in our own text format (UTF-8):
//   [Skin Zentilo]
//   Nombre=Estandar
//   Color Boton=$00D8D8D8      (and the other colours, "$00BBGGRR" or a colour name)
//   [Estilo]
//   ...the style sheet, to the end...
#pragma once

#include "vdrcolor.h"

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPalette;
class QWidget;
class TErrorLog;

struct TSkinData {
    QString Nombre;
    QString HojaEstilo;
    TColor ColorBoton = 0x00D8D8D8;
    TColor ColorTextoBoton = clBlack;
    TColor ColorVentana = 0x00F0F0F0;
    TColor ColorTexto = clBlack;
    TColor ColorTitulo = 0x00704A2A;
    TColor ColorTextoTitulo = clWhite;
    // Windows drawn with our own frame and title bar ([Skin] Bordes Skinables).
    bool BordesSkinables = true;

    QByteArray Guardar() const;
    // False (with a Spanish reason) for data that is not a skin; `skin` is then untouched.
    static bool Cargar(const QByteArray& datos, TSkinData& skin, QString* error = nullptr);
};

// The colours of a skin for what the style draws: window, text, buttons, fields, selection,
// and a faded disabled state.
QPalette PaletaSkin(const TSkinData& skin);
// The skin in force for every skinned window and the message box; its palette becomes the
// program's.
const TSkinData& SkinActual();
void EstablecerSkin(const TSkinData& skin);
// Gives a window the style sheet of the skin in force.
void AplicarSkin(QWidget* ventana);

// A picture for a control that can be pressed in or chosen (a toggle button, a tab, a list
// entry). Pressed in or chosen, it lies on the skin's title colour: a picture drawn in one
// colour (the theme's symbolic pictures, black) is drawn there in the title's text colour, as
// the control's caption is; a picture of several colours keeps them. elegida, when given, is
// the control's own picture for that state, treated alike.
QIcon IconoSkin(const QPixmap& imagen, const QPixmap& elegida = QPixmap());

// The skin archive of a skin name: the skins folder + name + ".skn".
QString ArchivoSkin(const QString& dirSkins, const QString& nombre);
// Skin data from entry 1 of the archive, else the program's built-in skin (resource 404 of
// "Zentilo.rcc" in dirPrograma). Failures are logged when a log is given; false when neither
// could be read.
// delArchivo, when given, tells whether the skin came from the archive.
bool CargarSkin(const QString& archivo, const QString& dirPrograma, TSkinData& skin,
                TErrorLog* log = nullptr, bool* delArchivo = nullptr);
// A companion program's window: the skin of the archive (else the built-in one) put in force
// and applied to ventana; false when neither could be read (the window keeps the desktop's look).
bool UsarSkin(QWidget* ventana, const QString& archivo, const QString& dirPrograma,
              TErrorLog* log = nullptr);
