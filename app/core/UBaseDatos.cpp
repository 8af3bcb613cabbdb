#include "UBaseDatos.h"

#include "vdbcifrador.h"
#include "vdrdia.h"
#include "vdrfichero.h"

#include <QFile>
#include <QRandomGenerator>
#include <future>
#include <mutex>
#include <utility>

void EscribirFilas(TVDBDatabase& bd, const TTablaEsquema& t) {
    if (t.filas.isEmpty())
        return;
    TVDBTable tabla(&bd, t.def.nombre);
    tabla.Open();
    for (const QVariantHash& fila : t.filas) {
        tabla.Append();
        for (auto it = fila.cbegin(); it != fila.cend(); ++it)
            tabla.FieldByName(it.key()).Set(it.value());
        if (t.paso == TPasoCreacion::Version)
            tabla.FieldByName(QStringLiteral("Codigo")).Set(GetIDFromDate());
        tabla.Post();
    }
    tabla.Close();
}

namespace {

void CrearTablaEsquema(TVDBDatabase& bd, const TTablaEsquema& t) {
    bd.CrearTabla(t.def);
    EscribirFilas(bd, t);
}

// The raw key ("x'<key><salt>'") our cipher provider derives from the passphrase for a fresh
// salt. A file created with it is the very file the passphrase creates (the salt is its first
// bytes), and it opens with it again without the derivation's tens of milliseconds. Empty when
// the provider is not ours, whose derivation this is.
QByteArray ClaveCruda(const QByteArray& clave) {
    constexpr int largoClave = 32; // AES-256
    constexpr int largoSal = 16;
    if (clave.isEmpty() || !ActivarCifrador())
        return {};
    quint32 sal[largoSal / 4];
    QRandomGenerator::system()->fillRange(sal);
    unsigned char derivada[largoClave];
    const auto* bytesSal = reinterpret_cast<const unsigned char*>(sal);
    if (!DerivarClaveSha1(reinterpret_cast<const unsigned char*>(clave.constData()),
                          static_cast<int>(clave.size()), bytesSal, largoSal, CipherKdfIter,
                          derivada, largoClave))
        return {};
    QByteArray cruda =
        "x'" +
        QByteArray::fromRawData(reinterpret_cast<const char*>(derivada), largoClave).toHex() +
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytesSal), largoSal).toHex() + "'";
    std::fill(std::begin(derivada), std::end(derivada), 0);
    return cruda;
}

struct TClaveAdelantada {
    QByteArray Clave;
    std::future<QByteArray> Cruda;
};
std::mutex mutexAdelantada;
TClaveAdelantada claveAdelantada;

// What was derived ahead, left empty for the next start.
TClaveAdelantada SacarClaveAdelantada() {
    const std::lock_guard<std::mutex> cierre(mutexAdelantada);
    return std::exchange(claveAdelantada, {});
}

// The raw key derived ahead for this passphrase, if any, else one derived now.
QByteArray TomarClaveCruda(const QByteArray& clave) {
    TClaveAdelantada tomada = SacarClaveAdelantada();
    if (tomada.Cruda.valid()) {
        QByteArray cruda = tomada.Cruda.get();
        if (tomada.Clave == clave && !cruda.isEmpty())
            return cruda;
    }
    return ClaveCruda(clave);
}

} // namespace

void AdelantarClaveCreacion(const QByteArray& clave) {
    DescartarClaveCreacion();
    const std::lock_guard<std::mutex> cierre(mutexAdelantada);
    claveAdelantada.Clave = clave;
    claveAdelantada.Cruda = std::async(std::launch::async, [clave] { return ClaveCruda(clave); });
}

void DescartarClaveCreacion() {
    TClaveAdelantada descartada = SacarClaveAdelantada();
    if (descartada.Cruda.valid())
        descartada.Cruda.wait();
}

bool CrearEsquemaDataDB(TVDBDatabase& bd, TErrorLog* log,
                        const std::function<void(const TTablaEsquema&)>& antesDeTabla) {
    bool ok = true;
    bool principalRoto = false;
    for (const TTablaEsquema& t : EsquemaDataDB()) {
        if (t.paso == TPasoCreacion::Principal && principalRoto)
            continue;
        try {
            if (antesDeTabla)
                antesDeTabla(t);
            CrearTablaEsquema(bd, t);
        } catch (const std::exception& e) {
            ok = false;
            if (t.paso == TPasoCreacion::Principal) {
                // The first failure of the main run ends the creation.
                ::Registrar(e, QStringLiteral("Creando tabla %1.").arg(t.def.nombre), log);
                return false;
            }
            ::Registrar(e, ContextoPasoCreacion(t.paso), log);
        }
    }
    return ok;
}

QStringList CompletarEsquemaDataDB(TVDBDatabase& bd) {
    QStringList creadas;
    for (const TTablaEsquema& t : EsquemaDataDB()) {
        if (bd.ExisteTabla(t.def.nombre))
            continue;
        TTransaccionVdr tr(bd);
        CrearTablaEsquema(bd, t);
        tr.Commit();
        creadas << t.def.nombre;
    }
    CompletarIndicesDataDB(bd);
    return creadas;
}

