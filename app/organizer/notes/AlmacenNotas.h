// The notes manager's store: the tree of folders and documents kept as rows of GestorNotas
// (Tipo "C" folder or "E" document, Nombre unique in the tree, Superior the parent's name) and
// the documents' blobs. Every change is one transaction; a refused change touches nothing.
#pragma once

#include "Constantes.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <vector>

class TVDBDatabase;

struct TFilaNotas {
    qint64 Id = 0;
    bool Carpeta = false;
    QString Nombre;
    QString Superior;
};

struct TNodoNotas {
    QString Nombre;
    bool Carpeta = true;
    std::vector<TNodoNotas> Hijos;
};

// The tree the rows make: the root "Notas", then folders under their parents whatever the
// order of the rows, then documents. A row whose parent matches no folder is left out.
struct TArbolNotas {
    TNodoNotas Raiz;
    int Carpetas = 0;   // folder rows without the root
    int Documentos = 0; // document rows
};
TArbolNotas ConstruirArbolNotas(const QVector<TFilaNotas>& filas);

// Names are trimmed and cut to 50 characters.
QString NombreNotasValido(const QString& nombre);
// base, or base + " " + 1, 2 ... : the first that no node has.
QString NombreNotasLibre(const QString& base, const QStringList& existentes);

inline const QString MsgNombreRepetido =
    QStringLiteral("Ya existe una carpeta o un documento con ese nombre.");
inline const QString MsgNombreVacio = QStringLiteral("El nombre no puede quedar vacío.");
inline const QString MsgRaizFija = QStringLiteral("La carpeta principal no puede cambiarse.");
inline const QString MsgDestinoNoValido = QStringLiteral("No puede moverse a ese destino.");

class TAlmacenNotas {
public:
    // bd: Data.db, open. Raises EVDBError when it has no GestorNotas.
    explicit TAlmacenNotas(TVDBDatabase& bd);

    QVector<TFilaNotas> Filas() const;
    TArbolNotas Arbol() const { return ConstruirArbolNotas(Filas()); }
    // The row of that kind and name (case-insensitive); nullptr-like Id 0 when there is none.
    TFilaNotas Buscar(const QString& nombre, bool carpeta) const;
    bool EsDocumento(const QString& nombre) const { return Buscar(nombre, false).Id != 0; }
    bool EsCarpeta(const QString& nombre) const { return Buscar(nombre, true).Id != 0; }

    // A new folder or document under a folder: its name, or "" when the parent is no folder
    // or the row cannot be written (*error). A new document holds an empty document at once.
    QString Nuevo(const QString& superior, bool carpeta, QString* error = nullptr);
    // Renames a node and the Superior of its children. Refused (with *error): the root, an
    // empty name, a name another node has.
    bool Renombrar(const QString& viejo, bool carpeta, const QString& nuevo,
                   QString* error = nullptr);
    // A folder with children is refused with MsgCarpetaConElementos; the root always.
    bool BorrarCarpeta(const QString& nombre, QString* error = nullptr);
    bool BorrarDocumento(const QString& nombre, QString* error = nullptr);
    // Moves a node into a folder. Refused: the root, a target that is no folder, the node
    // itself or one of its descendants.
    bool Mover(const QString& nombre, const QString& destino, QString* error = nullptr);

    // The stored blob of a document; false when there is no such document or it cannot be read.
    bool LeerDocumento(const QString& nombre, QByteArray* blob, QString* error = nullptr) const;
    bool GuardarDocumento(const QString& nombre, const QByteArray& blob, QString* error = nullptr);

private:
    // One statement; false with its failure in *error.
    bool Ejecutar(const QString& sql, const QVariantList& valores, QString* error);
    bool Descendiente(const QString& nombre, const QString& ancestro,
                      const QVector<TFilaNotas>& filas) const;
    TVDBDatabase& bd_;
    QString tabla_;
};
