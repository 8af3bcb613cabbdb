/*
 * Keeps a tree of note folders and documents in the GestorNotas table, where each row has a type
 * (C for folder, E for document), a name and, in Superior, its parent's name; rows link by name,
 * not by ID. Filas reads the rows in ID order and ConstruirArbolNotas builds an in-memory tree
 * from them. Each TAlmacenNotas operation first finds its row by trimmed, case-insensitive name
 * with Buscar, then updates or deletes by ID. Renaming a folder rewrites its children's Superior
 * in the same transaction so the name links hold. Failures return false or an empty name, with a
 * message through the optional error pointer.
 */
#include "AlmacenNotas.h"

#include "Constantes.h"
#include "DocumentoNotas.h"
#include "Esquema.h"
#include "vdbmotor.h"

#include <QTextDocument>
#include <functional>

namespace {

// Longest stored name; NombreNotasValido cuts to it.
constexpr int kLargoNombre = 50;

// Case-insensitive comparison used by Buscar, Renombrar's repeat check and Descendiente's ancestor
// test.
bool Igual(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Looks for the first node, in tree order, with that exact text.
TNodoNotas* NodoDe(TNodoNotas& nodo, const QString& nombre) {
    if (nodo.Nombre == nombre)
        return &nodo;
    // Depth-first: children are searched in the order they were added.
    for (TNodoNotas& h : nodo.Hijos)
        if (TNodoNotas* n = NodoDe(h, nombre))
            return n;
    return nullptr;
}

// Commit runs only when cuerpo returns; an exception skips it and propagates to the caller.
template <typename F> void Transaccion(TVDBDatabase& bd, F&& cuerpo) {
    TTransaccionVdr t(bd);
    cuerpo();
    t.Commit();
}

} // namespace

// Builds the tree in two stages: folders first, over repeated passes, then documents into folders
// already placed.
TArbolNotas ConstruirArbolNotas(const QVector<TFilaNotas>& filas) {
    TArbolNotas a;
    a.Raiz.Nombre = NombreRaizNotas;
    a.Raiz.Carpeta = true;
    QVector<const TFilaNotas*> pendientes;
    for (const TFilaNotas& f : filas) {
        if (f.Carpeta)
            ++a.Carpetas;
        else
            ++a.Documentos;
        // Only folders with a name and a parent wait to be placed; a row with empty Superior is
        // counted but not placed, as the root comes from NombreRaizNotas.
        if (f.Carpeta && !f.Nombre.trimmed().isEmpty() && !f.Superior.trimmed().isEmpty())
            pendientes << &f;
    }
    // Takes the root's own row off the folder count, e.g. 3 C rows give 2; max keeps a table
    // without folders at 0.
    a.Carpetas = std::max(0, a.Carpetas - 1);
    // Folders whose parent comes later in the table are placed on a later pass.
    bool avanza = true;
    // With rows B (parent A) then A (parent the root), pass one skips B and places A, pass two
    // places B; folders whose parent never appears stay out when a pass places none.
    while (avanza && !pendientes.isEmpty()) {
        avanza = false;
        for (qsizetype i = 0; i < pendientes.size();) {
            TNodoNotas* padre = NodoDe(a.Raiz, pendientes[i]->Superior.trimmed());
            if (!padre) {
                ++i;
                continue;
            }
            // removeAt without ++i, since the next pending folder shifts into slot i.
            padre->Hijos.push_back({pendientes[i]->Nombre.trimmed(), true, {}});
            pendientes.removeAt(i);
            avanza = true;
        }
    }
    // Documents go in after every folder, so each finds its folder wherever its row sits; one
    // whose parent is missing or resolves to a document is dropped.
    for (const TFilaNotas& f : filas) {
        if (f.Carpeta || f.Nombre.trimmed().isEmpty() || f.Superior.trimmed().isEmpty())
            continue;
        TNodoNotas* padre = NodoDe(a.Raiz, f.Superior.trimmed());
        if (padre && padre->Carpeta)
            padre->Hijos.push_back({f.Nombre.trimmed(), false, {}});
    }
    return a;
}

QString NombreNotasValido(const QString& nombre) {
    // Trimmed both before and after the cut, so a cut that ends on a space leaves none.
    return nombre.trimmed().left(kLargoNombre).trimmed();
}

QString NombreNotasLibre(const QString& base, const QStringList& existentes) {
    QString nombre = base;
    // Appends counters until free, e.g. with "X" and "X 1" taken it returns "X 2".
    for (int n = 1; existentes.contains(nombre); ++n)
        nombre = base + QLatin1Char(' ') + QString::number(n);
    return NombreNotasValido(nombre);
}

bool TAlmacenNotas::Ejecutar(const QString& sql, const QVariantList& valores, QString* error) {
    try {
        bd_.ExecSQL(sql, valores);
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

TAlmacenNotas::TAlmacenNotas(TVDBDatabase& bd) : bd_(bd) {
    const TTablaEsquema* t = TablaEsquemaDataDB(QStringLiteral("GestorNotas"));
    // The quoted table name is built once and reused in every statement.
    tabla_ = IdentificadorSql(t->def.nombre);
    // The constructor throws when the table is absent, so any existing object has its table.
    if (!bd_.ExisteTabla(t->def.nombre))
        throw EVDBError(QStringLiteral("Falta la tabla GestorNotas."));
}

QVector<TFilaNotas> TAlmacenNotas::Filas() const {
    TVDBQuery q(&bd_, QStringLiteral("SELECT ID, Tipo, Nombre, Superior FROM ") + tabla_ +
                          QStringLiteral(" ORDER BY ID"));
    q.Open();
    QVector<TFilaNotas> filas;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString tipo = q.FieldByName(QStringLiteral("Tipo")).AsString().trimmed();
        // Rows of any other type are left out of every operation.
        if (tipo != QLatin1String("C") && tipo != QLatin1String("E"))
            continue;
        filas.push_back({q.FieldByName(QStringLiteral("ID")).AsInt64(), tipo == QLatin1String("C"),
                         q.FieldByName(QStringLiteral("Nombre")).AsString(),
                         q.FieldByName(QStringLiteral("Superior")).AsString()});
    }
    q.Close();
    return filas;
}

TFilaNotas TAlmacenNotas::Buscar(const QString& nombre, bool carpeta) const {
    // Each call rereads the table; the first match in ID order wins, and an Id of 0 tells callers
    // nothing was found.
    for (const TFilaNotas& f : Filas())
        if (f.Carpeta == carpeta && Igual(f.Nombre.trimmed(), nombre.trimmed()))
            return f;
    return {};
}

QString TAlmacenNotas::Nuevo(const QString& superior, bool carpeta, QString* error) {
    const QVector<TFilaNotas> filas = Filas();
    const TFilaNotas padre = Buscar(superior, true);
    // The parent must be a folder; otherwise an empty name is returned with no error set.
    if (padre.Id == 0)
        return {};
    QStringList existentes;
    for (const TFilaNotas& f : filas)
        existentes << f.Nombre.trimmed();
    const QString nombre =
        NombreNotasLibre(carpeta ? NombreNuevaCarpeta : NombreNuevoElemento, existentes);
    try {
        Transaccion(bd_, [&] {
            QVariant nota;
            // A document starts as a stored empty QTextDocument; a folder's Nota stays an empty
            // QVariant.
            if (!carpeta) {
                QTextDocument vacio;
                nota = GuardarDocumentoNotas(vacio);
            }
            bd_.ExecSQL(QStringLiteral("INSERT INTO ") + tabla_ +
                            QStringLiteral(" (Tipo, Nombre, Superior, Nota) VALUES (?, ?, ?, ?)"),
                        {carpeta ? QStringLiteral("C") : QStringLiteral("E"), nombre,
                         padre.Nombre.trimmed(), nota});
        });
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return {};
    }
    // The caller receives the name actually stored; an empty string means failure.
    return nombre;
}

bool TAlmacenNotas::Renombrar(const QString& viejo, bool carpeta, const QString& nuevo,
                              QString* error) {
    auto falla = [error](const QString& m) {
        if (error)
            *error = m;
        return false;
    };
    const QString nombre = NombreNotasValido(nuevo);
    const TFilaNotas fila = Buscar(viejo, carpeta);
    // An unknown row fails without a message.
    if (fila.Id == 0)
        return false;
    // The row with empty Superior is the root, which cannot be renamed.
    if (fila.Superior.trimmed().isEmpty())
        return falla(MsgRaizFija);
    if (nombre.isEmpty())
        return falla(MsgNombreVacio);
    // An identical name is a success with no write; a change only of case goes on, as the repeat
    // check below skips this row.
    if (nombre == fila.Nombre)
        return true;
    // Two names that differ only in case would be one name to every look-up.
    for (const TFilaNotas& f : Filas())
        if (f.Id != fila.Id && Igual(f.Nombre.trimmed(), nombre))
            return falla(MsgNombreRepetido);
    try {
        Transaccion(bd_, [&] {
            bd_.ExecSQL(QStringLiteral("UPDATE ") + tabla_ +
                            QStringLiteral(" SET Nombre = ? WHERE ID = ?"),
                        {nombre, fila.Id});
            // Children follow a renamed folder: e.g. "A" to "B" rewrites every row whose Superior
            // is exactly "A".
            if (carpeta)
                bd_.ExecSQL(QStringLiteral("UPDATE ") + tabla_ +
                                QStringLiteral(" SET Superior = ? WHERE Superior = ?"),
                            {nombre, fila.Nombre});
        });
    } catch (const std::exception& e) {
        return falla(QString::fromStdString(e.what()));
    }
    return true;
}

bool TAlmacenNotas::BorrarCarpeta(const QString& nombre, QString* error) {
    const QVector<TFilaNotas> filas = Filas();
    const TFilaNotas fila = Buscar(nombre, true);
    // A missing folder and the root both fail without a message.
    if (fila.Id == 0 || fila.Superior.trimmed().isEmpty())
        return false;
    // Any row, folder or document, naming this folder as parent blocks the delete, so only empty
    // folders go.
    for (const TFilaNotas& f : filas)
        if (f.Superior.trimmed() == fila.Nombre.trimmed()) {
            if (error)
                *error = MsgCarpetaConElementos;
            return false;
        }
    return Ejecutar(QStringLiteral("DELETE FROM ") + tabla_ + QStringLiteral(" WHERE ID = ?"),
                    {fila.Id}, error);
}

bool TAlmacenNotas::BorrarDocumento(const QString& nombre, QString* error) {
    const TFilaNotas fila = Buscar(nombre, false);
    if (fila.Id == 0)
        return false;
    return Ejecutar(QStringLiteral("DELETE FROM ") + tabla_ + QStringLiteral(" WHERE ID = ?"),
                    {fila.Id}, error);
}

bool TAlmacenNotas::Descendiente(const QString& nombre, const QString& ancestro,
                                 const QVector<TFilaNotas>& filas) const {
    // Walks up from nombre; a damaged table with a loop ends after as many steps as rows.
    QString actual = nombre.trimmed();
    // At most filas.size() + 1 steps, which bounds the walk when two folders name each other as
    // parent.
    for (qsizetype paso = 0; paso <= filas.size(); ++paso) {
        if (Igual(actual, ancestro.trimmed()))
            return true;
        // Parents are looked up only among folders, by exact trimmed name.
        const auto f = std::find_if(filas.begin(), filas.end(), [&](const TFilaNotas& x) {
            return x.Carpeta && x.Nombre.trimmed() == actual;
        });
        if (f == filas.end() || f->Superior.trimmed().isEmpty())
            return false;
        actual = f->Superior.trimmed();
    }
    // Reaching the step limit counts as descending, so Mover refuses the move.
    return true;
}

bool TAlmacenNotas::Mover(const QString& nombre, const QString& destino, QString* error) {
    auto falla = [error] {
        if (error)
            *error = MsgDestinoNoValido;
        return false;
    };
    const QVector<TFilaNotas> filas = Filas();
    // The folder is tried first, so a name held by both a folder and a document resolves to the
    // folder.
    TFilaNotas fila = Buscar(nombre, true);
    const bool carpeta = fila.Id != 0;
    if (!carpeta)
        fila = Buscar(nombre, false);
    const TFilaNotas dest = Buscar(destino, true);
    // Refuses a missing item, the root, a missing destination, or a destination EsDocumento
    // accepts.
    if (fila.Id == 0 || fila.Superior.trimmed().isEmpty() || dest.Id == 0 || EsDocumento(destino))
        return falla();
    // Moving A into A itself or into A's subfolder B is refused: walking up from B reaches A.
    if (carpeta && Descendiente(dest.Nombre, fila.Nombre, filas))
        return falla();
    // Only Superior changes; a moved folder's children follow because they name it, not its place.
    return Ejecutar(QStringLiteral("UPDATE ") + tabla_ +
                        QStringLiteral(" SET Superior = ? WHERE ID = ?"),
                    {dest.Nombre.trimmed(), fila.Id}, error);
}

bool TAlmacenNotas::LeerDocumento(const QString& nombre, QByteArray* blob, QString* error) const {
    const TFilaNotas fila = Buscar(nombre, false);
    if (fila.Id == 0)
        return false;
    // blob must point somewhere; it is written only when the read succeeds.
    try {
        *blob = bd_.ValorSQL(QStringLiteral("SELECT Nota FROM ") + tabla_ +
                                 QStringLiteral(" WHERE ID = ?"),
                             {fila.Id})
                    .toByteArray();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

bool TAlmacenNotas::GuardarDocumento(const QString& nombre, const QByteArray& blob,
                                     QString* error) {
    const TFilaNotas fila = Buscar(nombre, false);
    try {
        // Unlike the other look-ups, a missing document here reports a message through the catch
        // below.
        if (fila.Id == 0)
            throw EVDBError(QStringLiteral("El documento ya no existe."));
        bd_.ExecSQL(QStringLiteral("UPDATE ") + tabla_ +
                        QStringLiteral(" SET Nota = ? WHERE ID = ?"),
                    {blob, fila.Id});
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}
