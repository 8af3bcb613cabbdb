// The vault's tree: built from rows in any order, new names, rename, drop and delete rules;
// the web addresses and the search.
#include "boveda_prueba.h"

namespace {

// Sorted "name>parent" pairs, one text that reads well in a failure.
std::string Unir(QStringList pares) {
    // Sorting makes the comparison ignore the order in which the model lists its nodes, so two
    // trees match exactly when they hold the same name>parent pairs.
    pares.sort();
    return pares.join(QStringLiteral(" | ")).toStdString();
}

// Every shown node but the root as "name>parent".
std::string Forma(const TModeloContras& m) {
    QStringList r;
    // A node with Padre below zero is the root and is skipped; Padre indexes the same Nodos()
    // table, so each parent name is read from the model itself.
    for (const TNodoArbolContras& n : m.Nodos())
        if (n.Padre >= 0)
            r << n.Nombre + QLatin1Char('>') + m.Nodos()[n.Padre].Nombre;
    return Unir(r);
}

// Rows whose parent is this text hang from node 0, the root, which carries this same name.
const QString Raiz = QStringLiteral("Archivo de contraseñas");

} // namespace

// Parents after their children in the table, orphans, an entry without a folder, blank names.
TEST(ModeloContras, ElArbolSeConstruyeEnCualquierOrdenYOcultaHuerfanos) {
    BovedaPrueba b;
    // The entry comes before its folder, and Online before Bancos, so the build cannot rely on
    // parents being read first.
    b.Fila(TipoElemento, QStringLiteral("Tarjeta"), QStringLiteral("Online"));
    b.Fila(TipoCarpeta, QStringLiteral("Online"), QStringLiteral("Bancos"));
    b.Fila(TipoCarpeta, QStringLiteral("Bancos"), Raiz);
    // "Perdida" points to a parent no row provides, so it and "Suelto" inside it stay out of the
    // tree, like the blank-named entry below.
    b.Fila(TipoCarpeta, QStringLiteral("Perdida"), QStringLiteral("No existe"));
    b.Fila(TipoElemento, QStringLiteral("Suelto"), QStringLiteral("Perdida"));
    b.Fila(TipoElemento, QStringLiteral("   "), Raiz);
    b.Fila(TipoElemento, QStringLiteral("Correo"), Raiz);
    TModeloContras m(b.almacen);
    m.Construir();
    EXPECT_EQ(Forma(m),
              Unir({"Bancos>" + Raiz, "Correo>" + Raiz, "Online>Bancos", "Tarjeta>Online"}));
    EXPECT_EQ(m.Nodos()[0].Nombre.toStdString(), Raiz.toStdString());
    // The counts cover every row, shown or not: folders Online, Bancos and Perdida make 3; entries
    // Tarjeta, Suelto, the blank one and Correo make 4.
    EXPECT_EQ(m.NumCarpetas, 3);
    EXPECT_EQ(m.NumElementos, 4);
    EXPECT_EQ(m.TextoCuentas(), QStringLiteral("3 Carpeta(s)  4 Elemento(s)"));
}

TEST(ModeloContras, NombresNuevosYNadaBajoUnElemento) {
    BovedaPrueba b;
    TModeloContras m(b.almacen);
    m.Construir();
    QStringList nombres;
    for (int i = 0; i < 3; ++i)
        nombres << m.Nodos()[m.Nuevo(0, TipoElemento)].Nombre;
    nombres << m.Nodos()[m.Nuevo(0, TipoCarpeta)].Nombre;
    EXPECT_EQ(nombres, (QStringList{"Nuevo Elemento", "Nuevo Elemento1", "Nuevo Elemento2",
                                    "Nueva Carpeta"}));
    // Buscar matches regardless of case here, and Nuevo under an entry returns -1 and adds
    // nothing, so the counts stay at 3 and 1.
    EXPECT_EQ(m.Nuevo(m.Buscar(QStringLiteral("nuevo elemento")), TipoCarpeta), -1);
    EXPECT_EQ(m.NumElementos, 3);
    EXPECT_EQ(m.NumCarpetas, 1);
    // A second model read from the same storage shows the same tree, so Nuevo writes its rows at
    // once.
    TModeloContras otra(b.almacen);
    otra.Construir();
    EXPECT_EQ(Forma(otra), Forma(m));
}