void CompletarIndicesDataDB(TVDBDatabase& bd) {
    // Indexes that came after their tables; each speeds a read up and nothing needs it, so a
    // file that cannot take one (read-only, full disk) still opens.
    static const std::pair<const char*, const char*> posteriores[] = {
        {"Notas", "IDXNotasColor"},       // the month's note markers without reading the notes
        {"Citas", "IDXCitasDiaCompleto"}, // the month's all-day appointments, not every one
        // an account's entries in (Fecha, ID) order: the running balances and their grid
        {"CONTAMovimientos", "IDXMovimientos_Cuenta"},
    };
    for (const auto& [tabla, indice] : posteriores) {
        const TTablaEsquema* t = TablaEsquemaDataDB(QString::fromLatin1(tabla));
        const TIndiceDef* i = t ? t->def.Indice(QString::fromLatin1(indice)) : nullptr;
        if (!i)
            continue;
        try {
            if (bd.ValorSQL(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                           "'index' AND name = ?"),
                            {i->nombre})
                    .toInt() > 0)
                continue;
            TTransaccionVdr tr(bd);
            bd.ExecSQL(SentenciaCrearIndice(t->def, *i));
            tr.Commit();
        } catch (const std::exception& e) {
            ::Registrar(e, QStringLiteral("Creando índice %1.").arg(i->nombre));
        }
    }
}

TBasesDatos::TBasesDatos()
    : SQLBUS(&BDUS), BUSUsuario(&BDUS, QStringLiteral("Usuario")),
      Citas(&BDUS, QStringLiteral("Citas")), Notas(&BDUS, QStringLiteral("Notas")),
      NotasRapidas(&BDUS, QStringLiteral("NotasRapidas")), T1(&BDUS), T2(&BDUS),
      Santoral(&BCA, QStringLiteral("Santoral")), TDI(&BCA, QStringLiteral("TDI")),
      TAI(&BCA, QStringLiteral("TAI")), TSI(&BCA, QStringLiteral("TSI")),
      TCI(&BCA, QStringLiteral("TCI")), TSH(&BCA, QStringLiteral("TSH")),
      METAR(&BCA, QStringLiteral("METAR")), CLIPais(&BCA, QStringLiteral("CLIPais")), BCASQL(&BCA) {
}

TBasesDatos::~TBasesDatos() {
    CerrarBCA();
    CerrarBDUS();
}

void TBasesDatos::Registrar(const std::exception& e, const QString& contexto) {
    ::Registrar(e, contexto);
}

bool TBasesDatos::ExisteBaseDatos() const {
    return QFile::exists(DirDatos + FicheroBDUS);
}

void TBasesDatos::PrepararBDUS(bool exclusivo) {
    BDUS.Directorio = DirDatos;
    BDUS.NombreBD = FicheroBDUS;
    BDUS.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
    BDUS.Exclusivo = exclusivo;
    BDUS.SoloLectura = false;
    // A back-dated booking rewrites thousands of pages: a log takes each once, not twice.
    BDUS.Wal = true;
}

bool TBasesDatos::CrearBaseDatos(const std::function<void(const TTablaEsquema&)>& antesDeTabla,
                                 TErrorLog* log) {
    CerrarBDUS();
    const QString destino = DirDatos + FicheroBDUS;
    const QString temporal = destino + SufijoCreacion;
    // Left by an interrupted creation: never part of a database.
    QFile::remove(temporal);
    TVDBDatabase::BorrarAnexos(temporal);
    claveCreada_.clear();
    bool ok = false;
    QByteArray cruda;
    try {
        PrepararBDUS(true);
        BDUS.NombreBD = FicheroBDUS + SufijoCreacion;
        BDUS.SinSincronizar = true;
        cruda = TomarClaveCruda(BDUS.Clave);
        if (!cruda.isEmpty())
            std::swap(BDUS.Clave, cruda);
        BDUS.Create();
    } catch (const std::exception& e) {
        ::Registrar(e, QStringLiteral("Creando fichero Data.db."), log);
        ::Registrar(e, QStringLiteral("Abriendo Data.db al crear base de datos."), log);
        BDUS.Close();
        BDUS.NombreBD = FicheroBDUS;
        BDUS.SinSincronizar = false;
        if (!cruda.isEmpty())
            BDUS.Clave = cruda;
        return false;
    }
    // Any later open of BDUS uses the passphrase, as the sqlcipher shell would.
    if (!cruda.isEmpty())
        std::swap(BDUS.Clave, cruda);
    try {
        // One transaction: one write of the file instead of one per statement.
        TTransaccionVdr tr(BDUS);
        ok = CrearEsquemaDataDB(BDUS, log, antesDeTabla);
        if (ok)
            tr.Commit();
    } catch (const std::exception& e) {
        ok = false;
        ::Registrar(e, QStringLiteral("Creando fichero Data.db."), log);
    }
    BDUS.Close();
    BDUS.NombreBD = FicheroBDUS;
    BDUS.Exclusivo = false;
    BDUS.SinSincronizar = false;
    // Written without a sync: once on the disk whole, it takes the real name.
    if (ok && (!SincronizarFichero(temporal) || !QFile::rename(temporal, destino))) {
        ok = false;
        if (log)
            log->X(QStringLiteral("Creando fichero Data.db."));
    }
    if (!ok)
        QFile::remove(temporal);
    if (ok)
        claveCreada_ = cruda;
    return ok;
}

