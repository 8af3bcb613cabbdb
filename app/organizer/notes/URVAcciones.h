// The editing operations the notes manager adds to its editor: undo captions, file import,
// export and insertion, pictures, web and e-mail links, the preview's zoom steps. Everything
// here works on a QTextDocument, so it is tested without a window.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QTextCursor;
class QTextDocument;

// Names of the kinds of undo action, in the captions "Deshacer:  " + name.
enum class TAccionDeshacer {
    Ninguna,
    Borrado,
    Insercion,
    Parrafo,
    Edicion,
    SaltoPagina,
    QuitarSaltoPagina,
    Escritura,
    Tag,
    EstiloTexto,
    PuntoAnadido,
    PuntoQuitado,
    PuntoCambiado,
    Elemento,
    Lista,
    Propia,
};
const QStringList& NombresAccionesDeshacer();
QString TituloDeshacer(TAccionDeshacer accion);
QString TituloRehacer(TAccionDeshacer accion);

// Which file kind an import, insertion or export works with, by the file's extension
// (the dialog's filters are "*.txt", "*.rtf", "*.rvf", "*.htm;*.html").
enum class TFormatoNotas { Texto, TextoUnicode, Rtf, Rvf, HtmlSimple, HtmlCss };

inline const QString FiltroImportar =
    QStringLiteral("Ficheros de Texto (*.txt);;Ficheros RTF (*.rtf);;Ficheros RVF (*.rvf)");
inline const QString FiltroExportar = QStringLiteral(
    "Ficheros de Texto (*.txt);;Ficheros de Texto Unicode (*.txt);;Ficheros RTF (*.rtf);;"
    "Ficheros RVF (*.rvf);;HTML Simplificado (*.htm *.html);;HTML con CSS (*.htm *.html)");
inline const QString FiltroTextoOem = QStringLiteral("Ficheros de Texto OEM (*.txt)");
inline const QString FiltroInsertar =
    QStringLiteral("Ficheros de Texto (*.txt);;") + FiltroTextoOem +
    QStringLiteral(";;Ficheros RTF (*.rtf);;Ficheros RVF (*.rvf)");
inline const QString FiltroImagen =
    QStringLiteral("Imagenes (*.bmp *.wmf *.emf *.ico *.jpg *.jpeg *.png *.gif)");
inline const QString MsgErrorImportar = QStringLiteral("Error al importar");
inline const QString MsgErrorExportar = QStringLiteral("Error al exportar");
inline const QString MsgErrorInsertar = QStringLiteral("Error al insertar");
inline const QString MsgImagenIlegible =
    QStringLiteral("No puede leerse la imagen desde el fichero ");

// Import and insertion read .txt, .rtf and .rvf. Export: .txt is plain text (cp1252) unless the
// document holds characters cp1252 lacks, which makes it Unicode text so nothing is lost;
// .htm is the simplified HTML, .html the HTML with CSS.
bool FormatoLectura(const QString& ruta, TFormatoNotas* formato);
TFormatoNotas FormatoExportacion(const QString& ruta, const QTextDocument& documento);
// The export the user chose in the dialog: the filter decides the format, and its extension is
// added to a name without one. False (nothing changed) when the filter is none of the export's.
// Plain text that cp1252 cannot hold is written as Unicode text, so nothing is lost.
bool ExportacionDeFiltro(const QString& filtro, const QTextDocument& documento, QString* ruta,
                         TFormatoNotas* formato);

// Replaces the document with the file; false leaves the document untouched. *omitido gets what
// the file holds that the editor cannot show (hidden text, headers and footers...).
bool ImportarArchivo(QTextDocument* documento, const QString& ruta, QStringList* omitido = nullptr);
// Inserts the file at the cursor; false inserts nothing. oem: a text file is read in the DOS
// code page (cp850) instead.
bool InsertarArchivo(QTextCursor& cursor, const QString& ruta, bool oem = false,
                     QStringList* omitido = nullptr);
// Told after an import or insertion that left something out, followed by what.
inline const QString MsgContenidoOmitido =
    QStringLiteral("Parte del fichero no puede mostrarse en el documento y no se ha importado: ");
// Inserts the picture at the cursor; false (unreadable file) inserts nothing.
bool InsertarImagen(QTextCursor& cursor, const QString& ruta);
// Writes the document; the HTML kinds also write their pictures beside it as "img<n>.png",
// numbered past the pictures already in the folder so an earlier export keeps its own.
// Every file is written whole or not at all.
bool ExportarArchivo(const QTextDocument& documento, const QString& ruta, TFormatoNotas formato,
                     QString* error = nullptr);
// The bytes of the text exports: lines of 80 with CR LF; Unicode with its UTF-16LE BOM.
QByteArray TextoExportado(const QTextDocument& documento, bool unicode);
// The HTML of the two HTML kinds; the pictures' files are named in *imagenes (name, PNG),
// skipping the names `ocupado` answers true for.
QByteArray HtmlExportado(const QTextDocument& documento, const QString& titulo, bool css,
                         QVector<QPair<QString, QByteArray>>* imagenes,
                         const std::function<bool(const QString&)>& ocupado = {});

// Turns every web or e-mail address into a link (underlined, blue) and clears the link of a
// text that is no longer an address. True when something changed.
bool DetectarEnlaces(QTextDocument* documento);
// The address of the word that ends right before position (after Enter or Space), made a link.
bool DetectarEnlaceEn(QTextDocument* documento, int posicion);
// Pictures the document names but does not hold: shown with the picture "default.bmp" of the
// program folder (or an empty frame when it is missing too). The number replaced.
int ReponerImagenesPerdidas(QTextDocument* documento, const QString& dirPrograma);

// The preview's zoom: in steps of 10 between 30 and 310 %.
int ZoomMas(int zoom);
int ZoomMenos(int zoom);
