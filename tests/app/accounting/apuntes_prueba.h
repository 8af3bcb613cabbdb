// A Data.db of the accounting tables with a few helpers that create accounts and book income
// and expenses, for the situation, chart and report tests.
#pragma once

#include "AlmacenContable.h"
#include "base_contable.h"

#include <gtest/gtest.h>

#include <functional>

namespace prueba {

inline const QString B = QStringLiteral("B");
inline const QString I = QStringLiteral("I");
inline const QString G = QStringLiteral("G");

inline Money Centimos(int64_t centimos) {
    return Money::DesdeDiezmilesimas(centimos * 100);
}
inline Money Euros(int64_t euros) {
    return Money::DesdeUnidades(euros);
}

class ConApuntes : public ::testing::Test {
public:
    void SetUp() override { CrearBaseContable(bd); }

    void Cuenta(const QString& tipo, const QString& nombre, Money capital = Money(),
                const QString& subcuenta = QString(),
                const std::function<void(TCuenta&)>& detalles = {}) {
        TCuenta c;
        c.Tipo = tipo;
        c.Alias = nombre;
        c.AliasCat = subcuenta;
        c.CapInicial = capital;
        if (detalles)
            detalles(c);
        almacen.GuardarCuenta(c);
    }
    // Income (concept of kind I) or a payment (kind G) on a money account, on that date.
    void Cobro(const QString& concepto, Money importe, TDateTime fecha,
               const QString& cuenta = QStringLiteral("Banco"), const QString& tipo = B) {
        Apunte(TClaseApunte::Ingreso, concepto, importe, fecha, cuenta, tipo);
    }
    void Pago(const QString& concepto, Money importe, TDateTime fecha,
              const QString& cuenta = QStringLiteral("Banco"), const QString& tipo = B) {
        Apunte(TClaseApunte::Pago, concepto, importe, fecha, cuenta, tipo);
    }
    void Apunte(TClaseApunte clase, const QString& concepto, Money importe, TDateTime fecha,
                const QString& cuenta, const QString& tipo) {
        almacen.Apuntar(
            {tipo, cuenta, clase, concepto, {}, {}, QStringLiteral("apunte"), fecha, importe});
    }

    TVDBDatabase bd;
    TAlmacenContable almacen{bd};
};

} // namespace prueba
