// The vault window driven through its controls: edit and save, damaged rows, refused renames
// and drops, the web with user and password, the attached file, the search and the printouts.
#include "EditorRico.h"
#include "InformesContras.h"
#include "PortapapelesSecreto.h"
#include "UContras.h"
#include "arbol_prueba.h"
#include "boveda_prueba.h"
#include "vdbmotor.h"
#include "vdrenlace.h"
#include "visorinforme.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Fixture: folder Bancos under the root, entry Caja (password "clave-caja") inside it, and folder
// Online also under Bancos, then the window over them.
struct Ventana : BovedaPrueba {
    Ventana() {
        carpeta = Fila(TipoCarpeta, QStringLiteral("Bancos"), NombreArchivoContras);
        entrada = Fila(TipoElemento, QStringLiteral("Caja"), QStringLiteral("Bancos"),
                       QStringLiteral("clave-caja"));
        Fila(TipoCarpeta, QStringLiteral("Online"), QStringLiteral("Bancos"));
        // The window reads the rows when it is built, so tests that add rows afterwards build a
        // new window.
        v = std::make_unique<TFContras>(almacen, bd.BDUS);
    }
    QTreeWidgetItem* Item(const QString& nombre) {
        // Looks through every level for the exact text; it returns the first match, or nullptr
        // once a node is gone.
        const auto items =
            Ctl<QTreeWidget>(*v, "Arbol")->findItems(nombre, Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? nullptr : items.first();
    }
    // Row ids returned by Fila, used to read the stored row back.
    qint64 carpeta = 0, entrada = 0;
    std::unique_ptr<TFContras> v;
};

} // namespace

