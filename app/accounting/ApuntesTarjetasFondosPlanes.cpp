// The bookings with rules of their own: card payments by payment mode and the card charges
// that wait for their date, fund purchases and sales with participations and revaluation,
// pension-plan contributions, withdrawals and interest, and the automatic contributions.
#include "AlmacenContable.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>

// Thrown by ApuntarFondo before anything is read or written, when the participations are zero or
// not a finite number.
const QString MsgSinParticipaciones =
    QStringLiteral("Escriba el número de participaciones de la compra o la venta.");
// The %1 takes the account's full alias. Card, fund and plan bookings throw this when the account
// names no bank, before anything is written.
const QString MsgSinEntidad =
    QStringLiteral("La cuenta \"%1\" no tiene una entidad financiera.\r\n\nElíjala en la "
                   "página de cuentas.");

namespace {

// Kind codes written to CuentaTipo and used in the queries below to pick out movements of banks,
// funds and plans.
const QString Banco = QStringLiteral("B");
const QString Fondo = QStringLiteral("F");
const QString Plan = QStringLiteral("P");
const QChar Comilla = QLatin1Char('"');

QString Entre(const QString& texto) {
    return Comilla + texto + Comilla;
}

} // namespace

// The charge date of a deferred card payment. For the end-of-month mode, d is the 1st of the
// payment's month, and adding daysInMonth − 1 days lands on its last day (the 14th of a 30-day
// month gives the 30th). For the start-of-next-month mode, the result is the 1st of the following
// month. Any other mode keeps the payment's own day without its time.
TDateTime FechaCargoTarjeta(int formaPago, TDateTime fecha) {
    int anyo = 0, mes = 0, dia = 0;
    DecodeDate(fecha, anyo, mes, dia);
    const QDate d(anyo, mes, 1);
    if (formaPago == PagoFinDeMes)
        return DeQDate(d.addDays(d.daysInMonth() - 1));
    if (formaPago == PagoPrincipioMes)
        return DeQDate(d.addMonths(1));
    return DateOf(fecha);
}

// Keeps the time of day. QDate::addMonths gives the last day of the next month when it lacks the
// day, so the 31st becomes the 30th, and months reached from there keep the smaller day.
TDateTime SumarMes(TDateTime fecha) {
    return DeQDate(AQDate(fecha).addMonths(1)) + TimeOf(fecha);
}

// Rounds to nine decimals through text, so float noise such as 0.30000000000000004 is stored as
// 0.3.
double RedondearParticipaciones(double participaciones) {
    return QString::number(participaciones, 'f', 9).toDouble();
}

// Cuts after five decimals without rounding: 1.234567 gives "1.23456". Values with fewer decimals
// come back unchanged.
double TruncarParticipaciones(double participaciones) {
    // The shortest text that reads back as the same double is the value that was typed.
    QString texto = QString::number(participaciones, 'f', QLocale::FloatingPointShortest);
    const qsizetype punto = texto.indexOf(QLatin1Char('.'));
    if (punto >= 0)
        texto.truncate(std::min(texto.size(), punto + 6));
    return texto.toDouble();
}

