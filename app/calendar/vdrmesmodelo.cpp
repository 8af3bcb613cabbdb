/*
 * Models one month for the calendar control. It holds the current date FFecha and its decoded Dia,
 * the holiday lists (fixed days, dated days and the Easter days), and the event lists. Per-day
 * holiday marks and date indexes over the event lists are kept as caches. CalcularGeometria turns
 * the size and font heights into a grid that RectanguloDia and DiaEnPunto use afterwards.
 * CeldasDelMes builds one cell per day with its place, week number, holiday, today, marker and
 * selection flags for the painter. TextoSugerencia composes a day's tooltip from the holiday,
 * special-event and note texts.
 */
#include "vdrmesmodelo.h"

#include "vdrfecha.h"

#include <algorithm>

namespace {

// Character limits for tooltip parts: holiday text, a special event line, a note, and the wrapping
// width of a note.
constexpr int kCorteFestivo = 100;
constexpr int kCorteEvento = 76;
constexpr int kCorteNota = 400;
constexpr int kColumnasNota = 76;

QString Separador() {
    // One line of 100 dashes, placed between tooltip parts.
    return QString(100, QLatin1Char('-')) + QLatin1Char('\n');
}

bool FechaDeTexto(const QString& texto, TDateTime& fecha) {
    return LeerFecha(texto, fecha);
}

} // namespace

bool MesDiaDeFijo(const QString& entrada, int& mes, int& dia) {
    bool okMes = false, okDia = false;
    // Characters 0-1 are the month and 3-4 the day; character 2 is skipped. Both must parse as
    // numbers.
    mes = entrada.mid(0, 2).toInt(&okMes);
    dia = entrada.mid(3, 2).toInt(&okDia);
    return okMes && okDia;
}

TVDRMesModelo::TVDRMesModelo() : FFecha(Now()) {
    // Dia is decoded at once, so it is valid before any SetFecha.
    RecalcularDia();
}

void TVDRMesModelo::RecalcularDia() {
    Dia.Obtener(FFecha, ComenzarDomingo);
}

bool TVDRMesModelo::CambiarFecha(TDateTime fecha) {
    // Returns false for the date already held, so callers can skip the paint.
    if (fecha == FFecha)
        return false;
    FFecha = fecha;
    RecalcularDia();
    // Marks fixed holidays for days 1 to 31; days past the month's end are cleared. Dated holidays
    // and Easter days are marked later, by ComprobarFestivo.
    for (int d = 1; d <= 31; ++d)
        FFestivos[d] = d <= Dia.DiasMes && FijoDe(Dia.Mes, d) >= 0;
    return true;
}

int TVDRMesModelo::FijoDe(int mes, int dia) const {
    // Linear search returning the first matching entry, or -1.
    for (int i = 0; i < Festivos.Fijos.size(); ++i) {
        int m = 0, d = 0;
        if (MesDiaDeFijo(Festivos.Fijos[i], m, d) && m == mes && d == dia)
            return i;
    }
    return -1;
}

int TVDRMesModelo::VariableDe(TDateTime fecha) const {
    for (int i = 0; i < Festivos.Variables.size(); ++i) {
        TDateTime f = 0;
        // Only the first 10 characters of an entry are read as its date.
        if (FechaDeTexto(Festivos.Variables[i].left(10), f) && f == fecha)
            return i;
    }
    return -1;
}

QString TVDRMesModelo::FestivoDePascua(int dia, int mes, int anyo) const {
    // Only March and April are checked, because the three days around Easter always fall in them.
    // An impossible date gives no name.
    if (mes != 3 && mes != 4)
        return {};
    TDateTime f = 0;
    if (!TryEncodeDate(anyo, mes, dia, f))
        return {};
    const TDateTime pascua = DateOfEaster(static_cast<uint16_t>(anyo));
    // Offsets from Easter Sunday: -3 is Thursday, -2 is Friday and +1 is Monday. Each one counts
    // only when its flag is on.
    if (Festivos.ShowJuevesSanto && f == pascua - 3)
        return QStringLiteral("Jueves Santo");
    if (Festivos.ShowViernesSanto && f == pascua - 2)
        return QStringLiteral("Viernes Santo");
    if (Festivos.ShowLunesPascua && f == pascua + 1)
        return QStringLiteral("Lunes de Pascua");
    return {};
}

