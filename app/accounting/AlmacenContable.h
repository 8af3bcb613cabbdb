// The home accounting data: accounts of seven kinds (tables CONTACuentas and their details in
// CONTABancos, CONTATarjetas, CONTAFondos, CONTAPlanes) and the entries of CONTAMovimientos
// with their running balances. Every method that changes rows is one transaction: a refusal
// or a failure leaves every table as it was.
#pragma once

#include "vdbmotor.h"
#include "vdrfecha.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

// Kinds in the window's fixed order: the index is the item of the kind lists, the menu Tag
// is the index plus 1.
inline constexpr int NumTiposCuenta = 7;
struct TTipoCuenta {
    const char* Codigo;
    const char* Lista;   // text of the kind list
    const char* Pagina;  // details page
    const char* Informe; // heading in the accounts report
};
extern const TTipoCuenta TiposCuenta[NumTiposCuenta];

// The code of an index ("B", "E", ...), empty outside 0-6; the index of a code, -1 when none.
QString CodigoTipo(int indice);
int IndiceTipo(const QString& codigo);
// Kinds that hold money and have a balance (B, E, T, F, P), unlike the concepts I and G.
bool TipoConSaldo(const QString& codigo);

// Entries' AliasTipo values.
namespace TipoApunte {
inline const QString Ingreso = QStringLiteral("I");
inline const QString Gasto = QStringLiteral("G");
inline const QString IngresoTransferencia = QStringLiteral("IT");
inline const QString GastoTransferencia = QStringLiteral("GT");
// The automatic contribution of a pension plan: on the plan and on its bank account.
inline const QString IngresoPlan = QStringLiteral("IP");
inline const QString GastoPlan = QStringLiteral("GP");
} // namespace TipoApunte

// Descriptions of the entries the store writes by itself.
inline const QString DescripcionRevalorizacion = QStringLiteral("Actualización saldo");
inline const QString DescripcionCuotaPlan = QStringLiteral("Cuota plan");

// How a card pays (CONTATarjetas.FormaPago); any other value works as Precarga.
enum TFormaPagoTarjeta {
    PagoInmediato = 0,
    PagoFinDeMes = 1,
    PagoPrincipioMes = 2,
    PagoPrecarga = 3,
};

inline constexpr int LongitudNombreCuenta = 25;
inline constexpr int LongitudNombreCompleto = 50;

struct TNombreCuenta {
    QString Nombre;
    QString Subcuenta;
};
// The trimmed name, then "." and the trimmed subaccount when there is one.
QString NombreCompleto(const QString& nombre, const QString& subcuenta);
// Splits at the first "."; at most 100 characters after it.
TNombreCuenta SepararCuenta(const QString& nombreCompleto);
// The name edits' rule: a typed "." disappears (the text loses its last character).
QString QuitarPunto(const QString& texto);

// Overflow-checked sums: a result out of range raises EContabilidad.
Money SumarImportes(Money a, Money b);
Money RestarImportes(Money a, Money b);

// The amounts of the grids and messages: "1.234,56" ("-0,00" never shows).
QString TextoImporte(Money importe);

struct TDetallesBanco {
    QString CODBanco, CODSucursal, DC, Numero, Entidad;
};
struct TDetallesTarjeta {
    QString Tipo;
    QString Numero;
    int FormaPago = -1; // 0 Inmediato, 1 Fin de mes, 2 Principio mes siguiente, 3 Precarga
    Money SaldoLimite;
    qint64 IDBanco = -1; // CONTABancos row of the account that pays the card
};
struct TDetallesFondo {
    QString CuentaNum;
    qint64 IDBanco = -1;
};
struct TDetallesPlan {
    TDateTime FecInicial = 0;
    Money Aportacion;
    bool Automaticos = false;
    qint64 IDBanco = -1;
};

struct TCuenta {
    qint64 ID = -1;
    QString Tipo;
    QString Alias;
    QString AliasCat;
    QString Notas;
    Money CapInicial;
    Money Saldo; // read only: entries move it
    qint64 IDx = 0;
    TDetallesBanco Banco;
    TDetallesTarjeta Tarjeta;
    TDetallesFondo Fondo;
    TDetallesPlan Plan;

    QString AliasTot() const { return NombreCompleto(Alias, AliasCat); }
};

struct TMovimiento {
    qint64 ID = 0;
    TDateTime Fecha = 0;
    QString CuentaTipo, Cuenta, CuentaCat, CuentaTot;
    QString Descripcion;
    QString AliasTipo, Alias, AliasCat, AliasTot;
    Money Cobro, Pago, Saldo;
    double PartiNum = 0, PartiSaldo = 0;
    TDateTime FecApunte = 0;
};

// An entry as the bookings write it, typed on its own date.
TMovimiento NuevoMovimiento(TDateTime fecha, const QString& tipo, const TNombreCuenta& cuenta,
                            const QString& descripcion, const QString& aliasTipo,
                            const TNombreCuenta& contra, Money cobro, Money pago);

// A bank account as the financial-entity lists show it: its CONTABancos row.
struct TEntidad {
    qint64 ID = 0;
    QString Alias;
};

