// The planners' pure parts as tables: ranges asked for, side-by-side layout, the day grid's
// time <-> pixel and hit-testing, the month and year grids, the first day of a view.
#include "planificador.h"

#include <gtest/gtest.h>

namespace {

using Rango = QPair<TDateTime, TDateTime>;

// Faltan returns the pieces of a request that earlier Anotar calls do not cover, and Anotar merges
// the request into what is covered. For example, after 100-110 and 105-120 are noted, asking for
// 80-130 when 90-120 is covered leaves only 80-90 and 120-130.
TEST(RangosPedidos, SoloSePideLoQueFalta) {
    struct Caso {
        Rango pedido;
        QVector<Rango> faltan;
    };
    // Each request in order over the same bookkeeping.
    const Caso casos[] = {
        {{100, 110}, {{100, 110}}},
        {{100, 110}, {}},                    // the same range again
        {{105, 120}, {{110, 120}}},          // overlaps the end
        {{90, 100}, {{90, 100}}},            // touches the start
        {{80, 130}, {{80, 90}, {120, 130}}}, // covers all: only both ends
        {{85, 125}, {}},                     // inside
        {{200, 210}, {{200, 210}}},          // apart
        {{125, 205}, {{130, 200}}},          // the gap between
    };
    // One bookkeeping object serves every row, so each expected result depends on all the rows
    // noted before it.
    TRangosPedidos r;
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.pedido.first << "-" << c.pedido.second);
        EXPECT_EQ(r.Faltan(c.pedido.first, c.pedido.second), c.faltan);
        r.Anotar(c.pedido.first, c.pedido.second);
    }
    // Ranges that overlap or merely touch merge, so 80-130, the gap 130-200 and 200-210 end as the
    // single range 80-210.
    EXPECT_EQ(r.Rangos(), (QVector<Rango>{{80, 210}}));
}

// Each interval gets a column and the column count of its overlapping group, returned in input
// order. An end equal to the next start is no overlap. A later interval reuses a freed column (670
// starts after 660 ends). A separate group counts its own columns, and equal zero-length intervals
// still overlap.
TEST(ColocarSolapados, LosQueSeSolapanVanLadoALado) {
    struct Caso {
        const char* nombre;
        QVector<QPair<double, double>> intervalos;
        QVector<QPair<int, int>> esperado; // column, columns
    };
    const Caso casos[] = {
        {"uno solo", {{600, 660}}, {{0, 1}}},
        {"seguidos no se solapan", {{600, 660}, {660, 720}}, {{0, 1}, {0, 1}}},
        {"dos a la vez", {{600, 660}, {630, 700}}, {{0, 2}, {1, 2}}},
        {"tres en cadena reutilizan columna",
         {{600, 660}, {630, 700}, {670, 720}},
         {{0, 2}, {1, 2}, {0, 2}}},
        {"orden de entrada no importa", {{630, 700}, {600, 660}}, {{1, 2}, {0, 2}}},
        {"grupos separados", {{600, 660}, {610, 620}, {800, 860}}, {{0, 2}, {1, 2}, {0, 1}}},
        {"tres iguales", {{60, 120}, {60, 120}, {60, 120}}, {{0, 3}, {1, 3}, {2, 3}}},
        {"sin duración", {{60, 60}, {60, 60}}, {{0, 2}, {1, 2}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = ColocarSolapados(c.intervalos);
        ASSERT_EQ(r.size(), c.esperado.size());
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].Columna, c.esperado[i].first) << i;
            EXPECT_EQ(r[i].Columnas, c.esperado[i].second) << i;
        }
    }
}

// Across every scale and scroll offset, a row's top pixel maps back to its first minute exactly.
// Every pixel down to the row's last one snaps back to that minute.
TEST(RejillaDia, MinutoYPixelIdaYVuelta) {
    for (int escala : {5, 10, 15, 20, 30, 60})
        for (int desplazamiento : {0, 77, 400}) {
            TRejillaDia g;
            g.Minutos = escala;
            g.Desplazamiento = desplazamiento;
            for (int minuto = 0; minuto < 1440; minuto += escala) {
                const int y = g.YDeMinuto(minuto);
                EXPECT_DOUBLE_EQ(g.MinutoDeY(y), minuto) << escala << " " << minuto;
                // The slot under any pixel of a row is that row's first minute.
                EXPECT_EQ(g.AjustarAFranja(g.MinutoDeY(y + g.AltoFila - 1)), minuto);
            }
        }
}

