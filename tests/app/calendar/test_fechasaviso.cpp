// The reminder lines of the special dates and whom the birthday list greets.
#include <gtest/gtest.h>

#include "FechasAviso.h"

namespace {

TFilaFecha Fila(int a, int m, int d, const QString& descri, const QString& email = {},
                const QString& enviado = {}) {
    return {true, EncodeDate(a, m, d), descri, email, enviado, {}, 0};
}

TFilaFecha Rota(const QString& descri) {
    TFilaFecha f;
    f.Valida = false;
    f.Descri = descri;
    return f;
}

} // namespace

TEST(FechasAviso, AniversariosSegunDiasYAvisosContinuos) {
    const QList<TFilaFecha> filas = {Fila(1990, 6, 15, "Boda")};
    const struct {
        int dia; // of June 2026
        bool continuos;
        const char* linea; // "" for none
    } casos[] = {
        {15, true, "Boda   (HOY)"},
        {14, true, "Boda   (Mañana.)"},
        {12, true, "Boda   (En 3 dias.)"},
        {10, true, "Boda   (En 5 dias.)"},
        {9, true, ""},
        {16, true, ""},
        {10, false, "Boda   (En 5 dias.)"},
        {12, false, ""},
        {14, false, ""},
        {15, false, "Boda   (HOY)"},
    };
    for (const auto& c : casos) {
        const QStringList r =
            LineasAniversarios(filas, EncodeDate(2026, 6, c.dia) + 0.75, 5, c.continuos);
        EXPECT_EQ(r.join('|'), QString::fromUtf8(c.linea)) << c.dia << ' ' << c.continuos;
    }
}

TEST(FechasAviso, VeintinueveDeFebreroYCambioDeAnyo) {
    EXPECT_EQ(ProximoAniversario(EncodeDate(2000, 2, 29), EncodeDate(2007, 2, 20)),
              EncodeDate(2007, 3, 1));
    EXPECT_EQ(ProximoAniversario(EncodeDate(2000, 2, 29), EncodeDate(2008, 2, 20)),
              EncodeDate(2008, 2, 29));
    EXPECT_EQ(ProximoAniversario(EncodeDate(2000, 1, 2), EncodeDate(2026, 12, 30)),
              EncodeDate(2027, 1, 2));
    const QList<TFilaFecha> cumple = {Fila(2000, 2, 29, "Leo")};
    EXPECT_EQ(LineasCumpleanos(cumple, EncodeDate(2007, 3, 1), 5, true),
              QStringList{"Leo   (7 años)"});
    EXPECT_TRUE(LineasCumpleanos(cumple, EncodeDate(2008, 3, 1), 5, true).isEmpty());
    EXPECT_EQ(LineasCumpleanos(cumple, EncodeDate(2008, 2, 29), 5, true),
              QStringList{"Leo   (8 años)"});
    // The age reached on the coming birthday, in the next year.
    EXPECT_EQ(LineasCumpleanos({Fila(1980, 1, 2, "Eva")}, EncodeDate(2026, 12, 30), 5, true),
              QStringList{"Eva   (47 años)  En 3 dias."});
}

TEST(FechasAviso, CumpleanosYCaducas) {
    const QList<TFilaFecha> cumple = {
        Fila(1970, 5, 11, "Ana"),
        Fila(2026, 5, 10, "Bebé"), // born this year: no line
        Fila(1980, 5, 10, "Luis"),
        Rota("Roto"),
    };
    EXPECT_EQ(LineasCumpleanos(cumple, EncodeDate(2026, 5, 10), 5, true),
              (QStringList{"Ana   (56 años)  Mañana.", "Luis   (46 años)"}));
    // With no warning days only the day itself.
    EXPECT_EQ(LineasCumpleanos(cumple, EncodeDate(2026, 5, 10), 0, true),
              QStringList{"Luis   (46 años)"});

    const QList<TFilaFecha> caducas = {Fila(2026, 5, 20, "DNI"), Fila(2025, 5, 20, "Pasaporte"),
                                       Rota("Roto")};
    EXPECT_EQ(LineasCaducas(caducas, EncodeDate(2026, 5, 10), 10, false),
              QStringList{"DNI   (En 10 dias.)"});
    EXPECT_EQ(LineasCaducas(caducas, EncodeDate(2026, 5, 20), 10, false),
              QStringList{"DNI   (HOY)"});
    // An unreadable date counts as 150 days ahead.
    EXPECT_EQ(LineasCaducas(caducas, EncodeDate(2026, 5, 10), 150, false),
              QStringList{"Roto   (En 150 dias.)"});
}

TEST(FechasAviso, SeFelicitaUnaVezAlAnyoAQuienTieneCorreo) {
    const QList<TFilaFecha> filas = {
        Fila(1980, 5, 10, "Ana", "ana@ejemplo.es", ""),
        Fila(1981, 5, 10, "Blas", "blas@ejemplo.es", "2025"),
        Fila(1982, 5, 10, "Cris", "cris@ejemplo.es", "2026"), // already greeted today
        Fila(1983, 5, 10, "Dani", "   ", ""),
        Fila(1984, 5, 11, "Eva", "eva@ejemplo.es", ""), // tomorrow
    };
    QList<int> felicitar;
    LineasCumpleanos(filas, EncodeDate(2026, 5, 10), 5, true, &felicitar);
    EXPECT_EQ(felicitar, (QList<int>{0, 1}));
}
