#include "AlmacenContable.h"

#include "CalculoPrestamo.h"
#include "vdbsentencia.h"

#include <QDate>
#include <QHash>
#include <array>

#include <algorithm>
#include <vector>

const TTipoCuenta TiposCuenta[NumTiposCuenta] = {
    {"B", "Bancos", "CuentaBancos", "1 - Bancos"},
    {"E", "Efectivo", "CuentaGeneral", "2 - Efectivo"},
    {"T", "Tarjetas", "CuentaTarjetas", "3 - Tarjetas"},
    {"F", "Fondos de Inversión", "CuentaFondos", "4 - Fondos de Inversión"},
    {"P", "Planes de Pensiones", "CuentaPlanes", "5 - Planes de Pensiones"},
    {"I", "Ingresos (conceptos)", "CuentaGeneral", "6 - Conceptos de Ingreso"},
    {"G", "Gastos (conceptos)", "CuentaGeneral", "7 - Conceptos de Gasto"},
};

const QString MsgTransferenciaMismaCuenta =
    QStringLiteral("No es posible realizar una transferencia sobre la misma cuenta.\r\n\n"
                   "Modifique la cuenta origen o destino.");
const QString MsgCuentaDuplicada =
    QStringLiteral("Ya existe una cuenta \"%1\" de este tipo.\r\n\nElija otro nombre.");
const QString MsgCuentaNoExiste = QStringLiteral("No existe la cuenta \"%1\".");
const QString MsgCuentaConApuntes =
    QStringLiteral("No se puede borrar la cuenta \"%1\": tiene apuntes.");
const QString MsgBancoEnUso =
    QStringLiteral("No se puede borrar la cuenta \"%1\": paga tarjetas, fondos o planes.");
const QString MsgCuentaConCargos =
    QStringLiteral("No se puede borrar la cuenta \"%1\": tiene cargos de tarjeta pendientes.");
const QString MsgNombreDemasiadoLargo =
    QStringLiteral("El nombre de la cuenta es demasiado largo: hasta %1 caracteres el nombre y "
                   "la subcuenta, y %2 el nombre completo.")
        .arg(LongitudNombreCuenta)
        .arg(LongitudNombreCompleto);
const QString MsgImporteDesbordado =
    QStringLiteral("El importe es demasiado grande: el saldo no se puede guardar.");
const QString MsgApunteNoBorrable =
    QStringLiteral("Solo se pueden borrar ingresos, pagos y transferencias.");
const QString MsgTipoApunteNoDisponible =
    QStringLiteral("Los apuntes de este tipo de cuenta todavía no están disponibles.");

QString CodigoTipo(int indice) {
    return indice >= 0 && indice < NumTiposCuenta ? QLatin1String(TiposCuenta[indice].Codigo)
                                                  : QString();
}

int IndiceTipo(const QString& codigo) {
    for (int i = 0; i < NumTiposCuenta; ++i)
        if (codigo == QLatin1String(TiposCuenta[i].Codigo))
            return i;
    return -1;
}

bool TipoConSaldo(const QString& codigo) {
    const int i = IndiceTipo(codigo);
    return i >= 0 && i <= 4;
}

QString NombreCompleto(const QString& nombre, const QString& subcuenta) {
    const QString sub = subcuenta.trimmed();
    return sub.isEmpty() ? nombre.trimmed() : nombre.trimmed() + QLatin1Char('.') + sub;
}

TNombreCuenta SepararCuenta(const QString& nombreCompleto) {
    const qsizetype punto = nombreCompleto.indexOf(QLatin1Char('.'));
    if (punto < 0)
        return {nombreCompleto, QString()};
    return {nombreCompleto.left(punto), nombreCompleto.mid(punto + 1, 100)};
}

QString QuitarPunto(const QString& texto) {
    return texto.contains(QLatin1Char('.')) ? texto.left(texto.size() - 1) : texto;
}

QString TextoImporte(Money importe) {
    return importe.Texto(2);
}

Money SumarImportes(Money a, Money b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a.Diezmilesimas(), b.Diezmilesimas(), &r))
        throw EContabilidad(MsgImporteDesbordado);
    return Money::DesdeDiezmilesimas(r);
}

Money RestarImportes(Money a, Money b) {
    int64_t r = 0;
    if (__builtin_sub_overflow(a.Diezmilesimas(), b.Diezmilesimas(), &r))
        throw EContabilidad(MsgImporteDesbordado);
    return Money::DesdeDiezmilesimas(r);
}

namespace {

Money Importe(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>()
                                                        : Money::DesdeDiezmilesimas(v.toLongLong());
}

// A row id that may be "none".
QVariant IdONulo(qint64 id) {
    return id >= 0 ? QVariant(id) : QVariant();
}

QStringList Columna(TVDBDatabase& bd, const QString& sql, const QVariantList& valores) {
    TVDBQuery q(&bd, sql);
    q.Params = valores;
    q.Open();
    QStringList r;
    for (; !q.Eof(); q.Next())
        r << q.GetValue(q.FieldNames().first()).toString();
    return r;
}

QStringList Ordenada(QStringList l) {
    std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return l;
}

const QString SelectMovimiento =
    QStringLiteral("SELECT ID, Fecha, CuentaTipo, Cuenta, CuentaCat, CuentaTot, Descripcion, "
                   "AliasTipo, Alias, AliasCat, AliasTot, Cobro, Pago, Saldo, PartiNum, "
                   "PartiSaldo, FecApunte FROM CONTAMovimientos ");

TMovimiento LeerFila(TVDBQuery& q) {
    TMovimiento m;
    m.ID = q.FieldByName(QStringLiteral("ID")).AsInt64();
    m.Fecha = q.FieldByName(QStringLiteral("Fecha")).AsDateTime();
    m.CuentaTipo = q.FieldByName(QStringLiteral("CuentaTipo")).AsString();
    m.Cuenta = q.FieldByName(QStringLiteral("Cuenta")).AsString();
    m.CuentaCat = q.FieldByName(QStringLiteral("CuentaCat")).AsString();
    m.CuentaTot = q.FieldByName(QStringLiteral("CuentaTot")).AsString();
    m.Descripcion = q.FieldByName(QStringLiteral("Descripcion")).AsString();
    m.AliasTipo = q.FieldByName(QStringLiteral("AliasTipo")).AsString();
    m.Alias = q.FieldByName(QStringLiteral("Alias")).AsString();
    m.AliasCat = q.FieldByName(QStringLiteral("AliasCat")).AsString();
    m.AliasTot = q.FieldByName(QStringLiteral("AliasTot")).AsString();
    m.Cobro = q.FieldByName(QStringLiteral("Cobro")).AsMoney();
    m.Pago = q.FieldByName(QStringLiteral("Pago")).AsMoney();
    m.Saldo = q.FieldByName(QStringLiteral("Saldo")).AsMoney();
    m.PartiNum = q.FieldByName(QStringLiteral("PartiNum")).AsFloat();
    m.PartiSaldo = q.FieldByName(QStringLiteral("PartiSaldo")).AsFloat();
    m.FecApunte = q.FieldByName(QStringLiteral("FecApunte")).AsDateTime();
    return m;
}

// The entries a condition (with its ORDER BY) selects.
QList<TMovimiento> LeerFilas(TVDBDatabase& bd, const QString& condicion,
                             const QVariantList& valores) {
    TVDBQuery q(&bd, SelectMovimiento + condicion);
    q.Params = valores;
    q.Open();
    QList<TMovimiento> r;
    r.reserve(q.RecordCount());
    for (; !q.Eof(); q.Next())
        r << LeerFila(q);
    return r;
}

// The details table of a kind (B, T, F, P); empty for the others.
QString TablaDetalles(const QString& codigo) {
    return codigo == QLatin1String("B")   ? QStringLiteral("CONTABancos")
           : codigo == QLatin1String("T") ? QStringLiteral("CONTATarjetas")
           : codigo == QLatin1String("F") ? QStringLiteral("CONTAFondos")
           : codigo == QLatin1String("P") ? QStringLiteral("CONTAPlanes")
                                          : QString();
}

} // namespace