// Payment modes other than immediate, end of month and start of next month are booked on the card
// itself, with no message. An immediate payment becomes a bank expense at once. The two deferred
// modes store a pending row that LiquidarCargosTarjeta posts once its date comes. Returns the text
// to show the user.
QString TAlmacenContable::ApuntarTarjeta(const TApunte& a, const TCuenta& tarjeta) {
    const int forma = tarjeta.Tarjeta.FormaPago;
    if (forma != PagoInmediato && forma != PagoFinDeMes && forma != PagoPrincipioMes) {
        // A prepaid card pays from its own balance.
        ApuntarBasico(a, tarjeta);
        return QString();
    }
    const TCuenta concepto = Requerida(a.Concepto, TipoApunte::Gasto);
    const QString nombreBanco = AliasBanco(tarjeta.Tarjeta.IDBanco);
    // Checked before anything is written, so a card without a bank leaves no partial booking.
    if (nombreBanco.isEmpty())
        throw EContabilidad(MsgSinEntidad.arg(tarjeta.AliasTot()));
    const TCuenta banco = Requerida(nombreBanco, Banco);
    const QString importe = TextoImporte(a.Importe);
    if (forma == PagoInmediato) {
        Asentar(NuevoMovimiento(a.Fecha, Banco, {banco.Alias, banco.AliasCat}, a.Descripcion,
                                TipoApunte::Gasto, {concepto.Alias, concepto.AliasCat}, Money(),
                                a.Importe));
        return QStringLiteral("Se ha grabado el pago de la tarjeta en la\r\nentidad financiera ") +
               Entre(banco.AliasTot()) + QStringLiteral("\r\n\nTipo de pago: ") +
               Entre(QStringLiteral("Pago Inmediato")) + QStringLiteral("\r\nCantidad del pago: ") +
               importe +
               QStringLiteral("\r\n\nEste apunte se muestra en la tabla de movimientos del banco.");
    }
    const TDateTime cargo = FechaCargoTarjeta(forma, a.Fecha);
    // Fecha holds the charge date that LiquidarCargosTarjeta compares with today, and FechaApunte
    // holds the day the payment was recorded. The bank is stored by its full alias.
    bd_.ExecSQL(QStringLiteral("INSERT INTO CONTAApuntesTarjetas (Cuenta, tarjeta, Fecha, "
                               "FechaApunte, Concepto, ConceptoCat, ConceptoTot, Descripcion, "
                               "Pago) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {banco.AliasTot(), tarjeta.AliasTot(), cargo, Hoy(), concepto.Alias,
                 concepto.AliasCat, a.Concepto.trimmed(), a.Descripcion,
                 QVariant::fromValue(a.Importe)});
    return QStringLiteral("Se ha grabado el pago de la tarjeta ") + Entre(tarjeta.AliasTot()) +
           QStringLiteral("\r\nen la entidad financiera ") + Entre(banco.AliasTot()) +
           QStringLiteral("\r\n\nTipo de pago: ") +
           Entre(forma == PagoFinDeMes ? QStringLiteral("Fin de mes")
                                       : QStringLiteral("Principio mes siguiente")) +
           QStringLiteral("\r\nFecha a contabilizar: ") + FormatoFecha(cargo) +
           QStringLiteral("\r\nCantidad del pago: ") + importe +
           QStringLiteral("\r\n\nEste apunte no se mostrará en la tabla de movimientos\r\n"
                          "mientras no se haya contabilizado.");
}

// Posts every pending card charge whose date is today or earlier, oldest row first. Each becomes a
// bank expense dated at its charge date, keeping the day it was recorded. Returns how many were
// posted.
int TAlmacenContable::LiquidarCargosTarjeta() {
    return EnTransaccion([&] {
        TVDBQuery q(&bd_, QStringLiteral("SELECT ID, Cuenta, Fecha, FechaApunte, Concepto, "
                                         "ConceptoCat, Descripcion, Pago FROM "
                                         "CONTAApuntesTarjetas WHERE Fecha <= ? ORDER BY ID"));
        q.Params << Hoy();
        q.Open();
        int liquidados = 0;
        for (; !q.Eof(); q.Next()) {
            TMovimiento m = NuevoMovimiento(
                q.FieldByName(QStringLiteral("Fecha")).AsDateTime(), Banco,
                {q.FieldByName(QStringLiteral("Cuenta")).AsString(), {}},
                q.FieldByName(QStringLiteral("Descripcion")).AsString(), TipoApunte::Gasto,
                {q.FieldByName(QStringLiteral("Concepto")).AsString(),
                 q.FieldByName(QStringLiteral("ConceptoCat")).AsString()},
                Money(), q.FieldByName(QStringLiteral("Pago")).AsMoney());
            m.FecApunte = q.FieldByName(QStringLiteral("FechaApunte")).AsDateTime();
            // The bank's later entries move with the charge.
            Asentar(m);
            // The row goes right after its movement is posted, so a later run does not post the
            // same charge again.
            bd_.ExecSQL(QStringLiteral("DELETE FROM CONTAApuntesTarjetas WHERE ID = ?"),
                        {q.FieldByName(QStringLiteral("ID")).AsInt64()});
            ++liquidados;
        }
        return liquidados;
    });
}

