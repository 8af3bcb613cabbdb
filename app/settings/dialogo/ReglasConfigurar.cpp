/*
 * Holds the settings dialog's decisions that need no window. A static table maps control object
 * names to rule numbers. A small model of the six start-option boxes keeps their ticks and enabled
 * states consistent with one another. Ticking through Marcar runs a box's rule when the tick
 * changes or when the tick comes from a click, and those rules tick other boxes through Marcar
 * again, so one change cascades until no box moves. Free functions check station codes, new
 * passwords, ports and indicator names, and read a saints CSV into valid entries and numbered bad
 * lines for the import message.
 */
#include "ReglasConfigurar.h"

#include "FechasCSV.h"

#include <QDate>

const QString MsgCodigoEstacion =
    QStringLiteral("El código de la estación debe tener cuatro letras o cifras.");
const QString MsgPasswordDistinto =
    QStringLiteral("Compruebe que ha escrito correctamente el password.");
const QString MsgPasswordCorto =
    QStringLiteral("El password debe contener como mínimo 6 caracteres.");

// The table is built once, on the first call, and then shared. Rule 10 appears for two controls,
// so lookups go by control name, never by rule.
const QList<TReglaControl>& TablaReglasConfigurar() {
    static const QList<TReglaControl> tabla = {
        {1, QStringLiteral("DibujarMalla")},
        {2, QStringLiteral("EliminarNotas")},
        {3, QStringLiteral("CheckSabadosFestivos")},
        {4, QStringLiteral("MostrarNumerosSemana")},
        {5, QStringLiteral("MostrarHoroscopo")},
        {6, QStringLiteral("ComenzarDomingo")},
        {7, QStringLiteral("MostrarSantoral")},
        {8, QStringLiteral("MostrarReloj")},
        {9, QStringLiteral("CheckIniciarFormatoReducido")},
        {10, QStringLiteral("BMinimizado")},
        {10, QStringLiteral("CheckMinimizarAlCerrar")},
        {11, QStringLiteral("BotonValoresDefecto")},
        {12, QStringLiteral("BotonAplicarFuente")},
        {13, QStringLiteral("AniverSonidoAvisar")},
        {14, QStringLiteral("ProbarSonidoAniver")},
        {15, QStringLiteral("BotonRestaurarColor")},
        {16, QStringLiteral("SMTPAutentica")},
        {17, QStringLiteral("CaducaSonidoAvisar")},
        {18, QStringLiteral("ProbarSonidoCaduca")},
        {19, QStringLiteral("AvisarCitas")},
        {20, QStringLiteral("BotonAplicarColor")},
        {21, QStringLiteral("BotonAplicarCorreo")},
        {22, QStringLiteral("EliminarCitas")},
        {23, QStringLiteral("DibujarBordes")},
        {24, QStringLiteral("CitasEmitirSonido")},
        {25, QStringLiteral("ProbarSonidoCitas")},
        {28, QStringLiteral("Transparente")},
        {29, QStringLiteral("CumpleAvisoSonido")},
        {30, QStringLiteral("ProbarSonidoCumple")},
        {31, QStringLiteral("CumpleEnviarFelicita")},
        {33, QStringLiteral("BotonPonerPassGeneral")},
        {34, QStringLiteral("BotonQuitarPassGeneral")},
        {35, QStringLiteral("BotonPonerPassContras")},
        {36, QStringLiteral("CheckIniciarConSistema")},
        {37, QStringLiteral("BotonQuitarPassContras")},
        {38, QStringLiteral("ActivarClima")},
        {39, QStringLiteral("DibuIndi")},
        {40, QStringLiteral("DibuBor")},
        {41, QStringLiteral("TipoIndi")},
    };
    return tabla;
}

// A linear search over the 39 entries. A name not in the table, such as "BotonImportar", gives -1.
int ReglaDeControl(const QString& control) {
    for (const TReglaControl& r : TablaReglasConfigurar())
        if (r.Control == control)
            return r.Regla;
    return -1;
}

// Each box is {ticked, enabled}. For example, with ConSistema false and Minimizado true,
// Minimizado becomes {false, disabled}, because a minimised start counts only with the system
// start. Reducido is enabled only when Minimizado was stored false. SiNota is enabled only when
// neither Minimizado nor Reducido was stored. MostrarSiNota is enabled only when Minimizado was
// stored.
TOpcionesInicio TOpcionesInicio::Cargar(const TXInicio& inicio) {
    TOpcionesInicio o;
    o.ConSistema = {inicio.ConSistema, true};
    o.Minimizado = {inicio.Minimizado && inicio.ConSistema, inicio.ConSistema};
    o.Reducido = {inicio.Reducido, !inicio.Minimizado};
    o.SiNota = {inicio.SiNota, !inicio.Minimizado && !inicio.Reducido};
    o.MostrarSiNota = {inicio.MostrarSiNota, inicio.Minimizado};
    o.MinimizarAlCerrar = {inicio.MinimizarAlCerrar, true};
    return o;
}

TCasilla& TOpcionesInicio::Casilla(TOpcionInicio opcion) {
    switch (opcion) {
    case TOpcionInicio::ConSistema:
        return ConSistema;
    case TOpcionInicio::Minimizado:
        return Minimizado;
    case TOpcionInicio::Reducido:
        return Reducido;
    case TOpcionInicio::SiNota:
        return SiNota;
    case TOpcionInicio::MostrarSiNota:
        return MostrarSiNota;
    case TOpcionInicio::MinimizarAlCerrar:
        break;
    }
    return MinimizarAlCerrar;
}

