/*
 * Holds the window-free logic of the day note's dialogs. Search folds both sides with
 * PlegarBusqueda, using a table built once for the first 0x250 code points, and scans the plain
 * text of every Notas row inside LecturaCompleta. Copy and move check the target, create its row,
 * write and, for a move, delete the source, all inside one TEnTransaccion passed in as a function.
 * Quick notes keep Hasta no earlier than Desde, and the note by e-mail is turned into HTML through
 * a temporary file before it is sent.
 */
#include "NotasDia.h"

#include "EditorRico.h"
#include "EnvioFelicitacion.h"
#include "LectorRtf.h"
#include "RtfAHtml.h"
#include "USesionNota.h"
#include "vdbmotor.h"
#include "vdbsentencia.h"
#include "vdrcodif.h"
#include "vdrvdb.h"

#include <QFile>
#include <QStringMatcher>
#include <array>
#include <stdexcept>

// ---- Search ----

const QString MsgLongitudMinimaBusqueda =
    QStringLiteral("[La longitud mínima deberá ser de 3 caracteres.]");

bool TextoBuscable(const QString& texto) {
    // Counted after trimming: " ab " has 2 characters and fails, "abc" passes.
    return texto.trimmed().size() > 2;
}

namespace {

QChar PlegarLetra(QChar c) {
    // Both cases of ñ become lower-case ñ before any folding, so their decomposition (n plus
    // tilde) never turns them into n.
    if (c == QChar(0xF1) || c == QChar(0xD1)) // ñ Ñ
        return QChar(0xF1);
    QChar r = c.toCaseFolded();
    // Case folded, then a canonical decomposition starting with an ASCII letter keeps only that
    // letter: é decomposes to e plus an acute accent and becomes e, still one character.
    if (r.decompositionTag() == QChar::Canonical) {
        const QString d = r.decomposition();
        if (!d.isEmpty() && d.at(0).unicode() < 0x80)
            r = d.at(0);
    }
    return r;
}

// The first 0x250 characters (ASCII, Latin-1 and Latin Extended) come from a table: the search
// folds every note it reads.
const std::array<char16_t, 0x250>& TablaPliegue() {
    // Filled on the first call only; a function-local static is initialised once even with several
    // threads.
    static const std::array<char16_t, 0x250> tabla = [] {
        std::array<char16_t, 0x250> t{};
        for (char16_t c = 0; c < t.size(); ++c)
            t[c] = PlegarLetra(QChar(c)).unicode();
        return t;
    }();
    return tabla;
}

} // namespace

QString PlegarBusqueda(QString texto) {
    // In place: the search folds the text of every note it reads.
    const auto& tabla = TablaPliegue();
    for (QChar& c : texto)
        c = c.unicode() < tabla.size() ? QChar(tabla[c.unicode()]) : PlegarLetra(c);
    return texto;
}

QList<qsizetype> Ocurrencias(const QString& texto, const QString& buscado) {
    QList<qsizetype> r;
    // Without this, indexOf with an empty pattern would match at every position.
    if (buscado.isEmpty())
        return r;
    const QString t = PlegarBusqueda(texto);
    const QString b = PlegarBusqueda(buscado);
    // The next search starts after the whole match, so matches never overlap: "aa" in "aaaa" is
    // found at 0 and 2.
    for (qsizetype p = t.indexOf(b); p >= 0; p = t.indexOf(b, p + b.size()))
        r << p;
    return r;
}

TResultadoBusquedaNotas BuscarEnNotas(TVDBDatabase& bd, const QString& texto,
                                      const std::function<void(int)>& paso) {
    TResultadoBusquedaNotas r;
    // Trimmed and folded once; the matcher is reused for every note.
    const QString buscado = PlegarBusqueda(texto.trimmed());
    const QStringMatcher buscador(buscado);
    // Searched again and again: every note stays deciphered in memory after the first.
    bd.LecturaCompleta([&] {
        // Ordered by ID, so Fechas follows the table's row order.
        bd.RecorrerSQL(QStringLiteral("SELECT Fecha, Nota FROM Notas ORDER BY ID"), {},
                       [&](const TSentenciaVdr& fila) {
                           // Counted before the read, so unreadable notes are counted too and paso
                           // still advances for them.
                           ++r.Notas;
                           try {
                               // The raw RTF of column 1 is reduced to plain text and folded like
                               // the search text before matching.
                               const QByteArray rtf = fila.ValorCrudo(1).toByteArray();
                               if (buscador.indexIn(PlegarBusqueda(TextoPlanoRtf(rtf))) >= 0)
                                   r.Fechas << DateOf(fila.Real(0));
                           } catch (const std::exception&) {
                               // A note that cannot be read is left out of the results.
                           }
                           if (paso)
                               paso(r.Notas);
                       });
    });
    return r;
}

int ContarNotas(TVDBDatabase& bd) {
    // The count comes straight from COUNT(*) as an integer.
    return bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM Notas")).toInt();
}

QString LineaResultado(TDateTime fecha) {
    return FormatDateTime(QStringLiteral("dd-mm-yyyy"), fecha);
}

QString TextoTotalNotas(int notas) {
    return QStringLiteral(" Total: ") + QString::number(notas) + QStringLiteral(" nota(s).");
}

QString TextoEncontradas(int encontradas) {
    return QStringLiteral(" Econtradas ") + QString::number(encontradas) +
           QStringLiteral(" nota(s).");
}

// ---- Copy or move to another date ----

const QString MsgSobreescribirNota = QStringLiteral(
    "Existe una nota para el día seleccionado.\r\n\n¿Desea sobreescribir dicha nota?.");