bool TVDRMesModelo::ComprobarFestivo(int dia, int mes, int anyo) {
    const bool indice = dia >= 1 && dia <= 31;
    // The mark is cleared first, so a day dropped from the lists loses it.
    if (indice)
        FFestivos[dia] = false;
    TDateTime f = 0;
    if (!TryEncodeDate(anyo, mes, dia, f))
        return false;
    // Only listed holidays set the mark that TextoSugerencia reads. Sundays, and Saturdays when
    // Festivos.Sabados is set, are holidays for colouring without it.
    if (VariableDe(f) >= 0 || FijoDe(mes, dia) >= 0 || !FestivoDePascua(dia, mes, anyo).isEmpty()) {
        Q_ASSERT(indice); // a date that encodes has a day of 1 to 31
        FFestivos[dia] = true;
        return true;
    }
    // DayOfTheWeek numbers Monday 1 to Sunday 7.
    const int ds = DayOfTheWeek(f);
    return ds == 7 || (ds == 6 && Festivos.Sabados);
}

bool TVDRMesModelo::FestivoMarcado(int dia) const {
    return dia >= 1 && dia <= 31 && FFestivos[dia];
}

const TGeometriaMes& TVDRMesModelo::CalcularGeometria(int ancho, int alto, int altoFuenteTitulo,
                                                      int altoFuente) {
    TGeometriaMes& g = FGeometria;
    g.Ancho = ancho;
    g.Alto = alto;
    // With week numbers an eighth column precedes the days.
    g.Columnas = MostrarSemanas ? 8 : 7;
    g.AnchoCelda = ancho / g.Columnas;
    g.AltoTitulo = std::max(altoFuenteTitulo + 8, 26);
    g.AltoSemana = altoFuente + 8;
    g.ArribaRejilla = g.AltoTitulo + g.AltoSemana;
    // Six rows fit any month. Example: width 210 with week numbers gives cells 26 wide; a title
    // font 16 high gives AltoTitulo 26, a font 13 high gives AltoSemana 21, and a height of 160
    // leaves (160 - 47) / 6 = 18 per row.
    g.AltoCelda = std::max(0, (alto - g.ArribaRejilla) / 6);
    return g;
}

int TVDRMesModelo::ColumnaDia(int dia) const {
    TDateTime f = 0;
    if (!TryEncodeDate(Dia.Anyo, Dia.Mes, dia, f))
        return 0;
    const int ds = DayOfTheWeek(f);
    // Sunday-first puts Sunday in column 0 and Saturday in 6. Monday-first puts Monday in 0 and
    // Sunday in 6. A date that cannot be encoded gives column 0.
    return ComenzarDomingo ? (ds == 7 ? 0 : ds) : ds - 1;
}

TRectDia TVDRMesModelo::RectanguloDia(int dia) const {
    // The row is one plus the number of earlier days that fell in the last column.
    int fila = 1;
    for (int d = 1; d < dia; ++d)
        if (ColumnaDia(d) == 6)
            ++fila;
    const int desplazamiento = MostrarSemanas ? 1 : 0;
    const TGeometriaMes& g = FGeometria;
    TRectDia r;
    r.Left = (ColumnaDia(dia) + desplazamiento) * g.AnchoCelda;
    r.Top = g.ArribaRejilla + (fila - 1) * g.AltoCelda;
    r.Right = r.Left + g.AnchoCelda;
    r.Bottom = r.Top + g.AltoCelda;
    return r;
}

