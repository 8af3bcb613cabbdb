#include "ArranqueRapido.h"

#include "UBaseDatos.h"

TAperturaAdelantada::TAperturaAdelantada(TBasesDatos& bd) : bd_(bd) {
    bca_ = std::async(std::launch::async, [&bd] { bd.AbrirBCA(); });
    bdus_ = std::async(std::launch::async, [&bd] { return bd.ExaminarBDUS(); });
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
