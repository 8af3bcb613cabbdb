/*
 * Tests TVDRMesModelo, the month logic behind the control, with no widget: holiday rules, grid
 * geometry and hit testing, per-day cells, tooltip text and month arithmetic. EnFecha builds a
 * model on a date and computes geometry for a 320 x 217 area; Celda picks one day's entry from the
 * vector CeldasDelMes returns, one cell per day with day 1 at index 0. CeldasDelMes takes the date
 * counted as today and is called again after each change of lists or rules, also before
 * TextoSugerencia. Fixed holidays are written month/day, variable ones and notes day/month/year.
 */
#include "vdrmesmodelo.h"

#include "vdrfecha.h"

#include <gtest/gtest.h>

namespace {

// A model showing the given date, with the geometry of a 320 x 217 control whose title font
// is 20 pixels high and text font 15: cells of 40 x 27 from y = 51.
TVDRMesModelo EnFecha(int a, int m, int d, bool semanas = true) {
    // Set before the geometry is computed, since it decides whether an eighth column of week
    // numbers takes width.
    TVDRMesModelo mes;
    mes.MostrarSemanas = semanas;
    mes.CambiarFecha(EncodeDate(a, m, d));
    // Title font 20 and text font 15 give a 28-pixel title and a grid top at y = 51; six rows of
    // 27 then take 162 of the 166 pixels below it.
    mes.CalcularGeometria(320, 217, 20, 15);
    return mes;
}

const TCeldaDia& Celda(const std::vector<TCeldaDia>& celdas, int dia) {
    // Day numbers are 1-based; at() throws for a day outside the returned cells instead of reading
    // past them.
    return celdas.at(static_cast<size_t>(dia - 1));
}

} // namespace

TEST(MesFestivos, ReglasDeFestivos) {
    struct Caso {
        int d, m, a;
        bool sabados, lunesPascua, juevesSanto;
        bool festivo, marcado;
    };
    // Each case gives the date, the three rule switches, then the expected ComprobarFestivo result
    // and FestivoMarcado flag; weekends can be holidays without a flag, while named days get both.
    const Caso casos[] = {
        {25, 12, 2025, false, false, true, true, true}, // fixed, every year
        {25, 12, 2030, false, false, true, true, true},
        {6, 1, 2027, false, false, true, true, true},
        {15, 5, 2027, false, false, true, true, true},   // variable, its exact date only
        {15, 5, 2028, false, false, true, false, false}, // a Monday of another year
        {25, 3, 2027, false, false, true, true, true},   // Easter 2027 is 28 March: Easter - 3
        {25, 3, 2027, false, false, false, false, false},
        {26, 3, 2027, false, false, true, true, true},   // Easter - 2
        {29, 3, 2027, false, false, true, false, false}, // Easter + 1, off by default
        {29, 3, 2027, false, true, true, true, true},
        {17, 4, 2025, false, false, true, true, true}, // Easter 2025 is 20 April
        {21, 4, 2025, false, true, true, true, true},
        {28, 3, 2027, false, false, true, true, false}, // Sunday: coloured, no flag
        {27, 3, 2027, false, false, true, false, false},
        {27, 3, 2027, true, false, true, true, false}, // Saturday with Sabados
        {24, 3, 2027, false, false, true, false, false},
    };
    for (const Caso& c : casos) {
        // A fresh model per case; FestivoMarcado is read right after ComprobarFestivo for the same
        // day.
        TVDRMesModelo mes;
        // A fixed entry is month/day, a comma and the name, so 12/25 is 25 December; the variable
        // entry is day/month/year, two spaces and the name, and holds for 2027 only.
        mes.Festivos.Fijos = {QStringLiteral("12/25,Navidad"), QStringLiteral("01/06,Reyes")};
        mes.Festivos.Variables = {QStringLiteral("15/05/2027  San Isidro")};
        mes.Festivos.Sabados = c.sabados;
        mes.Festivos.ShowLunesPascua = c.lunesPascua;
        mes.Festivos.ShowJuevesSanto = c.juevesSanto;
        const QString caso = QStringLiteral("%1/%2/%3").arg(c.d).arg(c.m).arg(c.a);
        EXPECT_EQ(mes.ComprobarFestivo(c.d, c.m, c.a), c.festivo) << caso.toStdString();
        EXPECT_EQ(mes.FestivoMarcado(c.d), c.marcado) << caso.toStdString();
    }
}