TEST(VentanaContras, AbreConElArbolPlegadoYLasCuentas) {
    Ventana w;
    EXPECT_EQ(w.v->objectName(), QStringLiteral("FContras"));
    EXPECT_EQ(w.v->windowTitle(), QStringLiteral("Archivo de contraseñas."));
    // Two folders (Bancos, Online) and one entry (Caja).
    EXPECT_EQ(Ctl<QLabel>(*w.v, "EtiElementos")->text(),
              QStringLiteral("2 Carpeta(s)  1 Elemento(s)"));
    // The root is the only top-level item and starts selected and collapsed; the password field is
    // read-only until editing begins.
    ASSERT_EQ(Ctl<QTreeWidget>(*w.v, "Arbol")->topLevelItemCount(), 1);
    EXPECT_EQ(Ctl<QTreeWidget>(*w.v, "Arbol")->currentItem()->text(0), NombreArchivoContras);
    EXPECT_FALSE(Ctl<QTreeWidget>(*w.v, "Arbol")->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(Ctl<QLineEdit>(*w.v, "CampoPassword")->isReadOnly());
    EXPECT_TRUE(Ctl<QWidget>(*w.v, "BarraMenuNota")->isHidden());
}

// The tree lists its entries in Spanish order, and keeps it after a rename.
TEST(VentanaContras, ElArbolEnOrdenEspanol) {
    Ventana w;
    // The added entries cover accents, lower case and Ñ.
    for (const char* n : {"Zeta", "Ábaco", "abeja", "Ñu"})
        w.Fila(TipoElemento, QString::fromUtf8(n), QStringLiteral("Bancos"));
    w.v = std::make_unique<TFContras>(w.almacen, w.bd.BDUS);
    const auto hijos = [&] {
        QStringList r;
        QTreeWidgetItem* bancos = w.Item(QStringLiteral("Bancos"));
        for (int i = 0; bancos && i < bancos->childCount(); ++i)
            r << bancos->child(i)->text(0);
        return r;
    };
    // Accents and case do not decide the order, and folders are not grouped apart: Online sits
    // among the entries between Ñu and Zeta.
    EXPECT_EQ(hijos(), QStringList({"Ábaco", "abeja", "Caja", "Ñu", "Online", "Zeta"}));
    // Editing in place needs the window shown and the item visible, hence show and expandAll
    // first.
    w.v->show();
    auto* arbol = Ctl<QTreeWidget>(*w.v, "Arbol");
    arbol->expandAll();
    ASSERT_TRUE(
        prueba::RenombrarEnArbol(arbol, w.Item(QStringLiteral("Zeta")), QStringLiteral("Ámbar")));
    // After the rename, Ámbar sorts between abeja and Caja rather than staying at the end.
    EXPECT_EQ(hijos(), QStringList({"Ábaco", "abeja", "Ámbar", "Caja", "Ñu", "Online"}));
}

// The vault opens at the main window's size on a small screen and keeps within it while a row
// is edited (the note's tool bar shows); leaving edit mode gives the opening size back.
TEST(VentanaContras, CabeEnLaPantallaAlEditarYVuelveASuTamano) {
    // The main window on an 800x600 screen.
    const QSize pantalla(800, 600);
    QWidget principal;
    principal.resize(pantalla);
    principal.show();
    Ventana w;
    w.Fila(TipoElemento, QStringLiteral("Correo"), QStringLiteral("Online"), QStringLiteral("c"));
    // With the main window as parent, the vault opens at that window's 800x600.
    w.v = std::make_unique<TFContras>(w.almacen, w.bd.BDUS, &principal);
    w.v->show();
    prueba::Asentar();
    const QSize abierta = w.v->size();
    EXPECT_EQ(abierta, pantalla);
    ASSERT_TRUE(w.v->SeleccionarNombre(QStringLiteral("Caja")));
    Ctl<QToolButton>(*w.v, "BotonEditar")->click();
    prueba::Asentar();
    // Edit mode shows the note's tool bar without the window growing.
    ASSERT_TRUE(w.v->Editando());
    EXPECT_TRUE(Ctl<QWidget>(*w.v, "BarraMenuNota")->isVisible());
    EXPECT_EQ(w.v->size(), abierta);
    // Every control of the note's bar in sight.
    for (QWidget* c : Ctl<QWidget>(*w.v, "BarraMenuNota")->findChildren<QWidget*>()) {
        if (c->isVisible()) {
            // Each visible control's rectangle, mapped into the window, must lie inside the
            // window.
            EXPECT_TRUE(w.v->rect().contains(QRect(c->mapTo(w.v.get(), QPoint()), c->size())))
                << c->objectName().toStdString();
        }
    }
    // Another row leaves edit mode; the same at the narrowest width.
    const QSize estrecha(w.v->minimumWidth(), 500);
    w.v->resize(estrecha);
    prueba::Asentar();
    ASSERT_TRUE(w.v->SeleccionarNombre(QStringLiteral("Correo")));
    prueba::Asentar();
    EXPECT_FALSE(w.v->Editando());
    // Leaving edit mode through another selection gives back exactly the size set before editing.
    EXPECT_EQ(w.v->size(), estrecha);
    Ctl<QToolButton>(*w.v, "BotonEditar")->click();
    prueba::Asentar();
    const QSize editando = w.v->size();
    EXPECT_LE(editando.width(), pantalla.width());
    EXPECT_LE(editando.height(), pantalla.height());
    ASSERT_TRUE(w.v->SeleccionarNombre(QStringLiteral("Bancos")));
    prueba::Asentar();
    EXPECT_FALSE(w.v->Editando());
    EXPECT_EQ(w.v->size(), estrecha);
}

TEST(VentanaContras, EditarYCambiarDeNodoGuardaLaFila) {
    Ventana w;
    // The lower-case name still selects "Caja".
    ASSERT_TRUE(w.v->SeleccionarNombre(QStringLiteral("caja")));
    EXPECT_EQ(Ctl<QLineEdit>(*w.v, "CampoPassword")->text(), QStringLiteral("clave-caja"));
    w.v->EditarClick();
    ASSERT_TRUE(w.v->Editando());
    EXPECT_FALSE(Ctl<QLineEdit>(*w.v, "CampoPassword")->isReadOnly());
    Ctl<QLineEdit>(*w.v, "Usuario")->setText(QStringLiteral("ana"));
    Ctl<QLineEdit>(*w.v, "CampoPassword")->setText(QStringLiteral("nueva"));
    Ctl<QLineEdit>(*w.v, "Caducidad")->setText(QStringLiteral("31/12/2030"));
    Ctl<TEditorRico>(*w.v, "Notas")->setPlainText(QStringLiteral("texto de la nota"));
    // Selecting another node ends the edit and writes every changed field to the stored row.
    w.v->SeleccionarNombre(QStringLiteral("Bancos"));
    EXPECT_FALSE(w.v->Editando());
    EXPECT_EQ(w.v->CarpetaActual, QStringLiteral("Bancos"));
    const TFilaContras f = w.almacen.Leer(w.entrada);
    EXPECT_EQ(f.Usuario, QStringLiteral("ana"));
    EXPECT_EQ(f.Pass, QStringLiteral("nueva"));
    ASSERT_TRUE(f.XCaduca);
    // The expiry date typed as day/month/year is stored as a date and reads back as the same text.
    EXPECT_EQ(FormatoFecha(*f.XCaduca), QStringLiteral("31/12/2030"));
    EXPECT_TRUE(f.Nota.contains("texto de la nota"));
    // A folder cannot be edited.
    w.v->EditarClick();
    EXPECT_FALSE(w.v->Editando());
}

TEST(VentanaContras, UnaFilaAlteradaSeAvisaYNoSeMuestra) {
    Ventana w;
    // The sealed password is read as raw bytes, so the CAST keeps them from being turned into
    // text.
    QByteArray malo = w.bd.BDUS
                          .ValorSQL(QStringLiteral("SELECT CAST(PASS AS BLOB) FROM Contras WHERE "
                                                   "ID = ?"),
                                    {w.entrada})
                          .toByteArray();
    // Flipping one bit inside the sealed value is enough for the row to fail its check when read.
    malo[30] = char(malo[30] ^ 0x20);
    w.bd.BDUS.ExecSQL(QStringLiteral("UPDATE Contras SET PASS = ? WHERE ID = ?"),
                      {malo, w.entrada});
    w.v->SeleccionarNombre(QStringLiteral("Caja"));
    // One warning that the data is damaged; the password field stays empty and editing is refused.
    ASSERT_EQ(w.prompter->Mostrados.size(), 1);
    EXPECT_TRUE(w.prompter->Mostrados[0].contains(QStringLiteral("dañados")));
    EXPECT_TRUE(Ctl<QLineEdit>(*w.v, "CampoPassword")->text().isEmpty());
    w.v->EditarClick();
    EXPECT_FALSE(w.v->Editando());
}

TEST(VentanaContras, RenombrarAUnNombreQueExisteSeRechaza) {
    Ventana w;
    // "CAJA" clashes with the entry Caja regardless of case, so the rename is refused with one
    // message and the item keeps its text.
    w.v->ArbolEdited(w.Item(QStringLiteral("Online")), QStringLiteral("CAJA"));
    EXPECT_EQ(w.prompter->Mostrados.size(), 1);
    EXPECT_EQ(w.Item(QStringLiteral("Online"))->text(0), QStringLiteral("Online"));
    w.v->ArbolEdited(w.Item(QStringLiteral("Bancos")), QStringLiteral("Finanzas"));
    // Pending events are processed before the tree is searched for the renamed folder.
    QCoreApplication::processEvents();
    ASSERT_NE(w.Item(QStringLiteral("Finanzas")), nullptr);
    // The entry under the renamed folder now shows the new name as its parent.
    EXPECT_EQ(w.Item(QStringLiteral("Caja"))->parent()->text(0), QStringLiteral("Finanzas"));
}

// Names changed in the tree itself (F2, the name, Enter) are kept in Data.db, the entries
// under a renamed folder with it.
TEST(VentanaContras, RenombrarEnElArbolSeGuarda) {
    Ventana w;
    w.v->show();
    auto* arbol = Ctl<QTreeWidget>(*w.v, "Arbol");
    arbol->expandAll();
    ASSERT_TRUE(prueba::RenombrarEnArbol(arbol, w.Item(QStringLiteral("Caja")),
                                         QStringLiteral("Caja Rural")));
    ASSERT_TRUE(w.Item(QStringLiteral("Bancos")));
    // The tree is expanded again so the folder's item is visible for the second in-place rename.
    arbol->expandAll();
    ASSERT_TRUE(prueba::RenombrarEnArbol(arbol, w.Item(QStringLiteral("Bancos")),
                                         QStringLiteral("Finanzas")));
    w.v->reject();
    w.v.reset();
    // Closing and destroying the window must raise no message.
    EXPECT_TRUE(w.prompter->Mostrados.isEmpty()) << w.prompter->Mostrados.join('|').toStdString();

    QStringList nodos;
    for (const TNodoContras& n : w.almacen.Nodos())
        nodos << n.Nombre + QLatin1Char('|') + n.Superior;
    nodos.sort();
    // The root has an empty parent; the entry and Online both follow the renamed folder.
    EXPECT_EQ(nodos, (QStringList{NombreArchivoContras + QLatin1Char('|'), "Caja Rural|Finanzas",
                                  "Finanzas|" + NombreArchivoContras, "Online|Finanzas"}));
    // After the renames the sealed password still reads back unchanged.
    EXPECT_EQ(w.almacen.Leer(w.entrada).Pass, QStringLiteral("clave-caja"));
}

// "Todas las fichas." printed from the window: the column headings are on the page, above
// the rows.
TEST(VentanaContras, ElListadoDeTodasLasFichasLlevaSusCabeceras) {
    Ventana w;
    Ctl<QTabWidget>(*w.v, "TABS")->setCurrentWidget(Ctl<QWidget>(*w.v, "TABInformes"));
    Ctl<QRadioButton>(*w.v, "RadioTodas")->click();
    // The Si answers the confirmation asked before printing.
    w.prompter->Respuestas = {TRespuesta::Si};
    QString textos;
    QImage pagina;
    // Captures the preview window when it opens: the text dump of the report and page 1 drawn as
    // an image.
    const auto vista = prueba::AlAbrirse(QStringLiteral("Previsualizar"), [&](QWidget* d) {
        const TInformePreparado* i = d->findChild<TVisorInforme*>()->Informe();
        textos = i->Volcado();
        pagina = i->Renderizar(1);
    });
    Ctl<QPushButton>(*w.v, "BotonImprimir")->click();
    ASSERT_TRUE(*vista);
    for (const char* cabecera : {"Nombre", "Usuario", "Página Web", "Password"})
        EXPECT_TRUE(
            textos.contains(QLatin1Char('\n') + QString::fromUtf8(cabecera) + QLatin1Char('\n')))
            << cabecera << "\n"
            << textos.toStdString();
    EXPECT_LT(textos.indexOf(QStringLiteral("\nPassword\n")),
              textos.indexOf(QStringLiteral("Caja")));
    // Ink in the heading row, between the title band and the first row.
    int tinta = 0;
    // Scans 18 rows by 360 columns of page 1 and counts pixels darker than mid-grey; more than 50
    // means the headings were drawn, not only dumped.
    for (int y = 84; y < 102; ++y)
        for (int x = 40; x < 400; ++x)
            tinta += qGray(pagina.pixel(x, y)) < 128;
    EXPECT_GT(tinta, 50);
}

TEST(VentanaContras, SoltarUnaCarpetaDentroDeSiMismaSeRechaza) {
    Ventana w;
    // Online lies inside Bancos, so this drop is refused with that message and Bancos stays under
    // the root.
    w.v->ArbolDragDrop(w.Item(QStringLiteral("Bancos")), w.Item(QStringLiteral("Online")));
    EXPECT_EQ(w.prompter->Mostrados, QStringList{MsgSoltarEnSiMisma});
    EXPECT_EQ(w.Item(QStringLiteral("Bancos"))->parent()->text(0), NombreArchivoContras);
    // Dropping an entry on a folder moves it.
    w.v->ArbolDragDrop(w.Item(QStringLiteral("Caja")), w.Item(QStringLiteral("Online")));
    EXPECT_EQ(w.Item(QStringLiteral("Caja"))->parent()->text(0), QStringLiteral("Online"));
    // Onto an entry or empty space: nothing, and nothing said.
    w.v->ArbolDragDrop(w.Item(QStringLiteral("Online")), w.Item(QStringLiteral("Caja")));
    w.v->ArbolDragDrop(w.Item(QStringLiteral("Online")), nullptr);
    // The two silent drops add no message, so only the earlier one remains.
    EXPECT_EQ(w.prompter->Mostrados.size(), 1);
    EXPECT_EQ(w.Item(QStringLiteral("Online"))->parent()->text(0), QStringLiteral("Bancos"));
}

TEST(VentanaContras, BorrarElementoPreguntaYCarpetaVaciaNo) {
    Ventana w;
    w.v->SeleccionarNombre(QStringLiteral("Caja"));
    // The No answer keeps Caja, after the question is shown with the entry's name.
    w.prompter->Respuestas = {TRespuesta::No};
    w.v->BorrarElementoClick();
    EXPECT_EQ(w.prompter->Mostrados,
              QStringList{QStringLiteral("¿Desea borrar el elemento\r\n\nCaja?")});
    ASSERT_NE(w.Item(QStringLiteral("Caja")), nullptr);
    w.v->SeleccionarNombre(QStringLiteral("Caja"));
    w.prompter->Respuestas = {TRespuesta::Si};
    w.v->BorrarElementoClick();
    EXPECT_EQ(w.Item(QStringLiteral("Caja")), nullptr);
    w.prompter->Mostrados.clear();
    w.v->SeleccionarNombre(QStringLiteral("Bancos"));
    // Bancos still holds Online, so the folder is not deleted and the message says why.
    w.v->BorrarCarpetaClick();
    EXPECT_EQ(w.prompter->Mostrados, QStringList{MsgCarpetaConElementos});
    w.v->SeleccionarNombre(QStringLiteral("Online"));
    // Online is now empty and is deleted with no question.
    w.v->BorrarCarpetaClick();
    EXPECT_EQ(w.Item(QStringLiteral("Online")), nullptr);
    // The counts fall with each delete: Caja and Online are gone, leaving Bancos.
    EXPECT_EQ(Ctl<QLabel>(*w.v, "EtiElementos")->text(),
              QStringLiteral("1 Carpeta(s)  0 Elemento(s)"));
}

namespace {

// Runs the event loop for a while (the clipboard's timer fires in it).
void Esperar(int ms) {
    // The single-shot timer ends the local loop, so timers due within ms milliseconds fire before
    // the call returns.
    QEventLoop bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
}

struct EsperaCorta {
    // Shortens the clipboard wait to 200 ms for the test and sets it back to 30000 when the object
    // is destroyed, so a 400 ms Esperar outlasts it.
    EsperaCorta() { TPortapapelesSecreto::EsperaMs = 200; }
    ~EsperaCorta() { TPortapapelesSecreto::EsperaMs = 30000; }
};

} // namespace

// The browser gets the address with the user name only (its arguments are visible to every
// user of the machine); the password goes to the clipboard, as "Copiar" puts it there.
TEST(VentanaContras, EntrarEnLaWebConUsuarioDejaElPasswordFueraDeLaDireccion) {
    Ventana w;
    EsperaCorta espera;
    QList<QUrl> abiertas;
    // Replaces the URL opener so addresses are collected instead of opened; returning true reports
    // them as opened.
    UsarAbridorUrl([&](const QUrl& u) {
        abiertas << u;
        return true;
    });
    // Clears the clipboard so the checks below see only what this test puts there.
    QApplication::clipboard()->clear();
    w.v->SeleccionarNombre(QStringLiteral("Caja"));
    // Edit mode lets the user and web fields be typed; the buttons use what is typed, not only
    // what was saved.
    w.v->EditarClick();
    Ctl<QLineEdit>(*w.v, "Usuario")->setText(QStringLiteral("ana"));
    Ctl<QLineEdit>(*w.v, "Web")->setText(QStringLiteral("https://caja.example/x"));
    Ctl<QToolButton>(*w.v, "BotonEntrarWebUsuario")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("clave-caja"));
    // The clipboard also carries the hint type with the value "secret", for clipboard managers.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data(TipoPistaGestorPasswords),
              QByteArray("secret"));
    // The plain button opens the address without any user name.
    Ctl<QToolButton>(*w.v, "BotonEntrarWeb")->click();
    Ctl<QLineEdit>(*w.v, "Web")->setText(QStringLiteral("ftp://caja.example"));
    Ctl<QToolButton>(*w.v, "BotonEntrarWebUsuario")->click();
    // Restores the default opener before the checks, so a failing assert does not leave the hook
    // set.
    UsarAbridorUrl(nullptr);
    ASSERT_EQ(abiertas.size(), 2);
    EXPECT_EQ(abiertas[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://ana@caja.example/x"));
    EXPECT_EQ(abiertas[1].toString(), QStringLiteral("https://caja.example/x"));
    for (const QUrl& u : abiertas)
        EXPECT_FALSE(u.toString(QUrl::FullyEncoded).contains(QStringLiteral("clave")));
    // The password's whereabouts, then the refusal of the ftp address.
    ASSERT_EQ(w.prompter->Mostrados.size(), 2);
    // The first message says the password is on the clipboard; the second is the refusal of the
    // ftp address, which was never opened.
    EXPECT_TRUE(w.prompter->Mostrados[0].contains(QStringLiteral("portapapeles")));
    // After the 200 ms wait the copied password is gone from the clipboard.
    Esperar(400);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    // Nothing of it in the log.
    EXPECT_FALSE(w.EnLog(QStringLiteral("clave-caja")));
}

// "Copiar Password": marked for clipboard managers, gone after the wait or when the vault
// closes, but what the user copied since is left alone.
TEST(VentanaContras, ElPasswordCopiadoSaleDelPortapapeles) {
    EsperaCorta espera;
    QClipboard* portapapeles = QApplication::clipboard();
    const struct {
        const char* caso;
        bool otraCopia; // the user copies something else meanwhile
        bool cerrar;    // the vault closes before the wait is over
        const char* queda;
    } casos[] = {
        {"pasa el tiempo", false, false, ""},
        {"el usuario copia otra cosa", true, false, "otra cosa"},
        {"se cierra la bóveda", false, true, ""},
        {"copia otra cosa y se cierra", true, true, "otra cosa"},
    };
    // Each case gets its own window, so one case's timer or close cannot affect the next.
    for (const auto& c : casos) {
        Ventana w;
        portapapeles->clear();
        w.v->SeleccionarNombre(QStringLiteral("Caja"));
        Ctl<QToolButton>(*w.v, "BotonCopiarPassword")->click();
        EXPECT_EQ(portapapeles->text(), QStringLiteral("clave-caja")) << c.caso;
        EXPECT_EQ(portapapeles->mimeData()->data(TipoPistaGestorPasswords), QByteArray("secret"))
            << c.caso;
        if (c.otraCopia)
            portapapeles->setText(QStringLiteral("otra cosa"));
        if (c.cerrar) {
            w.v->reject();
            // On close the clipboard is checked at once: cleared if it still holds the password,
            // left as it is if the user copied something else.
            EXPECT_EQ(portapapeles->text(), QString::fromUtf8(c.queda)) << c.caso;
        }
        Esperar(400);
        // After the wait the expected text must still hold, so a close leaves nothing pending that
        // clears the clipboard later.
        EXPECT_EQ(portapapeles->text(), QString::fromUtf8(c.queda)) << c.caso;
    }
    // The user name is no secret: it stays.
    Ventana w;
    w.v->SeleccionarNombre(QStringLiteral("Caja"));
    w.v->EditarClick();
    Ctl<QLineEdit>(*w.v, "Usuario")->setText(QStringLiteral("ana"));
    Ctl<QToolButton>(*w.v, "BotonCopiarUsuario")->click();
    Esperar(400);
    EXPECT_EQ(portapapeles->text(), QStringLiteral("ana"));
}

TEST(VentanaContras, FicheroAdjuntoEntraYSaleConSoloSuNombre) {
    Ventana w;
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("ficheros"));
    // Ten bytes with a zero byte and 0xff, with the length given because of the zero byte, to
    // check the file is kept byte for byte.
    const QByteArray datos("\x00\x01binario\xff", 10);
    prueba::EscribirFichero(carpeta + QStringLiteral("/adjunto.bin"), datos);
    w.v->SeleccionarNombre(QStringLiteral("Caja"));
    w.v->EditarClick();
    // Answers the file dialog with this path.
    w.prompter->Textos = {carpeta + QStringLiteral("/adjunto.bin")};
    w.v->AbrirFicheroClick();
    EXPECT_EQ(Ctl<QLineEdit>(*w.v, "Fichero")->text(), QStringLiteral("adjunto.bin"));
    EXPECT_FALSE(Ctl<QToolButton>(*w.v, "BotonQuitarFichero")->isHidden());
    const TFilaContras f = w.almacen.Leer(w.entrada);
    EXPECT_EQ(f.FIC, datos);
    // Only the file name is stored, not the folder it came from, and the bytes are in the row at
    // once.
    EXPECT_EQ(f.FICNOM, QStringLiteral("adjunto.bin"));

    w.prompter->Textos = {carpeta + QStringLiteral("/copia.bin")};
    w.v->GuardarFicheroClick();
    EXPECT_EQ(prueba::LeerFichero(carpeta + QStringLiteral("/copia.bin")), datos);

    // Removing the attachment clears the stored bytes and hides the button that saves it.
    w.v->QuitarFicheroClick();
    EXPECT_TRUE(w.almacen.Leer(w.entrada).FIC.isEmpty());
    EXPECT_TRUE(Ctl<QToolButton>(*w.v, "BotonGuardarFichero")->isHidden());
}