QString TextoFormaPago(int forma) {
    static const char* const textos[] = {"Inmediato.", "Fin de mes.", "Principio mes siguiente.",
                                         "Precarga."};
    return forma >= 0 && forma < 4 ? QString::fromUtf8(textos[forma]) : QString();
}

QStringList TAlmacenContable::ListaCuentasTipo(const QString& codigo) {
    return Ordenada(
        Columna(bd_, QStringLiteral("SELECT AliasTot FROM CONTACuentas WHERE Tipo = ?"), {codigo}));
}

QStringList TAlmacenContable::ListaNombresTipo(const QString& codigo) {
    return Ordenada(Columna(
        bd_, QStringLiteral("SELECT DISTINCT Alias FROM CONTACuentas WHERE Tipo = ?"), {codigo}));
}

QStringList TAlmacenContable::ListaSubcuentas(const QString& nombre, const QString& codigo) {
    QStringList r;
    for (const QString& s :
         Columna(bd_,
                 QStringLiteral("SELECT AliasCat FROM CONTACuentas WHERE Tipo = ? AND Alias = ? "
                                "ORDER BY ID"),
                 {codigo, nombre}))
        if (!r.contains(s))
            r << s;
    return r;
}

qint64 TAlmacenContable::BuscarCuenta(const QString& nombreCompleto, const QString& codigo) {
    const QVariant id = bd_.ValorSQL(
        QStringLiteral("SELECT ID FROM CONTACuentas WHERE Tipo = ? AND AliasTot = ? COLLATE "
                       "PLEGADO ORDER BY ID LIMIT 1"),
        {codigo, nombreCompleto.trimmed()});
    return id.isNull() ? -1 : id.toLongLong();
}

std::optional<TCuenta> TAlmacenContable::LeerCuenta(const QString& nombreCompleto,
                                                    const QString& codigo) {
    const qint64 id = BuscarCuenta(nombreCompleto, codigo);
    if (id < 0)
        return std::nullopt;
    TVDBQuery q(&bd_, QStringLiteral("SELECT Tipo, Alias, AliasCat, Notas, CapInicial, Saldo, IDx "
                                     "FROM CONTACuentas WHERE ID = ?"));
    q.Params << id;
    q.Open();
    TCuenta c;
    c.ID = id;
    c.Tipo = q.FieldByName(QStringLiteral("Tipo")).AsString();
    c.Alias = q.FieldByName(QStringLiteral("Alias")).AsString();
    c.AliasCat = q.FieldByName(QStringLiteral("AliasCat")).AsString();
    c.Notas = q.FieldByName(QStringLiteral("Notas")).AsString();
    c.CapInicial = q.FieldByName(QStringLiteral("CapInicial")).AsMoney();
    c.Saldo = q.FieldByName(QStringLiteral("Saldo")).AsMoney();
    c.IDx = q.FieldByName(QStringLiteral("IDx")).AsInt64();
    const auto detalles = [&](const char* sql) {
        q.SetSQL(QLatin1String(sql));
        q.Params << c.IDx;
        q.Open();
        return !q.Eof();
    };
    const auto banco = [&] {
        const QVariant v = q.FieldByName(QStringLiteral("IDBanco")).Value();
        return v.isNull() ? qint64(-1) : v.toLongLong();
    };
    if (c.Tipo == QLatin1String("B") &&
        detalles("SELECT CODBanco, CODSucursal, DC, Numero, Entidad FROM CONTABancos WHERE ID = ?"))
        c.Banco = {q.FieldByName(QStringLiteral("CODBanco")).AsString(),
                   q.FieldByName(QStringLiteral("CODSucursal")).AsString(),
                   q.FieldByName(QStringLiteral("DC")).AsString(),
                   q.FieldByName(QStringLiteral("Numero")).AsString(),
                   q.FieldByName(QStringLiteral("Entidad")).AsString()};
    else if (c.Tipo == QLatin1String("T") &&
             detalles("SELECT IDBanco, Tipo, Numero, FormaPago, SaldoLimite FROM CONTATarjetas "
                      "WHERE ID = ?"))
        c.Tarjeta = {q.FieldByName(QStringLiteral("Tipo")).AsString(),
                     q.FieldByName(QStringLiteral("Numero")).AsString(),
                     q.FieldByName(QStringLiteral("FormaPago")).IsNull()
                         ? -1
                         : q.FieldByName(QStringLiteral("FormaPago")).AsInteger(),
                     q.FieldByName(QStringLiteral("SaldoLimite")).AsMoney(), banco()};
    else if (c.Tipo == QLatin1String("F") &&
             detalles("SELECT IDBanco, CuentaNum FROM CONTAFondos WHERE ID = ?"))
        c.Fondo = {q.FieldByName(QStringLiteral("CuentaNum")).AsString(), banco()};
    else if (c.Tipo == QLatin1String("P") &&
             detalles("SELECT IDBanco, FecInicial, Aportacion, Automaticos FROM CONTAPlanes "
                      "WHERE ID = ?"))
        c.Plan = {q.FieldByName(QStringLiteral("FecInicial")).AsDateTime(),
                  q.FieldByName(QStringLiteral("Aportacion")).AsMoney(),
                  q.FieldByName(QStringLiteral("Automaticos")).AsBoolean(), banco()};
    return c;
}

