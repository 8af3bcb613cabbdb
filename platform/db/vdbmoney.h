// Money: exact amounts in ten-thousandths (the CURRENCY columns). Never do money in double.
#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>

class Money {
public:
    constexpr Money() = default;
    static constexpr Money DesdeDiezmilesimas(int64_t v) { return Money(v); }
    static constexpr Money DesdeUnidades(int64_t unidades) { return Money(unidades * 10000); }
    // Rounded to the nearest ten-thousandth, halves away from zero.
    static Money DesdeDouble(double valor);
    // Spanish text: optional sign, "." thousands, "," decimals (at most four); blanks around.
    static bool Leer(const QString& texto, Money& resultado);

    constexpr int64_t Diezmilesimas() const { return v_; }
    double AsDouble() const { return static_cast<double>(v_) / 10000.0; }
    // "1.234,56": rounded to the given decimals (0..4), halves away from zero.
    QString Texto(int decimales = 2, bool miles = true) const;
    Money Redondeado(int decimales) const;
    // Amount times a factor (a percentage, a rate), rounded to a ten-thousandth.
    Money Por(double factor) const;

    constexpr Money operator+(Money o) const { return Money(v_ + o.v_); }
    constexpr Money operator-(Money o) const { return Money(v_ - o.v_); }
    constexpr Money operator-() const { return Money(-v_); }
    constexpr Money operator*(int64_t n) const { return Money(v_ * n); }
    Money& operator+=(Money o) {
        v_ += o.v_;
        return *this;
    }
    Money& operator-=(Money o) {
        v_ -= o.v_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(int64_t v) : v_(v) {}
    int64_t v_ = 0;
};

Q_DECLARE_METATYPE(Money)