namespace {

// Every Texto of MRUContras as the file holds it.
QByteArray HistorialEnBruto(TVDBDatabase& bd) {
    QByteArray todo;
    // The cast keeps the stored bytes as they are, so the check sees the raw bytes rather than
    // decoded text; each value ends with '|'.
    TVDBQuery q(&bd, QStringLiteral("SELECT CAST(Texto AS BLOB) AS T FROM MRUContras"));
    q.Open();
    for (; !q.Eof(); q.Next())
        todo += q.GetValue(QStringLiteral("T")).toByteArray() + '|';
    return todo;
}

} // namespace

// A searched text is often part of a password: the history is sealed like the fields.
TEST(VentanaContras, BusquedaConHistorialSellado) {
    Ventana w;
    Ctl<QComboBox>(*w.v, "Buscar")->setCurrentText(QStringLiteral("ca"));
    // "ca" finds no entry, and a search with no results adds nothing to the history.
    w.v->IniciarBusquedaClick();
    EXPECT_EQ(Ctl<QListWidget>(*w.v, "Resultados")->count(), 0);
    EXPECT_TRUE(w.almacen.Busquedas().isEmpty());
    // Upper case still finds the password "clave-caja"; the only result is selected, so its fields
    // are shown.
    Ctl<QComboBox>(*w.v, "Buscar")->setCurrentText(QStringLiteral("CLAVE-"));
    w.v->IniciarBusquedaClick();
    ASSERT_EQ(Ctl<QListWidget>(*w.v, "Resultados")->count(), 1);
    EXPECT_EQ(Ctl<QListWidget>(*w.v, "Resultados")->item(0)->text(), QStringLiteral("Caja"));
    EXPECT_EQ(Ctl<QLabel>(*w.v, "Panel")->text(), QStringLiteral(" 1 Elementos encontrados."));
    EXPECT_EQ(Ctl<QLineEdit>(*w.v, "CampoPassword")->text(), QStringLiteral("clave-caja"));
    EXPECT_EQ(Ctl<QComboBox>(*w.v, "Buscar")->itemText(0), QStringLiteral("CLAVE-"));
    const QByteArray bruto = HistorialEnBruto(w.bd.BDUS);
    EXPECT_FALSE(bruto.isEmpty());
    // The raw history bytes must not hold the searched text in any case.
    EXPECT_FALSE(bruto.toUpper().contains("CLAVE")) << bruto.toHex().toStdString();

    // The next opening shows the history again.
    TFContras otra(w.almacen, w.bd.BDUS);
    ASSERT_EQ(Ctl<QComboBox>(otra, "Buscar")->count(), 1);
    EXPECT_EQ(Ctl<QComboBox>(otra, "Buscar")->itemText(0), QStringLiteral("CLAVE-"));
}

