/*
 * Keeps the vault's tree as a flat list of nodes, each pointing at its parent by index, built over
 * the store's rows. Construir rebuilds the list from the store. The editing methods change the
 * store first and then patch the list, so the window can redraw from Nodos() without reading the
 * store again. Index 0 is always the root, which renaming, moving and both deletions refuse.
 * Removing a node shifts every later index down by one, so an index held across a change goes
 * stale. The file also builds the addresses for the web buttons and runs the text search over
 * every entry.
 */
#include "ModeloContras.h"

#include "Constantes.h"
#include "vdbmotor.h"

const QString MsgSoltarEnSiMisma =
    QStringLiteral("No se puede mover una carpeta dentro de sí misma.");

void TModeloContras::Construir() {
    nodos_.clear();
    const QList<TNodoContras> filas = almacen_.Nodos();
    // The root starts with ID 0 and the fixed file name. If the table has a parentless folder row
    // with that name, that row's ID is taken, so the root's own fields can be read from it.
    TNodoArbolContras raiz{0, TipoCarpeta, NombreArchivoContras, -1};
    for (const TNodoContras& f : filas)
        if (f.Tipo == TipoCarpeta && f.Superior.trimmed().isEmpty() &&
            f.Nombre.trimmed() == NombreArchivoContras) {
            raiz.ID = f.ID;
            break;
        }
    nodos_.append(raiz);
    // Starts at -1 so that the root's own row, which the loop below counts among the folders, is
    // left out of the total. The qMax at the end lifts the count back to 0 when there is no folder
    // row at all.
    NumCarpetas = -1;
    NumElementos = 0;
    // Folders are placed before entries, so every entry finds its parent folder already in the
    // list.
    for (const QString& tipo : {TipoCarpeta, TipoElemento}) {
        QList<TNodoContras> pendientes;
        for (const TNodoContras& f : filas) {
            if (f.Tipo != tipo)
                continue;
            (tipo == TipoCarpeta ? NumCarpetas : NumElementos)++;
            // Rows with a blank name or a blank parent are counted but never placed. The root's
            // own row, which has no parent, is one of them, so it is not added twice.
            if (!f.Nombre.trimmed().isEmpty() && !f.Superior.trimmed().isEmpty())
                pendientes.append(f);
        }
        // Parents may come after their children in the table: place until nothing moves.
        for (bool movido = true; movido && !pendientes.isEmpty();) {
            movido = false;
            for (qsizetype i = 0; i < pendientes.size();) {
                const QString superior = pendientes[i].Superior.trimmed();
                int padre = -1;
                // The parent is matched by exact, case-sensitive name among the folders placed so
                // far, and the first match wins.
                for (int n = 0; n < nodos_.size() && padre < 0; ++n)
                    if (nodos_[n].Tipo == TipoCarpeta && nodos_[n].Nombre == superior)
                        padre = n;
                if (padre < 0) {
                    ++i;
                    continue;
                }
                // Names are stored trimmed, so later parent matches and Buscar compare against the
                // trimmed form.
                nodos_.append({pendientes[i].ID, tipo, pendientes[i].Nombre.trimmed(), padre});
                // i is not advanced: removeAt moves the next pending row into slot i.
                pendientes.removeAt(i);
                movido = true;
            }
        }
    }
    NumCarpetas = qMax(0, NumCarpetas);
}

QString TModeloContras::TextoCuentas() const {
    return QStringLiteral("%1 Carpeta(s)  %2 Elemento(s)").arg(NumCarpetas).arg(NumElementos);
}