TEnTransaccion TransaccionDe(TVDBDatabase& bd) {
    // bd is captured by reference and must outlive the returned function; Commit is reached only
    // when cambio returns normally, so an exception leaves the transaction's scope without it.
    return [&bd](const std::function<void()>& cambio) {
        TTransaccionVdr t(bd);
        cambio();
        t.Commit();
    };
}

TResultadoNotaFecha CopiarNotaAFecha(TRepositorioNotas& repo, const TEnTransaccion& transaccion,
                                     TDateTime origen, TDateTime destino, const QByteArray& rtf,
                                     TModoNotaFecha modo,
                                     const std::function<bool()>& sobreescribir, QString* error) {
    // Both dates lose their time, so two times on the same day count as the same date.
    origen = DateOf(origen);
    destino = DateOf(destino);
    if (origen == destino)
        return TResultadoNotaFecha::MismaFecha;
    try {
        // A missing sobreescribir counts as a refusal, so an existing note is never replaced
        // without being asked.
        if (repo.Existe(destino) && !(sobreescribir && sobreescribir()))
            return TResultadoNotaFecha::Rechazada;
        transaccion([&] {
            // Checked again inside the transaction before the row is created.
            if (!repo.Existe(destino))
                repo.Crear(destino);
            // The source goes only once its text is stored on the new date.
            if (!repo.Grabar(destino, rtf))
                throw std::runtime_error("No se ha podido crear la nota del día elegido.");
            // A failed delete raises, so the written target goes with the rest of the transaction.
            if (modo == TModoNotaFecha::Mover && !repo.Borrar(origen))
                throw std::runtime_error("La nota de origen ya no existe.");
        });
    } catch (const std::exception& e) {
        // The reason is optional; the result alone still tells that nothing changed.
        if (error)
            *error = QString::fromUtf8(e.what());
        return TResultadoNotaFecha::Fallo;
    }
    return TResultadoNotaFecha::Hecha;
}

QString MsgFalloNotaFecha(TModoNotaFecha modo) {
    return modo == TModoNotaFecha::Mover
               ? QStringLiteral("No se ha podido mover la nota. Las notas quedan como estaban.")
               : QStringLiteral("No se ha podido copiar la nota. Las notas quedan como estaban.");
}

// ---- New quick note ----

TNotaRapidaNueva NotaRapidaInicial(TDateTime hoy) {
    TNotaRapidaNueva n;
    // Desde is the day after hoy with the time dropped, and Hasta starts equal to it.
    n.Desde = DateOf(hoy) + 1;
    n.Hasta = n.Desde;
    return n;
}

TDateTime HastaAjustada(TDateTime desde, TDateTime hasta) {
    // Desde 10 and hasta 8 give 10; hasta 12 stays 12.
    return hasta < desde ? desde : hasta;
}

bool GrabarNotaRapida(TvdrDBNotasBreves& tabla, const TNotaRapidaNueva& nota) {
    // Hasta is clamped again when the row is written, whatever the dialog left in it.
    return tabla.NuevoRegistro(nota.Desde, HastaAjustada(nota.Desde, nota.Hasta), nota.Imagen,
                               nota.Texto);
}

// ---- The note by e-mail ----

const QString MsgSinServidorSMTP =
    QStringLiteral("Deberá definir un Servidor de correo SMTP, Usuario y Password\r\n si son "
                   "necesarios, para el envío del correo.");

QStringList DireccionesParaNota(TVDBDatabase& bd) {
    QStringList r;
    bd.RecorrerSQL(QStringLiteral("SELECT Email FROM AGEmail ORDER BY ID"), {},
                   [&](const TSentenciaVdr& fila) {
                       const QString e = fila.Valor(0, TTipoCampo::VarChar).toString().trimmed();
                       // After trimming, addresses of 5 characters or fewer are left out.
                       if (e.size() > 5)
                           r << e;
                   });
    return r;
}

bool NotaEnHtml(TEditorRico& nota, const QString& carpeta, QString* html, QString* error) {
    TVDRBSFRTFConvert conversor;
    conversor.RTF = &nota;
    // carpeta is joined without a separator, so it must already end with one.
    conversor.HTMLFichero = carpeta + QStringLiteral("NOTA.htm");
    QString motivo;
    // The reason comes from the converter, or from the file when the HTML cannot be opened.
    bool ok = conversor.Convertir(&motivo);
    if (ok) {
        QFile f(conversor.HTMLFichero);
        ok = f.open(QIODevice::ReadOnly);
        if (ok)
            *html = DecodificarTexto(f.readAll());
        else
            motivo = f.errorString();
    }
    // The temporary file is removed whether or not conversion and reading succeeded.
    QFile::remove(conversor.HTMLFichero);
    if (!ok && error)
        *error = motivo;
    return ok;
}

bool EnviarNotaCorreo(TEditorRico& nota, const TEnvioNota& envio, const QString& carpeta,
                      QString* error) {
    // Checked before converting, so no temporary file is written when there is no server.
    if (envio.Correo.ServidorSMTP.trimmed().isEmpty()) {
        if (error)
            *error = MsgSinServidorSMTP;
        return false;
    }
    QString cuerpo;
    // Short-circuits: nothing is sent when the conversion fails; true marks the body as HTML.
    return NotaEnHtml(nota, carpeta, &cuerpo, error) &&
           EnviarCorreoCuenta(envio.Correo, envio.Remitente, envio.Para, envio.Asunto, cuerpo, true,
                              error);
}

QString MsgFalloEnvioNota(const QString& motivo) {
    // The reason goes after a blank line, and only when there is one.
    return QStringLiteral("No se ha podido enviar la nota por correo.") +
           (motivo.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + motivo);
}