// A fund purchase (Ingreso) or sale. The fund's book value is first brought to the value this
// operation's price gives, and then the operation is booked against the fund's bank.
void TAlmacenContable::ApuntarFondo(const TApunte& a, const TCuenta& fondo) {
    if (a.Clase == TClaseApunte::Transferencia)
        throw EContabilidad(MsgTipoApunteNoDisponible);
    if (a.Participaciones == 0 || !std::isfinite(a.Participaciones))
        throw EContabilidad(MsgSinParticipaciones);
    const QString nombreBanco = AliasBanco(fondo.Fondo.IDBanco);
    if (nombreBanco.isEmpty())
        throw EContabilidad(MsgSinEntidad.arg(fondo.AliasTot()));
    const TCuenta banco = Requerida(nombreBanco, Banco);
    const QString total = fondo.AliasTot();
    // Participations held after the latest fund movement, by date and then ID. With no movement
    // the query gives null, which reads as 0.
    const double tenidas =
        bd_.ValorSQL(QStringLiteral("SELECT PartiSaldo FROM CONTAMovimientos WHERE CuentaTipo = ? "
                                    "AND CuentaTot = ? ORDER BY Fecha DESC, ID DESC LIMIT 1"),
                     {Fondo, total})
            .toDouble();
    const Money saldo = SaldoCuenta(total, Fondo);
    // The participations held, valued at this operation's price.
    const long double valor = std::round(static_cast<long double>(a.Importe.Diezmilesimas()) /
                                         a.Participaciones * tenidas);
    // The negated test also rejects NaN and infinity. 9.2e18 sits just under the int64 maximum, so
    // the cast below cannot overflow.
    if (!(std::fabs(valor) < 9.2e18L))
        throw EContabilidad(MsgImporteDesbordado);
    const Money v = Money::DesdeDiezmilesimas(static_cast<int64_t>(valor));

    const TNombreCuenta nombreFondo{fondo.Alias, fondo.AliasCat};
    // The difference is booked as revaluation income when the value rose, or as an expense when it
    // fell. It keeps the participations held, since none change hands.
    if (v != saldo) {
        TMovimiento r =
            v > saldo ? NuevoMovimiento(a.Fecha, Fondo, nombreFondo, DescripcionRevalorizacion,
                                        TipoApunte::Ingreso, {}, RestarImportes(v, saldo), Money())
                      : NuevoMovimiento(a.Fecha, Fondo, nombreFondo, DescripcionRevalorizacion,
                                        TipoApunte::Gasto, {banco.Alias, banco.AliasCat}, Money(),
                                        RestarImportes(saldo, v));
        r.PartiSaldo = tenidas;
        Asentar(r);
    }
    const bool compra = a.Clase == TClaseApunte::Ingreso;
    TMovimiento m = NuevoMovimiento(a.Fecha, Fondo, nombreFondo, a.Descripcion, QString(), {},
                                    Money(), Money());
    m.PartiNum = a.Participaciones;
    // A purchase adds the participations. A sale subtracts them cut to five decimals. The new
    // holding is then rounded to nine.
    m.PartiSaldo = RedondearParticipaciones(
        compra ? tenidas + a.Participaciones : tenidas - TruncarParticipaciones(a.Participaciones));
    AsentarConBanco(m, fondo, banco, compra, a.Importe);
}

// `lado` arrives by value, so the caller's movement is not changed. The account side becomes a
// transfer whose counterpart is the bank, and the bank gets the mirror movement with the opposite
// type and Cobro and Pago swapped. With entrada and 100, the account collects 100 and the bank
// pays 100.
void TAlmacenContable::AsentarConBanco(TMovimiento lado, const TCuenta& cuenta,
                                       const TCuenta& banco, bool entrada, Money importe) {
    const TNombreCuenta nombreBanco{banco.Alias, banco.AliasCat};
    lado.AliasTipo = entrada ? TipoApunte::IngresoTransferencia : TipoApunte::GastoTransferencia;
    lado.Alias = nombreBanco.Nombre;
    lado.AliasCat = nombreBanco.Subcuenta;
    lado.Cobro = entrada ? importe : Money();
    lado.Pago = entrada ? Money() : importe;
    Asentar(lado);
    Asentar(NuevoMovimiento(
        lado.Fecha, Banco, nombreBanco, lado.Descripcion,
        entrada ? TipoApunte::GastoTransferencia : TipoApunte::IngresoTransferencia,
        {cuenta.Alias, cuenta.AliasCat}, entrada ? Money() : importe, entrada ? importe : Money()));
}

// The Transferencia class is used here for interest and never touches the bank. Ingreso is a
// contribution and anything else a withdrawal, both booked through the plan's bank.
void TAlmacenContable::ApuntarPlan(const TApunte& a, const TCuenta& plan) {
    const TNombreCuenta nombrePlan{plan.Alias, plan.AliasCat};
    if (a.Clase == TClaseApunte::Transferencia) {
        // Interest: from the income concept, nothing on the bank.
        const TCuenta concepto = Requerida(a.Concepto, TipoApunte::Ingreso);
        Asentar(NuevoMovimiento(a.Fecha, Plan, nombrePlan, a.Descripcion, TipoApunte::Ingreso,
                                {concepto.Alias, concepto.AliasCat}, a.Importe, Money()));
        return;
    }
    const QString nombreBanco = AliasBanco(plan.Plan.IDBanco);
    if (nombreBanco.isEmpty())
        throw EContabilidad(MsgSinEntidad.arg(plan.AliasTot()));
    AsentarConBanco(
        NuevoMovimiento(a.Fecha, Plan, nombrePlan, a.Descripcion, QString(), {}, Money(), Money()),
        plan, Requerida(nombreBanco, Banco), a.Clase == TClaseApunte::Ingreso, a.Importe);
}

