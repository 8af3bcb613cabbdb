// The data of a long-time user: years of day notes in rich text, contacts, appointments,
// accounting entries, tasks and the holidays of every year, written into a new Data.db.
// The benchmarks use the full size; the whole-program tour a smaller set of the same shape.
#pragma once

#include "vdrfecha.h"

#include <functional>

class TBasesDatos;

struct TTamanoDatos {
    int Anyos = 30;
    int Contactos = 5000;
    int Citas = 30000;
    int Apuntes = 60000;
    int Tareas = 2000;
    // Every count and the years times n: a user of n times as long.
    TTamanoDatos Escalado(int n) const {
        return {Anyos * n, Contactos * n, Citas * n, Apuntes * n, Tareas * n};
    }
};

// After each kind of rows: what was written and how many rows.
using TPasoDatos = std::function<void(const char* que, int filas)>;

// Fills the Data.db that bases has just created and opened (AbrirBDUS), the notes ending on
// hoy; one transaction per kind of rows. The same size and day give the same rows.
void GenerarDatosGrandes(TBasesDatos& bases, const TTamanoDatos& tamano, TDateTime hoy,
                         const TPasoDatos& paso = {});