// A history an older release kept in clear is shown and sealed when the vault opens.
TEST(VentanaContras, ElHistorialEnClaroSeSellaAlAbrir) {
    BovedaPrueba b;
    // The row is written straight into the table as plain text, bypassing the store.
    b.bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO MRUContras (Texto) VALUES (?)"),
                      {QStringLiteral("trozo-de-clave")});
    TFContras v(b.almacen, b.bd.BDUS);
    ASSERT_EQ(Ctl<QComboBox>(v, "Buscar")->count(), 1);
    EXPECT_EQ(Ctl<QComboBox>(v, "Buscar")->itemText(0), QStringLiteral("trozo-de-clave"));
    // Opening the window replaces the clear text with a sealed copy that the store still reads as
    // the original.
    EXPECT_FALSE(HistorialEnBruto(b.bd.BDUS).contains("trozo"));
    EXPECT_EQ(b.almacen.Busquedas(), QStringList{QStringLiteral("trozo-de-clave")});
}

// The settings' "Crear" makes a new vault key: the history sealed under the old one goes too.
TEST(VentanaContras, RecrearLaBovedaVaciaElHistorial) {
    Ventana w;
    Ctl<QComboBox>(*w.v, "Buscar")->setCurrentText(QStringLiteral("CLAVE-"));
    w.v->IniciarBusquedaClick();
    ASSERT_EQ(w.almacen.Busquedas(), QStringList{QStringLiteral("CLAVE-")});
    w.v.reset();
    // Recreating the vault empties the history table; Abrir is needed before the store is used
    // again.
    w.almacen.Recrear();
    EXPECT_EQ(w.bd.BDUS.ValorSQL(QStringLiteral("SELECT count(*) FROM MRUContras")).toInt(), 0);
    ASSERT_TRUE(w.almacen.Abrir());
    TFContras nueva(w.almacen, w.bd.BDUS);
    EXPECT_EQ(Ctl<QComboBox>(nueva, "Buscar")->count(), 0);
    // The history is empty again, so the same text is accepted anew.
    EXPECT_TRUE(w.almacen.GuardarBusqueda(QStringLiteral("CLAVE-")));
}