// Only automatic contributions (IngresoPlan) count, not those booked through ApuntarPlan. With
// none, MAX gives null, read as 0, which ApuntarCuotasPlanes takes as "no contribution yet".
TDateTime TAlmacenContable::UltimaCuotaPlan(const QString& plan) {
    return bd_
        .ValorSQL(QStringLiteral("SELECT MAX(Fecha) FROM CONTAMovimientos WHERE CuentaTipo = ? "
                                 "AND CuentaTot = ? AND AliasTipo = ?"),
                  {Plan, plan.trimmed(), TipoApunte::IngresoPlan})
        .toDouble();
}

void TAlmacenContable::ApuntarCuota(const QString& plan, const QString& banco, Money cuota,
                                    TDateTime fecha) {
    // The recomputation after the last month puts the later balances right.
    Asentar(NuevoMovimiento(fecha, Plan, {plan, {}}, DescripcionCuotaPlan, TipoApunte::IngresoPlan,
                            {banco, {}}, cuota, Money()),
            false);
    Asentar(NuevoMovimiento(fecha, Banco, {banco, {}}, DescripcionCuotaPlan, TipoApunte::GastoPlan,
                            {plan, {}}, Money(), cuota),
            false);
}

// Walks month by month from desde while hasta accepts the date. A month is skipped when the plan
// already has a movement at exactly that date and time: any movement when cualquiera is set,
// otherwise only an automatic contribution. Plan and bank balances are recomputed once, from the
// first booked month. Returns the number booked.
int TAlmacenContable::ApuntarCuotasDesde(const QString& plan, const QString& banco, Money cuota,
                                         TDateTime desde,
                                         const std::function<bool(TDateTime)>& hasta,
                                         bool cualquiera) {
    const QString existe =
        QStringLiteral("SELECT 1 FROM CONTAMovimientos WHERE CuentaTipo = ? AND CuentaTot = ? "
                       "COLLATE PLEGADO AND Fecha = ?") +
        (cualquiera ? QString() : QStringLiteral(" AND AliasTipo = ? COLLATE PLEGADO")) +
        QStringLiteral(" LIMIT 1");
    TDateTime primera = 0;
    int apuntadas = 0;
    for (TDateTime p = desde; hasta(p); p = SumarMes(p)) {
        QVariantList valores{Plan, plan, p};
        if (!cualquiera)
            valores << TipoApunte::IngresoPlan;
        if (!bd_.ValorSQL(existe, valores).isNull())
            continue;
        ApuntarCuota(plan, banco, cuota, p);
        // The post-increment makes only the first booking set `primera`. When nothing is booked,
        // the 0 is never used.
        if (apuntadas++ == 0)
            primera = p;
    }
    if (apuntadas > 0) {
        Recalcular(plan, Plan, primera);
        Recalcular(banco, Banco, primera);
    }
    return apuntadas;
}

// For each plan with automatic contributions and a bank, books every month due up to today. It
// starts the month after the last automatic contribution, or at the plan's start date when there
// is none. Plans that cannot be read or have no bank are passed over without notice.
int TAlmacenContable::ApuntarCuotasPlanes() {
    return EnTransaccion([&] {
        const TDateTime hoy = DateOf(Hoy());
        int apuntadas = 0;
        for (const QString& nombre : ListaCuentasTipo(Plan)) {
            const std::optional<TCuenta> plan = LeerCuenta(nombre, Plan);
            if (!plan || !plan->Plan.Automaticos)
                continue;
            const QString banco = AliasBanco(plan->Plan.IDBanco);
            if (banco.isEmpty())
                continue;
            const TDateTime ultima = UltimaCuotaPlan(nombre);
            const TDateTime primera = ultima > 0 ? SumarMes(ultima) : DateOf(plan->Plan.FecInicial);
            apuntadas += ApuntarCuotasDesde(
                nombre, banco, plan->Plan.Aportacion, primera,
                [hoy](TDateTime p) { return hoy >= p; }, false);
        }
        return apuntadas;
    });
}