TEST(MesFestivos, CambiarFechaMarcaLosFijosDelMes) {
    TVDRMesModelo mes;
    mes.Festivos.Fijos = {QStringLiteral("12/08,Inmaculada"), QStringLiteral("05/01,Trabajo")};
    // CambiarFecha reports true when the date changes and marks the fixed holidays of the new
    // month: 8 December here, not the 05/01 entry.
    ASSERT_TRUE(mes.CambiarFecha(EncodeDate(2027, 12, 1)));
    EXPECT_TRUE(mes.FestivoMarcado(8));
    EXPECT_FALSE(mes.FestivoMarcado(1));
    EXPECT_FALSE(mes.CambiarFecha(EncodeDate(2027, 12, 1))); // the same date: nothing
    // Moving to May unmarks the 8th and marks the 1st from the 05/01 entry.
    ASSERT_TRUE(mes.CambiarFecha(EncodeDate(2027, 5, 3)));
    EXPECT_TRUE(mes.FestivoMarcado(1));
    EXPECT_FALSE(mes.FestivoMarcado(8));
}

TEST(MesRejilla, GeometriaYPulsacionEnLosBordes) {
    TVDRMesModelo mes = EnFecha(2027, 3, 10); // 1 March 2027 is a Monday
    const TGeometriaMes& g = mes.Geometria();
    // Eight columns, the week-number column plus seven days, each 320 / 8 = 40 wide.
    EXPECT_EQ(g.Columnas, 8);
    EXPECT_EQ(g.AnchoCelda, 40);
    EXPECT_EQ(g.AltoTitulo, 28);
    EXPECT_EQ(g.ArribaRejilla, 51);
    EXPECT_EQ(g.AltoCelda, 27);
    // Day 1, a Monday with weeks starting on Monday, is the first day column (x 40 to 80) of the
    // first row (y 51 to 78); Right and Bottom equal Left + 40 and Top + 27, shared with the
    // neighbours.
    const TRectDia r1 = mes.RectanguloDia(1);
    EXPECT_EQ(r1.Left, 40);
    EXPECT_EQ(r1.Top, 51);
    EXPECT_EQ(r1.Right, 80);
    EXPECT_EQ(r1.Bottom, 78);
    struct Caso {
        int x, y, dia;
    };
    // In March 2027 day 30 is a Tuesday spanning x 80 to 120 in the fifth row (y 159 to 186), so x
    // = 120, shared with the 31st, goes to 30. y = 78 is day 1's bottom edge, and y = 79 already
    // belongs to day 8. (200, 170) is the Thursday cell after the 31st, and (319, 216) lies below
    // the sixth row.
    const Caso casos[] = {
        {40, 51, 1},    {79, 60, 1},    {80, 60, 1}, // a shared edge goes to the earlier day
        {81, 60, 2},    {50, 78, 1},    {50, 79, 8},
        {120, 170, 30}, {121, 170, 31}, {39, 60, 0}, // week column
        {100, 30, 0},                                // title
        {200, 170, 0},                               // after the last day
        {319, 216, 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(mes.DiaEnPunto(QPoint(c.x, c.y)), c.dia) << c.x << "," << c.y;

    // Without the week column seven columns share 320 pixels: 320 / 7 truncates to 45, day 1
    // starts at x = 0, and x = 45 is its shared right edge.
    TVDRMesModelo sin = EnFecha(2027, 3, 10, false);
    EXPECT_EQ(sin.Geometria().AnchoCelda, 45);
    EXPECT_EQ(sin.RectanguloDia(1).Left, 0);
    EXPECT_EQ(sin.DiaEnPunto(QPoint(45, 60)), 1);
}

TEST(MesRejilla, PrimeraColumnaYNumerosDeSemana) {
    // 1 August 2027 is a Sunday: first column when weeks start on Sunday, else the last.
    TVDRMesModelo lunes = EnFecha(2027, 8, 1);
    // ComenzarDomingo is changed after construction and followed by RecalcularDia before the cells
    // are read.
    TVDRMesModelo domingo = EnFecha(2027, 8, 1);
    domingo.ComenzarDomingo = true;
    domingo.RecalcularDia();
    // The date passed as today is in 2000, so no cell of these months is flagged Hoy.
    auto cl = lunes.CeldasDelMes(EncodeDate(2000, 1, 1));
    auto cd = domingo.CeldasDelMes(EncodeDate(2000, 1, 1));
    // Columna and Fila are 1-based: with Monday first, Sunday the 1st is in column 7 of row 1 and
    // Monday the 2nd opens row 2; with Sunday first the 1st is in column 1 and the 8th opens row
    // 2.
    EXPECT_EQ(Celda(cl, 1).Columna, 7);
    EXPECT_EQ(Celda(cl, 2).Fila, 2);
    EXPECT_EQ(Celda(cd, 1).Columna, 1);
    EXPECT_EQ(Celda(cd, 7).Fila, 1);
    EXPECT_EQ(Celda(cd, 8).Fila, 2);
    EXPECT_EQ(domingo.NombresSemana(), QStringList({"do", "lu", "ma", "mi", "ju", "vi", "sá"}));
    EXPECT_EQ(lunes.NombresSemana(), QStringList({"lu", "ma", "mi", "ju", "vi", "sá", "do"}));

    // Week numbers only on the first day of each row; in January not the previous year's.
    TVDRMesModelo enero = EnFecha(2027, 1, 15);
    // 1 January 2027, a Friday, falls in a week numbered above 51, so the January rows must not
    // show that number.
    ASSERT_GT(WeekNumber(EncodeDate(2027, 1, 1), false), 51);
    auto ce = enero.CeldasDelMes(EncodeDate(2000, 1, 1));
    // Days 1 to 3 fill the first row from Friday on and carry 0 in place of the previous year's
    // week; Monday the 4th opens week 1 and Monday the 25th week 4.
    EXPECT_EQ(Celda(ce, 1).Semana, 0);
    EXPECT_EQ(Celda(ce, 2).Semana, 0);
    EXPECT_EQ(Celda(ce, 4).Semana, 1);
    EXPECT_EQ(Celda(ce, 25).Semana, 4);
    TVDRMesModelo febrero = EnFecha(2027, 2, 15);
    auto cf = febrero.CeldasDelMes(EncodeDate(2000, 1, 1));
    // February 2027 starts on a Monday: its first row is week 5 and the 8th opens week 6, while
    // the 9th lies inside a row and carries 0.
    EXPECT_EQ(Celda(cf, 1).Semana, 5);
    EXPECT_EQ(Celda(cf, 8).Semana, 6);
    EXPECT_EQ(Celda(cf, 9).Semana, 0);
    febrero.MostrarSemanas = false;
    EXPECT_EQ(Celda(febrero.CeldasDelMes(EncodeDate(2000, 1, 1)), 1).Semana, 0);
    TVDRMesModelo diciembre = EnFecha(2026, 12, 1); // 2026 has 53 weeks
    // 28 December 2026 is the Monday of week 53.
    EXPECT_EQ(Celda(diciembre.CeldasDelMes(EncodeDate(2000, 1, 1)), 28).Semana, 53);
}

TEST(MesRejilla, HoyMarcadoresYEventosPorDia) {
    TVDRMesModelo mes = EnFecha(2027, 3, 1);
    mes.Eventos.ColorEventos = clBlue;
    // Three notes on the 10th, one each on the 11th and 12th and one in April, which the March
    // cells ignore.
    mes.Eventos.Lista = {"10/03/2027", "10/03/2027", "11/03/2027", "12/03/2027", "10/04/2027"};
    // Colours pair with dates by position: the 10th gets the first two, the 11th the text 'verde',
    // the 12th 65280, and the April note none.
    mes.Eventos.ListaColor = {"255", "536870911", "verde", "65280"};
    // A special event is its date followed directly by the text; the unparsable entry and the 2028
    // entry add nothing to 13 March.
    mes.EventosEspeciales.Lista = {"13/03/2027Cumpleaños", "basura", "13/03/2028Otro año"};
    auto c = mes.CeldasDelMes(EncodeDate(2027, 3, 12));
    // Markers keep list order; the 10th's second value comes out as ColorEventos, as does the
    // 11th's unreadable one.
    EXPECT_EQ(Celda(c, 10).Marcadores, QList<TColor>({clRed, clBlue}));
    EXPECT_EQ(Celda(c, 11).Marcadores, QList<TColor>({clBlue})); // unreadable colour
    EXPECT_EQ(Celda(c, 12).Marcadores, QList<TColor>({clLime}));
    // A day with notes or special events is bold; the 12th is also Hoy, being the date passed as
    // today.
    EXPECT_TRUE(Celda(c, 12).Negrita);
    EXPECT_TRUE(Celda(c, 12).Hoy);
    EXPECT_FALSE(Celda(c, 11).Hoy);
    EXPECT_EQ(Celda(c, 13).EventosEspeciales, 1);
    EXPECT_TRUE(Celda(c, 13).Negrita);
    EXPECT_FALSE(Celda(c, 14).Negrita);
    mes.MostrarDiaActivo = false;
    EXPECT_FALSE(Celda(mes.CeldasDelMes(EncodeDate(2027, 3, 12)), 12).Hoy);
    // Marcado on the shown day, the 1st, is expected only once DiaPulsado is set.
    EXPECT_FALSE(Celda(mes.CeldasDelMes(EncodeDate(2027, 3, 12)), 1).Marcado);
    mes.DiaPulsado = true;
    EXPECT_TRUE(Celda(mes.CeldasDelMes(EncodeDate(2027, 3, 12)), 1).Marcado);
}

// The owners write the lists directly between two paints: every kind of write shows.
TEST(MesRejilla, LosMarcadoresSiguenCadaCambioDeLasListas) {
    TVDRMesModelo mes = EnFecha(2027, 3, 1);
    mes.Eventos.ColorEventos = clBlue;
    mes.Eventos.Lista = {"10/03/2027"};
    mes.Eventos.ListaColor = {"255"};
    const TDateTime hoy = EncodeDate(2027, 3, 12);
    // Each check calls CeldasDelMes again, with today fixed at 12 March.
    auto Marcas = [&](TVDRMesModelo& m, int dia) {
        return Celda(m.CeldasDelMes(hoy), dia).Marcadores;
    };
    using L = QList<TColor>;
    EXPECT_EQ(Marcas(mes, 10), L{clRed});
    mes.Eventos.Lista << QStringLiteral("11/03/2027"); // a new note
    mes.Eventos.ListaColor << QStringLiteral("65280");
    EXPECT_EQ(Marcas(mes, 11), L{clLime});
    // Added entries of an earlier day and of a day already marked: each day in list order.
    mes.Eventos.Lista << QStringLiteral("09/03/2027") << QStringLiteral("10/03/2027");
    mes.Eventos.ListaColor << QStringLiteral("255") << QStringLiteral("65280");
    EXPECT_EQ(Marcas(mes, 9), L{clRed});
    // Entries of the 10th in list order: the original red, then the newly added lime.
    EXPECT_EQ(Marcas(mes, 10), (L{clRed, clLime}));
    // Shrinking both lists back to their first two entries drops the 9th and the 10th's second
    // mark.
    mes.Eventos.Lista.resize(2);
    mes.Eventos.ListaColor.resize(2);
    EXPECT_EQ(Marcas(mes, 9), L{});
    EXPECT_EQ(Marcas(mes, 10), L{clRed});
    // Rewriting one date in place moves its mark, with its colour, from the 10th to the 12th.
    mes.Eventos.Lista[0] = QStringLiteral("12/03/2027"); // written in place
    EXPECT_EQ(Marcas(mes, 10), L{});
    EXPECT_EQ(Marcas(mes, 12), L{clRed});
    // Only the colour string changes; this value gives ColorEventos, blue, as in the previous
    // test.
    mes.Eventos.ListaColor[0] = QStringLiteral("536870911"); // the colour alone
    EXPECT_EQ(Marcas(mes, 12), L{clBlue});
    // removeFirst on both lists leaves the 11th with its own colour, lime.
    mes.Eventos.Lista.removeFirst();
    mes.Eventos.ListaColor.removeFirst();
    EXPECT_EQ(Marcas(mes, 12), L{});
    EXPECT_EQ(Marcas(mes, 11), L{clLime});
    // A copy answers for its own lists.
    TVDRMesModelo copia = mes;
    // The copy gets a new date list but keeps the copied colour list, so its one note on the 13th
    // takes the first colour, lime; the original keeps its 11th.
    copia.Eventos.Lista = {QStringLiteral("13/03/2027")};
    EXPECT_EQ(Marcas(copia, 13), L{clLime});
    EXPECT_EQ(Marcas(copia, 11), L{});
    EXPECT_EQ(Marcas(mes, 11), L{clLime});
    // Clearing only the date list removes every mark, though a colour remains.
    mes.Eventos.Lista.clear();
    EXPECT_EQ(Marcas(mes, 11), L{});

    mes.EventosEspeciales.Lista = {QStringLiteral("14/03/2027Cena")};
    EXPECT_EQ(Celda(mes.CeldasDelMes(hoy), 14).EventosEspeciales, 1);
    mes.EventosEspeciales.Lista << QStringLiteral("14/03/2027Teatro");
    EXPECT_EQ(Celda(mes.CeldasDelMes(hoy), 14).EventosEspeciales, 2);
    // Rewriting the first special event moves one of the two from the 14th to the 15th.
    mes.EventosEspeciales.Lista[0] = QStringLiteral("15/03/2027Cena");
    EXPECT_EQ(Celda(mes.CeldasDelMes(hoy), 14).EventosEspeciales, 1);
    EXPECT_EQ(Celda(mes.CeldasDelMes(hoy), 15).EventosEspeciales, 1);
}

TEST(MesSugerencia, FestivoEventoYNotaConSeparadores) {
    TVDRMesModelo mes = EnFecha(2027, 3, 1);
    mes.Festivos.Fijos = {QStringLiteral("03/19,San José"), QStringLiteral("03/25,Fijo")};
    mes.Festivos.Variables = {QStringLiteral("25/03/2027  Variable")};
    mes.EventosEspeciales.Lista = {QStringLiteral("25/03/2027Cena")};
    mes.Eventos.Lista = {QStringLiteral("25/03/2027"), QStringLiteral("19/03/2027")};
    // Cells are built first; the tooltip checks come after CeldasDelMes each time lists or rules
    // change.
    mes.CeldasDelMes(Date());
    QList<TDateTime> pedidas;
    // Records each date the note is asked for; on the first call it is asked once, for the 25th.
    const auto nota = [&](TDateTime f) {
        pedidas += f;
        return QStringLiteral("Comprar pan");
    };
    // The separator between non-empty parts: 100 dashes and a newline.
    const QString sep = QString(100, QLatin1Char('-')) + QLatin1Char('\n');
    // Easter - 3 wins over the variable holiday, which wins over the fixed one.
    EXPECT_EQ(mes.TextoSugerencia(25, nota), QStringLiteral("Jueves Santo\n") + sep +
                                                 QStringLiteral("Cena\n") + sep +
                                                 QStringLiteral("Comprar pan"));
    EXPECT_EQ(pedidas, QList<TDateTime>({EncodeDate(2027, 3, 25)}));
    // The 19th: its fixed holiday, a separator, then the note.
    EXPECT_EQ(mes.TextoSugerencia(19, nota), QStringLiteral("San José\n") + sep + "Comprar pan");
    mes.Festivos.ShowJuevesSanto = false;
    mes.CeldasDelMes(Date());
    // With ShowJuevesSanto off and the cells rebuilt, the variable holiday names the 25th.
    EXPECT_TRUE(mes.TextoSugerencia(25, nota).startsWith(QStringLiteral("Variable\n")));
    // Sundays are holidays by colour only; a day with nothing has no text.
    EXPECT_EQ(mes.TextoSugerencia(28, nota), QString());
    // An empty note adds no separator, so the text ends after the holiday line.
    EXPECT_EQ(mes.TextoSugerencia(19, [](TDateTime) { return QString(); }),
              QStringLiteral("San José\n"));
}

TEST(MesSugerencia, CortesYAjusteDeLineas) {
    TVDRMesModelo mes = EnFecha(2027, 3, 1);
    // A 150-character holiday name is cut to 100 characters.
    const QString largo = QString(150, QLatin1Char('d'));
    mes.Festivos.Fijos = {QStringLiteral("03/02,") + largo};
    const QString e76 = QString(76, QLatin1Char('e'));
    // A 79-character special event is cut to 76 followed by five dots; one of exactly 76 stays
    // whole.
    mes.EventosEspeciales.Lista = {QStringLiteral("02/03/2027") + e76 + QStringLiteral("xyz"),
                                   QStringLiteral("02/03/2027") + e76};
    mes.CeldasDelMes(Date());
    const QString sep = QString(100, QLatin1Char('-')) + QLatin1Char('\n');
    // Holiday, separator, first event with its dots, separator, second event, each part ending in
    // a newline.
    EXPECT_EQ(mes.TextoSugerencia(2, nullptr),
              QString(100, QLatin1Char('d')) + "\n" + sep + e76 + ".....\n" + sep + e76 + "\n");

    // A note of 450 characters: its first 400 wrapped at 76 columns, then the dots.
    mes.Festivos.Fijos.clear();
    mes.EventosEspeciales.Lista.clear();
    mes.Eventos.Lista = {QStringLiteral("03/03/2027")};
    QString nota;
    // The note grows by words such as 'palabra3 ', the digit being the current length mod 7, until
    // it passes 450 characters.
    while (nota.size() < 450)
        nota += QStringLiteral("palabra%1 ").arg(nota.size() % 7);
    mes.CeldasDelMes(Date());
    const QString t = mes.TextoSugerencia(3, [&](TDateTime) { return nota; });
    // The text past 400 characters becomes ten dots and a newline, the 11 characters chopped(11)
    // removes before splitting.
    ASSERT_TRUE(t.endsWith(QStringLiteral("..........\n")));
    const QStringList lineas = t.chopped(11).split(QLatin1Char('\n'));
    EXPECT_GT(lineas.size(), 5);
    for (const QString& l : lineas)
        EXPECT_LE(l.size(), 76) << l.toStdString();
    // Joining the lines with spaces gives back the note's first 400 characters, so wrapping only
    // turns spaces into line breaks.
    EXPECT_EQ(lineas.join(QLatin1Char(' ')).simplified(), nota.left(400).simplified());

    struct Caso {
        QString entrada;
        int columnas;
        QString salida;
    };
    // Each output ends with a newline. A line may reach the width exactly ('uno dos' at 7), a
    // break may follow a hyphen, a word longer than the width is not split, and a CR LF pair
    // becomes one line break.
    const Caso casos[] = {
        {"uno dos", 76, "uno dos\n"},
        {"uno dos tres", 7, "uno dos\ntres\n"},
        {"uno dos tres", 8, "uno dos\ntres\n"},
        {"guion-medio", 8, "guion-\nmedio\n"},
        {QString(10, 'x') + " y", 5, QString(10, 'x') + "\ny\n"}, // a long word stays whole
        {"a\r\nb c", 3, "a\nb c\n"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(EnvolverTexto(c.entrada, c.columnas), c.salida) << c.entrada.toStdString();
}

TEST(MesNavegacion, MesesConservanElDiaSiExiste) {
    const TDateTime t = EncodeTime(10, 30, 0);
    // DesplazarMeses keeps the time of day and the day number, clamped to the target month's
    // length: 31 January + 1 gives 28 February, and 29 February 2028 + 12 gives 28 February 2029.
    EXPECT_EQ(TVDRMesModelo::DesplazarMeses(EncodeDate(2027, 1, 31) + t, 1),
              EncodeDate(2027, 2, 28) + t);
    EXPECT_EQ(TVDRMesModelo::DesplazarMeses(EncodeDate(2028, 2, 29), 12), EncodeDate(2029, 2, 28));
    EXPECT_EQ(TVDRMesModelo::DesplazarMeses(EncodeDate(2027, 3, 31), -1), EncodeDate(2027, 2, 28));
    EXPECT_EQ(TVDRMesModelo::DesplazarMeses(EncodeDate(2027, 1, 15), -12), EncodeDate(2026, 1, 15));
}

// What the copy is for: the other calendar shows this one's rules and lists in its own month,
// even when it had already painted with its old lists.
TEST(MesNavegacion, CopiarConfiguracionSeVeEnElMesDelOtro) {
    TVDRMesModelo a = EnFecha(2027, 3, 1);
    a.ComenzarDomingo = true;
    a.Titulo.IncluirAnyo = false;
    a.Festivos.Fijos = {QStringLiteral("06/05,Cinco")};
    a.Festivos.Variables = {QStringLiteral("07/06/2030  Siete")};
    a.Eventos.ColorEventos = clNavy;
    // Two notes on 10 June; the second colour value again gives ColorEventos, here clNavy once
    // copied.
    a.Eventos.Lista = {QStringLiteral("10/06/2030"), QStringLiteral("10/06/2030")};
    a.Eventos.ListaColor = {QStringLiteral("255"), QStringLiteral("536870911")};
    a.EventosEspeciales.Lista = {QStringLiteral("11/06/2030Cena")};

    // b has already built cells with its own note on the 12th, and its title is kept for
    // comparison.
    TVDRMesModelo b = EnFecha(2030, 6, 6);
    b.Eventos.Lista = {QStringLiteral("12/06/2030")};
    const TDateTime hoy = EncodeDate(2030, 6, 20);
    ASSERT_EQ(Celda(b.CeldasDelMes(hoy), 12).Marcadores.size(), 1);
    const QString tituloAntes = b.TextoTitulo();

    a.CopiarConfiguracion(b);
    EXPECT_EQ(b.Fecha(), EncodeDate(2030, 6, 6));
    // b stays on 6 June 2030 but shows a's rules: the fixed 06/05 is 5 June, the variable entry is
    // 7 June, and the 6th is no holiday.
    const auto c = b.CeldasDelMes(hoy);
    EXPECT_TRUE(Celda(c, 5).Festivo);
    EXPECT_TRUE(Celda(c, 7).Festivo);
    EXPECT_FALSE(Celda(c, 6).Festivo);
    // a's notes and colour replace b's: red and navy on the 10th, nothing left on the 12th.
    EXPECT_EQ(Celda(c, 10).Marcadores, QList<TColor>({clRed, clNavy}));
    EXPECT_TRUE(Celda(c, 12).Marcadores.isEmpty());
    EXPECT_EQ(Celda(c, 11).EventosEspeciales, 1);
    // ComenzarDomingo and Titulo.IncluirAnyo came along too: weeks start on Sunday and the title
    // drops the year.
    EXPECT_EQ(b.NombresSemana().first(), QStringLiteral("do"));
    EXPECT_NE(b.TextoTitulo(), tituloAntes);
    EXPECT_FALSE(b.TextoTitulo().contains(QStringLiteral("2030")));
    // The source keeps its own month.
    EXPECT_EQ(a.Fecha(), EncodeDate(2027, 3, 1));
}
