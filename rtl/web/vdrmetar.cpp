/*
 * Parses a METAR report into TWeather's fields. ObtenerDesdeWeb fetches the station's file, keeps
 * the text after the station code and passes it to ObtenerDesdeCadena. That method reads the time,
 * wind and visibility groups by position, and LeerResto sorts the remaining groups by pattern
 * until it meets a remark or trend group. The tables below turn cloud, descriptor and phenomenon
 * codes into Spanish texts and icon numbers, and their order decides which code wins.
 * CalcularDerivados runs last because it needs the wind, temperature and dew point already stored.
 */
#include "vdrmetar.h"

#include "vdrweb.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

namespace {

const QString kGrados = QStringLiteral("º");

struct Codigo {
    const char* codigo;
    const char* texto;
    int grafico; // -1: the icon stays
};

// The first entry in this order that the report carries wins, so a report with FEW and OVC layers
// shows few clouds.
const Codigo kCielos[] = {
    {"FEW", "Cielo con nubosidad escasa.", GraficoPocasNubes},
    {"SCT", "Cielo con nubosidad dispersa.", GraficoNubesDispersas},
    {"BKN", "Cielo mayormente nublado.", GraficoMayormenteNublado},
    {"OVC", "Cielo cubierto.", GraficoCubierto},
};

// Each text ends in a blank so that a phenomenon text can follow it.
const Codigo kDescriptores[] = {
    {"MI", "Baja ", -1},         {"BC", "Bancos de ", -1},     {"PR", "Parcial ", -1},
    {"SH", "Chubascos de ", -1}, {"FZ", "Congelamiento ", -1},
};

// In the order they are looked for. "SO" is how the squalls code was once written; reports
// carry "SQ", so both count.
const Codigo kFenomenos[] = {
    {"DZ", "Llovizna.", GraficoLlovizna},
    {"RA", "Lluvia.", GraficoLluvia},
    {"SN", "Nevada.", GraficoNieve},
    {"TS", "Tormenta ", GraficoTormenta},
    {"SO", "Turbonadas.", GraficoTurbonadas},
    {"SQ", "Turbonadas.", GraficoTurbonadas},
    {"FC", "Tornados.", GraficoTurbonadas},
    {"FG", "Niebla.", GraficoNiebla},
    {"SG", "Cinarra.", -1},
    {"IC", "Cristales de hielo.", -1},
    {"PL", "Hielo granulado.", -1},
    {"GR", "Granizo.", -1},
    {"GS", "Granizo pequeño.", -1},
    {"BR", "Neblina.", -1},
    {"FU", "Humo.", -1},
    {"VA", "Ceniza volcanica.", -1},
    {"DU", "Polvo extendido.", -1},
    {"SA", "Arena.", -1},
    {"HZ", "Calima.", -1},
    {"PO", "Remolinos.", -1},
    {"SS", "Tempestad de arena.", -1},
    {"DS", "Tempestad de polvo.", -1},
};

// Every two-letter code a present-weather group is made of.
const QStringList& CodigosTiempo() {
    // Built once, on first use. DR, BL, UP and PY are valid codes that no table names, so they let
    // a group pass without adding any text.
    static const QStringList codigos = [] {
        QStringList l = {QStringLiteral("DR"), QStringLiteral("BL"), QStringLiteral("UP"),
                         QStringLiteral("PY")};
        for (const Codigo& c : kDescriptores)
            l << QLatin1String(c.codigo);
        for (const Codigo& c : kFenomenos)
            l << QLatin1String(c.codigo);
        return l;
    }();
    return codigos;
}

// A present-weather group ("-SHRA", "+TSRA", "VCFG", "BR"): its intensity sign and its codes.
bool LeerTiempoPresente(const QString& grupo, QChar& intensidad, QStringList& codigos) {
    QString resto = grupo;
    intensidad = QChar();
    // The intensity sign is kept; the vicinity prefix VC is dropped and not recorded.
    if (resto.startsWith(QLatin1Char('-')) || resto.startsWith(QLatin1Char('+'))) {
        intensidad = resto.at(0);
        resto.remove(0, 1);
    } else if (resto.startsWith(QLatin1String("VC"))) {
        resto.remove(0, 2);
    }
    // The rest must split into two-letter codes: "SHRA" gives SH and RA, while "SHR" fails.
    if (resto.isEmpty() || resto.size() % 2 != 0)
        return false;
    QStringList leidos;
    for (qsizetype i = 0; i < resto.size(); i += 2) {
        const QString c = resto.mid(i, 2);
        // One unknown pair rejects the whole group. codigos stays untouched because the pairs are
        // gathered in leidos first.
        if (!CodigosTiempo().contains(c))
            return false;
        leidos << c;
    }
    codigos << leidos;
    return true;
}

// Groups after which nothing describes the present observation: remarks and trends.
bool GrupoFinal(const QString& grupo) {
    // PROB must be followed by exactly two digits, as in PROB30.
    static const QRegularExpression re(
        QStringLiteral("^(RMK|NOSIG|BECMG|TEMPO|INTER|PROB\\d\\d)$"));
    return re.match(grupo).hasMatch();
}

bool SoloDigitos(const QString& t) {
    return !t.isEmpty() &&
           std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Beyond the coldest and the hottest air ever measured a group is a mistake, not a reading.
bool TemperaturaPosible(int grados) {
    return grados >= -90 && grados <= 60;
}

QString TextoGrados(int valor) {
    return QString::number(valor) + QLatin1Char(' ') + kGrados + QLatin1Char('C');
}

} // namespace

// Example: 2.5 gives 2 and 3.5 gives 4.
int RedondeoMETAR(long double valor) {
    // The default rounding mode takes halves to the even neighbour.
    return static_cast<int>(std::nearbyint(valor));
}

void TWeather::LimpiarTextos() {
    // Only the texts and Leida are reset; the numeric fields keep the previous report's values.
    Leida = false;
    for (QString* t : {&CadenaMETAR, &METARFechaText, &VientoText, &VisibilidadText, &EstadoCielo,
                       &EstadoTiempo, &TemperaturaText, &PuntoDeRocioText, &PresionText,
                       &SensacionTermicaText, &HumedadRelativaText, &UbicacionEstacion})
        t->clear();
}

bool TWeather::ObtenerDesdeWeb(const QString& Station, const std::atomic<bool>* cancelar,
                               TCorteRed* corte) {
    QString url = PlantillaURL;
    // The code is one path segment of the address, whatever it holds.
    url.replace(QStringLiteral("[CODIGO]"), QString::fromLatin1(QUrl::toPercentEncoding(Station)),
                Qt::CaseInsensitive);
    // An empty code makes no request and fails.
    const QString texto = Station.isEmpty() ? QString() : LeerHtmlWeb(url, cancelar, corte);
    // Texts are cleared after the read and before any parsing, so every failure below leaves them
    // empty.
    LimpiarTextos();
    if (texto.isEmpty())
        return false;
    const QString ubicacion = QLatin1Char('(') + Station + QLatin1Char(')');
    const QString cabeza = Station + QLatin1Char(' ');
    QString informe;
    bool hallado = false;
    static const QRegularExpression finLinea(QStringLiteral("\r\n|\n|\r"));
    // Every line is scanned, and the last line holding each marker wins. Each field takes at most
    // 1024 characters after its marker.
    for (const QString& linea : texto.split(finLinea)) {
        qsizetype p = linea.indexOf(ubicacion);
        if (p >= 0)
            UbicacionEstacion = linea.mid(p + ubicacion.size(), 1024);
        p = linea.indexOf(cabeza);
        if (p >= 0) {
            informe = linea.mid(p + cabeza.size(), 1024);
            hallado = true;
        }
    }
    return hallado && ObtenerDesdeCadena(informe);
}

bool TWeather::ObtenerDesdeCadena(const QString& Report) {
    return ObtenerDesdeCadena(Report, QDateTime::currentDateTimeUtc().date());
}

bool TWeather::ObtenerDesdeCadena(const QString& Report, const QDate& hoyUTC) {
    CadenaMETAR = Report;
    Leida = false;
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    const QStringList g = Report.split(blancos, Qt::SkipEmptyParts);
    // The time is read before the size check, so a text of one or two groups still sets the time
    // fields.
    const bool hora = !g.isEmpty() && LeerHora(g[0], hoyUTC);
    if (g.size() < 3)
        return false;
    // AUTO after the time moves the wind group to third place.
    qsizetype i = g[1] == QLatin1String("AUTO") ? 2 : 1;
    // A text without the time and wind groups of a report is no report: nothing is made up
    // from it (a clear sky, a temperature).
    static const QRegularExpression viento(
        QStringLiteral("^(\\d{3}|VRB|///)(P?\\d{2,3}|//)(GP?\\d{2,3})?(KT|MPS|KMH)$"));
    // Wind example: 24015G25KT, or VRB03KT. A bad wind group stops the parse before anything after
    // the time is read.
    if (!hora || !viento.match(g[i]).hasMatch())
        return false;
    LeerViento(g[i++]);
    // The range of a varying wind direction ("240V300") comes before the visibility.
    static const QRegularExpression rango(QStringLiteral("^\\d{3}V\\d{3}$"));
    // Only the range's presence matters; its values are not stored.
    if (i < g.size() && rango.match(g[i]).hasMatch())
        ++i;
    // Whatever group follows is taken as the visibility; a missing one reads as 10 km or more.
    LeerVisibilidad(i < g.size() ? g[i] : QString());
    // mid returns an empty list when i is already past the end.
    LeerResto(g.mid(i + 1));
    CalcularDerivados();
    Leida = true;
    return true;
}

bool TWeather::LeerHora(const QString& grupo, const QDate& hoyUTC) {
    // Example: "281350Z" is day 28, 13:50. Nothing after the sixth character is checked.
    if (grupo.size() < 6 || !SoloDigitos(grupo.left(6)) || !hoyUTC.isValid())
        return false;
    const int dia = grupo.mid(0, 2).toInt();
    const int hora = grupo.mid(2, 2).toInt();
    const int minuto = grupo.mid(4, 2).toInt();
    if (hora > 23 || minuto > 59)
        return false;
    int anyo = hoyUTC.year();
    int mes = hoyUTC.month();
    // A day still to come this month is last month's.
    if (dia > hoyUTC.day() && --mes == 0) {
        mes = 12;
        --anyo;
    }
    TDateTime fecha = 0;
    if (!TryEncodeDate(anyo, mes, dia, fecha))
        return false;
    fecha += EncodeTime(hora, minuto, 0);
    METARDia = static_cast<quint16>(dia);
    METARHora = static_cast<quint16>(hora);
    METARMinuto = static_cast<quint16>(minuto);
    METARFechaDatos = fecha;
    METARFechaText =
        FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), fecha) + QStringLiteral(" UTC");
    return true;
}

