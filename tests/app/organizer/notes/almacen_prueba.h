// A Data.db of the test's own holding only GestorNotas with its root row.
#pragma once

#include "AlmacenNotas.h"
#include "Constantes.h"
#include "Esquema.h"
#include "entorno.h"
#include "vdbmotor.h"

#include <memory>

struct BaseNotas {
    BaseNotas() {
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("notas"));
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Clave = "k";
        bd.Create();
        bd.CrearTabla(TablaEsquemaDataDB(QStringLiteral("GestorNotas"))->def);
        Fila(QStringLiteral("C"), NombreRaizNotas, QString());
        almacen = std::make_unique<TAlmacenNotas>(bd);
    }
    void Fila(const QString& tipo, const QString& nombre, const QString& superior) {
        bd.ExecSQL(
            QStringLiteral("INSERT INTO GestorNotas (Tipo, Nombre, Superior) VALUES (?, ?, ?)"),
            {tipo, nombre, superior});
    }
    int Cuenta(const QString& where, const QVariantList& v = {}) {
        return bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM GestorNotas WHERE ") + where, v)
            .toInt();
    }
    TVDBDatabase bd;
    std::unique_ptr<TAlmacenNotas> almacen;
};