QString TAlmacenContable::AliasBanco(qint64 idBanco) {
    return bd_.ValorSQL(QStringLiteral("SELECT Alias FROM CONTABancos WHERE ID = ?"), {idBanco})
        .toString();
}

QString TAlmacenContable::BancoTarjeta(const QString& tarjeta) {
    const std::optional<TCuenta> c = LeerCuenta(tarjeta, QStringLiteral("T"));
    return c ? AliasBanco(c->Tarjeta.IDBanco) : QString();
}

QList<TEntidad> TAlmacenContable::Entidades() {
    TVDBQuery q(&bd_, QStringLiteral("SELECT ID, Alias FROM CONTABancos ORDER BY Alias, ID"));
    q.Open();
    QList<TEntidad> r;
    for (; !q.Eof(); q.Next())
        r << TEntidad{q.FieldByName(QStringLiteral("ID")).AsInt64(),
                      q.FieldByName(QStringLiteral("Alias")).AsString()};
    return r;
}

QString TAlmacenContable::NombreBanco(TVDBDatabase& referencia, const QString& codigo) {
    return referencia
        .ValorSQL(QStringLiteral("SELECT Nombre FROM Bancos WHERE CODIGO = ? COLLATE PLEGADO"),
                  {codigo.trimmed()})
        .toString();
}

int TAlmacenContable::MovimientosCuenta(const QString& nombreCompleto, const QString& codigo) {
    return bd_
        .ValorSQL(QStringLiteral("SELECT COUNT(*) FROM CONTAMovimientos WHERE CuentaTipo = ? AND "
                                 "CuentaTot = ?"),
                  {codigo, nombreCompleto.trimmed()})
        .toInt();
}

int TAlmacenContable::MovimientosConcepto(const QString& nombreCompleto, const QString& codigo) {
    return bd_
        .ValorSQL(QStringLiteral("SELECT COUNT(*) FROM CONTAMovimientos WHERE AliasTipo = ? AND "
                                 "AliasTot = ?"),
                  {codigo, nombreCompleto.trimmed()})
        .toInt();
}

QString TAlmacenContable::InfoCuenta(const QString& nombreCompleto, const QString& codigo) {
    const std::optional<TCuenta> c = LeerCuenta(nombreCompleto, codigo);
    if (!c)
        return QStringLiteral("Saldo: ") + FormatoMoneda(Money()).rightJustified(10);
    QStringList l;
    const auto entidad = [&](qint64 idBanco) {
        return bd_
            .ValorSQL(QStringLiteral("SELECT Entidad FROM CONTABancos WHERE ID = ?"), {idBanco})
            .toString();
    };
    if (codigo == QLatin1String("B"))
        l << c->Banco.Entidad
          << QStringList{c->Banco.CODBanco, c->Banco.CODSucursal, c->Banco.DC, c->Banco.Numero}
                 .join(QLatin1Char('.'));
    else if (codigo == QLatin1String("E"))
        l << c->AliasTot();
    else if (codigo == QLatin1String("T"))
        l << c->Tarjeta.Tipo
          << c->Tarjeta.Numero.trimmed() + QStringLiteral("    (Saldo límite: ") +
                 FormatoMoneda(c->Tarjeta.SaldoLimite).rightJustified(10) + QStringLiteral(")  ") +
                 TextoFormaPago(c->Tarjeta.FormaPago)
          << entidad(c->Tarjeta.IDBanco);
    else if (codigo == QLatin1String("F"))
        l << c->Fondo.CuentaNum.trimmed() << entidad(c->Fondo.IDBanco);
    else if (codigo == QLatin1String("P"))
        l << entidad(c->Plan.IDBanco);
    l << QStringLiteral("Saldo: ") + FormatoMoneda(c->Saldo).rightJustified(10);
    return l.join(QStringLiteral("\r\n"));
}

Money TAlmacenContable::SaldoCuenta(const QString& nombreCompleto, const QString& codigo) {
    const qint64 id = BuscarCuenta(nombreCompleto, codigo);
    return id < 0 ? Money()
                  : Importe(bd_.ValorSQL(
                        QStringLiteral("SELECT Saldo FROM CONTACuentas WHERE ID = ?"), {id}));
}

bool TAlmacenContable::PonerSaldo(const QString& nombreCompleto, const QString& codigo,
                                  Money saldo) {
    const qint64 id = BuscarCuenta(nombreCompleto, codigo);
    if (id < 0)
        return false;
    bd_.ExecSQL(QStringLiteral("UPDATE CONTACuentas SET Saldo = ? WHERE ID = ?"),
                {QVariant::fromValue(saldo), id});
    return true;
}

QList<TMovimiento> TAlmacenContable::MovimientosDeCuenta(const QString& nombreCompleto,
                                                         const QString& codigo) {
    return LeerFilas(bd_,
                     QStringLiteral("WHERE CuentaTipo = ? AND CuentaTot = ? ORDER BY Fecha, ID"),
                     {codigo, nombreCompleto.trimmed()});
}

std::optional<TMovimiento> TAlmacenContable::LeerMovimiento(qint64 id) {
    TVDBQuery q(&bd_, SelectMovimiento + QStringLiteral("WHERE ID = ?"));
    q.Params << id;
    q.Open();
    if (q.Eof())
        return std::nullopt;
    return LeerFila(q);
}