void TWeather::LeerViento(const QString& grupo) {
    VientoVelocidadKT = 0;
    if (grupo.contains(QLatin1String("VRB"))) {
        VientoDireccion = -1;
    } else {
        // A "///" direction gives -1, the same as variable.
        const QString direccion = grupo.left(3);
        VientoDireccion = SoloDigitos(direccion) ? direccion.toInt() : -1;
        const QString velocidad =
            grupo.contains(QLatin1Char('V')) ? grupo.mid(7, 2) : grupo.mid(3, 2);
        VientoVelocidadKT = SoloDigitos(velocidad) ? velocidad.toInt() : 0;
    }
    // Conversions: m/s times 3.6, knots times 1.852, and KMH as it stands. Example: 24015KT gives
    // 27.78 km/h and 17.26 mph, and the text "240º  28 KM/h".
    if (grupo.contains(QLatin1String("MPS"))) {
        VientoVelocidadKMs = VientoVelocidadKT * 3.6L;
    } else {
        if (grupo.contains(QLatin1Char('P')))
            VientoVelocidadKT += 100;
        VientoVelocidadKMs =
            grupo.contains(QLatin1String("KT")) ? VientoVelocidadKT * 1.852L : VientoVelocidadKT;
    }
    VientoVelocidadMPh = VientoVelocidadKMs * 0.6214L;
    VientoText.clear();
    if (VientoDireccion != -1)
        VientoText = QString::number(VientoDireccion) + kGrados + QStringLiteral("  ");
    VientoText += QString::number(RedondeoMETAR(VientoVelocidadKMs)) + QStringLiteral(" KM/h");
}

