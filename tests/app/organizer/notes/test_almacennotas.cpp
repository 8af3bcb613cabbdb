/*
 * Checks the notes tree builder, the name helpers and TAlmacenNotas against a throwaway Data.db.
 * Tree tests give ConstruirArbolNotas hand-made rows and compare a compact "name(children)" string
 * with the expected folder and document counts. Store tests build a BaseNotas, add rows with Fila,
 * call the store, and then check the result two ways: through the store's own calls, and by
 * counting raw rows with Cuenta. The row counts show that a refused call left the table unchanged.
 */
#include "DocumentoNotas.h"
#include "almacen_prueba.h"

#include <gtest/gtest.h>

#include <QTextDocument>

namespace {

// "name(children)" of a tree, for comparing shapes at a glance; documents are marked with *.
QString Forma(const TNodoNotas& n) {
    // A trailing * marks documents, so a folder and a document with the same name give different
    // shapes, e.g. "Roma*".
    QString s = n.Nombre + (n.Carpeta ? QString() : QStringLiteral("*"));
    if (n.Hijos.empty())
        return s;
    QStringList hijos;
    for (const TNodoNotas& h : n.Hijos)
        hijos << Forma(h);
    // Children are joined in the order Hijos holds them, e.g. "Notas(Trabajo(Viajes(Roma*)))" for
    // the first case below.
    return s + QLatin1Char('(') + hijos.join(QLatin1Char(',')) + QLatin1Char(')');
}

} // namespace

TEST(ArbolNotas, CadaFilaBajoSuPadreSeaCualSeaElOrden) {
    struct Caso {
        const char* nombre;
        QVector<TFilaNotas> filas;
        QString forma;
        int carpetas, documentos;
    };
    // Fields as used here are id, folder flag, name and parent name; the root's parent is empty.
    const TFilaNotas raiz{1, true, QStringLiteral("Notas"), QString()};
    // The counts cover every non-root row, including rows left out of the tree. In the second
    // case, the looped folders A and B count as 2 folders, and "Suelto" counts as a document. The
    // blank-padded " Con blancos " under " Notas " still lands under the root, because names are
    // trimmed before matching.
    const Caso casos[] = {
        {"padre creado después",
         {raiz,
          {2, true, QStringLiteral("Viajes"), QStringLiteral("Trabajo")},
          {3, false, QStringLiteral("Roma"), QStringLiteral("Viajes")},
          {4, true, QStringLiteral("Trabajo"), QStringLiteral("Notas")}},
         QStringLiteral("Notas(Trabajo(Viajes(Roma*)))"),
         2,
         1},
        {"padre desconocido y bucle no se muestran",
         {raiz,
          {2, false, QStringLiteral("Suelto"), QStringLiteral("Nadie")},
          {3, true, QStringLiteral("A"), QStringLiteral("B")},
          {4, true, QStringLiteral("B"), QStringLiteral("A")},
          {5, false, QStringLiteral(" Con blancos "), QStringLiteral(" Notas ")}},
         QStringLiteral("Notas(Con blancos*)"),
         2,
         2},
        {"un documento no es padre",
         {raiz,
          {2, false, QStringLiteral("Doc"), QStringLiteral("Notas")},
          {3, false, QStringLiteral("Hijo"), QStringLiteral("Doc")}},
         QStringLiteral("Notas(Doc*)"),
         0,
         2},
    };
    for (const Caso& c : casos) {
        const TArbolNotas a = ConstruirArbolNotas(c.filas);
        // The case name labels any failure.
        EXPECT_EQ(Forma(a.Raiz), c.forma) << c.nombre;
        EXPECT_EQ(a.Carpetas, c.carpetas) << c.nombre;
        EXPECT_EQ(a.Documentos, c.documentos) << c.nombre;
    }
}

TEST(ArbolNotas, NombresLibresYCortados) {
    const QStringList hay = {QStringLiteral("Nuevo Elemento"), QStringLiteral("Nuevo Elemento 1")};
    EXPECT_EQ(NombreNotasLibre(QStringLiteral("Nuevo Elemento"), {}),
              QStringLiteral("Nuevo Elemento"));
    // The first free number is appended: "Nuevo Elemento" and "Nuevo Elemento 1" are taken, so the
    // result is "Nuevo Elemento 2".
    EXPECT_EQ(NombreNotasLibre(QStringLiteral("Nuevo Elemento"), hay),
              QStringLiteral("Nuevo Elemento 2"));
    // Leading blanks are dropped and the rest is cut: 2 spaces plus 60 x's give 50 characters.
    EXPECT_EQ(NombreNotasValido(QStringLiteral("  ") + QString(60, QLatin1Char('x'))).size(), 50);
}

TEST(AlmacenNotas, NuevosElementosNumeradosYConDocumentoVacio) {
    BaseNotas b;
    EXPECT_EQ(b.almacen->Nuevo(NombreRaizNotas, false), QStringLiteral("Nuevo Elemento"));
    EXPECT_EQ(b.almacen->Nuevo(NombreRaizNotas, false), QStringLiteral("Nuevo Elemento 1"));
    // The parent "notas" matches the root row, so parent lookup ignores case.
    EXPECT_EQ(b.almacen->Nuevo(QStringLiteral("notas"), true), QStringLiteral("Nueva Carpeta"));
    // Only under a folder.
    EXPECT_EQ(b.almacen->Nuevo(QStringLiteral("Nuevo Elemento"), true), QString());
    QByteArray blob;
    ASSERT_TRUE(b.almacen->LeerDocumento(QStringLiteral("Nuevo Elemento 1"), &blob));
    EXPECT_FALSE(blob.isEmpty());
    QTextDocument d;
    d.setPlainText(QStringLiteral("resto"));
    // The editor document starts with "resto", so the empty result shows that loading replaces the
    // text rather than appending to it.
    ASSERT_TRUE(CargarDocumentoNotas(blob, &d));
    EXPECT_TRUE(d.toPlainText().isEmpty());
    const TArbolNotas a = b.almacen->Arbol();
    // "Nueva Carpeta" is the only folder counted; the root is not. The two "Nuevo Elemento" rows
    // are the documents.
    EXPECT_EQ(a.Carpetas, 1);
    EXPECT_EQ(a.Documentos, 2);
}

