// The vault's tree as the window shows it, over the store: built from the rows in any order,
// with the rules of adding, renaming, moving and deleting nodes. Headless; the window mirrors it.
#pragma once

#include "AlmacenContras.h"
#include "Constantes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

struct TNodoArbolContras {
    qint64 ID = 0; // 0 for a root the table lacks
    QString Tipo;  // "C" or "E"
    QString Nombre;
    int Padre = -1; // index in Nodos(); -1 for the root
};

inline const QString TipoCarpeta = QStringLiteral("C");
inline const QString TipoElemento = QStringLiteral("E");
extern const QString MsgSoltarEnSiMisma;

class TModeloContras {
public:
    explicit TModeloContras(TAlmacenContras& almacen) : almacen_(almacen) {}

    // Reads the rows: the root first, then every folder under its parent whatever the row
    // order, then every entry; a node whose parent is missing is not shown.
    void Construir();
    const QList<TNodoArbolContras>& Nodos() const { return nodos_; }
    int NumCarpetas = 0;
    int NumElementos = 0;
    // "3 Carpeta(s)  5 Elemento(s)"
    QString TextoCuentas() const;

    int Buscar(const QString& nombre) const; // case-insensitive; -1 when none
    QList<int> Hijos(int indice) const;
    bool EsCarpeta(int indice) const;
    // The base name, or the base followed by 1, 2, 3 ... (the first free).
    QString NombreLibre(const QString& base) const;

    // A new folder or entry under a folder; its index, or -1 when padre is an entry.
    int Nuevo(int padre, const QString& tipo);
    // Raises EContrasError (Spanish) for the root, a blank name or a name another node has.
    void Renombrar(int indice, const QString& nuevo);
    // Moves a node into a folder as its last child. False (nothing changes) for the root, a
    // target that is an entry, or the node itself or one of its descendants.
    bool PuedeSoltar(int arrastrado, int destino) const;
    bool Soltar(int arrastrado, int destino);
    // A folder with children is refused (MsgCarpetaConElementos, raised); the root never goes.
    void BorrarCarpeta(int indice);
    void BorrarElemento(int indice);

private:
    void QuitarNodo(int indice);

    TAlmacenContras& almacen_;
    QList<TNodoArbolContras> nodos_;
};

// "Entrar en la web con el Usuario y Password.": the scheme kept (http:// when the address has
// none), the user name set as the address's user information. The password never goes into
// the address: a browser's arguments are visible to every user of the machine. An empty
// address, or one that is not http or https, gives an invalid QUrl.
QUrl UrlConUsuario(const QString& web, const QString& usuario);
// "Entrar en la web.": the trimmed address (http:// added when it has no scheme).
QUrl UrlWeb(const QString& web);

// The search: every entry whose note (stored rich text), password, address, file name or name
// holds the text, upper-cased; stops after the first when primera. A text of 2 characters or
// fewer finds nothing. Entries whose fields fail their check are left out.
QStringList BuscarContras(TAlmacenContras& almacen, const QString& texto, bool primera);