QList<TAlmacenContable::TSumaMes>
TAlmacenContable::SumasPeriodo(const QString& aliasTipo, int desde, int hasta, bool porCuenta) {
    QList<TSumaMes> r;
    if (desde > hasta)
        return r;
    // The covering index hands the rows over by booking date, so a month is a run of rows:
    // its bounds are worked out where a run starts and the sums kept here by key, with no
    // date function per row nor the engine's sorter. The month is the one the engine's
    // strftime gives: days since 30/12/1899 as a Julian day rounded to the millisecond.
    constexpr qint64 msDia = 86400000;
    struct TClave {
        std::array<int64_t, 12> Meses{};
        std::array<bool, 12> Hay{};
    };
    QHash<QByteArray, TClave> claves;
    QByteArray anterior;
    TClave* actual = nullptr;
    qint64 inicioMes = 0, finMes = -1;
    int mes = 0;
    const QString sql =
        QStringLiteral("SELECT FecApunte, %1, %2 FROM CONTAMovimientos WHERE AliasTipo = ? AND "
                       "FecApunte >= ? AND FecApunte < ? ORDER BY FecApunte")
            .arg(porCuenta ? QStringLiteral("AliasTot") : QStringLiteral("Alias"),
                 aliasTipo == TipoApunte::Ingreso ? QStringLiteral("Cobro")
                                                  : QStringLiteral("Pago"));
    bd_.RecorrerSQL(
        sql, {aliasTipo, EncodeDate(desde, 1, 1), EncodeDate(hasta + 1, 1, 1)},
        [&](const TSentenciaVdr& f) {
            const auto juliano = static_cast<qint64>((f.Real(0) + 2415018.5) * msDia + 0.5);
            if (juliano < inicioMes || juliano >= finMes) {
                int a = 0, d = 0;
                QDate::fromJulianDay((juliano + msDia / 2) / msDia).getDate(&a, &mes, &d);
                const QDate primero(a, mes, 1);
                inicioMes = primero.toJulianDay() * msDia - msDia / 2;
                finMes = primero.addMonths(1).toJulianDay() * msDia - msDia / 2;
            }
            const QByteArray clave = f.TextoSinCopia(1);
            if (!actual || clave != anterior) {
                auto it = claves.find(clave);
                if (it == claves.end())
                    it = claves.insert(QByteArray(clave.constData(), clave.size()), {});
                actual = &*it;
                anterior = it.key();
            }
            const Money suma = SumarImportes(Money::DesdeDiezmilesimas(actual->Meses[mes - 1]),
                                             Money::DesdeDiezmilesimas(f.Entero(2)));
            actual->Meses[mes - 1] = suma.Diezmilesimas();
            actual->Hay[mes - 1] = true;
        });
    for (auto it = claves.cbegin(); it != claves.cend(); ++it) {
        const QString clave = QString::fromUtf8(it.key());
        for (int m = 0; m < 12; ++m)
            if (it->Hay[m])
                r.append({clave, m + 1, Money::DesdeDiezmilesimas(it->Meses[m])});
    }
    return r;
}

std::optional<std::pair<int, int>> TAlmacenContable::AnyosConApuntes() {
    std::optional<std::pair<int, int>> r;
    bd_.RecorrerSQL(QStringLiteral("SELECT MIN(FecApunte), MAX(FecApunte) FROM "
                                   "CONTAMovimientos WHERE FecApunte IS NOT NULL"),
                    {}, [&](const TSentenciaVdr& f) {
                        if (f.ValorCrudo(0).isNull())
                            return;
                        int a1 = 0, m = 0, d = 0, a2 = 0;
                        DecodeDate(f.Real(0), a1, m, d);
                        DecodeDate(f.Real(1), a2, m, d);
                        r = std::make_pair(a1, a2);
                    });
    return r;
}

QList<TMovimiento> TAlmacenContable::MovimientosTipo(const QString& aliasTipo) {
    return LeerFilas(bd_, QStringLiteral("WHERE AliasTipo = ? ORDER BY Fecha, ID"), {aliasTipo});
}

QList<qint64> TAlmacenContable::OrdenMovimientos(const QString& nombreCompleto,
                                                 const QString& codigo, TDateTime* ultima) {
    QList<qint64> ids;
    TDateTime fecha = 0;
    bd_.RecorrerSQL(QStringLiteral("SELECT ID, Fecha FROM CONTAMovimientos WHERE CuentaTipo = ? "
                                   "AND CuentaTot = ? ORDER BY Fecha, ID"),
                    {codigo, nombreCompleto.trimmed()}, [&](const TSentenciaVdr& f) {
                        ids << f.Entero(0);
                        fecha = f.Real(1);
                    });
    if (ultima)
        *ultima = fecha;
    return ids;
}

QList<TMovimiento> TAlmacenContable::LeerMovimientos(const QList<qint64>& ids) {
    QHash<qint64, TMovimiento> leidos;
    // In pieces well under the engine's limit of bound values.
    for (qsizetype desde = 0; desde < ids.size(); desde += 500) {
        const QList<qint64> parte = ids.mid(desde, 500);
        QStringList marcas(parte.size(), QStringLiteral("?"));
        TVDBQuery q(&bd_, SelectMovimiento + QStringLiteral("WHERE ID IN (") +
                              marcas.join(QLatin1Char(',')) + QLatin1Char(')'));
        for (qint64 id : parte)
            q.Params << id;
        q.Open();
        for (; !q.Eof(); q.Next()) {
            TMovimiento m = LeerFila(q);
            leidos.insert(m.ID, std::move(m));
        }
    }
    QList<TMovimiento> r;
    r.reserve(ids.size());
    for (qint64 id : ids)
        if (auto it = leidos.constFind(id); it != leidos.constEnd())
            r << *it;
    return r;
}

TDateTime TAlmacenContable::UltimaFecha(const QString& nombreCompleto, const QString& codigo) {
    return bd_
        .ValorSQL(QStringLiteral("SELECT MAX(Fecha) FROM CONTAMovimientos WHERE CuentaTipo = ? "
                                 "AND CuentaTot = ?"),
                  {codigo, nombreCompleto.trimmed()})
        .toDouble();
}

TDateTime TAlmacenContable::PrimeraFecha(const QString& nombreCompleto, const QString& codigo) {
    return bd_
        .ValorSQL(QStringLiteral("SELECT MIN(Fecha) FROM CONTAMovimientos WHERE CuentaTipo = ? "
                                 "AND CuentaTot = ?"),
                  {codigo, nombreCompleto.trimmed()})
        .toDouble();
}

qint64 TAlmacenContable::AnadirMovimiento(const TMovimiento& m) {
    bd_.ExecSQL(QStringLiteral("INSERT INTO CONTAMovimientos (Fecha, CuentaTipo, Cuenta, "
                               "CuentaCat, CuentaTot, Descripcion, AliasTipo, Alias, AliasCat, "
                               "AliasTot, Cobro, Pago, Saldo, PartiNum, PartiSaldo, FecApunte, "
                               "Apuntado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?)"),
                {m.Fecha, m.CuentaTipo, m.Cuenta, m.CuentaCat,
                 NombreCompleto(m.Cuenta, m.CuentaCat), m.Descripcion, m.AliasTipo, m.Alias,
                 m.AliasCat, NombreCompleto(m.Alias, m.AliasCat), QVariant::fromValue(m.Cobro),
                 QVariant::fromValue(m.Pago), QVariant::fromValue(m.Saldo), m.PartiNum,
                 m.PartiSaldo, m.FecApunte, true});
    return bd_.UltimoId();
}

