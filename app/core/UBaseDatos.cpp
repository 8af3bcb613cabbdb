#include "UBaseDatos.h"
#include "SelloCorreo.h"
#include "vdrlog.h"
#include "vdrsobre.h"

#include "recursos.h"
#include "vdbcifrador.h"
#include "vdbsentencia.h"
#include "vdraparte.h"
#include "vdrdia.h"
#include "vdrfichero.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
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

constexpr int kLargoSal = 16;

// The raw key ("x'<key><salt>'") for a fresh salt. A file created with it is the very file the
// passphrase creates (the salt is its first bytes), and it opens with it again without the
// derivation's tens of milliseconds.
QByteArray ClaveCruda(const QByteArray& clave) {
    quint32 sal[kLargoSal / 4];
    QRandomGenerator::system()->fillRange(sal);
    const QByteArray bytesSal(reinterpret_cast<const char*>(sal), kLargoSal);
    const QByteArray hex = DerivadaHex(clave, bytesSal);
    return hex.isEmpty() ? QByteArray() : "x'" + hex + bytesSal.toHex() + "'";
}

// What a worker derives ahead: for a new file (Sal empty), or for the file beginning with Sal.
struct TClaveAdelantada {
    QByteArray Clave;
    QByteArray Sal;
    std::future<QByteArray> Cruda;
};
std::mutex mutexAdelantada;
// One for Data.db, one for Zentilo.cdb (by TClaveBD).
TClaveAdelantada clavesAdelantadas[2];

TClaveAdelantada& Hueco(TClaveBD cual) {
    return clavesAdelantadas[cual == TClaveBD::BDUS ? 0 : 1];
}

// What was derived ahead, left empty for the next start.
TClaveAdelantada SacarClaveAdelantada(TClaveBD cual) {
    const std::lock_guard<std::mutex> cierre(mutexAdelantada);
    return std::exchange(Hueco(cual), {});
}

void Descartar(TClaveBD cual) {
    TClaveAdelantada descartada = SacarClaveAdelantada(cual);
    if (descartada.Cruda.valid())
        descartada.Cruda.wait();
}

void Adelantar(TClaveBD cual, const QByteArray& clave, const QByteArray& sal,
               std::function<QByteArray()> derivar) {
    Descartar(cual);
    const std::lock_guard<std::mutex> cierre(mutexAdelantada);
    TClaveAdelantada& hueco = Hueco(cual);
    hueco.Clave = clave;
    hueco.Sal = sal;
    hueco.Cruda = std::async(std::launch::async, [cual, derivar = std::move(derivar)] {
        // AES gets ready beside Data.db's derivation: the file's first page needs both.
        // Without a thread to be had it gets ready on first use, as it always did.
        std::thread aes;
        if (cual == TClaveBD::BDUS && AesConOpenSsl()) {
            try {
                aes = std::thread(PrepararAes);
            } catch (const std::system_error&) {
            }
        }
        QByteArray cruda = derivar();
        if (aes.joinable())
            aes.join();
        return cruda;
    });
}

// The raw key derived ahead for this passphrase and salt (empty: a new file), else nothing.
QByteArray TomarAdelantada(TClaveBD cual, const QByteArray& clave, const QByteArray& sal) {
    TClaveAdelantada tomada = SacarClaveAdelantada(cual);
    if (!tomada.Cruda.valid())
        return {};
    QByteArray cruda = tomada.Cruda.get();
    return tomada.Clave == clave && tomada.Sal == sal ? cruda : QByteArray();
}

// The raw key for a new Data.db: the one derived ahead for this passphrase, or one derived now.
QByteArray TomarClaveCruda(const QByteArray& clave) {
    const QByteArray cruda = TomarAdelantada(TClaveBD::BDUS, clave, {});
    return !cruda.isEmpty() ? cruda : ClaveCruda(clave);
}

// Keeping a key syncs its small file to the disk: done beside the start-up, not in front of it.
TTareaAparte cacheo;