// Returns 0 when the point is on no day of the month.
int TVDRMesModelo::DiaEnPunto(QPoint p) const {
    for (int d = 1; d <= Dia.DiasMes; ++d)
        if (RectanguloDia(d).Contiene(p))
            return d;
    return 0;
}

std::span<const int> TIndicePorFecha::De(const QStringList& lista, TDateTime fecha) {
    // The cached index is rebuilt only when the list's data or size differs from the copy kept.
    if (lista.constData() != FLista.constData() || lista.size() != FLista.size()) {
        qsizetype desde = 0;
        // If the kept list is a prefix of the new one, its pairs are reused and reading starts
        // after it. Otherwise everything is read again from 0.
        if (FLista.size() <= lista.size() &&
            std::equal(FLista.cbegin(), FLista.cend(), lista.cbegin()))
            desde = FLista.size();
        // When the list just grew, the entries already read stay and the added ones join them.
        std::vector<std::pair<TDateTime, int>> todas;
        todas.reserve(static_cast<std::size_t>(lista.size()));
        if (desde > 0)
            for (std::size_t k = 0; k < FFechas.size(); ++k)
                todas.emplace_back(FFechas[k], FPosiciones[k]);
        const auto leidas = static_cast<std::ptrdiff_t>(todas.size());
        for (qsizetype i = desde; i < lista.size(); ++i) {
            TDateTime f = 0;
            // FLargo below zero reads the whole entry as a date; otherwise only its first FLargo
            // characters. Entries that are not dates are left out.
            if (FechaDeTexto(FLargo < 0 ? lista[i] : lista[i].left(FLargo), f))
                todas.emplace_back(f, static_cast<int>(i));
        }
        std::sort(todas.begin() + leidas, todas.end());
        // The new pairs are sorted and merged with the old ones, so dates stay in order and equal
        // dates keep their list order. Example: three kept entries and five now means only two are
        // parsed, sorted and merged.
        std::inplace_merge(todas.begin(), todas.begin() + leidas, todas.end());
        FFechas.resize(todas.size());
        FPosiciones.resize(todas.size());
        for (std::size_t j = 0; j < todas.size(); ++j) {
            FFechas[j] = todas[j].first;
            FPosiciones[j] = todas[j].second;
        }
        FLista = lista;
    }
    // All positions with that date form one run. The span points into FPosiciones and holds only
    // until the next rebuild.
    const auto [desde, hasta] = std::equal_range(FFechas.cbegin(), FFechas.cend(), fecha);
    return {FPosiciones.data() + (desde - FFechas.cbegin()),
            static_cast<std::size_t>(hasta - desde)};
}

QList<TColor> TVDRMesModelo::MarcadoresDe(TDateTime fecha) const {
    QList<TColor> r;
    for (const int i : FIndiceEventos.De(Eventos.Lista, fecha)) {
        Q_ASSERT(i < Eventos.Lista.size());
        bool ok = false;
        // The colour for an event is the text at the same index of ListaColor.
        const TColor c = i < Eventos.ListaColor.size() ? Eventos.ListaColor[i].trimmed().toInt(&ok)
                                                       : ColorEventoPorDefecto;
        // A missing, unreadable or default colour falls back to Eventos.ColorEventos.
        r += (!ok || c == ColorEventoPorDefecto) ? Eventos.ColorEventos : c;
    }
    return r;
}

int TVDRMesModelo::EventosEspecialesDe(TDateTime fecha) const {
    return static_cast<int>(FIndiceEspeciales.De(EventosEspeciales.Lista, fecha).size());
}

