#include "UDiasInternacionales.h"

#include <gtest/gtest.h>

TEST(DiasInternacionales, ReglasDeTSI) {
    struct Caso {
        int ord, ds, a, m, d;
        bool aplica;
    };
    // December 2026: Tuesday the 1st, Monday the 28th is the last Monday.
    const Caso casos[] = {
        {0, 0, 2026, 12, 22, false},   {0, 0, 2026, 12, 23, true},   {0, 1, 2026, 12, 28, true},
        {0, 1, 2026, 12, 21, false},   {0, 4, 2026, 12, 31, true},   {0, 1, 2026, 12, 29, false},
        {1, 2, 2026, 12, 1, true},     {1, 2, 2026, 12, 8, false},   {2, 2, 2026, 12, 8, true},
        {3, 7, 2026, 12, 20, true},    {3, 7, 2026, 12, 13, false},  {5, 3, 2026, 12, 30, true},
        {150, 0, 2026, 12, 15, true},  {150, 3, 2026, 12, 21, true}, {150, 0, 2026, 12, 22, false},
        {150, 0, 2026, 12, 14, false}, {15, 5, 2026, 12, 7, true},   {15, 5, 2026, 12, 8, false},
        {1, 8, 2026, 12, 1, false},    {0, 1, 2027, 2, 22, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AplicaReglaTSI(c.ord, c.ds, EncodeDate(c.a, c.m, c.d)), c.aplica)
            << c.ord << " " << c.ds << " " << c.d << "/" << c.m;
}
