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

TSesionNota::TGuardado TSesionNota::GuardarPendiente() {
    // A save that opens a dialog or runs the event loop must not start a second one.
    if (!modificada_ || guardando_)
        return TGuardado::Nada;
    guardando_ = true;
    TGuardado r = TGuardado::Grabada;
    const QByteArray texto = TextoEditor ? TextoEditor() : QByteArray();
    try {
        existe_ = repo_.Existe(fechaNota_);
        if (!existe_) {
            repo_.Crear(fechaNota_);
            existe_ = repo_.Existe(fechaNota_);
            if (!existe_)
                throw std::runtime_error("No se pudo crear la nota del día.");
            r = TGuardado::Creada;
        }
        if (!repo_.Grabar(fechaNota_, texto))
            throw std::runtime_error("La nota del día no existe.");
        modificada_ = false;
        if (falloAnterior_ && BorrarCopia)
            BorrarCopia(fechaNota_);
        falloAnterior_ = false;
        copia_.clear();
    } catch (const std::exception& e) {
        // The edit stays pending: the next tick or date change tries again. Meanwhile its
        // text is kept elsewhere too, so that neither a crash nor another date loses it.
        if (GuardarCopia)
            copia_ = GuardarCopia(fechaNota_, texto);
        const bool primero = !falloAnterior_;
        falloAnterior_ = true;
        if (primero) {
            Log(e, QStringLiteral("Grabando Nota."));
            if (AvisarFallo)
                AvisarFallo(fechaNota_, copia_);
        }
        if (r != TGuardado::Creada)
            r = TGuardado::Fallo;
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
    // A note that cannot be read leaves the editor empty, never with another day's text.
    if (!existe_ || !LeerNota(fechaNota_)) {
        if (VaciarEditor)
            VaciarEditor();
    }
}

void TSesionNota::Activar() {
    eventos_ = true;
    modificada_ = false;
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
    modificada_ = false;
    return borrada;
}

bool TSesionNota::PonerColor(int color) {
    return repo_.PonerColor(fechaNota_, color);
}
