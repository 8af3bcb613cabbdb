#include "ArranqueRapido.h"

#include "UBaseDatos.h"

TAperturaAdelantada::TAperturaAdelantada(TBasesDatos& bd) : bd_(bd) {
    bca_ = std::async(std::launch::async, [&bd] { bd.AbrirBCA(); });
    bdus_ = std::async(std::launch::async, [&bd] {
        const TDatosExistentes datos = bd.ExaminarBDUS();
        if (datos.Estado != TEstadoDatos::Nueva)
            return datos;
        // A first start creates Data.db here too, and opens it as any later start does: two
        // key derivations less on the main thread. A failure is not logged from here: the
        // data folder is left as it was and the main thread creates it again, as usual.
        if (!bd.CrearBaseDatos({}, nullptr))
            return datos;
        const TDatosExistentes creada = bd.ExaminarBDUS();
        return creada.Estado == TEstadoDatos::Actual ? creada : datos;
    });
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
