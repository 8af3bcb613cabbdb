#include "CalculosFechas.h"

#include <gtest/gtest.h>

namespace {

TDateTime F(int a, int m, int d) {
    return EncodeDate(a, m, d);
}

TFestivos Festivos(QStringList fijos, QStringList variables = {}) {
    TFestivos f;
    f.Fijos = std::move(fijos);
    f.Variables = std::move(variables);
    return f;
}

} // namespace

TEST(CalculosFechas, PlazoEnDiasHabiles) {
    const TFestivos ninguno;
    const TFestivos anyoNuevo =
        Festivos({QStringLiteral("01/01,Año Nuevo"), QStringLiteral("01/06,Reyes")});
    const TFestivos variables = Festivos({}, {QStringLiteral("05/01/2027  Local")});
    struct Caso {
        const char* que;
        TDateTime inicio;
        int habiles;
        const TFestivos& festivos;
        bool sabados;
        TDateTime fin;
    };
    const Caso casos[] = {
        {"Friday + 3, no Saturdays: Wednesday", F(2027, 1, 1), 3, ninguno, false, F(2027, 1, 6)},
        {"Saturdays working", F(2027, 1, 1), 3, ninguno, true, F(2027, 1, 5)},
        {"a fixed holiday on the way", F(2027, 1, 1), 3, anyoNuevo, false, F(2027, 1, 7)},
        {"across the year end", F(2026, 12, 29), 3, anyoNuevo, false, F(2027, 1, 4)},
        {"fixed holiday in every year", F(2029, 12, 31), 1, anyoNuevo, false, F(2030, 1, 2)},
        {"variable holiday of its year", F(2027, 1, 4), 1, variables, false, F(2027, 1, 6)},
        {"variable of another year does not count", F(2026, 1, 4), 1, variables, false,
         F(2026, 1, 5)},
        {"leap day counts", F(2028, 2, 24), 4, ninguno, false, F(2028, 3, 1)},
        {"28 Feb to 1 Mar in a common year", F(2027, 2, 26), 1, ninguno, false, F(2027, 3, 1)},
        {"the time of day is dropped", F(2027, 1, 1) + 0.75, 1, ninguno, false, F(2027, 1, 4)},
        {"no days: the start itself", F(2027, 1, 1) + 0.5, 0, ninguno, false, F(2027, 1, 1)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatoFecha(PlazoHabil(c.inicio, c.habiles, c.festivos, c.sabados)),
                  FormatoFecha(c.fin))
            << c.que;
}

TEST(CalculosFechas, DiaHabil) {
    const TFestivos f =
        Festivos({QStringLiteral("02/29,Bisiesto")}, {QStringLiteral("15/05/2027  San Isidro")});
    EXPECT_FALSE(DiaHabil(F(2028, 2, 29), f, true));
    EXPECT_FALSE(DiaHabil(F(2027, 5, 15), f, true)); // a Saturday, and the variable
    EXPECT_TRUE(DiaHabil(F(2027, 5, 14), f, false)); // Friday
    EXPECT_FALSE(DiaHabil(F(2027, 5, 16), f, true)); // Sunday always
    EXPECT_TRUE(DiaHabil(F(2027, 5, 22), f, true));
    EXPECT_FALSE(DiaHabil(F(2027, 5, 22), f, false));
}

TEST(CalculosFechas, SumaYDiferencia) {
    struct Caso {
        TDateTime a, b;
        int dias;
    };
    const Caso casos[] = {
        {F(2028, 3, 1), F(2028, 2, 1), 29},
        {F(2028, 2, 1), F(2028, 3, 1), 29},
        {F(2027, 3, 1), F(2027, 2, 1), 28},
        {F(2026, 12, 31), F(2027, 1, 1), 1},
        {F(2027, 1, 1) + 0.9, F(2027, 1, 2) + 0.1, 1},
        {F(2027, 6, 6), F(2027, 6, 6), 0},
        {F(2000, 1, 1), F(2001, 1, 1), 366},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(DiferenciaDias(c.a, c.b), c.dias)
            << FormatoFecha(c.a).toStdString() << " " << FormatoFecha(c.b).toStdString();
        const TDateTime menor = std::min(DateOf(c.a), DateOf(c.b));
        EXPECT_EQ(SumarDias(menor + 0.3, c.dias), std::max(DateOf(c.a), DateOf(c.b)));
    }
    EXPECT_EQ(TextoDiferenciaDias(29), QStringLiteral("29 Dias."));
    EXPECT_EQ(SumarDias(F(2028, 3, 1), -1), F(2028, 2, 29));
}

TEST(CalculosFechas, FestivosDelAnyoParaImprimir) {
    const TFestivos f = Festivos(
        {QStringLiteral("12/25,Navidad"), QStringLiteral("01/06,Reyes"),
         QStringLiteral("02/29,Bisiesto"), QStringLiteral("xx/yy,roto")},
        {QStringLiteral("15/05/2027  San Isidro"), QStringLiteral("02/05/2028  Otro año")});
    EXPECT_EQ(LineasFestivosAnyo(2027, f),
              QStringList({QStringLiteral("         06 de enero - Reyes"),
                           QStringLiteral("          15 de mayo - San Isidro"),
                           QStringLiteral("     25 de diciembre - Navidad")}));
    const QStringList bisiesto = LineasFestivosAnyo(2028, f);
    ASSERT_EQ(bisiesto.size(), 4);
    EXPECT_EQ(bisiesto[1], QStringLiteral("       29 de febrero - Bisiesto"));
    EXPECT_EQ(bisiesto[2], QStringLiteral("          02 de mayo - Otro año"));
}