Money TAlmacenContable::Recalcular(const QString& nombreCompleto, const QString& codigo,
                                   TDateTime fecha) {
    const QString cuenta = nombreCompleto.trimmed();
    const qint64 id = BuscarCuenta(cuenta, codigo);
    const bool fondo = codigo == QLatin1String("F");
    // Where the running figures stand before the date.
    Money saldo;
    double participaciones = 0;
    bool previa = false;
    bd_.RecorrerSQL(
        QStringLiteral("SELECT Saldo, PartiSaldo FROM CONTAMovimientos WHERE CuentaTipo = ? AND "
                       "CuentaTot = ? AND Fecha < ? ORDER BY Fecha DESC, ID DESC LIMIT 1"),
        {codigo, cuenta, fecha}, [&](const TSentenciaVdr& f) {
            saldo = Money::DesdeDiezmilesimas(f.Entero(0));
            participaciones = f.Real(1);
            previa = true;
        });
    if (!previa && id >= 0)
        saldo = Importe(
            bd_.ValorSQL(QStringLiteral("SELECT CapInicial FROM CONTACuentas WHERE ID = ?"), {id}));

    // The later rows in (Fecha, ID) order through the account's index, reading only what the
    // running figures need; only the rows whose figures change are written afterwards.
    // A booking in the past moves every later balance by the same amount: such a run of
    // rows is written by one statement; anything else row by row.
    struct TTramo {
        TDateTime DesdeFecha, HastaFecha;
        qint64 DesdeId, HastaId;
        int64_t Diferencia;
    };
    QList<TTramo> tramos;
    struct TCambio {
        qint64 Fila;
        qint64 Saldo;
        double Participaciones;
    };
    std::vector<TCambio> cambios;
    bool enTramo = false, porFilas = fondo;
    const Money inicial = saldo;
    const double participacionesIniciales = participaciones;
    // Without a fund, the first pass keeps only the runs: a back-dated booking shifts tens of
    // thousands of rows by one amount, and keeping each row as well cost more than reading
    // them. Only when the runs do not serve are the rows read again, keeping each change.
    const auto recorrer = [&](bool guardarCambios) {
        saldo = inicial;
        participaciones = participacionesIniciales;
        bd_.RecorrerSQL(
            fondo ? QStringLiteral("SELECT ID, Fecha, Cobro, Pago, Saldo, Saldo IS NULL, PartiNum, "
                                   "PartiSaldo, AliasTipo FROM CONTAMovimientos WHERE CuentaTipo = "
                                   "? AND CuentaTot = ? AND Fecha >= ? ORDER BY Fecha, ID")
                  : QStringLiteral("SELECT ID, Fecha, Cobro, Pago, Saldo, Saldo IS NULL FROM "
                                   "CONTAMovimientos WHERE CuentaTipo = ? AND CuentaTot = ? AND "
                                   "Fecha >= ? ORDER BY Fecha, ID"),
            {codigo, cuenta, fecha}, [&](const TSentenciaVdr& f) {
                const qint64 fila = f.Entero(0);
                const TDateTime dia = f.Real(1);
                saldo = RestarImportes(SumarImportes(saldo, Money::DesdeDiezmilesimas(f.Entero(2))),
                                       Money::DesdeDiezmilesimas(f.Entero(3)));
                const int64_t antes = f.Entero(4);
                const bool sinSaldo = f.Entero(5) != 0;
                if (fondo) {
                    const double numero = f.Real(6);
                    participaciones = RedondearParticipaciones(
                        f.ValorCrudo(8).toString() == TipoApunte::GastoTransferencia
                            ? participaciones - TruncarParticipaciones(numero)
                            : participaciones + numero);
                    if (antes != saldo.Diezmilesimas() || f.Real(7) != participaciones || sinSaldo)
                        cambios.push_back({fila, saldo.Diezmilesimas(), participaciones});
                    return;
                }
                if (antes == saldo.Diezmilesimas() && !sinSaldo) {
                    enTramo = false;
                    return;
                }
                if (guardarCambios) {
                    cambios.push_back({fila, saldo.Diezmilesimas(), 0});
                    return;
                }
                int64_t diferencia = 0;
                if (porFilas || sinSaldo ||
                    __builtin_sub_overflow(saldo.Diezmilesimas(), antes, &diferencia)) {
                    porFilas = true;
                    return;
                }
                if (enTramo && tramos.last().Diferencia == diferencia) {
                    tramos.last().HastaFecha = dia;
                    tramos.last().HastaId = fila;
                } else {
                    tramos << TTramo{dia, dia, fila, fila, diferencia};
                    enTramo = true;
                    if (tramos.size() > 4)
                        porFilas = true;
                }
            });
    };
    recorrer(fondo);
    if (porFilas && !fondo)
        recorrer(true);
    if (porFilas) {
        TSentenciaVdr escribir(
            bd_, fondo ? QStringLiteral("UPDATE CONTAMovimientos SET Saldo = ?, PartiSaldo = ? "
                                        "WHERE ID = ?")
                       : QStringLiteral("UPDATE CONTAMovimientos SET Saldo = ? WHERE ID = ?"));
        for (const TCambio& c : cambios) {
            escribir.Reiniciar();
            int n = 1;
            escribir.Enlazar(n++, c.Saldo);
            if (fondo)
                escribir.Enlazar(n++, c.Participaciones);
            escribir.Enlazar(n, c.Fila);
            while (escribir.Paso()) {
            }
        }
    } else {
        // The dates bound the run on the account's index; the IDs cut its first and last day.
        for (const TTramo& t : tramos)
            bd_.ExecSQL(QStringLiteral("UPDATE CONTAMovimientos SET Saldo = Saldo + ? WHERE "
                                       "CuentaTipo = ? AND CuentaTot = ? AND Fecha >= ? AND Fecha "
                                       "<= ? AND NOT (Fecha = ? AND ID < ?) AND NOT (Fecha = ? AND "
                                       "ID > ?)"),
                        {qint64(t.Diferencia), codigo, cuenta, t.DesdeFecha, t.HastaFecha,
                         t.DesdeFecha, t.DesdeId, t.HastaFecha, t.HastaId});
    }
    if (id >= 0)
        bd_.ExecSQL(QStringLiteral("UPDATE CONTACuentas SET Saldo = ? WHERE ID = ?"),
                    {QVariant::fromValue(saldo), id});
    return saldo;
}

Money TAlmacenContable::RecalcularDesde(const QString& nombreCompleto, const QString& codigo,
                                        TDateTime fecha) {
    return EnTransaccion([&] { return Recalcular(nombreCompleto, codigo, fecha); });
}