TEST(VentanaContras, ImprimirPideConfirmacionYLasFichasSalenEnOrden) {
    Ventana w;
    w.v->SeleccionarNombre(QStringLiteral("Caja"));
    Ctl<QTabWidget>(*w.v, "TABS")->setCurrentWidget(Ctl<QWidget>(*w.v, "TABInformes"));
    EXPECT_TRUE(Ctl<QRadioButton>(*w.v, "RadioFichaActiva")->isChecked());
    // With an entry selected, the current entry is preselected and the folder option is disabled.
    EXPECT_FALSE(Ctl<QRadioButton>(*w.v, "RadioFichasCarpeta")->isEnabled());
    w.prompter->Respuestas = {TRespuesta::No};
    w.v->ImprimirClick();
    EXPECT_EQ(w.prompter->Mostrados.size(), 1);
    // The single message warns that the printout is unprotected; answering No stops there.
    EXPECT_TRUE(w.prompter->Mostrados[0].contains(QStringLiteral("sin protección")));

    w.Fila(TipoElemento, QStringLiteral("Agua"), QStringLiteral("Online"),
           QStringLiteral("p-agua"));
    const QString todas = PrepararListadoContras(w.almacen, QString(),
                                                 QStringLiteral("Listado General de Contraseñas."),
                                                 QStringLiteral("pie"))
                              .Volcado();
    EXPECT_TRUE(todas.contains(QStringLiteral("Listado General de Contraseñas.")));
    // The full listing orders entries by name, so Agua comes before Caja, and it includes
    // passwords.
    EXPECT_LT(todas.indexOf(QStringLiteral("Agua")), todas.indexOf(QStringLiteral("Caja")));
    EXPECT_TRUE(todas.contains(QStringLiteral("clave-caja")));
    // The folder name does not appear in the full listing.
    EXPECT_FALSE(todas.contains(QStringLiteral("Online")));
    const QString carpeta = PrepararListadoContras(w.almacen, QStringLiteral("Bancos"),
                                                   QStringLiteral("Bancos"), QStringLiteral("pie"))
                                .Volcado();
    EXPECT_TRUE(carpeta.contains(QStringLiteral("Online")));
    // The Bancos listing names Online but leaves out Agua, the entry inside Online.
    EXPECT_FALSE(carpeta.contains(QStringLiteral("Agua")));
    const QString ficha =
        PrepararFichaContras(w.almacen.Leer(w.entrada), QStringLiteral("pie")).Volcado();
    EXPECT_TRUE(ficha.contains(QStringLiteral("clave-caja")));
    // A single entry's sheet shows its password and the footer text passed in.
    EXPECT_TRUE(ficha.contains(QStringLiteral("pie")));
}