std::vector<TCeldaDia> TVDRMesModelo::CeldasDelMes(TDateTime hoy) {
    std::vector<TCeldaDia> celdas;
    int hoyA = 0, hoyM = 0, hoyD = 0;
    DecodeDate(hoy, hoyA, hoyM, hoyD);
    const int desplazamiento = MostrarSemanas ? 1 : 0;
    int fila = 1;
    for (int d = 1; d <= Dia.DiasMes; ++d) {
        const TDateTime f = EncodeDate(Dia.Anyo, Dia.Mes, d);
        const TDayInfo info = GetDayInfo(f, ComenzarDomingo);
        TCeldaDia c;
        c.Dia = d;
        c.Fila = fila;
        c.Columna = ColumnaDia(d) + desplazamiento;
        // The rect uses the geometry of the last CalcularGeometria call, so this must follow it.
        c.Rect = RectanguloDia(d);
        // The last week of the previous year is not written in January.
        if (MostrarSemanas && (d == 1 || c.Columna == desplazamiento) &&
            !(Dia.Mes == 1 && info.Semana > 51))
            c.Semana = info.Semana;
        // This also refreshes the day's holiday mark for the tooltips.
        c.Festivo = ComprobarFestivo(d, Dia.Mes, Dia.Anyo);
        c.Hoy = MostrarDiaActivo && hoyA == Dia.Anyo && hoyM == Dia.Mes && hoyD == d;
        c.Marcadores = MarcadoresDe(f);
        c.EventosEspeciales = EventosEspecialesDe(f);
        c.Negrita = !c.Marcadores.isEmpty() || c.EventosEspeciales > 0;
        c.Marcado = DiaPulsado && d == Dia.Dia;
        celdas.push_back(c);
        // After the last day column the next day starts a new row, matching RectanguloDia.
        if (c.Columna - desplazamiento == 6)
            ++fila;
    }
    // EsFestivo is for the current day, read after the cells are built.
    EsFestivo = ComprobarFestivo(Dia.Dia, Dia.Mes, Dia.Anyo);
    return celdas;
}

QString TVDRMesModelo::TextoTitulo() const {
    return Titulo.IncluirAnyo ? Dia.NombreMes + QStringLiteral(" - ") + QString::number(Dia.Anyo)
                              : Dia.NombreMes;
}

QStringList TVDRMesModelo::NombresSemana() const {
    QStringList r;
    // Sunday is first or last to match ColumnaDia; each name is cut to two letters.
    if (ComenzarDomingo)
        r += NombreDiaCorto(7).left(2);
    for (int d = 1; d <= 6; ++d)
        r += NombreDiaCorto(d).left(2);
    if (!ComenzarDomingo)
        r += NombreDiaCorto(7).left(2);
    return r;
}

QString TVDRMesModelo::TextoSugerencia(int dia,
                                       const std::function<QString(TDateTime)>& textoNota) const {
    TDateTime f = 0;
    if (!TryEncodeDate(Dia.Anyo, Dia.Mes, dia, f))
        return {};
    QString texto;
    if (FestivoMarcado(dia)) {
        // Each rule that applies replaces the line found before it.
        QString linea;
        const int fijo = FijoDe(Dia.Mes, dia);
        // The text of a fixed entry starts at character 6, and that of a dated entry at character
        // 12.
        if (fijo >= 0)
            linea = Festivos.Fijos[fijo].mid(6, kCorteFestivo);
        const int variable = VariableDe(f);
        if (variable >= 0)
            linea = Festivos.Variables[variable].mid(12, kCorteFestivo);
        const QString pascua = FestivoDePascua(dia, Dia.Mes, Dia.Anyo);
        if (!pascua.isEmpty())
            linea = pascua;
        texto += linea + QLatin1Char('\n');
    }
    for (const QString& e : EventosEspeciales.Lista) {
        TDateTime fe = 0;
        if (!FechaDeTexto(e.left(10), fe) || fe != f)
            continue;
        if (!texto.isEmpty())
            texto += Separador();
        // The text starts after the 10-character date, up to 76 characters, with "....." when
        // longer.
        texto += e.mid(10, kCorteEvento);
        if (e.size() > 10 + kCorteEvento)
            texto += QStringLiteral(".....");
        texto += QLatin1Char('\n');
    }
    // The note is asked for only when Eventos.Lista holds the date exactly as FormatoFecha writes
    // it.
    if (textoNota && Eventos.Lista.contains(FormatoFecha(f))) {
        const QString nota = textoNota(f);
        if (!nota.isEmpty()) {
            if (!texto.isEmpty())
                texto += Separador();
            QString envuelto = EnvolverTexto(nota.left(kCorteNota), kColumnasNota);
            // Drops the final newline EnvolverTexto adds, so the dots for a cut note follow the
            // last line directly.
            envuelto.chop(1);
            texto += envuelto;
            if (nota.size() > kCorteNota)
                texto += QStringLiteral("..........\n");
        }
    }
    return texto;
}