Money TAlmacenContable::RecalcularCuenta(const QString& nombreCompleto, const QString& codigo) {
    return EnTransaccion(
        [&] { return Recalcular(nombreCompleto, codigo, PrimeraFecha(nombreCompleto, codigo)); });
}

qint64 TAlmacenContable::GuardarDetalles(const TCuenta& c) {
    const QString tabla = TablaDetalles(c.Tipo);
    if (tabla.isEmpty())
        return c.IDx;
    QStringList columnas;
    QVariantList valores;
    if (c.Tipo == QLatin1String("B")) {
        columnas = {QStringLiteral("CODBanco"), QStringLiteral("CODSucursal"),
                    QStringLiteral("DC"),       QStringLiteral("Numero"),
                    QStringLiteral("Alias"),    QStringLiteral("Entidad")};
        valores = {c.Banco.CODBanco, c.Banco.CODSucursal, c.Banco.DC,
                   c.Banco.Numero,   c.AliasTot(),        c.Banco.Entidad};
    } else if (c.Tipo == QLatin1String("T")) {
        columnas = {QStringLiteral("IDBanco"), QStringLiteral("Tipo"), QStringLiteral("Numero"),
                    QStringLiteral("FormaPago"), QStringLiteral("SaldoLimite")};
        valores = {IdONulo(c.Tarjeta.IDBanco), c.Tarjeta.Tipo, c.Tarjeta.Numero,
                   c.Tarjeta.FormaPago >= 0 ? QVariant(c.Tarjeta.FormaPago) : QVariant(),
                   QVariant::fromValue(c.Tarjeta.SaldoLimite)};
    } else if (c.Tipo == QLatin1String("F")) {
        columnas = {QStringLiteral("IDBanco"), QStringLiteral("CuentaNum")};
        valores = {IdONulo(c.Fondo.IDBanco), c.Fondo.CuentaNum};
    } else {
        columnas = {QStringLiteral("IDBanco"), QStringLiteral("FecInicial"),
                    QStringLiteral("Aportacion"), QStringLiteral("Automaticos")};
        valores = {IdONulo(c.Plan.IDBanco), c.Plan.FecInicial,
                   QVariant::fromValue(c.Plan.Aportacion), c.Plan.Automaticos};
    }
    // Names come from the lists above and the table from the kind, never from input.
    const bool existe =
        c.IDx > 0 &&
        !bd_.ValorSQL(QStringLiteral("SELECT ID FROM %1 WHERE ID = ?").arg(tabla), {c.IDx})
             .isNull();
    if (existe) {
        QStringList asignaciones;
        for (const QString& col : columnas)
            asignaciones << col + QStringLiteral(" = ?");
        bd_.ExecSQL(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?")
                        .arg(tabla, asignaciones.join(QStringLiteral(", "))),
                    valores << c.IDx);
        return c.IDx;
    }
    bd_.ExecSQL(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(tabla, columnas.join(QStringLiteral(", ")),
                 QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
        valores);
    return bd_.UltimoId();
}

void TAlmacenContable::Renombrar(const QString& codigo, const QString& anterior,
                                 const TCuenta& nueva) {
    const QVariantList nombres{nueva.Alias, nueva.AliasCat, nueva.AliasTot()};
    if (TipoConSaldo(codigo)) {
        // An account is the counterpart of the other side of its transfers: those entries
        // are known by the side that this account holds.
        bd_.ExecSQL(QStringLiteral("UPDATE CONTAMovimientos SET Alias = ?, AliasCat = ?, AliasTot "
                                   "= ? WHERE AliasTot = ? AND AliasTipo NOT IN ('I', 'G') AND "
                                   "EXISTS (SELECT 1 FROM CONTAMovimientos o WHERE o.CuentaTipo = "
                                   "? AND o.CuentaTot = ? AND o.AliasTot = "
                                   "CONTAMovimientos.CuentaTot AND o.Fecha = "
                                   "CONTAMovimientos.Fecha AND o.Descripcion = "
                                   "CONTAMovimientos.Descripcion AND o.Cobro = "
                                   "CONTAMovimientos.Pago AND o.Pago = CONTAMovimientos.Cobro)"),
                    QVariantList(nombres) << anterior << codigo << anterior);
    } else {
        // A fund's revaluation "G" names its bank account, not an expense concept.
        bd_.ExecSQL(QStringLiteral("UPDATE CONTAMovimientos SET Alias = ?, AliasCat = ?, AliasTot "
                                   "= ? WHERE AliasTot = ? AND AliasTipo = ? AND NOT (CuentaTipo "
                                   "= 'F' AND AliasTipo = 'G')"),
                    QVariantList(nombres) << anterior << codigo);
    }
    bd_.ExecSQL(QStringLiteral("UPDATE CONTAMovimientos SET Cuenta = ?, CuentaCat = ?, CuentaTot = "
                               "? WHERE CuentaTot = ? AND CuentaTipo = ?"),
                QVariantList(nombres) << anterior << codigo);
    // The other rows that keep an account by its name.
    const QVariantList total{nueva.AliasTot(), anterior};
    if (codigo == QLatin1String("B")) {
        bd_.ExecSQL(QStringLiteral("UPDATE CONTAMovimientos SET Alias = ?, AliasCat = ?, AliasTot "
                                   "= ? WHERE AliasTot = ? AND CuentaTipo = 'F' AND AliasTipo = "
                                   "'G'"),
                    QVariantList(nombres) << anterior);
        bd_.ExecSQL(QStringLiteral("UPDATE CONTAApuntesTarjetas SET Cuenta = ? WHERE Cuenta = ?"),
                    total);
    } else if (codigo == QLatin1String("T")) {
        bd_.ExecSQL(QStringLiteral("UPDATE CONTAApuntesTarjetas SET tarjeta = ? WHERE tarjeta = ?"),
                    total);
    } else if (codigo == QLatin1String("G")) {
        bd_.ExecSQL(QStringLiteral("UPDATE CONTAApuntesTarjetas SET Concepto = ?, ConceptoCat = ?, "
                                   "ConceptoTot = ? WHERE ConceptoTot = ?"),
                    QVariantList(nombres) << anterior);
    }
}

qint64 TAlmacenContable::GuardarCuenta(const TCuenta& cuenta) {
    TCuenta c = cuenta;
    c.Alias = cuenta.Alias.trimmed();
    c.AliasCat = cuenta.Tipo == QLatin1String("I") || cuenta.Tipo == QLatin1String("G")
                     ? cuenta.AliasCat.trimmed()
                     : QString();
    const QString total = c.AliasTot();
    if (total.isEmpty() || IndiceTipo(c.Tipo) < 0)
        return -1;
    if (c.Alias.size() > LongitudNombreCuenta || c.AliasCat.size() > LongitudNombreCuenta ||
        total.size() > LongitudNombreCompleto || c.Alias.contains(QLatin1Char('.')) ||
        c.AliasCat.contains(QLatin1Char('.')))
        throw EContabilidad(MsgNombreDemasiadoLargo);
    return EnTransaccion([&] {
        if (!bd_.ValorSQL(QStringLiteral("SELECT ID FROM CONTACuentas WHERE Tipo = ? AND AliasTot "
                                         "= ? COLLATE PLEGADO AND ID <> ? LIMIT 1"),
                          {c.Tipo, total, c.ID})
                 .isNull())
            throw EContabilidad(MsgCuentaDuplicada.arg(total));
        Money capAnterior, saldoAnterior;
        QString totalAnterior;
        const bool crear = c.ID < 0;
        if (!crear) {
            TVDBQuery q(&bd_, QStringLiteral("SELECT AliasTot, CapInicial, Saldo, IDx FROM "
                                             "CONTACuentas WHERE ID = ? AND Tipo = ?"));
            q.Params << c.ID << c.Tipo;
            q.Open();
            if (q.Eof())
                throw EContabilidad(MsgCuentaNoExiste.arg(total));
            totalAnterior = q.FieldByName(QStringLiteral("AliasTot")).AsString();
            capAnterior = q.FieldByName(QStringLiteral("CapInicial")).AsMoney();
            saldoAnterior = q.FieldByName(QStringLiteral("Saldo")).AsMoney();
            c.IDx = q.FieldByName(QStringLiteral("IDx")).AsInt64();
        } else {
            c.IDx = 0;
        }
        c.IDx = GuardarDetalles(c);
        const Money saldo = SumarImportes(c.CapInicial, RestarImportes(saldoAnterior, capAnterior));
        const QVariantList valores{c.Tipo,
                                   c.Alias,
                                   c.AliasCat,
                                   total,
                                   c.IDx,
                                   c.Notas,
                                   Now(),
                                   c.Tipo != QLatin1String("I"),
                                   c.Tipo != QLatin1String("P"),
                                   QVariant::fromValue(c.CapInicial),
                                   QVariant::fromValue(saldo)};
        qint64 id = c.ID;
        if (crear) {
            bd_.ExecSQL(QStringLiteral("INSERT INTO CONTACuentas (Tipo, Alias, AliasCat, AliasTot, "
                                       "IDx, Notas, Fecha, SICobros, SIPagos, CapInicial, Saldo) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        valores);
            id = bd_.UltimoId();
        } else {
            bd_.ExecSQL(QStringLiteral("UPDATE CONTACuentas SET Tipo = ?, Alias = ?, AliasCat = "
                                       "?, AliasTot = ?, IDx = ?, Notas = ?, Fecha = ?, SICobros "
                                       "= ?, SIPagos = ?, CapInicial = ?, Saldo = ? WHERE ID = ?"),
                        QVariantList(valores) << c.ID);
            // The entries take the new name first, so the recomputation below finds them.
            if (totalAnterior != total)
                Renombrar(c.Tipo, totalAnterior, c);
            if (TipoConSaldo(c.Tipo) && c.CapInicial != capAnterior)
                Recalcular(total, c.Tipo, PrimeraFecha(total, c.Tipo));
        }
        if (c.Tipo == QLatin1String("P") && c.Plan.Automaticos) {
            // Today's own contribution is left to the next opening of the window.
            const QString banco = AliasBanco(c.Plan.IDBanco);
            if (banco.isEmpty())
                throw EContabilidad(MsgSinEntidad.arg(total));
            const TDateTime hoy = DateOf(Hoy());
            ApuntarCuotasDesde(
                total, banco, c.Plan.Aportacion, DateOf(c.Plan.FecInicial),
                [hoy](TDateTime p) { return hoy > p; }, true);
        }
        return id;
    });
}

void TAlmacenContable::BorrarCuenta(const QString& nombreCompleto, const QString& codigo) {
    EnTransaccion([&] {
        const std::optional<TCuenta> c = LeerCuenta(nombreCompleto, codigo);
        if (!c)
            throw EContabilidad(MsgCuentaNoExiste.arg(nombreCompleto.trimmed()));
        const QString total = c->AliasTot();
        if ((TipoConSaldo(codigo) ? MovimientosCuenta(total, codigo)
                                  : MovimientosConcepto(total, codigo)) > 0)
            throw EContabilidad(MsgCuentaConApuntes.arg(total));
        if (codigo == QLatin1String("B") &&
            bd_.ValorSQL(QStringLiteral("SELECT (SELECT COUNT(*) FROM CONTATarjetas WHERE IDBanco "
                                        "= ?1) + (SELECT COUNT(*) FROM CONTAFondos WHERE IDBanco = "
                                        "?1) + (SELECT COUNT(*) FROM CONTAPlanes WHERE IDBanco = "
                                        "?1)"),
                         {c->IDx})
                    .toInt() > 0)
            throw EContabilidad(MsgBancoEnUso.arg(total));
        // A card charge still waiting names its bank and its concept: settled later, it would be
        // booked on an account that no longer is, and left out of every chart and report.
        const char* columnaCargo = codigo == QLatin1String("B")   ? "Cuenta"
                                   : codigo == QLatin1String("G") ? "ConceptoTot"
                                                                  : nullptr;
        if (columnaCargo &&
            bd_.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM CONTAApuntesTarjetas WHERE trim(%1) "
                                        "= ? COLLATE NOCASE")
                             .arg(QLatin1String(columnaCargo)),
                         {total})
                    .toInt() > 0)
            throw EContabilidad(MsgCuentaConCargos.arg(total));
        const QString tabla = TablaDetalles(codigo);
        if (!tabla.isEmpty())
            bd_.ExecSQL(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(tabla), {c->IDx});
        bd_.ExecSQL(QStringLiteral("DELETE FROM CONTACuentas WHERE ID = ?"), {c->ID});
    });
}

QString TAlmacenContable::NombreDuplicado(const QString& nombreCompleto, const QString& codigo) {
    const TNombreCuenta partes = SepararCuenta(nombreCompleto.trimmed().left(46));
    for (int n = 1;; ++n) {
        const QString sufijo = QStringLiteral("_%1").arg(n);
        TNombreCuenta p = partes;
        QString& ultima = p.Subcuenta.trimmed().isEmpty() ? p.Nombre : p.Subcuenta;
        ultima = ultima.trimmed().left(LongitudNombreCuenta - sufijo.size()) + sufijo;
        const QString candidato = NombreCompleto(p.Nombre, p.Subcuenta);
        if (BuscarCuenta(candidato, codigo) < 0)
            return candidato;
    }
}

TMovimiento NuevoMovimiento(TDateTime fecha, const QString& tipo, const TNombreCuenta& cuenta,
                            const QString& descripcion, const QString& aliasTipo,
                            const TNombreCuenta& contra, Money cobro, Money pago) {
    TMovimiento m;
    m.Fecha = m.FecApunte = fecha;
    m.CuentaTipo = tipo;
    m.Cuenta = cuenta.Nombre;
    m.CuentaCat = cuenta.Subcuenta;
    m.Descripcion = descripcion;
    m.AliasTipo = aliasTipo;
    m.Alias = contra.Nombre;
    m.AliasCat = contra.Subcuenta;
    m.Cobro = cobro;
    m.Pago = pago;
    return m;
}

TCuenta TAlmacenContable::Requerida(const QString& nombreCompleto, const QString& codigo) {
    std::optional<TCuenta> c = LeerCuenta(nombreCompleto, codigo);
    if (!c)
        throw EContabilidad(MsgCuentaNoExiste.arg(nombreCompleto.trimmed()));
    return *c;
}

void TAlmacenContable::Asentar(TMovimiento m, bool recalcular) {
    const QString cuenta = NombreCompleto(m.Cuenta, m.CuentaCat);
    const TDateTime ultima = recalcular ? UltimaFecha(cuenta, m.CuentaTipo) : 0;
    m.Saldo = RestarImportes(SumarImportes(SaldoCuenta(cuenta, m.CuentaTipo), m.Cobro), m.Pago);
    PonerSaldo(cuenta, m.CuentaTipo, m.Saldo);
    AnadirMovimiento(m);
    if (m.Fecha < ultima)
        Recalcular(cuenta, m.CuentaTipo, m.Fecha);
}

QString TAlmacenContable::Apuntar(const TApunte& a) {
    const int tipo = IndiceTipo(a.TipoOrigen);
    if (tipo < 0 || !TipoConSaldo(a.TipoOrigen))
        throw EContabilidad(MsgTipoApunteNoDisponible);
    return EnTransaccion([&] {
        const TCuenta origen = Requerida(a.Origen, a.TipoOrigen);
        if (a.TipoOrigen == QLatin1String("F")) {
            ApuntarFondo(a, origen);
            return QString();
        }
        if (a.TipoOrigen == QLatin1String("P")) {
            ApuntarPlan(a, origen);
            return QString();
        }
        if (a.TipoOrigen == QLatin1String("T") && a.Clase == TClaseApunte::Pago)
            return ApuntarTarjeta(a, origen);
        ApuntarBasico(a, origen);
        return QString();
    });
}

void TAlmacenContable::ApuntarBasico(const TApunte& a, const TCuenta& origen) {
    const bool transferencia = a.Clase == TClaseApunte::Transferencia;
    TCuenta contra;
    if (transferencia) {
        contra = Requerida(a.Destino, a.TipoDestino);
        if (contra.ID == origen.ID)
            throw EContabilidad(MsgTransferenciaMismaCuenta);
    } else {
        contra = Requerida(a.Concepto, a.Clase == TClaseApunte::Ingreso ? TipoApunte::Ingreso
                                                                        : TipoApunte::Gasto);
    }
    const bool ingreso = a.Clase == TClaseApunte::Ingreso;
    const TNombreCuenta lado{origen.Alias, origen.AliasCat}, otro{contra.Alias, contra.AliasCat};
    Asentar(NuevoMovimiento(a.Fecha, origen.Tipo, lado, a.Descripcion,
                            ingreso         ? TipoApunte::Ingreso
                            : transferencia ? TipoApunte::GastoTransferencia
                                            : TipoApunte::Gasto,
                            otro, ingreso ? a.Importe : Money(), ingreso ? Money() : a.Importe));
    if (transferencia)
        Asentar(NuevoMovimiento(a.Fecha, contra.Tipo, otro, a.Descripcion,
                                TipoApunte::IngresoTransferencia, lado, a.Importe, Money()));
}

void TAlmacenContable::BorrarApunte(qint64 id) {
    EnTransaccion([&] {
        const std::optional<TMovimiento> m = LeerMovimiento(id);
        if (!m)
            return;
        const bool recibido = m->AliasTipo == TipoApunte::IngresoTransferencia;
        const bool enviado = m->AliasTipo == TipoApunte::GastoTransferencia;
        if (!recibido && !enviado && m->AliasTipo != TipoApunte::Ingreso &&
            m->AliasTipo != TipoApunte::Gasto)
            throw EContabilidad(MsgApunteNoBorrable);
        bd_.ExecSQL(QStringLiteral("DELETE FROM CONTAMovimientos WHERE ID = ?"), {id});
        Recalcular(m->CuentaTot, m->CuentaTipo, m->Fecha);
        if (!recibido && !enviado)
            return;
        // The other side: same date, description and amount, and the same pair of accounts
        // seen from the other end.
        TVDBQuery q(&bd_,
                    QStringLiteral("SELECT ID, CuentaTot, CuentaTipo FROM CONTAMovimientos WHERE "
                                   "Fecha = ? AND Descripcion = ? AND AliasTipo = ? AND %1 = ? "
                                   "AND CuentaTot = ? AND AliasTot = ? ORDER BY ID LIMIT 1")
                        .arg(recibido ? QStringLiteral("Pago") : QStringLiteral("Cobro")));
        q.Params << m->Fecha << m->Descripcion
                 << (recibido ? TipoApunte::GastoTransferencia : TipoApunte::IngresoTransferencia)
                 << QVariant::fromValue(recibido ? m->Cobro : m->Pago) << m->AliasTot
                 << m->CuentaTot;
        q.Open();
        if (q.Eof())
            return;
        const qint64 otro = q.FieldByName(QStringLiteral("ID")).AsInt64();
        const QString cuenta = q.FieldByName(QStringLiteral("CuentaTot")).AsString();
        const QString tipo = q.FieldByName(QStringLiteral("CuentaTipo")).AsString();
        bd_.ExecSQL(QStringLiteral("DELETE FROM CONTAMovimientos WHERE ID = ?"), {otro});
        Recalcular(cuenta, tipo, m->Fecha);
    });
}
