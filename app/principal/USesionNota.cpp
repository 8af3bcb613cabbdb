#include "USesionNota.h"

#include "UBaseDatos.h"

#include <stdexcept>

namespace {

const QString CampoNota = QStringLiteral("Nota");
const QString IndiceNotas = QStringLiteral("IDXNotas");

// A change that failed must not leave the row half-edited for the next one.
template <typename F> auto Cambio(TVDBTable& t, F f) {
    try {
        return f();
    } catch (...) {
        if (t.State() == TEstadoDataSet::dsEdit || t.State() == TEstadoDataSet::dsInsert)
            t.Cancel();
        throw;
    }
}

} // namespace

namespace {
const QString kEol2 = QStringLiteral("\r\n\r\n");
} // namespace

QString RutaCopiaNota(const QString& dirUsuario, TDateTime fecha) {
    return dirUsuario + QStringLiteral("Nota sin guardar ") +
           FormatDateTime(QStringLiteral("yyyy-mm-dd"), fecha) + QStringLiteral(".rtf");
}

QString MsgNotaNoGuardada(TDateTime fecha, const QString& copia) {
    QString r = QStringLiteral("No se puede guardar la nota del ") + FormatoFecha(fecha) +
                QStringLiteral(" en la Base de Datos.") + kEol2;
    if (copia.isEmpty())
        return r + QStringLiteral("Su texto sigue en la ventana y se guardará en cuanto sea "
                                  "posible. No cierre Zentilo hasta entonces.");
    return r + QStringLiteral("Su texto sigue en la ventana y se ha copiado en:") + kEol2 +
           QStringLiteral("   ") + copia + kEol2 +
           QStringLiteral("Se guardará en la Base de Datos en cuanto sea posible.");
}

QString MsgCerrarConNotaSinGuardar(TDateTime fecha, const QString& copia) {
    QString r = QStringLiteral("La nota del ") + FormatoFecha(fecha) +
                QStringLiteral(" no se ha podido guardar en la Base de Datos.") + kEol2;
    if (copia.isEmpty())
        r += QStringLiteral("Si cierra Zentilo ahora se perderá su texto.");
    else
        r += QStringLiteral("Su texto está copiado en:") + kEol2 + QStringLiteral("   ") + copia;
    return r + kEol2 + QStringLiteral("¿Desea cerrar Zentilo de todas formas?");
}

// Look-ups go through Find, which raises, so that a failed look-up is never taken for a
// day without a note (and a second row created for it).
bool TRepositorioNotasBD::Existe(TDateTime fecha) {
    return bd_.Notas.Find(IndiceNotas, {DateOf(fecha)});
}

std::optional<QByteArray> TRepositorioNotasBD::Leer(TDateTime fecha) {
    if (!Existe(fecha))
        return std::nullopt;
    return bd_.Notas.FieldByName(CampoNota).AsBytes();
}

void TRepositorioNotasBD::Crear(TDateTime fecha) {
    bd_.Notas.CrearNotaFecha(fecha);
}

bool TRepositorioNotasBD::Grabar(TDateTime fecha, const QByteArray& rtf) {
    if (!Existe(fecha))
        return false;
    return Cambio(bd_.Notas, [&] {
        bd_.Notas.Edit();
        bd_.Notas.FieldByName(CampoNota).Set(rtf);
        bd_.Notas.Post();
        return true;
    });
}

bool TRepositorioNotasBD::Borrar(TDateTime fecha) {
    if (!Existe(fecha))
        return false;
    bd_.Notas.Delete();
    return true;
}

bool TRepositorioNotasBD::PonerColor(TDateTime fecha, int color) {
    return Cambio(bd_.Notas, [&] { return bd_.Notas.NotaSetColor(fecha, color); });
}

TSesionNota::TSesionNota(TRepositorioNotas& repositorio, bool& eventosNotaActivos, bool& existeNota)
    : repo_(repositorio), eventos_(eventosNotaActivos), existe_(existeNota) {
    FijarFecha(Date());
}

void TSesionNota::Log(const std::exception& e, const QString& contexto) {
    if (Registrar)
        Registrar(e, contexto);
}

void TSesionNota::FijarFecha(TDateTime fecha) {
    fechaNota_ = DateOf(fecha);
    int a, m, d;
    DecodeDate(fechaNota_, a, m, d);
    anyo_ = static_cast<uint16_t>(a);
    mes_ = static_cast<uint16_t>(m);
    dia_ = static_cast<uint16_t>(d);
}

void TSesionNota::Llenar(const std::function<void()>& f) {
    const bool antes = eventos_;
    eventos_ = false;
    f();
    eventos_ = antes;
}

void TSesionNota::Editado(bool soloLectura) {
    if (eventos_ && !soloLectura)
        modificada_ = true;
}

QList<TDateTime> TSesionNota::FechasSinGuardar() const {
    QList<TDateTime> r;
    for (const auto& [fecha, pendiente] : sinGuardar_)
        r << fecha;
    return r;
}

QString TSesionNota::CopiaDe(TDateTime fecha) const {
    const auto it = sinGuardar_.find(DateOf(fecha));
    return it == sinGuardar_.end() ? QString() : it->second.Copia;
}

void TSesionNota::Escribir(TDateTime fecha, const QByteArray& texto, bool& creada) {
    creada = false;
    if (!repo_.Existe(fecha)) {
        repo_.Crear(fecha);
        if (!repo_.Existe(fecha))
            throw std::runtime_error("No se pudo crear la nota del día.");
        creada = true;
    }
    if (!repo_.Grabar(fecha, texto))
        throw std::runtime_error("La nota del día no existe.");
}