void CachearAparte(const QString& cache, const QByteArray& sal, const QByteArray& cruda) {
    cacheo.Empezar([cache, sal, cruda] { CachearClave(cache, sal, cruda); },
                   TTareaAparte::TSinHilo::HacerAqui);
}

} // namespace

void AdelantarClaveCreacion(const QByteArray& clave) {
    Adelantar(TClaveBD::BDUS, clave, {}, [clave] { return ClaveCruda(clave); });
}

void AdelantarClaveApertura(const QByteArray& clave, const QString& ruta, TClaveBD cual,
                            const QString& cache) {
    const QByteArray sal = SalFichero(ruta);
    if (clave.isEmpty() || sal.isEmpty())
        return;
    const QString carpeta = QFileInfo(ruta).path();
    Adelantar(cual, clave, sal, [clave, sal, cual, carpeta, cache] {
        // The key shipped or kept for this very file spares the derivation; a wrong one fails
        // the open, and the passphrase decides then.
        const QByteArray guardada =
            cual == TClaveBD::BCA ? ClaveDerivadaEnviada(sal, carpeta) : ClaveCacheada(cache, sal);
        // Without the salt: the file's own salt then stands, whatever the key.
        return !guardada.isEmpty() ? guardada : DerivarClaveCruda(clave, sal);
    });
}

