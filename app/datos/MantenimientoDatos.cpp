/*
 * Counts the user rows of each module table and empties chosen tables, always naming tables
 * through the schema catalogue so that an unknown name throws instead of running SQL.
 * ContarRegistros runs each count inside Guardado, and a count keeps its -1 unless its query
 * completes. VaciarTablas maps the panel's list positions to tables and re-seeds what the agendas
 * and the document manager need, all inside one transaction that commits only after the last item.
 */
#include "MantenimientoDatos.h"

#include "AlmacenContras.h"
#include "Esquema.h"
#include "UBaseDatos.h"
#include "vdrdia.h"
#include "vdrlog.h"

#include <QLocale>

const QString MsgTablasNoBorradas = QStringLiteral(
    "No se han podido borrar las tablas seleccionadas.\r\nLos datos no se han modificado.");

namespace {

// The table's name as the schema catalogue spells it, quoted for SQL.
QString Tabla(const char* nombre) {
    // An unknown name throws std::runtime_error, which in VaciarTablas stops the loop before
    // Commit.
    const TTablaEsquema* t = TablaEsquemaDataDB(QLatin1String(nombre));
    if (!t)
        throw std::runtime_error(std::string("Tabla desconocida: ") + nombre);
    return IdentificadorSql(t->def.nombre);
}

void Vaciar(TVDBDatabase& bd, const char* tabla) {
    bd.ExecSQL(QStringLiteral("DELETE FROM ") + Tabla(tabla));
}

void Resembrar(TVDBDatabase& bd, const char* tabla) {
    // Dereferences the catalogue entry without a check; every caller has already resolved the same
    // name through Tabla, which throws on an unknown one.
    EscribirFilas(bd, *TablaEsquemaDataDB(QLatin1String(tabla)));
}

// A contact book: one empty contact, the two pseudo-groups, no index rows.
void VaciarAgenda(TVDBDatabase& bd, const char* contactos, const char* grupos, const char* indice) {
    Vaciar(bd, contactos);
    // The single contact row gets only an ID, taken from GetIDFromDate and bound as a parameter.
    bd.ExecSQL(QStringLiteral("INSERT INTO ") + Tabla(contactos) +
                   QStringLiteral(" (ID) VALUES (?)"),
               {GetIDFromDate()});
    Vaciar(bd, grupos);
    Resembrar(bd, grupos);
    Vaciar(bd, indice);
}

} // namespace

QList<TRecuento> ContarRegistros(TVDBDatabase& bd) {
    struct TFuente {
        const char* control;
        const char* titulo;
        const char* tabla;
        int raiz; // rows that are not the user's
    };
    static const TFuente fuentes[] = {
        {"RegAgendaPersonal", "Agenda Personal:", "AGPersonal", 0},
        {"RegAgendaEmpresas", "Agenda Empresas:", "AGEmpresa", 0},
        {"RegArchContras", "Archivo de Contraseñas:", "Contras", 1},
        {"RegCitas", "Citas:", "Citas", 0},
        {"RegTareas", "Tareas:", "Tareas", 0},
        {"RegAniver", "Aniversarios:", "Aniversarios", 0},
        {"RegCumple", "Cumpleaños:", "Cumple", 0},
        {"RegCaducas", "Caducas:", "Caducas", 0},
        {"RegNotas", "Notas simples:", "Notas", 0},
        {"RegGestorNotas", "Gestor documentos:", "GestorNotas", 1},
    };
    QList<TRecuento> r;
    for (const TFuente& f : fuentes) {
        TRecuento c{QLatin1String(f.control), QString::fromUtf8(f.titulo)};
        // Each table is counted on its own, so one failing query does not stop the counts of the
        // rest.
        Guardado(QStringLiteral("Contando registros de ") + QLatin1String(f.tabla), [&] {
            QString sql = QStringLiteral("SELECT count(*) FROM ") + Tabla(f.tabla);
            QVariantList parametros;
            // The vault's key row is none of the user's entries.
            if (QLatin1String(f.tabla) == QLatin1String("Contras")) {
                // "Tipo IS NULL" is needed because "NULL <> ?" is never true in SQL, and rows
                // without a Tipo would otherwise go uncounted.
                sql += QStringLiteral(" WHERE Tipo IS NULL OR Tipo <> ?");
                parametros << TipoClaveContras;
            }
            const qint64 n = bd.ValorSQL(sql, parametros).toLongLong();
            // The root rows are subtracted and the result is floored at 0. GestorNotas with 1 row
            // gives 0, and with 0 rows it gives 0, not -1.
            c.Registros = qMax<qint64>(0, n - f.raiz);
        });
        r << c;
    }
    return r;
}

QString TextoTamanoBD(qint64 bytes) {
    // Divides by 1024*1024. For example, 1572864 bytes is 1.5, shown as "1,50 MB" where the system
    // uses a comma.
    return QLocale::system().toString(static_cast<double>(bytes) / 1048576.0, 'f', 2) +
           QStringLiteral(" MB");
}

const QStringList& TablasBorrables() {
    // The order is an index contract: simples in VaciarTablas, its i == 1 and i == 2 branches, and
    // the panel's list rows all rely on it.
    static const QStringList items{
        QStringLiteral("Notas"),
        QStringLiteral("Agenda Personal"),
        QStringLiteral("Agenda Empresas"),
        QStringLiteral("Citas"),
        QStringLiteral("Tareas"),
        QStringLiteral("Aniversarios"),
        QStringLiteral("Cumpleaños"),
        QStringLiteral("Caducas"),
        QStringLiteral("Festivos Fijos"),
        QStringLiteral("Festivos Variables"),
        QStringLiteral("Gestor Documentos"),
    };
    return items;
}

void VaciarTablas(TVDBDatabase& bd, const QList<int>& posiciones,
                  const std::function<void(const QString&)>& antesDeItem) {
    // Aligned with TablasBorrables. nullptr marks the items that need more than a DELETE: the two
    // agendas (1, 2) and the document manager (10).
    static const char* const simples[] = {"Notas",    nullptr,        nullptr,  "Citas",
                                          "Tareas",   "Aniversarios", "Cumple", "Caducas",
                                          "FESFijos", "FESVariables", nullptr};
    // Commit is the last step, so an exception from any item skips it.
    TTransaccionVdr tr(bd);
    // Walking the list by index runs items in list order whatever order posiciones has. A
    // duplicate position runs once, and a position outside 0..10 is ignored.
    for (int i = 0; i < TablasBorrables().size(); ++i) {
        if (!posiciones.contains(i))
            continue;
        if (antesDeItem)
            antesDeItem(TablasBorrables().at(i));
        if (simples[i]) {
            Vaciar(bd, simples[i]);
        } else if (i == 1) {
            VaciarAgenda(bd, "AGPersonal", "AGtpg", "AGIndicePer");
        } else if (i == 2) {
            VaciarAgenda(bd, "AGEmpresa", "AGteg", "AGIndiceEmp");
        } else {
            // Every document but the first row; the root row again when none is left.
            const QString t = Tabla("GestorNotas");
            // Keeps only the row with the smallest ID. On an empty table nothing is deleted, and
            // the count of 0 below re-seeds the root row.
            bd.ExecSQL(QStringLiteral("DELETE FROM ") + t +
                       QStringLiteral(" WHERE ID <> (SELECT min(ID) FROM ") + t + QLatin1Char(')'));
            if (bd.ValorSQL(QStringLiteral("SELECT count(*) FROM ") + t).toLongLong() == 0)
                Resembrar(bd, "GestorNotas");
        }
    }
    tr.Commit();
}