// Names act as keys: the trimmed query is compared ignoring case, and two nodes differing only in
// case resolve to the first in list order.
int TModeloContras::Buscar(const QString& nombre) const {
    for (int i = 0; i < nodos_.size(); ++i)
        if (nodos_[i].Nombre.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Returns children in list order, not name order.
QList<int> TModeloContras::Hijos(int indice) const {
    QList<int> hijos;
    for (int i = 0; i < nodos_.size(); ++i)
        if (nodos_[i].Padre == indice)
            hijos.append(i);
    return hijos;
}

bool TModeloContras::EsCarpeta(int indice) const {
    return indice >= 0 && indice < nodos_.size() && nodos_[indice].Tipo == TipoCarpeta;
}

// Checks the store as well as the tree, because the store may hold rows that Construir left
// unplaced. With base B taken and B1 taken, the result is B2.
QString TModeloContras::NombreLibre(const QString& base) const {
    QString nombre = base;
    for (int n = 1; Buscar(nombre) >= 0 || almacen_.ExisteNombre(nombre); ++n)
        nombre = base + QString::number(n);
    return nombre;
}

// Any index that is not a folder, including an out-of-range one, gives -1. The store row is added
// first, and the new node carries the store's id and becomes the last node in the list.
int TModeloContras::Nuevo(int padre, const QString& tipo) {
    if (!EsCarpeta(padre))
        return -1;
    TFilaContras fila;
    fila.Tipo = tipo;
    fila.Nombre = NombreLibre(tipo == TipoCarpeta ? NombreNuevaCarpeta : NombreNuevoElemento);
    // The store links a row to its parent folder by the folder's name.
    fila.Superior = nodos_[padre].Nombre;
    const qint64 id = almacen_.Anadir(fila);
    nodos_.append({id, tipo, fila.Nombre, padre});
    (tipo == TipoCarpeta ? NumCarpetas : NumElementos)++;
    return int(nodos_.size() - 1);
}

void TModeloContras::Renombrar(int indice, const QString& nuevo) {
    // The root (index 0) and out-of-range indexes raise an error.
    if (indice <= 0 || indice >= nodos_.size())
        throw EContrasError(QStringLiteral("El archivo de contraseñas no se puede renombrar."));
    const QString limpio = nuevo.trimmed();
    if (limpio == nodos_[indice].Nombre)
        return;
    // The store is renamed first, so an exception from it leaves the node's name unchanged.
    almacen_.Renombrar(nodos_[indice].ID, limpio);
    nodos_[indice].Nombre = limpio;
}

bool TModeloContras::PuedeSoltar(int arrastrado, int destino) const {
    if (arrastrado <= 0 || arrastrado >= nodos_.size() || !EsCarpeta(destino))
        return false;
    // Walks up from the target through its parents until reaching -1 past the root. Meeting the
    // dragged node means the target is that node or one of its descendants.
    for (int n = destino; n >= 0; n = nodos_[n].Padre)
        if (n == arrastrado)
            return false;
    return true;
}

bool TModeloContras::Soltar(int arrastrado, int destino) {
    if (!PuedeSoltar(arrastrado, destino))
        return false;
    // The store is told the new parent by the parent's name.
    almacen_.Mover(nodos_[arrastrado].ID, nodos_[destino].Nombre);
    // Last child of the target: the node goes to the end of the list.
    TNodoArbolContras nodo = nodos_[arrastrado];
    nodo.Padre = destino;
    nodos_.append(nodo);
    const int nuevo = int(nodos_.size() - 1);
    for (TNodoArbolContras& n : nodos_)
        if (n.Padre == arrastrado)
            n.Padre = nuevo;
    QuitarNodo(arrastrado);
    return true;
}

// Children pointing at the removed index itself are not touched. Callers remove only folders
// without children, entries, or a node whose children were already repointed.
void TModeloContras::QuitarNodo(int indice) {
    nodos_.removeAt(indice);
    for (TNodoArbolContras& n : nodos_)
        if (n.Padre > indice)
            --n.Padre;
}

void TModeloContras::BorrarCarpeta(int indice) {
    if (indice <= 0 || !EsCarpeta(indice))
        return;
    // A folder with children is refused before the store is touched.
    if (!Hijos(indice).isEmpty())
        throw EContrasError(MsgCarpetaConElementos);
    almacen_.Borrar(nodos_[indice].ID);
    QuitarNodo(indice);
    --NumCarpetas;
}

// Folders, the root and out-of-range indexes are ignored without an error.
void TModeloContras::BorrarElemento(int indice) {
    if (indice <= 0 || indice >= nodos_.size() || EsCarpeta(indice))
        return;
    almacen_.Borrar(nodos_[indice].ID);
    QuitarNodo(indice);
    --NumElementos;
}

namespace {

// The scheme and the rest of an address: the text up to and including the first "//", or
// "http://" when it has none.
QUrl ConEsquema(const QString& web) {
    const QString limpio = web.trimmed();
    if (limpio.isEmpty())
        return QUrl();
    const qsizetype barras = limpio.indexOf(QLatin1String("//"));
    const QString completo = barras < 0 ? QStringLiteral("http://") + limpio : limpio;
    return QUrl(completo, QUrl::StrictMode);
}

} // namespace

QUrl UrlWeb(const QString& web) {
    return ConEsquema(web);
}

QUrl UrlConUsuario(const QString& web, const QString& usuario) {
    QUrl url = ConEsquema(web);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return QUrl();
    // In decoded mode QUrl itself encodes characters such as "@" in the user name, so they are not
    // read as delimiters.
    url.setUserName(usuario.trimmed(), QUrl::DecodedMode);
    return url;
}

QStringList BuscarContras(TAlmacenContras& almacen, const QString& texto, bool primera) {
    // Both sides are upper-cased, which makes the match case-insensitive. The length threshold
    // applies to the upper-cased text.
    const QString buscado = texto.toUpper();
    QStringList encontrados;
    if (buscado.size() <= 2)
        return encontrados;
    // Each entry row is read in full. A row whose read raises EContrasError is skipped by the
    // empty catch.
    for (const TNodoContras& n : almacen.Nodos()) {
        if (n.Tipo != TipoElemento)
            continue;
        try {
            TFilaContras f = almacen.Leer(n.ID);
            // The note's stored bytes are searched as text, markup included.
            QString todo = QStringList{QString::fromUtf8(f.Nota), f.Pass, f.Web, f.FICNOM, f.Nombre}
                               .join(QLatin1Char(' '))
                               .toUpper();
            const bool esta = todo.contains(buscado);
            // The joined copy and the row's fields are wiped before the next row, whether or not
            // the text matched.
            todo.fill(QChar(0));
            f.Borrar();
            if (esta) {
                encontrados.append(n.Nombre);
                if (primera)
                    break;
            }
        } catch (const EContrasError&) {
        }
    }
    return encontrados;
}
