/*
 * Registers four openers in TAbridorModulos for the day note's dialogs. Each opener first finds
 * the main window through Principal, which insists on an open BDUS connection, then builds its
 * dialog from that window's databases, its "Nota" editor and its "Mensual" calendar, runs it
 * modally and returns what the dialog reports. Without a main window or database the error is
 * shown and a neutral value returned.
 */
#include "ModuloNotasDia.h"

#include "EditorRico.h"
#include "UBaseDatos.h"
#include "UBusquedaNotas.h"
#include "UEnvioNotaCorreo.h"
#include "UNotaFecha.h"
#include "UNotasRapidasPropiedades.h"
#include "USesionNota.h"
#include "UZentilo.h"
#include "prompter.h"
#include "vdrbsf.h"

namespace {

// The main window the dialog belongs to, with its databases open; null (and said) otherwise.
TFZentilo* Principal(QWidget* padre) {
    // The window holding padre is tried first; the global FZentilo is the fallback when padre is
    // null or not inside the main window.
    auto* z = qobject_cast<TFZentilo*>(padre ? padre->window() : nullptr);
    if (!z)
        z = FZentilo;
    // A window without databases or with BDUS disconnected counts as none, so callers need no
    // check of their own.
    if (!z || !z->BasesDatos() || !z->BasesDatos()->BDUS.Connected()) {
        Prompter().MostrarError(QStringLiteral("La base de datos no está abierta."), padre);
        return nullptr;
    }
    return z;
}

// The main window's controls by name: its forms are its own.
TEditorRico& EditorNota(TFZentilo& z) {
    // Looked up by object name on every call.
    return *z.findChild<TEditorRico*>(QStringLiteral("Nota"));
}

TVDRMes& Mensual(TFZentilo& z) {
    return *z.findChild<TVDRMes*>(QStringLiteral("Mensual"));
}

bool NuevaNotaBreve(QWidget* padre) {
    TFZentilo* z = Principal(padre);
    if (!z)
        return false;
    // The dialog starts from today's date and the main window's quick-note table and icons.
    TFNotasRapidasPropiedades f(z->BasesDatos()->NotasRapidas, z->IListRapidas16(), Date(), padre);
    return f.exec() == QDialog::Accepted;
}

TDateTime BusquedaNotas(QWidget* padre) {
    TFZentilo* z = Principal(padre);
    // A zero date tells the caller no search took place.
    if (!z)
        return 0;
    // The dialog gets the number of events in the calendar's list and the calendar's current date.
    TFBusquedaNotas f(z->BasesDatos()->BDUS, Mensual(*z).Eventos.Lista.size(), Mensual(*z).Fecha(),
                      padre);
    f.exec();
    return f.FechaBuscada;
}

bool NotaFecha(QWidget* padre, bool mover) {
    TFZentilo* z = Principal(padre);
    if (!z)
        return false;
    TBasesDatos& bd = *z->BasesDatos();
    TRepositorioNotasBD repo(bd);
    // The repository and the transaction both work on BDUS; the note's date and its RTF come from
    // the main window's current note.
    TFNotaFecha f(repo, TransaccionDe(bd.BDUS), z->FechaNota(), EditorNota(*z).Rtf(), padre);
    f.Modo = mover ? TModoNotaFecha::Mover : TModoNotaFecha::Copiar;
    f.setWindowTitle(mover ? QStringLiteral("Mover Nota") : QStringLiteral("Copiar Nota"));
    f.CopiarMes(Mensual(*z));
    f.exec();
    // Cambiada lets the caller know whether any note was written or moved.
    return f.Cambiada;
}

void EnvioNotaCorreo(QWidget* padre) {
    TFZentilo* z = Principal(padre);
    if (!z)
        return;
    TFEnvioNotaCorreo f(z->BasesDatos()->BDUS, EditorNota(*z), z->Abridores, padre);
    f.exec();
}

} // namespace

// Plain function pointers: the main window calls them with the dialog's parent widget.
void RegistrarNotasDia(TAbridorModulos& abridores) {
    abridores.NuevaNotaBreve = NuevaNotaBreve;
    abridores.BusquedaNotas = BusquedaNotas;
    abridores.NotaFecha = NotaFecha;
    abridores.EnvioNotaCorreo = EnvioNotaCorreo;
}