// 8 * 2 * 20 = 320 px scrolls past 16 half-hour rows of 20 px, so y 44 (below the 22 px header and
// 22 px all-day strip) is 08:00 = 480. y 64 starts the 08:30 row (510). y 100 is (100 - 44) / 20 =
// 2 rows down, giving 540. x below 50 is the hours column.
TEST(RejillaDia, FranjaBajoElPuntero) {
    TRejillaDia g; // 600 x 400, hours 50 px wide, header 22 + all-day 22
    g.Dias = 5;
    g.Minutos = 30;
    g.Desplazamiento = 8 * 2 * 20; // 08:00 at the top
    struct Caso {
        QPoint p;
        std::optional<QPair<int, int>> franja;
    };
    // The day width is read from the grid rather than worked out here, so the x cases follow
    // whatever width it gives.
    const int ancho = g.AnchoDia();
    const Caso casos[] = {
        {{60, 44}, QPair<int, int>(0, 480)},
        {{60, 63}, QPair<int, int>(0, 480)},
        {{60, 64}, QPair<int, int>(0, 510)},
        {{50 + ancho * 4 + 1, 100}, QPair<int, int>(4, 540)},
        {{49, 100}, std::nullopt},             // the hours column
        {{60, 43}, std::nullopt},              // the all-day strip
        {{60, 10}, std::nullopt},              // the header
        {{50 + ancho * 5, 100}, std::nullopt}, // right of the last day
    };
    for (const Caso& c : casos)
        EXPECT_EQ(g.Franja(c.p), c.franja) << c.p.x() << "," << c.p.y();
}

// Two overlapping items laid out in different columns must not share a pixel. QRect's bottom is
// inclusive, so an item ends one pixel above its end minute's y.
TEST(RejillaDia, ItemsSolapadosNoSePisan) {
    TRejillaDia g;
    const auto col = ColocarSolapados({{600, 660}, {630, 700}});
    const QRect a = g.RectItem(0, 600, 660, col[0]);
    const QRect b = g.RectItem(0, 630, 700, col[1]);
    EXPECT_FALSE(a.intersects(b));
    EXPECT_EQ(a.top(), g.YDeMinuto(600));
    EXPECT_EQ(b.bottom(), g.YDeMinuto(700) - 1);
    EXPECT_LT(a.left(), b.left());
}

// The rect covers y 100 to 159, and each resize edge is 5 px: 100-104 is the top edge and 155-159
// the bottom edge. A rect only 10 px tall has no edges at all.
TEST(ZonaDeItem, BordesParaRedimensionar) {
    const QRect r(10, 100, 80, 60); // y 100..159
    struct Caso {
        int y;
        TZonaItem zona;
    };
    for (const Caso& c : {Caso{100, TZonaItem::BordeSuperior}, Caso{104, TZonaItem::BordeSuperior},
                          Caso{105, TZonaItem::Cuerpo}, Caso{130, TZonaItem::Cuerpo},
                          Caso{155, TZonaItem::BordeInferior}, Caso{159, TZonaItem::BordeInferior}})
        EXPECT_EQ(ZonaDeItem(r, {20, c.y}), c.zona) << c.y;
    // Too small to have edges: always the body.
    EXPECT_EQ(ZonaDeItem(QRect(10, 100, 80, 10), {20, 100}), TZonaItem::Cuerpo);
}