void TWeather::LeerVisibilidad(const QString& grupo) {
    // Four leading digits give metres, so "0800" gives "800 Metros". Anything else, such as CAVOK,
    // counts as 9999.
    const QString cifras = grupo.left(4);
    Visibilidad = SoloDigitos(cifras) ? cifras.toInt() : 9999;
    VisibilidadText = Visibilidad == 9999
                          ? QStringLiteral("> 10 KMs")
                          : QString::number(Visibilidad) + QStringLiteral(" Metros");
}

void TWeather::LeerResto(const QStringList& grupos) {
    static const QRegularExpression nubes(
        QStringLiteral("^(FEW|SCT|BKN|OVC)(\\d{3}|///)(CB|TCU|///)?$"));
    // M marks a value below zero: "M05/M10" gives -5 and -10. When the dew point is "//" or absent
    // it is stored as -1.
    static const QRegularExpression temperatura(
        QStringLiteral("^(M?)(\\d\\d)/(?:(M?)(\\d\\d)|//)?$"));
    static const QRegularExpression presion(QStringLiteral("^Q(\\d{4})$"));

    QStringList capas, codigos, tiempo;
    bool leve = false, fuerte = false, hayTemperatura = false, hayPresion = false;
    // Only the first temperature group and the first pressure group count. A temperature outside
    // the possible range is skipped, and a later valid one can still be taken.
    for (const QString& g : grupos) {
        if (GrupoFinal(g))
            break;
        QChar intensidad;
        if (const auto m = nubes.match(g); m.hasMatch()) {
            // Only the cover code is kept; the height and the cloud type are discarded.
            capas << m.captured(1);
        } else if (LeerTiempoPresente(g, intensidad, codigos)) {
            tiempo << g;
            // If any group is light, the text starts with "Leve " even when another group is
            // heavy.
            leve = leve || intensidad == u'-';
            fuerte = fuerte || intensidad == u'+';
        } else if (const auto t = temperatura.match(g);
                   t.hasMatch() && !hayTemperatura &&
                   TemperaturaPosible(t.captured(2).toInt() * (t.captured(1).isEmpty() ? 1 : -1))) {
            hayTemperatura = true;
            Temperatura = t.captured(2).toInt() * (t.captured(1).isEmpty() ? 1 : -1);
            PuntoDeRocio = t.captured(4).isEmpty()
                               ? -1
                               : t.captured(4).toInt() * (t.captured(3).isEmpty() ? 1 : -1);
            TemperaturaText = TextoGrados(Temperatura);
            PuntoDeRocioText = TextoGrados(PuntoDeRocio);
        } else if (const auto q = presion.match(g); q.hasMatch() && !hayPresion) {
            hayPresion = true;
            Presion = q.captured(1).toInt();
            PresionText = QString::number(Presion) + QStringLiteral(" hPa");
        }
    }

    // With no cloud layer found the sky is clear, and this icon may still be replaced by a
    // phenomenon below.
    EstadoCielo = QStringLiteral("Despejado.");
    Grafico = GraficoDespejado;
    for (const Codigo& c : kCielos) {
        if (capas.contains(QLatin1String(c.codigo))) {
            EstadoCielo = QString::fromUtf8(c.texto);
            Grafico = c.grafico;
            break;
        }
    }

    EstadoTiempo = leve ? QStringLiteral("Leve ") : fuerte ? QStringLiteral("Fuerte ") : QString();
    for (const Codigo& c : kDescriptores) {
        if (codigos.contains(QLatin1String(c.codigo))) {
            EstadoTiempo += QString::fromUtf8(c.texto);
            break;
        }
    }
    // Only the first phenomenon present, in table order, is named. Example: "-RA BR" gives "Leve
    // Lluvia." and the rain icon.
    for (const Codigo& c : kFenomenos) {
        if (codigos.contains(QLatin1String(c.codigo))) {
            EstadoTiempo += QString::fromUtf8(c.texto);
            // A phenomenon without its own icon (-1) keeps the sky's icon.
            if (c.grafico >= 0)
                Grafico = c.grafico;
            break;
        }
    }
    // These combinations replace the whole text built above. "-SHSNRA" contains "-SHSN", so it
    // gives the light snow showers text and not the mixed one, and the icon is left as it was.
    const QString juntos = QLatin1Char(' ') + tiempo.join(QLatin1Char(' ')) + QLatin1Char(' ');
    if (juntos.contains(QLatin1String("-SHSN"))) {
        EstadoTiempo = QStringLiteral("Leves chuvascos de Nieve.");
    } else if (juntos.contains(QLatin1String("-SHRA"))) {
        EstadoTiempo = QStringLiteral("Leves chuvascos de agua.");
    } else if (juntos.contains(QLatin1String("SHSNRA"))) {
        EstadoTiempo = QStringLiteral("Chuvascos de agua y nieve.");
        Grafico = GraficoChubascosAguaNieve;
    }
    // Wind above 75 km/h sets the wind icon over any other.
    if (VientoVelocidadKMs > 75)
        Grafico = GraficoVientoFuerte;
}

void TWeather::CalcularDerivados() {
    const long double t = Temperatura;
    // Below 4 mph the felt temperature is the air's own. Above that, mph times 0.447 gives m/s for
    // the formula. Example: 0 °C at 17.26 mph gives w of 7.715 and a result of -12.70, which
    // rounds to -13.
    if (VientoVelocidadMPh >= 4) {
        const long double w = VientoVelocidadMPh * 0.447L;
        SensacionTermica =
            RedondeoMETAR(33 + (t - 33) * (0.474L + 0.454L * std::sqrt(w) - 0.0454L * w));
    } else {
        SensacionTermica = Temperatura;
    }
    SensacionTermicaText = TextoGrados(SensacionTermica);
    // Example: 20 °C with a dew point of 10 gives 120/130 = 0.9231, whose 8th power times 100 is
    // 52.7, so 53 %.
    const long double base = (112 - 0.1L * t + PuntoDeRocio) / (112 + 0.9L * t);
    HumedadRelativa = RedondeoMETAR(100 * std::pow(base, 8.0L));
    HumedadRelativaText = QString::number(HumedadRelativa) + QStringLiteral(" %");
}
