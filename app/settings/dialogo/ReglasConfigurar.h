// What the settings dialog decides without a window: the rule number each control carries,
// the start options and how they hold each other, the wind arrow and weather picture, the
// checks on station codes, new passwords and mail ports, and the lines of a saints file.
#pragma once

#include "Constantes.h"
#include "ReglasClima.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rule a control carries (its Tag); two controls share rule 10.
struct TReglaControl {
    int Regla;
    QString Control; // objectName
};
const QList<TReglaControl>& TablaReglasConfigurar();
// The rule of a control; -1 when it carries none.
int ReglaDeControl(const QString& control);

// A check box: ticked and enabled.
struct TCasilla {
    bool Marcada = false;
    bool Activa = true;
    bool operator==(const TCasilla&) const = default;
};

enum class TOpcionInicio {
    ConSistema,
    Minimizado,
    Reducido,
    SiNota,
    MostrarSiNota,
    MinimizarAlCerrar
};

// The start options of the General page and the rules that tie them. A tick that changes a
// box runs that box's rule, as a click would, so the rules cascade.
class TOpcionesInicio {
public:
    TCasilla ConSistema, Minimizado, Reducido, SiNota, MostrarSiNota, MinimizarAlCerrar;

    // The boxes as the dialog opens on these settings.
    static TOpcionesInicio Cargar(const TXInicio& inicio);
    // Ticks or unticks a box and runs its rule when the box changed (or always, for a click).
    void Marcar(TOpcionInicio opcion, bool marcada, bool clic = true);
    TCasilla& Casilla(TOpcionInicio opcion);

private:
    void Regla(TOpcionInicio opcion);
};

// A station code is four letters or digits (after trimming); anything else would end up in the
// address that is read.
bool CodigoEstacionValido(const QString& codigo);
extern const QString MsgCodigoEstacion;

// The warnings a pair of typed passwords gives, in the order they are shown; none when both
// are equal and at least six characters long.
QStringList AvisosPasswordNuevo(const QString& primera, const QString& segunda);
extern const QString MsgPasswordDistinto;
extern const QString MsgPasswordCorto;

// A port typed as text: the number when it is a whole number from 1 to 65535, else `anterior`.
int PuertoDeTexto(const QString& texto, int anterior);
// [Skin] Tipo Indicador of the list's text: 0 "Circular", 1 "Rectangular", else `anterior`.
int TipoIndicadorDeTexto(const QString& texto, int anterior);

// One saint's day of an import file: DIA (month x 100 + day) and its text.
struct TLineaSantoral {
    int Dia = 0;
    QString Santo;
};
struct TLecturaSantoral {
    QList<TLineaSantoral> Validas;
    QList<int> Erroneas; // line numbers from 1
};
// The key of a day typed as "0101" or "101"; 0 when it is not a day of the year (29 February
// is one).
int ClaveDiaSantoral(const QString& texto);
// Reads the file's lines: first field the day key, second the saint (quoted fields allowed),
// separated by "," or ";" as the file shows; blank lines are passed over, every other line
// that is not a saint's day is named.
TLecturaSantoral LeerSantoral(const QList<QString>& lineas);
// The message after an import.
QString MensajeImportacionSantoral(const TLecturaSantoral& lectura);