TEST(AlmacenNotas, RenombrarSeNiegaSinTocarNada) {
    BaseNotas b;
    b.Fila(QStringLiteral("C"), QStringLiteral("Casa"), NombreRaizNotas);
    b.Fila(QStringLiteral("E"), QStringLiteral("Compra"), QStringLiteral("Casa"));
    b.Fila(QStringLiteral("E"), QStringLiteral("Otro"), NombreRaizNotas);
    struct Caso {
        QString viejo;
        bool carpeta;
        QString nuevo;
        QString error;
    };
    // "compra" clashes with the document "Compra" and "CASA " with the folder "Casa", so
    // repeated-name checks ignore case and trailing blanks across both kinds.
    const Caso negados[] = {
        {QStringLiteral("Otro"), false, QStringLiteral("compra"), MsgNombreRepetido},
        {QStringLiteral("Otro"), false, QStringLiteral("CASA "), MsgNombreRepetido},
        {QStringLiteral("Otro"), false, QStringLiteral("   "), MsgNombreVacio},
        {NombreRaizNotas, true, QStringLiteral("Raíz"), MsgRaizFija},
    };
    for (const Caso& c : negados) {
        QString error;
        EXPECT_FALSE(b.almacen->Renombrar(c.viejo, c.carpeta, c.nuevo, &error))
            << c.nuevo.toStdString();
        EXPECT_EQ(error, c.error) << c.nuevo.toStdString();
    }
    // None of the refused renames changed any of the four rows.
    EXPECT_EQ(b.Cuenta(QStringLiteral("Nombre IN ('Notas','Casa','Compra','Otro')")), 4);
    // A folder takes its children along.
    ASSERT_TRUE(b.almacen->Renombrar(QStringLiteral("casa"), true, QStringLiteral("Hogar")));
    // The child's Superior column follows the folder's new name.
    EXPECT_EQ(b.Cuenta(QStringLiteral("Superior = 'Hogar' AND Nombre = 'Compra'")), 1);
    EXPECT_TRUE(b.almacen->EsCarpeta(QStringLiteral("Hogar")));
}

TEST(AlmacenNotas, BorrarYMover) {
    BaseNotas b;
    b.Fila(QStringLiteral("C"), QStringLiteral("A"), NombreRaizNotas);
    b.Fila(QStringLiteral("C"), QStringLiteral("A1"), QStringLiteral("A"));
    b.Fila(QStringLiteral("E"), QStringLiteral("Doc"), QStringLiteral("A1"));
    QString error;
    // A1 still holds Doc, so it cannot be deleted.
    EXPECT_FALSE(b.almacen->BorrarCarpeta(QStringLiteral("A1"), &error));
    EXPECT_EQ(error, MsgCarpetaConElementos);
    EXPECT_FALSE(b.almacen->BorrarCarpeta(NombreRaizNotas));
    // Moves that would lose the node from the tree are refused.
    for (const auto& [nodo, destino] :
         {std::pair{"A", "A1"}, {"A", "A"}, {"A1", "Doc"}, {"Notas", "A"}, {"A1", "Nadie"}})
        EXPECT_FALSE(b.almacen->Mover(QLatin1String(nodo), QLatin1String(destino)))
            << nodo << " -> " << destino;
    // The destination "a" is matched to folder A regardless of case.
    ASSERT_TRUE(b.almacen->Mover(QStringLiteral("Doc"), QStringLiteral("a")));
    EXPECT_EQ(b.Cuenta(QStringLiteral("Nombre = 'Doc' AND Superior = 'A'")), 1);
    // A1 is empty after the move, so deleting it now succeeds.
    EXPECT_TRUE(b.almacen->BorrarCarpeta(QStringLiteral("A1")));
    EXPECT_TRUE(b.almacen->BorrarDocumento(QStringLiteral("doc")));
    // Only the root Notas and folder A remain.
    EXPECT_EQ(b.Cuenta(QStringLiteral("1")), 2);
}

TEST(AlmacenNotas, GuardarYLeerDocumento) {
    BaseNotas b;
    const QString nombre = b.almacen->Nuevo(NombreRaizNotas, false);
    QTextDocument d;
    d.setHtml(QStringLiteral("<p>Hola <b>mundo</b></p>"));
    ASSERT_TRUE(b.almacen->GuardarDocumento(nombre, GuardarDocumentoNotas(d)));
    QByteArray blob;
    ASSERT_TRUE(b.almacen->LeerDocumento(nombre, &blob));
    QTextDocument leido;
    ASSERT_TRUE(CargarDocumentoNotas(blob, &leido));
    EXPECT_EQ(leido.toPlainText(), QStringLiteral("Hola mundo"));
    QString error;
    // Saving to a name with no row fails and reports why.
    EXPECT_FALSE(b.almacen->GuardarDocumento(QStringLiteral("No existe"), blob, &error));
    EXPECT_FALSE(error.isEmpty());
}
