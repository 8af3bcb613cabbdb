/*
 * Turns a parsed weather reading into the [Clima] record and into what the weather page draws: the
 * wind arrow's code, glyph and point size, the sky picture number and the temperature colour.
 * GuardarLecturaClima fills the record from a TWeather. PonerTextosClima later copies that
 * record's texts into labels found by object name. The other functions map one number to another
 * and keep no state.
 */
#include "ReglasClima.h"

#include "vdrmetar.h"

#include <QLabel>

// Each sector spans 45 degrees. The sector around 0 is split into 0-22 and 338-360 so that both
// ends give the same code. A value such as 400 or -1 matches no sector and returns `actual`
// unchanged, so the previous arrow stays.
int CaracterViento(int grados, int actual) {
    struct Tramo {
        int desde, hasta, caracter;
    };
    static const Tramo tramos[] = {{0, 22, 226},    {338, 360, 226}, {23, 67, 229},
                                   {68, 112, 223},  {113, 157, 227}, {158, 202, 225},
                                   {203, 247, 228}, {248, 292, 224}, {293, 337, 230}};
    for (const Tramo& t : tramos)
        if (grados >= t.desde && grados <= t.hasta)
            return t.caracter;
    return actual;
}

// The index is the code minus 223, so 225 picks the third character. Code 159 gives a bullet, and
// any other code gives an empty string.
QString FlechaViento(int caracter) {
    // Wingdings 223-230: left, right, up, down, up-left, up-right, down-left, down-right.
    static const char16_t flechas[] = u"←→↑↓↖↗↙↘";
    if (caracter >= 223 && caracter <= 230)
        return QString(QChar(flechas[caracter - 223]));
    return caracter == 159 ? QStringLiteral("•") : QString();
}

int NumeroGraficoClima(int grafico, int hora) {
    // Night covers hours 0 to 7 and 21 to 23. For example, grafico 2 at hour 22 gives 702, grafico
    // 3 at hour 22 gives 603, and grafico -1 (no reading) at hour 22 gives 699.
    const bool noche = hora <= 7 || hora >= 21;
    const bool conNoche = grafico < 0 || grafico == 0 || grafico == 1 || grafico == 2 ||
                          grafico == 4 || grafico == 11;
    return grafico + 600 + (noche && conNoche ? 100 : 0);
}

int TamanoFlechaViento(int vv) {
    if (vv <= 11)
        return 12;
    if (vv > 50)
        return 30;
    // Integer division. For vv 12 the result is 12 + 0 = 12, and for vv 30 it is 12 + 540/50 = 22.
    return 12 + (vv * 30 - 360) / 50;
}

TColor ColorTemperatura(int grados) {
    if (grados <= 4)
        return clBlue;
    return grados < 30 ? clBlack : clRed;
}

void GuardarLecturaClima(const TWeather& w, TXClima& c) {
    // Both branches copy the raw METAR string, so it can still be shown when it could not be read.
    // Pais, Lugar and Ubicacion are not touched here.
    if (!w.Leida) {
        // No reading is shown as such, never as a clear sky at some made-up temperature.
        c.Cadena = w.CadenaMETAR;
        for (QString* t : {&c.FechaDatos, &c.Viento, &c.EstadoTiempo, &c.Visibilidad,
                           &c.Temperatura, &c.Rocio, &c.Presion, &c.Sensacion, &c.Humedad})
            t->clear();
        c.EstadoCielo = MsgSinDatosClima;
        c.vv = 0;
        // -1 lies outside every CaracterViento sector, so a caller passing it keeps its previous
        // arrow code.
        c.DirViento = -1;
        c.Grafico = -1;
        return;
    }
    c.Cadena = w.CadenaMETAR;
    c.FechaDatos = w.METARFechaText;
    c.Viento = w.VientoText;
    c.EstadoCielo = w.EstadoCielo;
    c.EstadoTiempo = w.EstadoTiempo;
    c.Visibilidad = w.VisibilidadText;
    c.Temperatura = w.TemperaturaText;
    c.Rocio = w.PuntoDeRocioText;
    c.Presion = w.PresionText;
    c.Sensacion = w.SensacionTermicaText;
    c.Humedad = w.HumedadRelativaText;
    // vv is the rounded speed in km/h that TamanoFlechaViento sizes the arrow by.
    c.vv = RedondeoMETAR(w.VientoVelocidadKMs);
    c.Grados = w.Temperatura;
    c.DirViento = w.VientoDireccion;
    c.Grafico = w.Grafico;
}

void PonerTextosClima(QWidget* raiz, const TXClima& c) {
    const std::pair<const char*, QString> textos[] = {
        {"Pais", c.Pais},
        {"Lugar", c.Lugar},
        {"Ubicacion", c.Ubicacion.trimmed()},
        {"FechaDatos", c.FechaDatos},
        {"Viento", c.Viento.trimmed()},
        {"EstadoCielo", c.EstadoCielo},
        {"EstadoTiempo", c.EstadoTiempo},
        {"Visibilidad", c.Visibilidad},
        {"Temperatura", c.Temperatura},
        {"Rocio", c.Rocio},
        {"Presion", c.Presion},
        {"Sensacion", c.Sensacion},
        {"Humedad", c.Humedad},
    };
    // findChild searches recursively by default, so the labels may sit at any depth under raiz.
    for (const auto& [nombre, texto] : textos)
        if (auto* etiqueta = raiz->findChild<QLabel*>(QLatin1String(nombre)))
            etiqueta->setText(texto);
}