void TSesionNota::Fallo(TDateTime fecha, const QByteArray& texto, const std::exception& e) {
    // The text stays with its date, and is copied elsewhere too, so that neither a crash nor
    // another date loses it. Each run of failures of a date has a copy of its own.
    TSinGuardar& p = sinGuardar_[fecha];
    p.Texto = texto;
    if (GuardarCopia)
        p.Copia = GuardarCopia(fecha, texto, p.Copia);
    if (fecha == fechaNota_)
        copia_ = p.Copia;
    const bool primero = !falloAnterior_;
    falloAnterior_ = true;
    if (primero) {
        Log(e, QStringLiteral("Grabando Nota."));
        if (AvisarFallo)
            AvisarFallo(fecha, p.Copia);
    }
}

void TSesionNota::Guardada(TDateTime fecha) {
    const auto it = sinGuardar_.find(fecha);
    if (it == sinGuardar_.end())
        return;
    if (BorrarCopia && !it->second.Copia.isEmpty())
        BorrarCopia(fecha, it->second.Copia);
    sinGuardar_.erase(it);
}

void TSesionNota::GuardarOtras() {
    for (auto it = sinGuardar_.begin(); it != sinGuardar_.end();) {
        const TDateTime fecha = it->first;
        ++it;
        if (fecha == fechaNota_)
            continue;
        bool creada = false;
        try {
            Escribir(fecha, sinGuardar_[fecha].Texto, creada);
            Guardada(fecha);
        } catch (const std::exception&) {
            // Its first failure was logged; it is tried again at the next save that works.
        }
        if (creada && NotaCreada)
            NotaCreada(fecha);
    }
}

TSesionNota::TGuardado TSesionNota::GuardarPendiente() {
    // A save that opens a dialog or runs the event loop must not start a second one.
    if (guardando_ || (!modificada_ && sinGuardar_.empty()))
        return TGuardado::Nada;
    guardando_ = true;
    if (!modificada_) {
        GuardarOtras();
        if (sinGuardar_.empty())
            falloAnterior_ = false;
        guardando_ = false;
        return TGuardado::Nada;
    }
    const QByteArray texto = TextoEditor ? TextoEditor() : QByteArray();
    bool creada = false;
    TGuardado r = TGuardado::Grabada;
    try {
        // White space alone is no note: a day without one gets none.
        if (EditorEnBlanco && EditorEnBlanco() && !repo_.Existe(fechaNota_)) {
            modificada_ = false;
            GuardarOtras();
            guardando_ = false;
            return TGuardado::Nada;
        }
        Escribir(fechaNota_, texto, creada);
        existe_ = true;
        modificada_ = false;
        Guardada(fechaNota_);
        GuardarOtras();
        if (sinGuardar_.empty())
            falloAnterior_ = false;
        copia_.clear();
    } catch (const std::exception& e) {
        // The edit stays pending: the next tick or date change tries again.
        Fallo(fechaNota_, texto, e);
        r = TGuardado::Fallo;
    }
    // A row made before the text failed still gets its marker.
    if (creada) {
        existe_ = true;
        r = TGuardado::Creada;
    }
    guardando_ = false;
    return r;
}

TSesionNota::TGuardado TSesionNota::AutoGuardar() {
    if (!eventos_)
        return TGuardado::Nada;
    return GuardarPendiente();
}

void TSesionNota::Mostrar(TDateTime fecha) {
    GuardarPendiente();
    FijarFecha(fecha);
    eventos_ = false;
    try {
        existe_ = repo_.Existe(fechaNota_);
    } catch (const std::exception& e) {
        Log(e, QStringLiteral("Leyendo Nota."));
        existe_ = false;
    }
    // The text this date could not save is its note until it is saved.
    const auto sinGuardar = sinGuardar_.find(fechaNota_);
    if (sinGuardar != sinGuardar_.end()) {
        copia_ = sinGuardar->second.Copia;
        Llenar([&] {
            if (CargarEditor)
                CargarEditor(sinGuardar->second.Texto);
        });
        return;
    }
    copia_.clear();
    // A note that cannot be read leaves the editor empty, never with another day's text.
    if (!existe_ || !LeerNota(fechaNota_)) {
        if (VaciarEditor)
            VaciarEditor();
    }
}

void TSesionNota::Activar() {
    eventos_ = true;
    // Unsaved text shown again is still to be saved.
    modificada_ = sinGuardar_.count(fechaNota_) > 0;
}

bool TSesionNota::LeerNota(TDateTime fecha) {
    try {
        const std::optional<QByteArray> rtf = repo_.Leer(fecha);
        if (!rtf)
            return false;
        Llenar([&] {
            if (CargarEditor)
                CargarEditor(*rtf);
        });
        return true;
    } catch (const std::exception& e) {
        Log(e, QStringLiteral("Leyendo Nota."));
        return false;
    }
}

bool TSesionNota::GrabarNota(TDateTime fecha) {
    try {
        return repo_.Grabar(fecha, TextoEditor ? TextoEditor() : QByteArray());
    } catch (const std::exception& e) {
        Log(e, QStringLiteral("Grabando Nota."));
        return false;
    }
}

bool TSesionNota::BorrarNota() {
    const bool borrada = repo_.Borrar(fechaNota_);
    if (borrada) {
        Llenar([&] {
            if (VaciarEditor)
                VaciarEditor();
        });
        existe_ = false;
    }
    // What could not be saved goes with the note; its copy stays where the user was told.
    sinGuardar_.erase(fechaNota_);
    copia_.clear();
    modificada_ = false;
    return borrada;
}

bool TSesionNota::PonerColor(int color) {
    return repo_.PonerColor(fechaNota_, color);
}