void TOpcionesInicio::Marcar(TOpcionInicio opcion, bool marcada, bool clic) {
    TCasilla& c = Casilla(opcion);
    // The change is measured before the write. An untick from code (clic false) on a box already
    // unticked runs no rule, and that is what ends a cascade.
    const bool cambia = c.Marcada != marcada;
    c.Marcada = marcada;
    if (cambia || clic)
        Regla(opcion);
}

void TOpcionesInicio::Regla(TOpcionInicio opcion) {
    switch (opcion) {
    case TOpcionInicio::Reducido: // rule 9
        // SiNota stays enabled only while neither start mode is ticked. It is unticked whichever
        // way Reducido moved.
        SiNota.Activa = !Minimizado.Marcada && !Reducido.Marcada;
        SiNota.Marcada = false;
        break;
    case TOpcionInicio::Minimizado: // rule 10
    case TOpcionInicio::MinimizarAlCerrar:
        // Reducido is unticked first, which runs rule 9 only if it was ticked. The states below
        // are then computed from the final ticks. For example, ticking Minimizado while Reducido
        // is ticked leaves Reducido unticked and disabled, SiNota unticked and disabled, and
        // MostrarSiNota enabled.
        Marcar(TOpcionInicio::Reducido, false, false);
        SiNota.Marcada = false;
        Reducido.Activa = !Minimizado.Marcada;
        SiNota.Activa = !Minimizado.Marcada && !Reducido.Marcada;
        MostrarSiNota.Activa = Minimizado.Marcada;
        break;
    case TOpcionInicio::ConSistema: // rule 36
        Minimizado.Activa = ConSistema.Marcada;
        // Any change to the system start unticks the minimised start. This cascades into rule 10
        // only if Minimizado was ticked.
        Marcar(TOpcionInicio::Minimizado, false, false);
        break;
    // These two boxes drive no other box.
    case TOpcionInicio::SiNota:
    case TOpcionInicio::MostrarSiNota:
        break;
    }
}

bool CodigoEstacionValido(const QString& codigo) {
    // The code is trimmed first, so " AB12 " passes. Each character must have a code of 127 or
    // less and be a letter or digit, so "AB-1" and accented letters fail.
    const QString c = codigo.trimmed();
    if (c.size() != 4)
        return false;
    for (const QChar ch : c)
        if (ch.unicode() > 127 || !ch.isLetterOrNumber())
            return false;
    return true;
}

QStringList AvisosPasswordNuevo(const QString& primera, const QString& segunda) {
    QStringList avisos;
    // The two checks are independent. A short pair that does not match gives both warnings, with
    // the mismatch first.
    if (primera != segunda)
        avisos << MsgPasswordDistinto;
    if (primera.size() < 6 || segunda.size() < 6)
        avisos << MsgPasswordCorto;
    return avisos;
}

int PuertoDeTexto(const QString& texto, int anterior) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    // Outer spaces are allowed. "0", "70000" and "abc" all return anterior, so passing 0 as
    // anterior turns the function into a validity test.
    return ok && n >= 1 && n <= 65535 ? n : anterior;
}

int TipoIndicadorDeTexto(const QString& texto, int anterior) {
    // The match is exact and case-sensitive.
    if (texto == QStringLiteral("Circular"))
        return 0;
    if (texto == QStringLiteral("Rectangular"))
        return 1;
    return anterior;
}

int ClaveDiaSantoral(const QString& texto) {
    const QString t = texto.trimmed();
    // At most four characters, and all must be digits, with no sign or inner spaces. "0101" and
    // "101" both give 101.
    if (t.isEmpty() || t.size() > 4)
        return 0;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    // The key is month x 100 + day. For example, 1231 is day 31 of month 12, while 1301 and 230
    // fail the date check and give 0.
    const int clave = t.toInt();
    // 2000 is a leap year: 29 February is a saint's day too.
    return QDate::isValid(2000, clave / 100, clave % 100) ? clave : 0;
}

TLecturaSantoral LeerSantoral(const QList<QString>& lineas) {
    TLecturaSantoral r;
    // SeparadorCSV chooses the separator from the lines. It is given a test that accepts a field
    // as a day key.
    const QChar separador =
        SeparadorCSV(lineas, [](const QString& campo) { return ClaveDiaSantoral(campo) != 0; });
    // Error numbers are i + 1 and count blank lines too, so they match the file's own line
    // numbers.
    for (int i = 0; i < lineas.size(); ++i) {
        if (lineas[i].trimmed().isEmpty())
            continue;
        QStringList campos;
        // A line that cannot be split, has fewer than two fields, or has a bad key gets day 0.
        // campos is read only when dia is non-zero.
        const int dia = PartirLineaCSV(lineas[i], campos, separador) && campos.size() >= 2
                            ? ClaveDiaSantoral(campos[0])
                            : 0;
        const QString santo = dia ? campos[1].trimmed() : QString();
        // SANTO holds 255 characters.
        if (dia == 0 || santo.isEmpty() || santo.size() > 255)
            r.Erroneas << i + 1;
        else
            r.Validas.append({dia, santo});
    }
    return r;
}

QString MensajeImportacionSantoral(const TLecturaSantoral& lectura) {
    // The count is of the valid lines handed to the import.
    QString m =
        QStringLiteral("Se han importado %1 días del santoral.").arg(lectura.Validas.size());
    // The bad line numbers follow, separated by commas and ending in a full stop, such as "3, 7.".
    if (!lectura.Erroneas.isEmpty()) {
        QStringList n;
        for (int l : lectura.Erroneas)
            n << QString::number(l);
        m += QStringLiteral("\r\nNo se han importado las líneas no válidas: ") +
             n.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    return m;
}