enum class TClaseApunte { Ingreso, Pago, Transferencia };

// An entry typed on the entries page. For a fund Ingreso is a purchase and Pago a sale; for
// a pension plan Ingreso is a contribution, Pago a withdrawal and Transferencia interest
// (whose counterpart is the income concept).
struct TApunte {
    QString TipoOrigen; // B, E, T, F or P
    QString Origen;     // full name
    TClaseApunte Clase = TClaseApunte::Ingreso;
    QString Concepto; // income or expense concept, full name (not for transfers)
    QString TipoDestino;
    QString Destino; // receiving account of a transfer, full name
    QString Descripcion;
    TDateTime Fecha = 0;
    Money Importe;
    double Participaciones = 0; // bought or sold (funds)
};

// A refused action: the text is the message for the user; nothing was changed.
class EContabilidad : public std::runtime_error {
public:
    explicit EContabilidad(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), Mensaje(mensaje) {}
    QString Mensaje;
};

extern const QString MsgTransferenciaMismaCuenta;
extern const QString MsgCuentaDuplicada;
extern const QString MsgCuentaNoExiste;
extern const QString MsgCuentaConApuntes;
extern const QString MsgBancoEnUso;
extern const QString MsgCuentaConCargos;
extern const QString MsgNombreDemasiadoLargo;
extern const QString MsgImporteDesbordado;
extern const QString MsgApunteNoBorrable;
extern const QString MsgTipoApunteNoDisponible;
extern const QString MsgSinParticipaciones;
extern const QString MsgSinEntidad;

// "Inmediato.", "Fin de mes.", "Principio mes siguiente." or "Precarga."; empty otherwise.
QString TextoFormaPago(int forma);

// The charge date of a card payment of mode Fin de mes (the last day of the month) or
// Principio mes siguiente (the first day of the next one); the date itself otherwise.
TDateTime FechaCargoTarjeta(int formaPago, TDateTime fecha);
// One calendar month later: the same day, or the last day of a shorter month.
TDateTime SumarMes(TDateTime fecha);
// Participations sold count with five decimals, cut on the decimal value that was typed
// (0,29 stays 0,29, although 0.29 * 100000 is 28999.99... in binary).
double TruncarParticipaciones(double participaciones);
// A sum of participations without binary noise: nine decimals, as a decimal value.
double RedondearParticipaciones(double participaciones);

class TAlmacenContable {
public:
    explicit TAlmacenContable(TVDBDatabase& bd) : bd_(bd) {}

    // Today's date for due card charges and plan contributions, for every store (tests set
    // their own).
    static inline std::function<TDateTime()> Hoy = [] { return Date(); };

    // Sorted full names (AliasTot) of the accounts of a kind.
    QStringList ListaCuentasTipo(const QString& codigo);
    // Sorted distinct names (Alias) of a kind.
    QStringList ListaNombresTipo(const QString& codigo);
    // Distinct subaccounts of a name within a kind, in table order.
    QStringList ListaSubcuentas(const QString& nombre, const QString& codigo);
    // ID of the first account of the kind with that full name (any letter case), -1 if none.
    qint64 BuscarCuenta(const QString& nombreCompleto, const QString& codigo);
    // The account with its details row.
    std::optional<TCuenta> LeerCuenta(const QString& nombreCompleto, const QString& codigo);
    QString AliasBanco(qint64 idBanco);
    // The bank account that pays a card; empty when the card is not found.
    QString BancoTarjeta(const QString& tarjeta);
    // Every CONTABancos row, by Alias: the entities cards, funds and plans refer to.
    QList<TEntidad> Entidades();
    // The bank name of a bank code in the reference table Bancos; empty when unknown.
    static QString NombreBanco(TVDBDatabase& referencia, const QString& codigo);

    // Entries that belong to the account; entries that name the concept as counterpart.
    int MovimientosCuenta(const QString& nombreCompleto, const QString& codigo);
    int MovimientosConcepto(const QString& nombreCompleto, const QString& codigo);
    // The hint of the account pictures on the entries page.
    QString InfoCuenta(const QString& nombreCompleto, const QString& codigo);
    Money SaldoCuenta(const QString& nombreCompleto, const QString& codigo);