// Week views step back to the Monday, and a time of day such as 0.75 (18:00) is dropped. A date
// that is already a Monday starts its own week. The one-day view starts on the date itself.
TEST(PrimerDiaVista, LasSemanasEmpiezanEnLunes) {
    const TDateTime domingo = EncodeDate(2026, 12, 13);
    const TDateTime lunes = EncodeDate(2026, 12, 7);
    struct Caso {
        TDateTime fecha;
        TModoVista modo;
        TDateTime primero;
    };
    const Caso casos[] = {
        {domingo, TModoVista::vmOneDay, domingo},
        {domingo, TModoVista::vmWeek, lunes},
        {domingo - 1, TModoVista::vmWorkWeek, lunes},
        {lunes + 0.75, TModoVista::vmLongWorkWeek, lunes},
        {domingo + 1, TModoVista::vmWeek, domingo + 1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PrimerDiaVista(c.fecha, c.modo), c.primero)
            << FormatoFecha(c.fecha).toStdString();
    EXPECT_EQ(DiasDeModo(TModoVista::vmWorkWeek), 5);
    EXPECT_EQ(DiasDeModo(TModoVista::vmLongWorkWeek), 6);
    EXPECT_EQ(DiasDeModo(TModoVista::vmWeek), 7);
}

// The month grid is 42 cells, six weeks from the Monday on or before the 1st. Each cell's centre
// maps back to its date, the days just outside the 42 have empty rects, and the point (5,5) falls
// in the header.
TEST(RejillaMes, SeisSemanasDesdeElLunes) {
    struct Caso {
        int anyo, mes;
        TDateTime primero;
    };
    const Caso casos[] = {
        {2026, 6, EncodeDate(2026, 6, 1)},   // starts on a Monday
        {2026, 3, EncodeDate(2026, 2, 23)},  // starts on a Sunday
        {2027, 1, EncodeDate(2026, 12, 28)}, // across the year
    };
    for (const Caso& c : casos) {
        TRejillaMes g;
        g.Anyo = c.anyo;
        g.Mes = c.mes;
        EXPECT_EQ(g.PrimerDia(), c.primero) << c.anyo << "/" << c.mes;
        for (int n = 0; n < 42; ++n) {
            const QRect r = g.RectDia(c.primero + n);
            ASSERT_FALSE(r.isEmpty());
            EXPECT_EQ(g.FechaEn(r.center()), c.primero + n);
        }
        EXPECT_TRUE(g.RectDia(c.primero - 1).isEmpty());
        EXPECT_TRUE(g.RectDia(c.primero + 42).isEmpty());
        EXPECT_EQ(g.FechaEn({5, 5}), std::nullopt); // header
    }
}

// In a leap year all 366 days get a rect that maps back to the same date, while the first day of
// the next year gets none.
TEST(RejillaAnual, CadaDiaEnSuSitio) {
    TRejillaAnual g;
    g.Anyo = 2028; // leap year
    int dias = 0;
    for (TDateTime f = EncodeDate(2028, 1, 1); f < EncodeDate(2029, 1, 1); f += 1, ++dias) {
        const QRect r = g.RectDia(f);
        ASSERT_FALSE(r.isEmpty()) << FormatoFecha(f).toStdString();
        EXPECT_EQ(g.FechaEn(r.center()), f) << FormatoFecha(f).toStdString();
    }
    EXPECT_EQ(dias, 366);
    EXPECT_TRUE(g.RectDia(EncodeDate(2029, 1, 1)).isEmpty());
    // The title of a month picks no day.
    EXPECT_EQ(g.FechaEn(g.RectMes(3).topLeft() + QPoint(5, 2)), std::nullopt);
}

// The private item here is also all-day, yet flAllDay alone rejects it and flPrivate alone accepts
// it, so the private flag decides for such items. flNormal only passes items that have neither
// flag.
TEST(PasaFiltro, CadaClaseConSuBandera) {
    TItemPlanificador normal, diaCompleto, privado;
    diaCompleto.DiaCompleto = true;
    privado.Privado = true;
    privado.DiaCompleto = true;
    struct Caso {
        int filtro;
        bool normal, diaCompleto, privado;
    };
    for (const Caso& c :
         {Caso{flNormal, true, false, false}, Caso{flAllDay, false, true, false},
          Caso{flPrivate, false, false, true}, Caso{flAllDay | flPrivate, false, true, true},
          Caso{flTodos, true, true, true}}) {
        EXPECT_EQ(PasaFiltro(normal, c.filtro), c.normal) << c.filtro;
        EXPECT_EQ(PasaFiltro(diaCompleto, c.filtro), c.diaCompleto) << c.filtro;
        EXPECT_EQ(PasaFiltro(privado, c.filtro), c.privado) << c.filtro;
    }
}

} // namespace