TDatosExistentes TBasesDatos::ExaminarBDUS() {
    CerrarBDUS();
    // The creation left the passphrase in BDUS.Clave, for every later open.
    const QByteArray creada = std::exchange(claveCreada_, {});
    const QByteArray clave = BDUS.Clave;
    const TDatosExistentes datos = ExaminarDatos(DirDatos, DirPrograma, &BDUS, creada);
    if (!creada.isEmpty())
        BDUS.Clave = clave;
    bdusExaminada_ = BDUS.Connected();
    return datos;
}

void TBasesDatos::AbrirBDUS() {
    // The connection the examination left open is this same file, opened the same way.
    const bool abierta = bdusExaminada_ && BDUS.Connected();
    if (!abierta)
        CerrarBDUS();
    bdusExaminada_ = false;
    try {
        if (!abierta) {
            PrepararBDUS(false);
            BDUS.Open();
        }
        CompletarEsquemaDataDB(BDUS);
        // Open leaves each table on its first row: reading the row ids again would cost
        // as much once more on a long-time user's data.
        Notas.Open();
        Citas.Open();
        if (!NotasRapidas.OpenTable())
            throw EVDBError(QStringLiteral("No se puede abrir la tabla NotasRapidas."));
    } catch (...) {
        CerrarBDUS();
        throw;
    }
}

void TBasesDatos::CerrarBDUS() {
    bdusExaminada_ = false;
    Citas.Close();
    Notas.Close();
    NotasRapidas.Close();
    BDUS.Close();
}

void TBasesDatos::PonerVersion(int version) {
    try {
        T1.Close();
        T1.SetTableName(QStringLiteral("Version"));
        T1.Open();
        T1.First();
        T1.Edit();
        T1.FieldByName(QStringLiteral("Version")).Set(version);
        T1.Post();
        T1.Close();
    } catch (const std::exception& e) {
        T1.Close();
        Registrar(e, QStringLiteral("Activando versión en BDUS."));
    }
}

std::optional<int> TBasesDatos::ObtenerVersion() {
    const QString contexto = QStringLiteral("Obteniendo versión en BDUS.");
    std::optional<int> version;
    try {
        T1.Close();
        T1.SetTableName(QStringLiteral("Version"));
        T1.Open();
        T1.First();
        if (!T1.Eof() && !T1.FieldByName(QStringLiteral("Version")).IsNull())
            version = T1.FieldByName(QStringLiteral("Version")).AsInteger();
        else
            Registrar(EVDBError(QStringLiteral("La tabla Version no tiene versión.")), contexto);
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
    T1.Close();
    return version;
}

void TBasesDatos::AbrirBCA() {
    CerrarBCA();
    BCA.Directorio = DirPrograma;
    BCA.NombreBD = FicheroBCA;
    BCA.Clave = ClaveBaseDatos(TClaveBD::BCA, DirPrograma);
    BCA.SoloLectura = true;
    BCA.Open();
    for (TVDBTable* t : {&Santoral, &TDI, &TSI, &TAI, &TCI})
        t->Open();
}

void TBasesDatos::CerrarBCA() {
    for (TVDBTable* t : {&CLIPais, &METAR, &TSH, &TCI, &TAI, &TSI, &TDI, &Santoral})
        t->Close();
    BCA.Close();
}

void TBasesDatos::CargarCorreo(TXCorreo& correo) {
    T1.Close();
    T1.SetTableName(QStringLiteral("EmailServidorSMTP"));
    T1.Open();
    T1.First();
    correo.ServidorSMTP = T1.FieldByName(QStringLiteral("Servidor")).AsString();
    correo.PuertoSMTP = T1.FieldByName(QStringLiteral("Puerto")).AsInteger();
    correo.SMTPAutenticacion = T1.FieldByName(QStringLiteral("Autenticacion")).AsBoolean();
    correo.UsuarioSMTP = T1.FieldByName(QStringLiteral("Usuario")).AsString();
    correo.PasswordSMTP = T1.FieldByName(QStringLiteral("Pass")).AsString();
    correo.IncluirNombre = T1.FieldByName(QStringLiteral("IncluirNombre")).AsBoolean();
    T1.Close();
    T1.SetTableName(QStringLiteral("EmailCuentasPOP"));
    T1.Open();
    T1.First();
    correo.ServidorPOP3 = T1.FieldByName(QStringLiteral("Servidor")).AsString();
    correo.PuertoPOP3 = T1.FieldByName(QStringLiteral("Puerto")).AsInteger();
    correo.UsuarioPOP3 = T1.FieldByName(QStringLiteral("Usuario")).AsString();
    correo.PasswordPOP3 = T1.FieldByName(QStringLiteral("Pass")).AsString();
    correo.EmailPOP3 = T1.FieldByName(QStringLiteral("Email")).AsString();
    T1.Close();
}