// Every tree operation with the tree it leaves, also after reading the rows again.
TEST(ModeloContras, OperacionesDelArbol) {
    // One tree operation, the tree it must leave (in memory and once re-read), and a piece of the
    // expected error message.
    struct Caso {
        const char* nombre;
        std::function<void(TModeloContras&)> hacer;
        QStringList forma;
        const char* error; // message expected, or nullptr
    };
    // A1 and B are folders, e1 and e2 entries; cases that are refused or do nothing expect this
    // tree unchanged.
    const QStringList inicial = {"A>" + Raiz, "A1>A", "B>" + Raiz, "e1>A1", "e2>A"};
    const Caso casos[] = {
        {"renombrar carpeta: hijos directos siguen",
         [](TModeloContras& m) { m.Renombrar(m.Buscar("A"), "Z"); },
         {"A1>Z", "B>" + Raiz, "Z>" + Raiz, "e1>A1", "e2>Z"},
         nullptr},
        {"renombrar a un nombre existente",
         [](TModeloContras& m) { m.Renombrar(m.Buscar("B"), "a1"); }, inicial, "Ya existe"},
        {"renombrar la raíz", [](TModeloContras& m) { m.Renombrar(0, "Otra"); }, inicial,
         "no se puede renombrar"},
        {"soltar carpeta en otra",
         [](TModeloContras& m) { EXPECT_TRUE(m.Soltar(m.Buscar("A"), m.Buscar("B"))); },
         {"A1>A", "A>B", "B>" + Raiz, "e1>A1", "e2>A"},
         nullptr},
        {"soltar carpeta en sí misma",
         [](TModeloContras& m) { EXPECT_FALSE(m.Soltar(m.Buscar("A"), m.Buscar("A"))); }, inicial,
         nullptr},
        {"soltar carpeta en su nieta",
         [](TModeloContras& m) { EXPECT_FALSE(m.Soltar(m.Buscar("A"), m.Buscar("A1"))); }, inicial,
         nullptr},
        {"soltar en un elemento",
         [](TModeloContras& m) { EXPECT_FALSE(m.Soltar(m.Buscar("B"), m.Buscar("e2"))); }, inicial,
         nullptr},
        {"soltar la raíz", [](TModeloContras& m) { EXPECT_FALSE(m.Soltar(0, m.Buscar("B"))); },
         inicial, nullptr},
        {"soltar elemento en la raíz",
         [](TModeloContras& m) { EXPECT_TRUE(m.Soltar(m.Buscar("e1"), 0)); },
         {"A1>A", "A>" + Raiz, "B>" + Raiz, "e1>" + Raiz, "e2>A"},
         nullptr},
        {"borrar carpeta con hijos", [](TModeloContras& m) { m.BorrarCarpeta(m.Buscar("A")); },
         inicial, "La carpeta contiene elementos"},
        {"borrar carpeta vacía",
         [](TModeloContras& m) { m.BorrarCarpeta(m.Buscar("B")); },
         {"A1>A", "A>" + Raiz, "e1>A1", "e2>A"},
         nullptr},
        {"borrar la raíz", [](TModeloContras& m) { m.BorrarCarpeta(0); }, inicial, nullptr},
        {"borrar elemento",
         [](TModeloContras& m) { m.BorrarElemento(m.Buscar("E1")); },
         {"A1>A", "A>" + Raiz, "B>" + Raiz, "e2>A"},
         nullptr},
    };
    // Each case gets a fresh store, so no case sees what an earlier one changed.
    for (const Caso& c : casos) {
        BovedaPrueba b;
        // Folder A1 lies under A, so dropping A into A1 would loop; e1 sits two levels below A.
        b.Fila(TipoCarpeta, "A", Raiz);
        b.Fila(TipoCarpeta, "A1", "A");
        b.Fila(TipoCarpeta, "B", Raiz);
        b.Fila(TipoElemento, "e1", "A1");
        b.Fila(TipoElemento, "e2", "A");
        TModeloContras m(b.almacen);
        m.Construir();
        QString error;
        // Refusals arrive as EContrasError; only their message is kept, and a case with a null
        // error must raise none.
        try {
            c.hacer(m);
        } catch (const EContrasError& e) {
            error = e.Mensaje();
        }
        if (c.error) {
            // The check is a substring test, so "Ya existe" also passes a longer message that
            // contains it.
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.error))) << c.nombre;
        } else {
            EXPECT_TRUE(error.isEmpty()) << c.nombre << ": " << error.toStdString();
        }
        EXPECT_EQ(Forma(m), Unir(c.forma)) << c.nombre;
        // Re-reading the store proves accepted operations were saved and refused ones left the
        // rows as they were.
        TModeloContras leido(b.almacen);
        leido.Construir();
        EXPECT_EQ(Forma(leido), Unir(c.forma)) << c.nombre << " (leído de nuevo)";
    }
}

// A folder moved into a folder created after it stays there, with its contents, next time.
TEST(ModeloContras, CarpetaMovidaAUnaPosteriorSeConserva) {
    BovedaPrueba b;
    TModeloContras m(b.almacen);
    m.Construir();
    // The first folder is "Nueva Carpeta"; the one made after it is "Nueva Carpeta1", because the
    // name is taken.
    const int vieja = m.Nuevo(0, TipoCarpeta);
    m.Nuevo(vieja, TipoElemento);
    const int nueva = m.Nuevo(0, TipoCarpeta);
    // The older folder now has a parent created after it, which is the case the order-independent
    // build must handle on the next read.
    ASSERT_TRUE(m.Soltar(vieja, nueva));
    TModeloContras leido(b.almacen);
    leido.Construir();
    EXPECT_EQ(Forma(leido), Unir({"Nueva Carpeta1>" + Raiz, "Nueva Carpeta>Nueva Carpeta1",
                                  "Nuevo Elemento>Nueva Carpeta"}));
}

