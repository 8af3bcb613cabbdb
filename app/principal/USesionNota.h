// The day note in the main window's editor: which date it belongs to, whether it was edited,
// and the auto-save that writes it to that date's row. Plain class over a repository of notes,
// so the rules are tested without a window or a database.
#pragma once

#include "vdrfecha.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>

class TBasesDatos;

// Where the day notes live. Errors are raised; the session logs them.
class TRepositorioNotas {
public:
    virtual ~TRepositorioNotas() = default;
    virtual bool Existe(TDateTime fecha) = 0;
    // The note's rich text; nullopt when the day has no row.
    virtual std::optional<QByteArray> Leer(TDateTime fecha) = 0;
    // Adds the day's row without text and without colour.
    virtual void Crear(TDateTime fecha) = 0;
    // false when the day has no row.
    virtual bool Grabar(TDateTime fecha, const QByteArray& rtf) = 0;
    virtual bool Borrar(TDateTime fecha) = 0;
    virtual bool PonerColor(TDateTime fecha, int color) = 0;
};

// Table Notas of Data.db.
class TRepositorioNotasBD : public TRepositorioNotas {
public:
    explicit TRepositorioNotasBD(TBasesDatos& bd) : bd_(bd) {}
    bool Existe(TDateTime fecha) override;
    std::optional<QByteArray> Leer(TDateTime fecha) override;
    void Crear(TDateTime fecha) override;
    bool Grabar(TDateTime fecha, const QByteArray& rtf) override;
    bool Borrar(TDateTime fecha) override;
    bool PonerColor(TDateTime fecha, int color) override;

private:
    TBasesDatos& bd_;
};

// Where the text of a note that cannot be saved waits meanwhile: one file per date in the
// user folder (beside the settings), which is not where Data.db failed.
QString RutaCopiaNota(const QString& dirUsuario, TDateTime fecha);
// Told once when the note cannot be saved: where its text is kept.
QString MsgNotaNoGuardada(TDateTime fecha, const QString& copia);
// Asked when the window is closed while the note is still unsaved.
QString MsgCerrarConNotaSinGuardar(TDateTime fecha, const QString& copia);

class TSesionNota {
public:
    // eventosNotaActivos: the window's flag, false while code fills the editor.
    // existeNota: the window's flag, the note date has a row.
    TSesionNota(TRepositorioNotas& repositorio, bool& eventosNotaActivos, bool& existeNota);

    // The editor, as the form wires it.
    std::function<QByteArray()> TextoEditor;
    std::function<void(const QByteArray&)> CargarEditor;
    std::function<void()> VaciarEditor;
    // True when the editor holds nothing but white space: no note for a day without one.
    std::function<bool()> EditorEnBlanco;
    // Errors with the context to log ("Leyendo Nota.", "Grabando Nota.").
    std::function<void(const std::exception&, const QString&)> Registrar;
    // A note that cannot be saved is copied somewhere else meanwhile: the copy's path, or ""
    // when it could not be made either. Called after every failed save; anterior is the copy
    // this session already made of that date's unsaved text ("" for the first), which the new
    // text (the same note, edited on) replaces. Any other file is left as it is.
    std::function<QString(TDateTime fecha, const QByteArray& rtf, const QString& anterior)>
        GuardarCopia;
    // The user is told once per run of failed saves, with where the text is kept.
    std::function<void(TDateTime fecha, const QString& copia)> AvisarFallo;
    // A save of that date worked again: the copy this session made of it is not needed any more.
    std::function<void(TDateTime fecha, const QString& copia)> BorrarCopia;
    // The unsaved text of another date was saved when saving worked again, creating its row.
    std::function<void(TDateTime fecha)> NotaCreada;

    TDateTime FechaNota() const { return fechaNota_; }
    uint16_t FechaNotaAno() const { return anyo_; }
    uint16_t FechaNotaMes() const { return mes_; }
    uint16_t FechaNotaDia() const { return dia_; }
    bool NotaModificada() const { return modificada_; }
    bool EventosNotaActivos() const { return eventos_; }
    bool ExisteNota() const { return existe_; }
    // The last save failed; the copy of its text ("" when none could be made).
    bool GuardadoFallido() const { return falloAnterior_; }
    QString CopiaPendiente() const { return copia_; }
    // Dates whose text could not be saved yet (the note date's too while it fails): each keeps
    // it, shown again when the date is, until a save works.
    QList<TDateTime> FechasSinGuardar() const;
    QString CopiaDe(TDateTime fecha) const;

    // The editor's change event. Code filling the editor (events off) never counts as an edit.
    void Editado(bool soloLectura = false);
    // Forgets a pending edit without writing it (after a delete).
    void Descartar() { modificada_ = false; }

    // Writes a pending edit to the note date, creating its row when the date had none; once a
    // save works, the texts other dates could not save are written too.
    // Anything that is about to switch the note date calls this first.
    enum class TGuardado { Nada, Grabada, Creada, Fallo };
    TGuardado GuardarPendiente();
    // The auto-save tick: GuardarPendiente only while events are on.
    TGuardado AutoGuardar();

    // Makes fecha the note date and loads its note, or empties the editor; a pending edit of
    // the previous date is written first. Events stay off until Activar.
    void Mostrar(TDateTime fecha);
    // Events back on; nothing is pending since the editor holds what is stored.
    void Activar();

    // The stored note of a date into the editor; false when there is none or it cannot be read.
    bool LeerNota(TDateTime fecha);
    // The editor into the date's row; false when the date has no row.
    bool GrabarNota(TDateTime fecha);
    // Deletes the note date's row; false when it had none. The editor is emptied.
    bool BorrarNota();
    bool PonerColor(int color);

private:
    // The date's row (created when missing: creada) takes texto; raises when it cannot.
    void Escribir(TDateTime fecha, const QByteArray& texto, bool& creada);
    void Fallo(TDateTime fecha, const QByteArray& texto, const std::exception& e);
    void Guardada(TDateTime fecha);
    void GuardarOtras();
    void Log(const std::exception& e, const QString& contexto);
    void FijarFecha(TDateTime fecha);
    // Filling the editor from code, with events off meanwhile.
    void Llenar(const std::function<void()>& f);

    TRepositorioNotas& repo_;
    bool& eventos_;
    bool& existe_;
    TDateTime fechaNota_ = 0;
    uint16_t anyo_ = 0, mes_ = 0, dia_ = 0;
    bool modificada_ = false;
    bool guardando_ = false;
    // Only the first failure of a run of failed saves is logged and told.
    bool falloAnterior_ = false;
    QString copia_;
    struct TSinGuardar {
        QByteArray Texto;
        QString Copia;
    };
    std::map<TDateTime, TSinGuardar> sinGuardar_;
};