void TVDRMesModelo::CopiarConfiguracion(TVDRMesModelo& otro) const {
    // Colours, style flags, title options and the three lists are copied. The date, Dia,
    // MostrarHoy and the cached indexes stay the target's own.
    otro.ColorFuente = ColorFuente;
    otro.ColorInicial = ColorInicial;
    otro.ColorFinal = ColorFinal;
    otro.ColorDiaActual = ColorDiaActual;
    otro.FadeColor = FadeColor;
    otro.Flat = Flat;
    otro.Transparent = Transparent;
    otro.ComenzarDomingo = ComenzarDomingo;
    otro.DibujarLineas = DibujarLineas;
    otro.MostrarSemanas = MostrarSemanas;
    otro.Titulo.MostrarBotones = Titulo.MostrarBotones;
    otro.Titulo.IncluirAnyo = Titulo.IncluirAnyo;
    otro.Festivos = Festivos;
    otro.Eventos = Eventos;
    otro.EventosEspeciales = EventosEspeciales;
}

TDateTime TVDRMesModelo::DesplazarMeses(TDateTime fecha, int meses) {
    // QDate::addMonths clamps to the month's end, for example from the 31st to the 30th. The time
    // of day is carried over.
    return DeQDate(AQDate(fecha).addMonths(meses)) + TimeOf(fecha);
}

QString EnvolverTexto(const QString& texto, int columnas) {
    const auto esBlanco = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // Where the line ends when broken at i: before a blank, after a hyphen; -1 when it cannot.
    const auto finDeLinea = [&](const QString& t, qsizetype i) -> qsizetype {
        if (esBlanco(t[i]))
            return i;
        return t[i] == QLatin1Char('-') ? i + 1 : -1;
    };
    QString normal = texto;
    // Windows line ends become single newlines, so each paragraph is split once.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString r;
    for (const QString& parrafo : normal.split(QLatin1Char('\n'))) {
        QString resto = parrafo;
        while (resto.size() > columnas) {
            qsizetype fin = -1;
            // Searches back from the column for the last possible break. A hyphen at the column
            // itself would end the line past it, so it is skipped.
            for (qsizetype i = columnas; i >= 0 && fin < 0; --i) {
                const qsizetype f = finDeLinea(resto, i);
                if (f >= 0 && f <= columnas)
                    fin = f;
            }
            // A word longer than a line stays whole, broken at its end.
            for (qsizetype i = columnas + 1; i < resto.size() && fin < 0; ++i)
                fin = finDeLinea(resto, i);
            // With no place to break at all, the rest of the paragraph is kept whole on one line.
            if (fin <= 0)
                break;
            QString linea = resto.left(fin);
            while (!linea.isEmpty() && esBlanco(linea.back()))
                linea.chop(1);
            r += linea + QLatin1Char('\n');
            // Blanks at the break are dropped, so the next line starts with a word.
            while (fin < resto.size() && esBlanco(resto[fin]))
                ++fin;
            resto = resto.mid(fin);
        }
        r += resto + QLatin1Char('\n');
    }
    return r;
}
