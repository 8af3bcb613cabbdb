// What the day note's dialogs do, without their windows: the search through every day note,
// the copy or move of the note to another date, a new quick note, and the note by e-mail.
#pragma once

#include "Constantes.h"
#include "vdrfecha.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TEditorRico;
class TRepositorioNotas;
class TVDBDatabase;
class TvdrDBNotasBreves;

// ---- Search ----

// Shown in the search box instead of a text that is too short to search.
extern const QString MsgLongitudMinimaBusqueda;
// A search text needs at least 3 characters once trimmed.
bool TextoBuscable(const QString& texto);
// The search's folding: lower case and vowels without accents, one character for each, so a
// position in the folded text is the same position in the original. Ñ stays a letter of its own.
QString PlegarBusqueda(QString texto);
// Where buscado starts in texto (folded both), every occurrence, left to right.
QList<qsizetype> Ocurrencias(const QString& texto, const QString& buscado);

struct TResultadoBusquedaNotas {
    QList<TDateTime> Fechas; // the dates whose note holds the text, in the order of Notas
    int Notas = 0;           // notes read
};
// Every row of Notas whose plain text holds texto (folded). paso(n) after each note read; a
// note that cannot be read is skipped. Raises when the table cannot be read at all.
TResultadoBusquedaNotas BuscarEnNotas(TVDBDatabase& bd, const QString& texto,
                                      const std::function<void(int leidas)>& paso = {});
int ContarNotas(TVDBDatabase& bd);
// A result line: the date as "dd-mm-yyyy".
QString LineaResultado(TDateTime fecha);
// The status panels.
QString TextoTotalNotas(int notas);
QString TextoEncontradas(int encontradas);

// ---- Copy or move to another date ----

enum class TModoNotaFecha { Copiar, Mover };
enum class TResultadoNotaFecha {
    MismaFecha, // nothing to do
    Rechazada,  // the target has a note and the user kept it
    Hecha,
    Fallo, // nothing changed
};
extern const QString MsgSobreescribirNota;
// Runs a change as one transaction: all of it is stored, or nothing.
using TEnTransaccion = std::function<void(const std::function<void()>& cambio)>;
TEnTransaccion TransaccionDe(TVDBDatabase& bd);

// Writes rtf (the editor's note of origen) to destino's note, creating its row when it has
// none; a move then deletes origen's row, in the same transaction, so a failure leaves both
// dates as they were. sobreescribir is asked when destino already has a note.
TResultadoNotaFecha CopiarNotaAFecha(TRepositorioNotas& repo, const TEnTransaccion& transaccion,
                                     TDateTime origen, TDateTime destino, const QByteArray& rtf,
                                     TModoNotaFecha modo,
                                     const std::function<bool()>& sobreescribir,
                                     QString* error = nullptr);
QString MsgFalloNotaFecha(TModoNotaFecha modo);

// ---- New quick note ----

struct TNotaRapidaNueva {
    TDateTime Desde = 0;
    TDateTime Hasta = 0;
    int Imagen = 0;
    QString Texto;
};
// What the dialog starts with: both dates tomorrow, the first picture, no text.
TNotaRapidaNueva NotaRapidaInicial(TDateTime hoy);
// "Fecha hasta" after a change of either date: never before "Fecha desde".
TDateTime HastaAjustada(TDateTime desde, TDateTime hasta);
// Adds the row; false when it could not be stored.
bool GrabarNotaRapida(TvdrDBNotasBreves& tabla, const TNotaRapidaNueva& nota);

// ---- The note by e-mail ----

extern const QString MsgSinServidorSMTP;
// The addresses the "Para:" list offers: every Email of AGEmail, trimmed, longer than 5.
QStringList DireccionesParaNota(TVDBDatabase& bd);

struct TEnvioNota {
    TXCorreo Correo;
    QString Remitente; // display name when Correo.IncluirNombre
    QString Para;
    QString Asunto;
};
// The editor's note as HTML, through carpeta + "NOTA.htm" (removed afterwards). False with the
// reason in *error (Spanish). On the window's thread: the editor is a widget.
bool NotaEnHtml(TEditorRico& nota, const QString& carpeta, QString* html, QString* error);
// NotaEnHtml, then the HTML sent as the body of a text/html message. False with the reason in
// *error (Spanish).
bool EnviarNotaCorreo(TEditorRico& nota, const TEnvioNota& envio, const QString& carpeta,
                      QString* error = nullptr);
// What the user is told when the note could not be sent.
QString MsgFalloEnvioNota(const QString& motivo);