// The user name goes into the address; the password never does (it goes to the clipboard).
TEST(WebContras, DireccionesConUsuarioSinPassword) {
    const struct {
        const char* web;
        const char* usuario;
        const char* esperada; // "" for refused
    } casos[] = {
        {"https://banco.example/acceso", "ana", "https://ana@banco.example/acceso"},
        {"  banco.example/x  ", " ana ", "http://ana@banco.example/x"},
        {"http://h.example", "a@b:c", "http://a%40b%3Ac@h.example"},
        {"ftp://h.example", "a", ""},
        {"javascript://h.example/%0aalert(1)", "a", ""},
        {"file:///etc/passwd", "a", ""},
        {"", "a", ""},
    };
    for (const auto& c : casos) {
        // Web and user are trimmed, an address without a scheme gets http, and '@' and ':' in the
        // user become %40 and %3A so they cannot end the user part.
        const QUrl url = UrlConUsuario(QString::fromUtf8(c.web), QString::fromUtf8(c.usuario));
        // Refused addresses (ftp, javascript, file, empty) are expected to print as an empty
        // string.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.esperada) << c.web;
        // No case may carry a password in the address, refused ones included.
        EXPECT_TRUE(url.password().isEmpty()) << c.web;
    }
    // UrlWeb trims in the same way and adds http, while blank input gives an invalid address.
    EXPECT_EQ(UrlWeb(QStringLiteral(" www.example.org ")).toString(),
              QStringLiteral("http://www.example.org"));
    EXPECT_FALSE(UrlWeb(QStringLiteral("   ")).isValid());
}

TEST(BusquedaContras, BuscaEnLosCamposSellados) {
    BovedaPrueba b;
    b.Fila(TipoCarpeta, QStringLiteral("Clave carpeta"), Raiz);
    TFilaContras f;
    f.Tipo = TipoElemento;
    f.Nombre = QStringLiteral("Banco");
    f.Superior = Raiz;
    f.Pass = QStringLiteral("zorro");
    // All three entries share this user name, which test 205 uses to check that the user field is
    // not searched.
    f.Usuario = QStringLiteral("solo-usuario");
    b.almacen.Anadir(f);
    f.Nombre = QStringLiteral("Correo");
    f.Pass.clear();
    f.Web = QStringLiteral("https://zorro.example");
    b.almacen.Anadir(f);
    f.Nombre = QStringLiteral("Nota");
    f.Web.clear();
    // The note is stored as RTF with the word in capitals, so a match needs case folding on the
    // note's stored text.
    f.Nota = QByteArrayLiteral("{\\rtf1\\b ZORRO gris}");
    b.almacen.Anadir(f);

    // With the flag false the text is found in Banco's password, Correo's web address and Nota's
    // note, regardless of case.
    EXPECT_EQ(BuscarContras(b.almacen, QStringLiteral("zor"), false),
              (QStringList{"Banco", "Correo", "Nota"}));
    // With the flag true only Banco, the entry with the word in its password, is expected.
    EXPECT_EQ(BuscarContras(b.almacen, QStringLiteral("zor"), true), QStringList{"Banco"});
    // The two letters "zo" appear in all three entries yet nothing is expected, unlike "zor".
    EXPECT_TRUE(BuscarContras(b.almacen, QStringLiteral("zo"), false).isEmpty());
    EXPECT_TRUE(BuscarContras(b.almacen, QStringLiteral("carpeta"), false).isEmpty());
    EXPECT_TRUE(BuscarContras(b.almacen, QStringLiteral("solo-usuario"), false).isEmpty());
    // The RTF markup itself ("rtf1") is expected to match, so the search covers more than the
    // note's visible words.
    EXPECT_EQ(BuscarContras(b.almacen, QStringLiteral("rtf1"), false), QStringList{"Nota"});

    // The history keeps the trimmed text; "ZOR" is refused while "zorros" is kept, leaving exactly
    // two items.
    EXPECT_TRUE(b.almacen.GuardarBusqueda(QStringLiteral(" zorro ")));
    EXPECT_FALSE(b.almacen.GuardarBusqueda(QStringLiteral("ZOR")));
    EXPECT_TRUE(b.almacen.GuardarBusqueda(QStringLiteral("zorros")));
    EXPECT_EQ(b.almacen.Busquedas(), (QStringList{"zorro", "zorros"}));
}
