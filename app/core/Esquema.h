// The schema of Data.db in one catalogue: the 41 tables in their order of creation, their
// 47 indexes, the rows a fresh file needs and the step each table belongs to. Creation,
// the check on opening, the database panel and the upgrade all read it from here.
#pragma once

#include "vdbcatalogo.h"

#include <QVariantHash>
#include <QVector>

// Steps of the creation: Version and Usuario are guarded one by one, the main run stops at
// its first failure, MRUContras and MRUTareas are guarded one by one again.
enum class TPasoCreacion { Version, Usuario, Principal, MRUContras, MRUTareas };

struct TTablaEsquema {
    TTablaDef def;
    TPasoCreacion paso = TPasoCreacion::Principal;
    // Rows written right after the table is created (column → value).
    QVector<QVariantHash> filas;
};

const QVector<TTablaEsquema>& EsquemaDataDB();
const TTablaEsquema* TablaEsquemaDataDB(const QString& nombre);
// Log context of a guarded step, empty for the main run.
QString ContextoPasoCreacion(TPasoCreacion paso);