    // The account's entries in (Fecha, ID) order.
    QList<TMovimiento> MovimientosDeCuenta(const QString& nombreCompleto, const QString& codigo);
    std::optional<TMovimiento> LeerMovimiento(qint64 id);
    // The entries of one AliasTipo whose booking date (FecApunte) lies in the years desde to
    // hasta, summed in the engine (what the charts and the income and expense reports show):
    // one row per concept (Alias, or
    // AliasTot with porCuenta) and month of the booking date, with the total of Cobro (income,
    // "I") or Pago. Raises on failure, an overflowing sum among them.
    struct TSumaMes {
        QString Clave;
        int Mes = 1;
        Money Importe;
    };
    QList<TSumaMes> SumasPeriodo(const QString& aliasTipo, int desde, int hasta, bool porCuenta);
    // The first and last years of the booking dates; nullopt without entries.
    std::optional<std::pair<int, int>> AnyosConApuntes();
    // Every entry of one AliasTipo, in (Fecha, ID) order.
    QList<TMovimiento> MovimientosTipo(const QString& aliasTipo);
    // The IDs of the account's entries in (Fecha, ID) order and the date of the last one
    // (0 when none): what a grid needs before it reads the rows it shows.
    QList<qint64> OrdenMovimientos(const QString& nombreCompleto, const QString& codigo,
                                   TDateTime* ultima = nullptr);
    // The entries with these IDs, in the order given (missing ones left out).
    QList<TMovimiento> LeerMovimientos(const QList<qint64>& ids);
    // Date of the account's last and first entry (0 when it has none).
    TDateTime UltimaFecha(const QString& nombreCompleto, const QString& codigo);
    TDateTime PrimeraFecha(const QString& nombreCompleto, const QString& codigo);

    // Creates (cuenta.ID < 0) or changes an account with its details. A changed initial
    // balance moves the balance by the difference and recomputes the entries; a changed
    // full name is carried into the entries that name this account. A pension plan with
    // automatic contributions gets those of the months before today. Refuses an empty or
    // too long name and a full name the kind already has. The account's ID.
    qint64 GuardarCuenta(const TCuenta& cuenta);
    // Deletes an account without entries and its details row; a bank account that still
    // pays a card, fund or plan is refused.
    void BorrarCuenta(const QString& nombreCompleto, const QString& codigo);
    // The first "<full name>_n" (n = 1, 2 ...) the kind does not have yet; the full name is
    // cut to 46 characters first, and a part cut further so that it fits its column.
    QString NombreDuplicado(const QString& nombreCompleto, const QString& codigo);

    // Books an entry and brings the balances up to date. A card payment by immediate or
    // deferred charge returns the information message for the user; otherwise empty.
    QString Apuntar(const TApunte& apunte);
    // Deletes an income or payment, or both sides of a transfer, and recomputes.
    void BorrarApunte(qint64 id);
    // Running balances of the account's entries from a date on; writes and returns the
    // account's balance.
    Money RecalcularDesde(const QString& nombreCompleto, const QString& codigo, TDateTime fecha);
    Money RecalcularCuenta(const QString& nombreCompleto, const QString& codigo);

    // Date of the plan's last automatic contribution, 0 when it has none.
    TDateTime UltimaCuotaPlan(const QString& plan);
    // Books the automatic contributions of every plan that are due by today, on the plan
    // and on its bank account; the number of months booked.
    int ApuntarCuotasPlanes();
    // Books the card charges due by today on their bank accounts; the number booked.
    int LiquidarCargosTarjeta();

private:
    template <typename F> auto EnTransaccion(F&& f);
    Money Recalcular(const QString& nombreCompleto, const QString& codigo, TDateTime fecha);
    bool PonerSaldo(const QString& nombreCompleto, const QString& codigo, Money saldo);
    qint64 AnadirMovimiento(const TMovimiento& m);
    void Renombrar(const QString& codigo, const QString& anterior, const TCuenta& nueva);
    qint64 GuardarDetalles(const TCuenta& cuenta);
    TCuenta Requerida(const QString& nombreCompleto, const QString& codigo);
    // The kind-specific bookings.
    void ApuntarBasico(const TApunte& a, const TCuenta& origen);
    QString ApuntarTarjeta(const TApunte& a, const TCuenta& tarjeta);
    void ApuntarFondo(const TApunte& a, const TCuenta& fondo);
    void ApuntarPlan(const TApunte& a, const TCuenta& plan);
    // Books one side of a money move on an account: its balance moves, the entry is
    // written and, unless told not to, the later entries are recomputed when the date is
    // in the past.
    void Asentar(TMovimiento m, bool recalcular = true);
    // Both sides of money moved between a fund or plan and its bank account: into the
    // account (entrada: IT on it, GT on the bank) or out of it. `lado` is the account's
    // side with its date, description and participations.
    void AsentarConBanco(TMovimiento lado, const TCuenta& cuenta, const TCuenta& banco,
                         bool entrada, Money importe);
    // One month's automatic contribution on the plan and its bank account.
    void ApuntarCuota(const QString& plan, const QString& banco, Money cuota, TDateTime fecha);
    // Contributions month by month from `desde` while `hasta` holds, skipping the months
    // the plan already has (an automatic contribution, or with `cualquiera` any entry);
    // then the plan and the bank are recomputed from the first date booked. The number
    // of months booked.
    int ApuntarCuotasDesde(const QString& plan, const QString& banco, Money cuota, TDateTime desde,
                           const std::function<bool(TDateTime)>& hasta, bool cualquiera);

    TVDBDatabase& bd_;
};

template <typename F> auto TAlmacenContable::EnTransaccion(F&& f) {
    // Inside an action already running, the action's transaction covers this step too.
    if (bd_.InTransaction())
        return f();
    TTransaccionVdr tr(bd_);
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        tr.Commit();
    } else {
        auto r = f();
        tr.Commit();
        return r;
    }
}
