#include "ArranqueRapido.h"

#include "UBaseDatos.h"
#include "vdbclaves.h"

#include <QFileInfo>

#include <fontconfig/fontconfig.h>

TAperturaAdelantada::TAperturaAdelantada(TBasesDatos& bd) : bd_(bd) {
    bca_ = std::async(std::launch::async, [this, &bd] {
        bd.AbrirBCA();
        // Read-only reference data: the clock page's list waits ready for the window.
        try {
            servidores_ = LeerServidoresHora(bd.TSH);
        } catch (const std::exception&) {
            servidores_.reset();
        }
    });
    bdus_ = std::async(std::launch::async, [this, &bd] {
        const TDatosExistentes datos = bd.ExaminarBDUS();
        if (datos.Estado == TEstadoDatos::Actual)
            LeerMarcas();
        if (datos.Estado != TEstadoDatos::Nueva)
            return datos;
        // A first start creates Data.db here too, and opens it as any later start does: two
        // key derivations less on the main thread. A failure is not logged from here: the
        // data folder is left as it was and the main thread creates it again, as usual.
        // The welcome notes go into the creation's own commit: the window then finds them
        // written, with no commit (and sync) of its own.
        const auto bienvenida = [&bd] {
            try {
                if (!ModoPortable && bd.PrimeraVez())
                    bd.EscribirNotasBienvenida(DirPrograma, Date());
            } catch (const std::exception&) {
                // The window writes them as on any first start.
            }
            bd.BUSUsuario.Close();
        };
        if (!bd.CrearBaseDatos({}, nullptr, bienvenida))
            return datos;
        const TDatosExistentes creada = bd.ExaminarBDUS();
        return creada.Estado == TEstadoDatos::Actual ? creada : datos;
    });
}

void TAperturaAdelantada::LeerMarcas() {
    // A failure is left to the main thread, which reads them again and logs it.
    try {
        marcas_.Mes = Date();
        const auto [desde, hasta] = RangoMarcasMes(marcas_.Mes);
        marcas_.Marcas = LeerMarcasNotas(bd_.BDUS, desde, hasta);
        marcas_.Huella = bd_.BDUS.Huella();
        marcas_.Leidas = true;
    } catch (const std::exception&) {
        marcas_ = {};
    }
}

TAperturaAdelantada::~TAperturaAdelantada() {
    if (bca_.valid())
        bca_.wait();
    if (bdus_.valid())
        bdus_.wait();
}

TDatosExistentes TAperturaAdelantada::Examinada() {
    return bdus_.get();
}

void TAperturaAdelantada::EsperarBCA() {
    if (bca_.valid())
        bca_.get();
}

void TAperturaAdelantada::SinBCA() {
    if (bca_.valid())
        bca_.wait();
    bd_.CerrarBCA();
}

namespace {

struct TAperturaPrevia {
    QString DirDatos;
    // Declared first, destroyed last: the workers use it until the opening is destroyed.
    std::unique_ptr<TBasesDatos> Bases;
    std::unique_ptr<TAperturaAdelantada> Apertura;
};

TAperturaPrevia aperturaPrevia;

} // namespace

void AdelantarApertura() {
    TAperturaPrevia& p = aperturaPrevia;
    p.Apertura.reset();
    p.DirDatos = DirDatos;
    p.Bases = std::make_unique<TBasesDatos>();
    p.Apertura = std::make_unique<TAperturaAdelantada>(*p.Bases);
}

std::pair<std::unique_ptr<TBasesDatos>, std::unique_ptr<TAperturaAdelantada>>
TomarAperturaAdelantada() {
    TAperturaPrevia p = std::move(aperturaPrevia);
    aperturaPrevia = {};
    if (!p.Apertura || p.DirDatos != DirDatos) {
        p.Apertura.reset();
        return {};
    }
    return {std::move(p.Bases), std::move(p.Apertura)};
}

void DescartarAperturaAdelantada() {
    TomarAperturaAdelantada();
}

void AdelantarClaveDatos() {
    TCarpetasConfiguradas carpetas;
    try {
        carpetas = CarpetasConfiguradas();
        const QByteArray clave = ClaveBaseDatos(TClaveBD::BDUS, carpetas.Programa);
        const QString ruta = CarpetaDatosUtilizable(carpetas.Datos) + FicheroBDUS;
        if (QFileInfo::exists(ruta))
            AdelantarClaveApertura(clave, ruta, TClaveBD::BDUS,
                                   FicheroCacheClave(carpetas.Usuario));
        else
            AdelantarClaveCreacion(clave);
    } catch (const std::exception&) {
    }
    // Zentilo.cdb's beside it, on another core: the window waits for both databases.
    try {
        if (!carpetas.Programa.isEmpty())
            AdelantarClaveApertura(ClaveBaseDatos(TClaveBD::BCA, carpetas.Programa),
                                   carpetas.Programa + FicheroBCA, TClaveBD::BCA);
    } catch (const std::exception&) {
    }
}

TFuentesAdelantadas::TFuentesAdelantadas() : hilo_([] { FcInit(); }) {}

TFuentesAdelantadas::~TFuentesAdelantadas() {
    Esperar();
}

void TFuentesAdelantadas::Esperar() {
    if (hilo_.joinable())
        hilo_.join();
}