QString FicheroCacheClave(const QString& dirUsuario) {
    if (dirUsuario.isEmpty())
        return {};
    return dirUsuario + (dirUsuario.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           FicheroClaveDatos;
}

void DescartarClaveCreacion() {
    Descartar(TClaveBD::BDUS);
}

void DescartarClavesAdelantadas() {
    Descartar(TClaveBD::BDUS);
    Descartar(TClaveBD::BCA);
    cacheo.Esperar();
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

namespace {

// The names of the file's tables (lower case: SQLite's are not case-sensitive) or indexes,
// read in one query: one query per name was most of this check, which every start makes.
QSet<QString> NombresEnFichero(TVDBDatabase& bd, const QString& tipo) {
    QSet<QString> nombres;
    TSentenciaVdr st(bd, QStringLiteral("SELECT name FROM sqlite_master WHERE type = ?"));
    st.Enlazar(1, tipo);
    while (st.Paso()) {
        const QString nombre = QString::fromUtf8(st.TextoSinCopia(0));
        nombres.insert(tipo == QLatin1String("table") ? nombre.toLower() : nombre);
    }
    return nombres;
}

} // namespace

QStringList CompletarEsquemaDataDB(TVDBDatabase& bd) {
    QStringList creadas;
    const QSet<QString> tablas = NombresEnFichero(bd, QStringLiteral("table"));
    for (const TTablaEsquema& t : EsquemaDataDB()) {
        if (tablas.contains(t.def.nombre.toLower()))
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
        {"Citas", "IDXCitas_Caduca"},     // the opening's purge, without walking every past one
        // an account's entries in (Fecha, ID) order: the running balances and their grid
        {"CONTAMovimientos", "IDXMovimientos_Cuenta"},
        // the charts' sums by concept and month, read from the index alone
        {"CONTAMovimientos", "IDXMovimientos_Sumas"},
    };
    std::optional<QSet<QString>> indices;
    for (const auto& [tabla, indice] : posteriores) {
        const TTablaEsquema* t = TablaEsquemaDataDB(QString::fromLatin1(tabla));
        const TIndiceDef* i = t ? t->def.Indice(QString::fromLatin1(indice)) : nullptr;
        if (!i)
            continue;
        try {
            if (!indices)
                indices = NombresEnFichero(bd, QStringLiteral("index"));
            if (indices->contains(i->nombre))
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
                                 TErrorLog* log, const std::function<void()>& antesDeConfirmar) {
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
        if (ok && antesDeConfirmar)
            antesDeConfirmar();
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

bool TBasesDatos::PrimeraVez() {
    BUSUsuario.Open();
    return !BUSUsuario.Eof() && BUSUsuario.GetValue(QStringLiteral("PrimeraVez")).toBool();
}

void TBasesDatos::EscribirNotasBienvenida(const QString& dirPrograma, TDateTime hoy) {
    try {
        // Inside the creation's commit Notas is not open yet.
        if (!Notas.Active())
            Notas.Open();
        const TBibliotecaRecursos recursos(FicheroRecursos, dirPrograma);
        const std::pair<TDateTime, int> notas[] = {{hoy, RecursoNotaHoy},
                                                   {hoy + 1, RecursoNotaManana}};
        for (const auto& [fecha, recurso] : notas) {
            const QByteArray texto = recursos.Datos(recurso);
            // A note the user already has for the day stays: the welcome never replaces it.
            if (Notas.ExisteNotaFecha(fecha) &&
                !Notas.GetValue(QStringLiteral("Nota")).toByteArray().isEmpty())
                continue;
            if (!Notas.ExisteNotaFecha(fecha))
                Notas.CrearNotaFecha(fecha);
            if (!Notas.ExisteNotaFecha(fecha))
                continue;
            Notas.Edit();
            Notas.SetValue(QStringLiteral("Nota"), texto);
            Notas.Post();
        }
    } catch (const std::exception&) {
        // Without the notes the program starts all the same.
    }
    BUSUsuario.Edit();
    BUSUsuario.SetValue(QStringLiteral("PrimeraVez"), false);
    BUSUsuario.Post();
}

TDatosExistentes TBasesDatos::ExaminarBDUS() {
    CerrarBDUS();
    // The creation left the passphrase in BDUS.Clave, for every later open.
    const QByteArray creada = std::exchange(claveCreada_, {});
    const QByteArray clave = BDUS.Clave;
    QByteArray cruda = creada;
    QByteArray frase;
    const QString ruta = DirDatos + FicheroBDUS;
    const QByteArray sal = SalFichero(ruta);
    const QString cache = FicheroCacheClave(DirUsuario);
    if (cruda.isEmpty() && !sal.isEmpty()) {
        try {
            frase = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
            cruda = TomarAdelantada(TClaveBD::BDUS, frase, sal);
            if (cruda.isEmpty())
                cruda = ClaveCacheada(cache, sal);
            // Derived here rather than by the open: the key is then kept for the next start.
            if (cruda.isEmpty())
                cruda = DerivarClaveCruda(frase, sal);
        } catch (const std::exception&) {
            // The examination reads the passphrase again and reports what is wrong.
        }
    }
    TDatosExistentes datos = ExaminarDatos(DirDatos, DirPrograma, &BDUS, cruda);
    if (!creada.isEmpty()) {
        BDUS.Clave = clave;
    } else if (!cruda.isEmpty()) {
        // A key kept or derived for a file replaced since is wrong for this one: a key derived
        // afresh, then the passphrase itself, decide.
        if (datos.Estado == TEstadoDatos::Ilegible) {
            const QByteArray derivada = DerivarClaveCruda(frase, sal);
            if (!derivada.isEmpty() && derivada != cruda)
                datos = ExaminarDatos(DirDatos, DirPrograma, &BDUS, derivada);
            cruda = derivada;
        }
        if (datos.Estado == TEstadoDatos::Ilegible) {
            cruda.clear();
            datos = ExaminarDatos(DirDatos, DirPrograma, &BDUS, {});
        } else {
            BDUS.Clave = frase;
        }
    }
    // Opened: the key is right for this salt, and the next start needs no derivation.
    if (!cruda.isEmpty() && datos.Estado != TEstadoDatos::Ilegible &&
        datos.Estado != TEstadoDatos::Nueva)
        CachearAparte(cache, sal, cruda);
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
            // A Data.db an older release left readable by others becomes the user's alone;
            // one the user made read-only stays so, and is refused below.
            const QString ruta = BDUS.Ruta();
            QFile::setPermissions(ruta, QFile::permissions(ruta) & PermisosPrivados);
            BDUS.Open();
        }
        if (BDUS.AbiertaSoloLectura())
            throw EVDBError(
                QStringLiteral("%1 sólo se puede abrir para lectura.").arg(BDUS.Ruta()));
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
    cacheo.Esperar();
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
    const QByteArray frase = ClaveBaseDatos(TClaveBD::BCA, DirPrograma);
    BCA.SoloLectura = true;
    // The key derived as the program started, or the one shipped with the file: no derivation
    // here. Should the file have been replaced since, the passphrase opens it.
    const QByteArray sal = SalFichero(DirPrograma + FicheroBCA);
    QByteArray cruda = TomarAdelantada(TClaveBD::BCA, frase, sal);
    if (cruda.isEmpty())
        cruda = ClaveDerivadaEnviada(sal, DirPrograma);
    if (!cruda.isEmpty()) {
        BCA.Clave = cruda;
        try {
            BCA.Open();
        } catch (const std::exception&) {
        }
    }
    BCA.Clave = frase;
    if (!BCA.Connected())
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
    correo.IncluirNombre = T1.FieldByName(QStringLiteral("IncluirNombre")).AsBoolean();
    T1.Close();
    T1.SetTableName(QStringLiteral("EmailCuentasPOP"));
    T1.Open();
    T1.First();
    correo.ServidorPOP3 = T1.FieldByName(QStringLiteral("Servidor")).AsString();
    correo.PuertoPOP3 = T1.FieldByName(QStringLiteral("Puerto")).AsInteger();
    correo.UsuarioPOP3 = T1.FieldByName(QStringLiteral("Usuario")).AsString();
    correo.EmailPOP3 = T1.FieldByName(QStringLiteral("Email")).AsString();
    T1.Close();
    HuellaPasswordsIlegibles.clear();
    correo.PasswordSMTP = LeerPasswordCorreo(QStringLiteral("EmailServidorSMTP"));
    correo.PasswordPOP3 = LeerPasswordCorreo(QStringLiteral("EmailCuentasPOP"));
}

QString TBasesDatos::LeerPasswordCorreo(const QString& tabla) {
    TVDBQuery q(&BDUS, QStringLiteral("SELECT ID, typeof(Pass) AS Tipo, CAST(Pass AS BLOB) AS "
                                      "Pass FROM %1 ORDER BY ID LIMIT 1")
                           .arg(tabla));
    q.Open();
    if (q.Eof())
        return {};
    const qint64 id = q.GetValue(QStringLiteral("ID")).toLongLong();
    const QString tipo = q.GetValue(QStringLiteral("Tipo")).toString();
    QByteArray bytes = q.GetValue(QStringLiteral("Pass")).toByteArray();
    const QVariant almacenado = tipo == QLatin1String("null") ? QVariant()
                                : tipo == QLatin1String("blob")
                                    ? QVariant(bytes)
                                    : QVariant(QString::fromUtf8(bytes));
    bool enClaro = false, ilegible = false;
    const QString password = AbrirPasswordCorreo(tabla, almacenado, &enClaro, &ilegible);
    // Sealed bytes reveal nothing without their key; their hash only tells one set from another.
    if (ilegible)
        HuellaPasswordsIlegibles =
            QCryptographicHash::hash(HuellaPasswordsIlegibles + tabla.toUtf8() + bytes,
                                     QCryptographicHash::Sha256)
                .toHex();
    BorrarSecreto(bytes);
    if (ilegible && LogErrores)
        LogErrores->X(QStringLiteral("Leyendo password de correo de %1: no se puede abrir con la "
                                     "clave de esta cuenta de usuario; escríbalo de nuevo en "
                                     "Configuración.")
                          .arg(tabla));
    // A password an older release left in clear is sealed now.
    if (enClaro) {
        try {
            BDUS.ExecSQL(QStringLiteral("UPDATE %1 SET Pass = ? WHERE ID = ?").arg(tabla),
                         {SellarPasswordCorreo(tabla, password), id});
        } catch (const std::exception& e) {
            ::Registrar(e, QStringLiteral("Sellando password de correo."));
        }
    }
    return password;
}
