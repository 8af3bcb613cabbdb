#include "BusquedaAgenda.h"
#include "Constantes.h"
#include "ImportarAgenda.h"
#include "LectorRtf.h"
#include "Modulos.h"
#include "UAgenda.h"
#include "UImportar.h"
#include "UVerImagen.h"
#include "UZentilo.h"
#include "datos_agenda.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "prompter.h"
#include "vdrbsfedit.h"
#include "vdrenlace.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace {

struct Ventana {
    Ventana() : v(d.bd, nullptr) {}
    template <class T = QWidget> T* C(const char* nombre) {
        T* w = v.findChild<T*>(QLatin1String(nombre));
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    void Pulsar(const char* nombre) { C<QAbstractButton>(nombre)->click(); }
    void Escribir(const char* nombre, const QString& texto) {
        C<QLineEdit>(nombre)->setText(texto);
    }
    void Grupo(const QString& g) { C<QComboBox>("ListaGrupos")->setCurrentText(g); }
    // Adds a person through the edit page.
    void Anadir(const QString& apellidos, const QString& nombre) {
        Pulsar("BotonAnadirRegistro");
        Escribir("Apellidos", apellidos);
        Escribir("Nombre", nombre);
        Pulsar("BotonAceptarPersonal");
    }
    // A click on a search hit, as the user makes it: on the shown window, on the row.
    void ClicEncontrado(int fila) {
        v.show();
        prueba::Asentar();
        auto* hits = C<QListWidget>("ListaEncontrados");
        hits->scrollToItem(hits->item(fila));
        prueba::Clic(hits->viewport(), hits->visualItemRect(hits->item(fila)).center());
    }
    int Pagina() { return C<QStackedWidget>("NotebookAgenda")->currentIndex(); }
    QString Resultado() { return C<QLabel>("PanelResultado")->text(); }

    Programa p;
    TDataDBPrueba d;
    TFAgenda v;
};

} // namespace

// Adding "Pérez, Juan" to a group enables P in that group and in "_TODOS"; the card shows it.
TEST(VentanaAgenda, AnadirEnciendeSuLetra) {
    Ventana w;
    w.d.almacen.AnadirGrupo(TLibro::Personal, "Amigos");
    w.v.CargarGrupos();
    EXPECT_EQ(w.v.AgendaActiva, "PERSONAL");
    w.Grupo("Amigos");
    EXPECT_EQ(w.v.GrupoActivo, "Amigos");
    EXPECT_FALSE(w.C<QAbstractButton>("BL16")->isEnabled());
    EXPECT_TRUE(w.C<QAbstractButton>("BL99")->isEnabled());

    w.Pulsar("BotonAnadirRegistro");
    EXPECT_EQ(w.Pagina(), 1);
    EXPECT_FALSE(w.C("TABS")->isEnabled());
    w.Escribir("Apellidos", " Pérez ");
    w.Escribir("Nombre", "Juan");
    w.Pulsar("BotonAceptarPersonal");
    EXPECT_EQ(w.Pagina(), 0);
    EXPECT_TRUE(w.C("TABS")->isEnabled());
    EXPECT_TRUE(w.C<QAbstractButton>("BL16")->isEnabled());
    EXPECT_TRUE(w.C<QAbstractButton>("BL16")->isChecked());
    EXPECT_EQ(w.v.FiltroIndice, "Grupo = 'Amigos' AND Letra = 'P'");
    EXPECT_EQ(w.Resultado(), " 1 Registros.");
    EXPECT_EQ(w.C<QLabel>("EtiNombreFicha")->text(), "Pérez, Juan");
    EXPECT_EQ(w.d.almacen.Leer(TLibro::Personal, 1).value("GRUPO"), "Amigos");

    w.Grupo(GrupoTodos);
    EXPECT_TRUE(w.C<QAbstractButton>("BL16")->isEnabled());
    EXPECT_FALSE(w.C<QAbstractButton>("BL1")->isEnabled());
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

TEST(VentanaAgenda, LetrasYGuionSuave) {
    Ventana w;
    w.Anadir("Pérez", "Juan");
    w.Anadir("", "Ana");
    w.Anadir("pardo", "Luis");
    EXPECT_EQ(w.d.almacen.Leer(TLibro::Personal, 2).value("GRUPO"), GrupoVarios);
    w.Pulsar("BL16");
    EXPECT_EQ(w.Resultado(), " 2 Registros.");
    w.Pulsar("BL99");
    EXPECT_EQ(w.v.LetraActiva, LetraTodas);
    EXPECT_EQ(w.v.FiltroIndice, "");
    EXPECT_EQ(w.Resultado(), " 3 Registros.");
    // A disabled letter does nothing.
    w.Pulsar("BL26");
    EXPECT_EQ(w.v.LetraActiva, LetraTodas);
}

TEST(VentanaAgenda, FichaInvalidaSeQuedaEnEdicion) {
    Ventana w;
    for (const char* apellidos : {"¿Quién?", "   ", "7 Mares"}) {
        w.p.prompter->Mostrados.clear();
        w.Anadir(QString::fromUtf8(apellidos), "");
        EXPECT_EQ(w.Pagina(), 1) << apellidos;
        ASSERT_EQ(w.p.prompter->Mostrados.size(), 1);
        w.Pulsar("BotonCancelarPersonal");
    }
    // A birth date that is no date is refused too, not dropped.
    w.p.prompter->Mostrados.clear();
    w.Pulsar("BotonAnadirRegistro");
    w.Escribir("Apellidos", "Gil");
    w.Escribir("FechaNacimiento", "31/02/1990");
    w.Pulsar("BotonAceptarPersonal");
    EXPECT_EQ(w.Pagina(), 1);
    EXPECT_EQ(w.p.prompter->Mostrados, QStringList({"La fecha de nacimiento no es válida."}));
    w.Escribir("FechaNacimiento", "28/02/1990");
    w.Pulsar("BotonAceptarPersonal");
    EXPECT_EQ(w.Pagina(), 0);
    EXPECT_EQ(w.C<QLabel>("FichaFNAC")->text(), "28/02/1990");
    EXPECT_EQ(w.d.Filas("AGPersonal"), 1);
}

// A name that begins with an accented capital is filed under its letter: its button lights up
// and shows it; "Ñ" has no button of its own and goes with "N". A hit of the search shows it
// under that letter too.
TEST(VentanaAgenda, LaLetraDeUnNombreConTilde) {
    const struct {
        const char *apellidos, *nombre, *boton, *lista;
    } casos[] = {
        {"Álvarez", "Ana", "BL1", "Álvarez, Ana"}, {"", "Émile", "BL5", "Émile"},
        {"ñandú", "Luis", "BL14", "ñandú, Luis"},  {"Óscar", "", "BL15", "Óscar"},
        {"Ülker", "Eva", "BL21", "Ülker, Eva"},
    };
    Ventana w;
    for (const auto& c : casos) {
        w.p.prompter->Mostrados.clear();
        w.Anadir(QString::fromUtf8(c.apellidos), QString::fromUtf8(c.nombre));
        EXPECT_EQ(w.Pagina(), 0) << c.lista;
        EXPECT_EQ(w.p.prompter->Mostrados, QStringList()) << c.lista;
    }
    auto* lista = w.C<QListWidget>("Arbol");
    for (const auto& c : casos) {
        auto* boton = w.C<QAbstractButton>(c.boton);
        EXPECT_TRUE(boton->isEnabled()) << c.boton;
        boton->click();
        EXPECT_TRUE(boton->isChecked()) << c.boton;
        QStringList nombres;
        for (int i = 0; i < lista->count(); ++i)
            nombres << lista->item(i)->text();
        EXPECT_EQ(nombres, QStringList{QString::fromUtf8(c.lista)}) << c.boton;
    }
    w.Pulsar("BL99");
    w.C<QTabWidget>("TABS")->setCurrentWidget(w.C("TABBuscar"));
    w.C<QComboBox>("TextoABuscar")->setCurrentText("álvarez");
    w.Pulsar("BotonIniciarBusqueda");
    ASSERT_EQ(w.C<QListWidget>("ListaEncontrados")->count(), 1);
    w.ClicEncontrado(0);
    EXPECT_TRUE(w.C<QAbstractButton>("BL1")->isChecked());
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), "Álvarez, Ana");
    EXPECT_EQ(w.C<QLabel>("EtiNombreFicha")->text(), "Álvarez, Ana");
    // A company's name too.
    w.Pulsar("BotonAgendaEmpresas");
    w.Pulsar("BotonAnadirRegistro");
    w.Escribir("OrganizacionEmpresa", QStringLiteral("Çelik Yapı"));
    w.Pulsar("BotonAceptarEmpresas");
    w.Pulsar("BL3");
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("Çelik Yapı"));
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

// Editing one of two contacts with one name leaves the other as it was.
TEST(VentanaAgenda, EditarUnoDeDosIguales) {
    Ventana w;
    w.Anadir("Pérez", "Juan");
    w.Anadir("Pérez", "Juan");
    w.Pulsar("BL16");
    w.v.IndiceActivo().Last();
    const qint64 segundo = w.v.IndiceActivo().FieldByName("IDAgenda").AsInt64();
    w.d.bd.ExecSQL("UPDATE AGPersonal SET DNI = '1' WHERE IDx <> ?", {segundo});
    w.v.MostrarFicha();
    w.Pulsar("BotonModificarRegistro");
    EXPECT_EQ(w.Pagina(), 1);
    EXPECT_EQ(w.C<QLineEdit>("Apellidos")->text(), "Pérez");
    w.Escribir("Apellidos", "Prado");
    w.Pulsar("BotonAceptarPersonal");
    EXPECT_EQ(w.d.Filas("AGPersonal"), 2);
    EXPECT_EQ(w.d.bd.ValorSQL("SELECT NOMAPEL FROM AGPersonal WHERE IDx = ?", {segundo}),
              "Prado, Juan");
    EXPECT_EQ(w.d.bd.ValorSQL("SELECT NOMAPEL FROM AGPersonal WHERE DNI = '1'"), "Pérez, Juan");
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

// Deleting every contact of a group asks first; the default answer keeps them.
TEST(VentanaAgenda, BorrarElementosDelGrupoPreguntaYNoPorDefecto) {
    Ventana w;
    w.d.almacen.AnadirGrupo(TLibro::Personal, "Club");
    w.v.CargarGrupos();
    w.Grupo("Club");
    w.Anadir("Ruiz", "Eva");
    w.Anadir("Sanz", "Rosa");
    QAction* opcion = w.v.findChild<QAction*>("OpcBorrarElementosGrupo");
    ASSERT_NE(opcion, nullptr);
    opcion->trigger();
    ASSERT_EQ(w.p.prompter->Mostrados.size(), 1);
    EXPECT_EQ(w.d.Filas("AGPersonal"), 2);
    w.p.prompter->Respuestas = {TRespuesta::Si};
    opcion->trigger();
    EXPECT_EQ(w.d.Filas("AGPersonal"), 0);
    EXPECT_EQ(w.Resultado(), " 0 Registros.");
    EXPECT_FALSE(w.C<QAbstractButton>("BL19")->isEnabled());
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

TEST(VentanaAgenda, PaginaDeGrupos) {
    Ventana w;
    auto* tabs = w.C<QTabWidget>("TABS");
    tabs->setCurrentWidget(w.C("TABGrupos"));
    auto* lista = w.C<QListWidget>("ListaGrupos3");
    ASSERT_EQ(lista->count(), 2);
    lista->setCurrentRow(0);
    EXPECT_FALSE(w.C("BotonModificarGrupo")->isEnabled()) << "_TODOS";

    w.p.prompter->Textos = {"Amigos", " Amigos ", ""};
    for (int i = 0; i < 3; ++i)
        w.Pulsar("BotonAnadirGrupo");
    EXPECT_EQ(w.d.almacen.Grupos(TLibro::Personal),
              QStringList({GrupoTodos, GrupoVarios, "Amigos"}));
    EXPECT_EQ(w.C<QComboBox>("ListaGrupos")->count(), 3);

    w.Grupo("Amigos");
    w.Anadir("Mora", "Rita");
    lista->setCurrentRow(2);
    ASSERT_TRUE(w.C("BotonModificarGrupo")->isEnabled());
    w.p.prompter->Textos = {"Familia"};
    w.Pulsar("BotonModificarGrupo");
    EXPECT_EQ(w.d.almacen.ContactosEnGrupo(TLibro::Personal, "Familia"), 1);
    EXPECT_EQ(w.v.GrupoActivo, "Familia");

    lista->setCurrentRow(2);
    w.p.prompter->Respuestas = {TRespuesta::Si};
    w.Pulsar("BotonBorrarGrupo");
    EXPECT_EQ(w.d.almacen.Grupos(TLibro::Personal), QStringList({GrupoTodos, GrupoVarios}));
    EXPECT_EQ(w.v.GrupoActivo, GrupoTodos);
    EXPECT_EQ(w.d.Filas("AGPersonal"), 0);
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

TEST(VentanaAgenda, MoverDeGrupoYEmpresas) {
    Ventana w;
    w.d.almacen.AnadirGrupo(TLibro::Personal, "Trabajo");
    w.v.CargarGrupos();
    w.Anadir("Gil", "Ana");
    w.p.prompter->Textos = {"Trabajo"};
    w.v.findChild<QAction*>("ModificarGrupo1")->trigger();
    EXPECT_EQ(w.d.almacen.Leer(TLibro::Personal, 1).value("GRUPO"), "Trabajo");

    w.Pulsar("BotonAgendaEmpresas");
    EXPECT_EQ(w.v.AgendaActiva, "EMPRESAS");
    EXPECT_EQ(w.Pagina(), 2);
    w.Pulsar("BotonAnadirRegistro");
    EXPECT_EQ(w.Pagina(), 3);
    w.Escribir("OrganizacionEmpresa", "acme");
    w.Escribir("EditEmpEMAIL", "info@acme.es");
    w.Pulsar("BotonAceptarEmpresas");
    EXPECT_EQ(w.Pagina(), 2);
    EXPECT_TRUE(w.C<QAbstractButton>("BL1")->isEnabled());
    EXPECT_EQ(w.C<TEnlace>("EmpCorreo")->Direccion(), QUrl("mailto:info@acme.es"));
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

TEST(VentanaAgenda, LlamarYEnlaces) {
    QStringList abiertas;
    UsarAbridorUrl([&](const QUrl& u) {
        abiertas << u.toString();
        return true;
    });
    Ventana w;
    TFicha f = w.d.Persona("Gil", "Ana");
    f["TELEFONO1"] = "91 555-12-34";
    f["WEB"] = "javascript:alert(1)";
    f["EMAIL"] = "ana@ejemplo.es";
    w.d.almacen.Guardar(TLibro::Personal, 0, f, GrupoTodos);
    w.v.CambiarAgenda();
    w.Pulsar("BL7");
    w.Pulsar("BotonLlamar100");
    w.Pulsar("BotonLlamar101");
    EXPECT_EQ(abiertas, QStringList({"tel:915551234"}));
    EXPECT_EQ(w.C<TEnlace>("EtiCorreo")->Direccion(), QUrl("mailto:ana@ejemplo.es"));
    EXPECT_TRUE(w.C<TEnlace>("EtiWeb")->Direccion().isEmpty());
    UsarAbridorUrl(nullptr);
}

// An international number keeps its leading "+"; separators go, and so does a "+" that is not
// the first sign (it would make another number).
TEST(VentanaAgenda, LlamarConservaElPrefijoInternacional) {
    const std::pair<const char*, const char*> casos[] = {
        {"+34 600 123 456", "tel:+34600123456"},
        {" +1(555)010-999", "tel:+1555010999"},
        {"0034 600123456", "tel:0034600123456"},
        {"600 12+34", "tel:6001234"},
    };
    for (const auto& [numero, url] : casos) {
        QStringList abiertas;
        UsarAbridorUrl([&](const QUrl& u) {
            abiertas << u.toString();
            return true;
        });
        Ventana w;
        TFicha f = w.d.Persona("Gil", "Ana");
        f["TELEFONO1"] = QString::fromUtf8(numero);
        w.d.almacen.Guardar(TLibro::Personal, 0, f, GrupoTodos);
        w.v.CambiarAgenda();
        w.Pulsar("BL7");
        w.Pulsar("BotonLlamar100");
        EXPECT_EQ(abiertas, QStringList({QString::fromUtf8(url)})) << numero;
        UsarAbridorUrl(nullptr);
    }
}

// A JPEG loaded from a file is stored, shown and written back byte for byte; anything else is
// refused with a message.
TEST(VentanaAgenda, FotoDeUnFichero) {
    Ventana w;
    const QString carpeta = prueba::CarpetaNueva("fotos");
    const QByteArray jpeg = Jpeg(40, 50);
    prueba::EscribirFichero(carpeta + "/cara.jpg", jpeg);
    prueba::EscribirFichero(carpeta + "/texto.jpg", "no soy una imagen");

    w.Pulsar("BotonAnadirRegistro");
    w.Escribir("Apellidos", "Gil");
    w.p.prompter->Textos = {carpeta + "/texto.jpg"};
    w.Pulsar("BotonAbrirImagen");
    EXPECT_TRUE(w.C("IMG2")->isHidden());
    EXPECT_EQ(w.p.prompter->Mostrados.filter("no es una imagen JPEG").size(), 1);
    w.p.prompter->Textos = {carpeta + "/cara.jpg"};
    w.Pulsar("BotonAbrirImagen");
    EXPECT_FALSE(w.C("IMG2")->isHidden());
    w.Pulsar("BotonAceptarPersonal");
    EXPECT_EQ(w.d.almacen.Leer(TLibro::Personal, 1).value("FOTO").toByteArray(), jpeg);
    EXPECT_TRUE(w.C("BotonGuardarImagen")->isEnabled());

    w.p.prompter->Textos = {carpeta + "/copia.jpg"};
    w.Pulsar("BotonGuardarImagen");
    EXPECT_EQ(prueba::LeerFichero(carpeta + "/copia.jpg"), jpeg);

    w.Pulsar("BotonModificarRegistro");
    w.Pulsar("BotonBorrarImagen");
    w.Pulsar("BotonAceptarPersonal");
    EXPECT_TRUE(w.d.almacen.Leer(TLibro::Personal, 1).value("FOTO").toByteArray().isEmpty());
    EXPECT_FALSE(w.C("BotonGuardarImagen")->isEnabled());
}

// On an 800x600 screen the window opens at the main window's size as far as the screen holds it
// with a desktop's frame (4-pixel borders), not larger, and its name list fills the height it is
// given.
TEST(VentanaAgenda, CabeEnLaVentanaPrincipalYSuListaLlenaSuAltura) {
    Programa p;
    TDataDBPrueba d;
    for (int i = 0; i < 80; ++i)
        d.almacen.Guardar(
            TLibro::Personal, 0,
            d.Persona(QStringLiteral("Gil %1").arg(i, 2, 10, QLatin1Char('0')), "Ana"), GrupoTodos);
    QWidget principal;
    principal.resize(800, 600);
    principal.show();
    TFAgenda v(d.bd, nullptr, &principal);
    v.show();
    prueba::Asentar();
    EXPECT_EQ(v.width(), 792);
    EXPECT_LE(v.height(), 600);
    v.findChild<QAbstractButton*>("BL99")->click();
    prueba::Asentar();
    auto* lista = v.findChild<QListWidget*>("Arbol");
    // More names than fit: the rows shown run down to the list's foot, with no blank band.
    ASSERT_GT(lista->count(), 1);
    ASSERT_LT(lista->count(), 80);
    const QRect ultima = lista->visualItemRect(lista->item(lista->count() - 1));
    EXPECT_TRUE(lista->viewport()->rect().contains(ultima));
    EXPECT_LT(lista->viewport()->height() - ultima.bottom(), 2 * ultima.height())
        << lista->count() << " filas de " << ultima.height() << " px en "
        << lista->viewport()->height();
}

// The picture viewer names the person whose picture it shows, in the card and while editing.
TEST(VentanaAgenda, ElVisorNombraALaPersonaDeLaFoto) {
    Ventana w;
    w.v.show();
    const QString carpeta = prueba::CarpetaNueva("visor");
    prueba::EscribirFichero(carpeta + "/cara.jpg", Jpeg(40, 50));
    w.Anadir("Alba", "Eva");
    const auto nombreEnVisor = [&](const char* foto) {
        QString nombre;
        auto visto = prueba::AlAbrirse(
            "FVerImagen", [&](QWidget* v) { nombre = v->findChild<QLabel*>("Nombre")->text(); });
        prueba::Clic(w.C(foto), w.C(foto)->rect().center());
        EXPECT_TRUE(*visto) << foto;
        return nombre;
    };
    w.Pulsar("BotonAnadirRegistro");
    w.Escribir("Apellidos", "Gil");
    w.Escribir("Nombre", "Ana");
    w.p.prompter->Textos = {carpeta + "/cara.jpg"};
    w.Pulsar("BotonAbrirImagen");
    EXPECT_EQ(nombreEnVisor("IMG2"), " Gil, Ana");
    w.Pulsar("BotonAceptarPersonal");
    EXPECT_EQ(nombreEnVisor("IMG"), " Gil, Ana");
}

// The name list stands for every contact of the letter: its scroll bar and the paging keys
// reach the ones beyond the shown rows.
TEST(VentanaAgenda, ListaDeNombresConBarraYTeclas) {
    Ventana w;
    w.v.show();
    auto* lista = w.C<TVDRSkinDBLookupListBox>("Arbol");
    const auto nombre = [](int i) {
        return QStringLiteral("Abad%1, Ana").arg(i, 2, 10, QLatin1Char('0'));
    };
    // Five more contacts than the list shows rows once laid out.
    int total = 0;
    while (total < lista->RowCount() + 5 || total < 10) {
        ++total;
        w.Anadir(nombre(total).section(',', 0, 0), "Ana");
    }
    ASSERT_LT(lista->RowCount(), total);
    auto* barra = lista->findChild<QScrollBar*>("BarraLista");
    ASSERT_NE(barra, nullptr);
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(barra->maximum(), total - 1);
    const auto tecla = [&](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(lista, &e);
    };
    const struct {
        int tecla;
        int contacto;
    } pasos[] = {
        {Qt::Key_Home, 1},
        {Qt::Key_PageDown, 1 + lista->RowCount()},
        {Qt::Key_End, total},
        {Qt::Key_Up, total - 1},
        {Qt::Key_PageUp, total - 1 - lista->RowCount()},
        {Qt::Key_Down, total - lista->RowCount()},
    };
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.tecla);
        tecla(p.tecla);
        EXPECT_EQ(w.C<QLabel>("EtiNombreFicha")->text(), nombre(p.contacto));
        EXPECT_EQ(barra->value(), p.contacto - 1);
        EXPECT_TRUE(lista->currentItem() && lista->currentItem()->text() == nombre(p.contacto));
    }
    barra->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(w.C<QLabel>("EtiNombreFicha")->text(), nombre(1));
    EXPECT_EQ(lista->item(0)->text(), nombre(1));
}

// Names in Spanish order: accents and capitals beside their plain letters, "ñ" after "n".
TEST(VentanaAgenda, NombresEnOrdenEspanol) {
    Ventana w;
    for (const char* g : {"Zoo", "ámbito", "Amigos", "Ñu", "Nube"})
        w.d.almacen.AnadirGrupo(TLibro::Personal, QString::fromUtf8(g));
    w.v.CargarGrupos();
    for (const char* apellido : {"Azcona", "Añón", "alonso", "Anza", "Abad"})
        w.Anadir(QString::fromUtf8(apellido), "Eva");
    auto* lista = w.C<QListWidget>("Arbol");
    QStringList nombres;
    for (int i = 0; i < lista->count(); ++i)
        nombres << lista->item(i)->text().section(',', 0, 0);
    EXPECT_EQ(nombres, QStringList({"Abad", "alonso", "Anza", "Añón", "Azcona"}));
    // "_TODOS" heads the groups; the program's other entries follow the user's.
    QStringList grupos;
    for (int i = 0; i < w.C<QComboBox>("ListaGrupos")->count(); ++i)
        grupos << w.C<QComboBox>("ListaGrupos")->itemText(i);
    ASSERT_FALSE(grupos.isEmpty());
    EXPECT_EQ(grupos.takeFirst(), GrupoTodos);
    while (!grupos.isEmpty() && grupos.last().startsWith('_'))
        grupos.removeLast();
    EXPECT_EQ(grupos, QStringList({"ámbito", "Amigos", "Nube", "Ñu", "Zoo"}));
}

TEST(VisorImagen, TamanoYCierre) {
    const struct {
        QSize imagen, area, esperado;
    } casos[] = {
        {{100, 80}, {400, 600}, {100, 80}},
        {{800, 400}, {400, 600}, {400, 200}},
        {{300, 1200}, {400, 600}, {150, 600}},
        {{400, 100}, {400, 600}, {400, 100}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TamanoImagenVisor(c.imagen, c.area), c.esperado) << c.imagen.width();

    TFVerImagen v;
    EXPECT_EQ(v.windowTitle(), "Imagen.");
    EXPECT_EQ(v.width(), static_cast<int>(v.height() / 1.4285714));
    QPixmap foto;
    foto.loadFromData(Jpeg(20, 30), "JPEG");
    v.MostrarImagen(foto, " Gil, Ana");
    EXPECT_EQ(v.findChild<QLabel*>("Nombre")->text(), " Gil, Ana");
    EXPECT_EQ(v.findChild<QLabel*>("IMG")->pixmap().size(), QSize(20, 30));
    v.show();
    // With a window manager's title bar (25) and borders (4), the whole viewer and the name
    // under the photo stay on the screen's free area.
    const QRect libre = v.screen()->availableGeometry();
    EXPECT_LE(v.height() + 25 + 2 * 4, libre.height());
    EXPECT_GE(v.y() - 25 - 4, libre.top());
    const QRect nombre(v.findChild<QLabel*>("Nombre")->mapTo(&v, QPoint(0, 0)),
                       v.findChild<QLabel*>("Nombre")->size());
    EXPECT_TRUE(v.rect().contains(nombre));
    QKeyEvent esc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&v, &esc);
    EXPECT_FALSE(v.isVisible());
}

// The real program: the main window's contacts button opens the contacts window.
TEST(ProgramaAgenda, ElBotonAgendaAbreFAgenda) {
    Programa p(true);
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    int paises = 0;
    QString titulo;
    auto hallada = prueba::AlAbrirse("FAgenda", [&](QWidget* w) {
        titulo = w->windowTitle();
        paises = w->findChild<QComboBox*>("Pais")->count();
    });
    v.MenuPrincipalBotones(v.findChild<QWidget*>("BotonAgenda"));
    EXPECT_TRUE(*hallada);
    EXPECT_EQ(titulo, "Agenda PERSONAL");
    EXPECT_GT(paises, 100) << "los países de Zentilo.cdb";
    EXPECT_EQ(FAgenda, nullptr);
    EXPECT_FALSE(p.prompter->Mostrados.contains(MsgModuloNoDisponible));
    v.Terminar(false);
}

// The note menu's commands work on the note of the page shown.
TEST(VentanaAgenda, CopiarCortarPegarEnLaNota) {
    Ventana w;
    w.Pulsar("BotonAnadirRegistro");
    auto* nota = w.C<QTextEdit>("DBMemo3");
    nota->setPlainText("Llamar antes de las diez");
    nota->selectAll();
    QMenu* menu = w.v.findChild<QMenu*>("OpcionesTexto");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    menu->actions()[1]->trigger(); // Cortar
    EXPECT_EQ(nota->toPlainText(), "");
    menu->actions()[2]->trigger(); // Pegar
    menu->actions()[2]->trigger();
    EXPECT_EQ(nota->toPlainText(), "Llamar antes de las diezLlamar antes de las diez");
}

// The search page finds by the chosen column, remembers the text and jumps to a hit.
TEST(VentanaAgenda, BuscarYSaltarAlEncontrado) {
    Ventana w;
    w.d.almacen.AnadirGrupo(TLibro::Personal, "Amigos");
    w.d.almacen.Guardar(TLibro::Personal, 0, w.d.Persona("Pérez", "Juan"), "Amigos");
    w.d.almacen.Guardar(TLibro::Personal, 0, w.d.Persona("Gil", "Ana"), GrupoTodos);
    w.d.almacen.Guardar(TLibro::Empresas, 0, {{"ORGANIZACION", "Talleres Pérez"}}, GrupoTodos);
    w.v.CargarGrupos();
    w.C<QTabWidget>("TABS")->setCurrentWidget(w.C("TABBuscar"));
    auto* texto = w.C<QComboBox>("TextoABuscar");
    texto->setCurrentText(" pér ");
    w.Pulsar("BotonIniciarBusqueda");
    auto* lista = w.C<QListWidget>("ListaEncontrados");
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), "Pérez, Juan   (Amigos)");
    EXPECT_EQ(w.Resultado(), " 1 Registros encontrados.");
    EXPECT_EQ(texto->itemText(0), "pér");
    EXPECT_EQ(BusquedasAgenda(w.d.bd, TLibro::Personal), QStringList{"pér"});

    w.ClicEncontrado(0);
    EXPECT_EQ(w.v.GrupoActivo, "Amigos");
    EXPECT_EQ(w.v.LetraActiva, "P");
    EXPECT_EQ(w.C<QComboBox>("ListaGrupos")->currentText(), "Amigos");
    EXPECT_EQ(w.C<QLabel>("EtiNombreFicha")->text(), "Pérez, Juan");
    EXPECT_EQ(w.C<QTabWidget>("TABS")->currentWidget(), w.C("TABBuscar"));

    // No hit: no message, the count says 0.
    w.p.prompter->Mostrados.clear();
    texto->setCurrentText("zz");
    w.Pulsar("BotonIniciarBusqueda");
    EXPECT_EQ(w.Resultado(), " 0 Registros encontrados.");
    EXPECT_TRUE(w.p.prompter->Mostrados.isEmpty());

    // A company hit shows the company book.
    w.C<QComboBox>("TextoEmpresas")->setCurrentText("PÉREZ");
    w.Pulsar("BotonBusqueda");
    ASSERT_EQ(w.C<QListWidget>("ListaEmpresas")->count(), 1);
    w.v.ListaEmpresasClick();
    EXPECT_EQ(w.v.AgendaActiva, "EMPRESAS");
    EXPECT_EQ(w.C<QLabel>("EtiEmpresaFicha")->text(), "Talleres Pérez");
}

// The hits list keeps its rows in Spanish order (an accent or a capital after the plain letter,
// not after "z"), whatever order the book holds them in; the last row is the chosen one, and a
// new search replaces the rows. Both books.
TEST(VentanaAgenda, LosEncontradosEnElOrdenDeLaListaConElUltimoElegido) {
    Ventana w;
    w.d.almacen.AnadirGrupo(TLibro::Personal, "Amigos");
    const struct {
        const char *apellidos, *grupo;
    } personas[] = {{"Zapata", "Amigos"}, {"bravo", "_TODOS"},  {"Álvarez", "Amigos"},
                    {"alba", "_TODOS"},   {"Ábalos", "Amigos"}, {"Alba", "_TODOS"},
                    {"Zapata", "_TODOS"}, {"Gil", "Amigos"}};
    for (const auto& p : personas)
        w.d.almacen.Guardar(TLibro::Personal, 0,
                            w.d.Persona(QString::fromUtf8(p.apellidos), QStringLiteral("Ana")),
                            QString::fromUtf8(p.grupo));
    for (const char* o : {"Óptica Sur", "zinc SA", "Aceros Norte", "aceros norte"})
        w.d.almacen.Guardar(TLibro::Empresas, 0, {{"ORGANIZACION", QString::fromUtf8(o)}},
                            GrupoTodos);
    w.v.CargarGrupos();
    w.C<QTabWidget>("TABS")->setCurrentWidget(w.C("TABBuscar"));
    const auto Filas = [](QListWidget* l) {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    };

    auto* lista = w.C<QListWidget>("ListaEncontrados");
    w.C<QComboBox>("TextoABuscar")->setCurrentText("a");
    w.Pulsar("BotonIniciarBusqueda");
    EXPECT_EQ(Filas(lista), QStringList({"Ábalos, Ana   (Amigos)", "alba, Ana   (_VARIOS)",
                                         "Alba, Ana   (_VARIOS)", "Álvarez, Ana   (Amigos)",
                                         "bravo, Ana   (_VARIOS)", "Zapata, Ana   (_VARIOS)",
                                         "Zapata, Ana   (Amigos)"}));
    EXPECT_EQ(lista->currentRow(), 6);
    EXPECT_EQ(lista->selectedItems(), QList<QListWidgetItem*>{lista->item(6)});
    EXPECT_EQ(w.Resultado(), " 7 Registros encontrados.");

    w.C<QComboBox>("TextoABuscar")->setCurrentText("il");
    w.Pulsar("BotonIniciarBusqueda");
    EXPECT_EQ(Filas(lista), QStringList{"Gil, Ana   (Amigos)"});
    EXPECT_EQ(lista->currentRow(), 0);

    auto* empresas = w.C<QListWidget>("ListaEmpresas");
    w.C<QComboBox>("TextoEmpresas")->setCurrentText("c");
    w.Pulsar("BotonBusqueda");
    EXPECT_EQ(Filas(empresas), QStringList({"aceros norte   (_VARIOS)", "Aceros Norte   (_VARIOS)",
                                            "Óptica Sur   (_VARIOS)", "zinc SA   (_VARIOS)"}));
    EXPECT_EQ(empresas->currentRow(), 3);
}

// An address with an "ñ" is kept as typed, and the user is told that only some servers take it.
TEST(VentanaAgenda, UnaDireccionConEneSeGuardaConSuAviso) {
    Ventana w;
    w.Pulsar("BotonAnadirRegistro");
    w.Escribir("Apellidos", "Ñandú");
    w.Escribir("Nombre", "Eva");
    w.Escribir("CorreoElectronico", "Ñandu@ejemplo.es");
    w.p.prompter->Mostrados.clear();
    w.Pulsar("BotonAceptarPersonal");
    EXPECT_EQ(w.Pagina(), 0);
    EXPECT_EQ(w.d.almacen.Leer(TLibro::Personal, 1).value("EMAIL"), "Ñandu@ejemplo.es");
    ASSERT_EQ(w.p.prompter->Mostrados.size(), 1);
    EXPECT_TRUE(w.p.prompter->Mostrados[0].startsWith("La dirección «Ñandu@ejemplo.es» lleva"))
        << w.p.prompter->Mostrados[0].toStdString();
    EXPECT_TRUE(w.p.prompter->Mostrados[0].contains("SMTPUTF8"));
    // A plain address says nothing.
    w.p.prompter->Mostrados.clear();
    w.Anadir("Gil", "Ana");
    EXPECT_TRUE(w.p.prompter->Mostrados.isEmpty());
}

// The personal edit page fits the window at 800x600 with a photo and long values: no
// horizontal scroll bar, and the photo buttons' captions whole.
TEST(VentanaAgenda, LaEdicionCabeSinDesplazarseDeLado) {
    Ventana w;
    w.v.resize(800, 600);
    w.v.show();
    prueba::Asentar();
    w.Pulsar("BotonAnadirRegistro");
    const QString foto = prueba::CarpetaNueva("foto") + "/cara.jpg";
    prueba::EscribirFichero(foto, Jpeg(400, 600));
    w.p.prompter->Textos = {foto};
    w.Pulsar("BotonAbrirImagen");
    w.Escribir("Apellidos", "Fernández de Córdoba y Hernández de Villalobos");
    w.Escribir("EditDIRECCION", "Avenida de la Constitución, 123, 4º izquierda, escalera B");
    prueba::Asentar();
    auto* desplaza = w.C<QScrollArea>("DesplazaPaginaEditarPersonal");
    EXPECT_FALSE(desplaza->horizontalScrollBar()->isVisible());
    for (const char* b : {"BotonAbrirImagen", "BotonBorrarImagen", "BotonVerImagen"}) {
        auto* boton = w.C<QAbstractButton>(b);
        EXPECT_GE(boton->width(), boton->sizeHint().width()) << b;
        const QRect r(boton->mapTo(desplaza->viewport(), QPoint(0, 0)), boton->size());
        EXPECT_LE(r.right(), desplaza->viewport()->width()) << b;
    }
    w.Pulsar("BotonCancelarPersonal");
}

// A hit whose name holds parentheses jumps to the contact's own group, not to a group made of
// what stands between them.
TEST(VentanaAgenda, SaltarAUnNombreConParentesis) {
    Ventana w;
    w.d.almacen.AnadirGrupo(TLibro::Personal, "Irlanda");
    w.d.almacen.Guardar(TLibro::Personal, 0, w.d.Persona("O'Brien (Dublin)", "Sean"), "Irlanda");
    w.d.almacen.Guardar(TLibro::Personal, 0, w.d.Persona("Gil", "Ana"), GrupoTodos);
    w.v.CargarGrupos();
    w.C<QTabWidget>("TABS")->setCurrentWidget(w.C("TABBuscar"));
    w.C<QComboBox>("TextoABuscar")->setCurrentText("brien");
    w.Pulsar("BotonIniciarBusqueda");
    ASSERT_EQ(w.C<QListWidget>("ListaEncontrados")->count(), 1);
    w.ClicEncontrado(0);
    EXPECT_EQ(w.v.GrupoActivo, "Irlanda");
    EXPECT_EQ(w.C<QComboBox>("ListaGrupos")->currentText(), "Irlanda");
    EXPECT_EQ(w.C<QLabel>("EtiNombreFicha")->text(), "O'Brien (Dublin), Sean");
    EXPECT_EQ(w.Resultado(), " 1 Registros.");
}

// The report page: the group combo only for the group kinds; a list opens in the preview.
TEST(VentanaAgenda, InformesEnLaVistaPrevia) {
    Ventana w;
    w.d.almacen.Guardar(TLibro::Personal, 0, w.d.Persona("Gil", "Ana"), GrupoTodos);
    w.v.CargarGrupos();
    w.Pulsar("BL99");
    EXPECT_EQ(w.C<QLabel>("EtiNombreFicha")->text(), "Gil, Ana");
    w.C<QTabWidget>("TABS")->setCurrentWidget(w.C("TABInformes"));
    EXPECT_TRUE(w.C<QAbstractButton>("InformeFicha")->isChecked());
    EXPECT_FALSE(w.C("ListaGrupos2")->isEnabled());
    w.Pulsar("InformeSimple");
    EXPECT_TRUE(w.C("ListaGrupos2")->isEnabled());
    EXPECT_TRUE(w.C("Label1")->isEnabled());
    w.C<QComboBox>("ListaGrupos2")->setCurrentText(GrupoTodos);
    QString paginas;
    auto vista =
        prueba::AlAbrirse("Previsualizar", [&](QWidget* d) { paginas = d->windowTitle(); });
    w.Pulsar("BotonPrevisualizar");
    EXPECT_TRUE(*vista);
    EXPECT_TRUE(QDir(DirDatos).entryList({"*.data"}).isEmpty());
    w.Pulsar("InformeFicha");
    EXPECT_FALSE(w.C("ListaGrupos2")->isEnabled());
    auto ficha = prueba::AlAbrirse("Previsualizar");
    w.Pulsar("BotonPrevisualizar");
    EXPECT_TRUE(*ficha) << w.p.prompter->Mostrados.join("|").toStdString();
}

// A list of addresses becomes contacts of the shown group, once; a line that is no address
// (or a whole binary file) is skipped and counted, and the summary accounts for every line.
TEST(VentanaAgenda, ImportarListaDeCorreos) {
    const struct {
        QByteArray contenido;
        QStringList nombres; // NOMAPEL of the contacts, in name order
        const char* resumen;
    } casos[] = {
        {"luis@correo.es\r\n1a@b.es\r\nx@y\r\nluis@correo.es\r\n",
         {"X1a@b.es", "luis@correo.es"},
         "Leídos: 4\r\nImportados: 2\r\nYa existentes: 1\r\nOmitidos: 1\r\n\r\n"
         "No se han importado:\r\n - Línea 3: «x@y» es demasiado corta."},
        {"ana@correo.es\nno-es-correo\n\nAna García ana@correo.es\nßtraße@correo.de\n",
         {"Xßtraße@correo.de", "ana@correo.es"},
         "Leídos: 4\r\nImportados: 2\r\nYa existentes: 0\r\nOmitidos: 2\r\n\r\n"
         "No se han importado:\r\n"
         " - Línea 2: «no-es-correo» no es una dirección de correo.\r\n"
         " - Línea 4: «Ana García ana@correo.es» no es una dirección de correo.\r\n\r\n"
         "Importados con cambios:\r\n"
         " - Línea 5: «ßtraße@correo.de» lleva letras acentuadas o eñes: sólo la aceptan los "
         "servidores de correo que admiten SMTPUTF8."},
        {QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x10\xdf@\xff\n\xde\xad\n",
                    27) +
             QStringLiteral("muy.largo.%1@correo.es\n").arg(QString(40, 'x')).toUtf8(),
         {},
         nullptr},
    };
    for (const auto& c : casos) {
        Ventana w;
        const QString ruta = prueba::CarpetaNueva("lista") + "/correos.txt";
        prueba::EscribirFichero(ruta, c.contenido);
        auto* accion = w.v.findChild<QAction*>("OpcImportarListaCorreosSimple");
        ASSERT_NE(accion, nullptr);
        EXPECT_EQ(accion->text(), "Lista de correos simple.");
        w.p.prompter->Textos = {ruta};
        accion->trigger();
        QStringList nombres;
        TVDBQuery q(&w.d.bd, "SELECT NOMAPEL, EMAIL FROM AGPersonal ORDER BY NOMAPEL");
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            nombres << q.FieldByName("NOMAPEL").AsString();
            EXPECT_TRUE(nombres.last().endsWith(q.FieldByName("EMAIL").AsString()));
        }
        EXPECT_EQ(nombres, c.nombres) << c.contenido.constData();
        ASSERT_FALSE(w.p.prompter->Mostrados.isEmpty());
        const QString resumen = w.p.prompter->Mostrados.last();
        if (c.resumen) {
            EXPECT_EQ(resumen, QString::fromUtf8(c.resumen));
        } else {
            // The binary file: nothing imported, every line that is not blank skipped.
            EXPECT_TRUE(resumen.startsWith("Leídos: 6\r\nImportados: 0\r\nYa existentes: 0\r\n"
                                           "Omitidos: 6\r\n"))
                << resumen.toStdString();
            EXPECT_TRUE(resumen.contains("Línea 6: «muy.largo.")) << resumen.toStdString();
        }
        if (!c.nombres.isEmpty()) {
            EXPECT_TRUE(
                w.C<QAbstractButton>(c.nombres[0].startsWith('X') ? "BL24" : "BL1")->isEnabled());
        }
        // Again: everything is already there.
        w.p.prompter->Textos = {ruta};
        accion->trigger();
        EXPECT_EQ(w.d.Filas("AGPersonal"), c.nombres.size());
        EXPECT_TRUE(w.p.prompter->Mostrados.last().contains("Importados: 0\r\n"));
        EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
    }
}

namespace {

// Runs the address-book import as the user does: the menu item, the file, "Iniciar". Returns
// the summary shown at the end (empty when none).
QString ImportarLibretaDesdeMenu(Ventana& w, const QString& ruta) {
    auto* accion = w.v.findChild<QAction*>("OpcImportarWAB");
    EXPECT_NE(accion, nullptr);
    w.p.prompter->Textos = {ruta};
    w.p.prompter->Mostrados.clear();
    auto abierta = prueba::AlAbrirse(
        "FImportar", [&](QWidget* d) { d->findChild<QAbstractButton*>("BotonImportar")->click(); });
    accion->trigger();
    EXPECT_TRUE(*abierta);
    return w.p.prompter->Mostrados.size() > 1 ? w.p.prompter->Mostrados.last() : QString();
}

} // namespace

// The address-book import: the chosen vCard file goes into "IMPORTADOS".
TEST(VentanaAgenda, ImportarLibretaVCard) {
    Ventana w;
    auto* accion = w.v.findChild<QAction*>("OpcImportarWAB");
    ASSERT_NE(accion, nullptr);
    EXPECT_EQ(accion->text(), "Libreta de direcciones (vCard).");
    w.p.prompter->Textos = {prueba::Fixture("vcard/libreta-40.vcf")};
    QString cantidad, importados;
    auto abierta = prueba::AlAbrirse("FImportar", [&](QWidget* d) {
        cantidad = d->findChild<QLabel*>("Cantidad")->text();
        d->findChild<QAbstractButton*>("BotonImportar")->click();
        importados = d->findChild<QLabel*>("Importados")->text();
    });
    accion->trigger();
    EXPECT_TRUE(*abierta);
    EXPECT_EQ(cantidad, "Encontrados 2 elementos.");
    EXPECT_EQ(importados, "Elementos importados:  2");
    EXPECT_EQ(w.p.prompter->Mostrados.last(),
              "Leídos: 2\r\nImportados: 2\r\nYa existentes: 0\r\nOmitidos: 0");
    EXPECT_EQ(w.d.Filas("AGPersonal"), 2);
    EXPECT_GE(w.C<QComboBox>("ListaGrupos")->findText(GrupoImportados), 0);
    EXPECT_TRUE(w.C<QAbstractButton>("BL15")->isEnabled());
    EXPECT_TRUE(w.C<QAbstractButton>("BL16")->isEnabled());
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

// Small address books, each with a fault of real exporters: what lands in Data.db and what
// the summary says. Every card read is imported, already there, or named as skipped; a value
// left out of its column is in the contact's note and named.
TEST(VentanaAgenda, ImportarLibretaCadaTarjetaCuenta) {
    struct TContacto {
        const char* nombre;
        QList<std::pair<const char*, const char*>> columnas; // "" for an empty column
        QStringList nota;                                    // lines the note must hold
    };
    const struct {
        const char* fixture;
        QList<TContacto> contactos;
        const char* cuentas;
        QStringList detalles; // lines the summary must hold
    } casos[] = {
        // Two people of one display name are two contacts.
        {"mismo-nombre.vcf",
         {{"López, Juan", {{"EMAIL", "juan.lopez@example.com"}}, {}},
          {"Pérez, Juan", {{"EMAIL", "juan.perez@example.com"}}, {}}},
         "Leídos: 2\r\nImportados: 2\r\nYa existentes: 0\r\nOmitidos: 0",
         {}},
        // A telephone loses its blanks to fit; what still does not fit is not cut.
        {"largos.vcf",
         {{"Ruiz, Marta",
           {{"TELEFONO1", "+34915556677"}, {"MOVIL", ""}, {"EMAIL", ""}},
           {"Compañera de trabajo", "Móvil: +34 (600) 11-22-33 ext 4567",
            "Correo electrónico: marta.ruiz.de.la.fuente.y.garcia-ortega@departamento.example."
            "com"}}},
         "Leídos: 1\r\nImportados: 1\r\nYa existentes: 0\r\nOmitidos: 0",
         {" - Ruiz, Marta: Móvil «+34 (600) 11-22-33 ext 4567» no cabe en su campo (15 "
          "caracteres); está en la nota.",
          " - Ruiz, Marta: Correo electrónico «marta.ruiz.de.la.fuente.y.garcia-ortega@...» no "
          "cabe en su campo (50 caracteres); está en la nota."}},
        // One bad line loses that value (or its card), never the file.
        {"lineas-malas.vcf",
         {{"Gil, Ana", {{"MOVIL", "600 000 001"}, {"FNAC", ""}}, {}},
          {"Mora, Pía", {{"FNAC", ""}}, {"Cumpleaños: 17/05 (año desconocido)."}},
          {"Sanz, Eva", {{"EMAIL", "eva@example.com"}, {"ORGANIZACION", ""}}, {}},
          {"Vidal, Luis", {{"FNAC", ""}}, {}}},
         "Leídos: 5\r\nImportados: 4\r\nYa existentes: 0\r\nOmitidos: 1",
         {"No se han importado:", " - Línea 22: «Otra Versión»: versión de vCard no admitida: 5.0",
          "Importados con cambios:",
          " - Gil, Ana: Línea 5: fecha de nacimiento no válida: 1982-02-29",
          " - Vidal, Luis: Línea 12: fecha de nacimiento no válida: circa 1800",
          " - Sanz, Eva: Línea 18: valor quoted-printable no válido.",
          " - Sanz, Eva: Línea 19: juego de caracteres desconocido: klingon"}},
        // UTF-16 with its byte-order mark, lines ended by CR alone, a birthday without year.
        {"utf16.vcf",
         {{"Núñez, Íñigo",
           {{"MOVIL", "600 11 22 33"}, {"FNAC", ""}},
           {"Cumpleaños: 17/05 (año desconocido)."}}},
         "Leídos: 1\r\nImportados: 1\r\nYa existentes: 0\r\nOmitidos: 0",
         {}},
    };
    for (const auto& c : casos) {
        Ventana w;
        const QString resumen =
            ImportarLibretaDesdeMenu(w, prueba::Fixture(QStringLiteral("vcard/") + c.fixture));
        EXPECT_TRUE(resumen.startsWith(QString::fromUtf8(c.cuentas))) << c.fixture << ":\n"
                                                                      << resumen.toStdString();
        for (const QString& d : c.detalles)
            EXPECT_TRUE(resumen.split("\r\n").contains(d))
                << c.fixture << ": " << d.toStdString() << "\n"
                << resumen.toStdString();
        QStringList nombres;
        TVDBQuery q(&w.d.bd, "SELECT NOMAPEL FROM AGPersonal ORDER BY NOMAPEL");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            nombres << q.FieldByName("NOMAPEL").AsString();
        QStringList esperados;
        for (const TContacto& e : c.contactos)
            esperados << QString::fromUtf8(e.nombre);
        EXPECT_EQ(nombres, esperados) << c.fixture;
        for (const TContacto& e : c.contactos) {
            TVDBTable t(&w.d.bd, "AGPersonal");
            t.Open();
            ASSERT_TRUE(t.Locate("NOMAPEL", QString::fromUtf8(e.nombre))) << e.nombre;
            const TFicha f = w.d.almacen.Leer(TLibro::Personal, t.FieldByName("IDx").AsInt64());
            for (const auto& [columna, valor] : e.columnas)
                EXPECT_EQ(f.value(QLatin1String(columna)).toString(), QString::fromUtf8(valor))
                    << e.nombre << " " << columna;
            const QString nota = TextoPlanoRtf(f.value("Nota").toByteArray());
            for (const QString& l : e.nota)
                EXPECT_TRUE(nota.split('\n').contains(l))
                    << e.nombre << ": " << l.toStdString() << "\n"
                    << nota.toStdString();
        }
        // Again: every card is found by its whole name.
        const QString otra =
            ImportarLibretaDesdeMenu(w, prueba::Fixture(QStringLiteral("vcard/") + c.fixture));
        EXPECT_TRUE(otra.contains(
            QStringLiteral("Importados: 0\r\nYa existentes: %1").arg(c.contactos.size())))
            << otra.toStdString();
        EXPECT_EQ(w.d.Filas("AGPersonal"), c.contactos.size());
        EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
    }
}

// Only a contact of the same whole name (and the same telephone) is already there:
// "García, Ana" is not "García, Ana Belén".
TEST(VentanaAgenda, ImportarLibretaComparaElNombreEntero) {
    Ventana w;
    w.d.almacen.Guardar(TLibro::Personal, 0, w.d.Persona("García", "Ana Belén"), GrupoTodos);
    TFicha sean = w.d.Persona("O'BRIEN", "SEÁN");
    sean.insert("MOVIL", "+353 1 2345678");
    w.d.almacen.Guardar(TLibro::Personal, 0, sean, GrupoTodos);
    const QString resumen = ImportarLibretaDesdeMenu(w, prueba::Fixture("vcard/libreta-30.vcf"));
    EXPECT_TRUE(resumen.startsWith("Leídos: 2\r\nImportados: 1\r\nYa existentes: 0\r\n"
                                   "Omitidos: 1"))
        << resumen.toStdString();
    EXPECT_EQ(w.d.Filas("AGPersonal"), 3);
    const QString otra = ImportarLibretaDesdeMenu(w, prueba::Fixture("vcard/libreta-40.vcf"));
    EXPECT_TRUE(otra.startsWith("Leídos: 2\r\nImportados: 1\r\nYa existentes: 1\r\n"))
        << otra.toStdString();
    EXPECT_EQ(w.d.Filas("AGPersonal"), 4);
}

// A file that is no address book: the warning names the line, the dialog closes itself a
// second after it shows, also when the user takes longer than that to read the warning.
TEST(VentanaAgenda, ImportarLibretaIlegibleSeCierraSola) {
    // A prompter whose messages are read for a second and a half, as a user does.
    struct TPrompterLento : TPrompterGuion {
        TRespuesta Mensaje(const QString& texto, TTipoMensaje tipo, TBotones botones,
                           TRespuesta porDefecto, QWidget* padre) override {
            QEventLoop espera;
            QTimer::singleShot(1500, &espera, &QEventLoop::quit);
            espera.exec();
            return TPrompterGuion::Mensaje(texto, tipo, botones, porDefecto, padre);
        }
    };
    Ventana w;
    const QString ruta = prueba::CarpetaNueva("vcf") + "/foto.vcf";
    prueba::EscribirFichero(ruta, QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16));
    auto* lento = new TPrompterLento;
    lento->Textos = {ruta};
    auto anterior = EstablecerPrompter(std::unique_ptr<TPrompter>(lento));
    // Closed by the test only if it does not close itself.
    bool cerradaPorLaPrueba = false;
    bool vista = false;
    QElapsedTimer reloj;
    reloj.start();
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        for (QWidget* d : QApplication::topLevelWidgets())
            if (d->objectName() == "FImportar" && d->isVisible()) {
                vista = true;
                if (reloj.elapsed() > 6000) {
                    cerradaPorLaPrueba = true;
                    d->close();
                }
            }
    });
    vigia.start(20);
    w.v.findChild<QAction*>("OpcImportarWAB")->trigger();
    vigia.stop();
    const QStringList mostrados = lento->Mostrados;
    EstablecerPrompter(std::move(anterior));
    EXPECT_TRUE(vista);
    EXPECT_FALSE(cerradaPorLaPrueba);
    ASSERT_EQ(mostrados.size(), 2) << mostrados.join("|").toStdString();
    EXPECT_TRUE(mostrados[1].startsWith(MsgErrorLibreta));
    EXPECT_TRUE(mostrados[1].contains("Línea 1: el fichero no contiene ninguna tarjeta vCard."));
    EXPECT_EQ(w.d.Filas("AGPersonal"), 0);
}

// The edit page takes a telephone as it is written and stores it without the blanks and
// separators that do not fit; one that still does not fit is refused, not cut.
TEST(VentanaAgenda, TelefonoConSeparadores) {
    const struct {
        const char* editor;
        const char* tecleado;
        const char* guardado; // nullptr: refused
    } casos[] = {
        {"EditTELEFONO1", "+34 915 55 66 77", "+34915556677"},
        {"EditTELEFONO1", "91 555 12 34", "91 555 12 34"},
        {"EditMOVILTRABAJO", "+34 (600) 11-22-33", "+34600112233"},
        {"EditFAX", "+34 (600) 11-22-33 ext 4567", nullptr},
    };
    for (const auto& c : casos) {
        Ventana w;
        w.Pulsar("BotonAnadirRegistro");
        w.Escribir("Apellidos", "Gil");
        prueba::Teclear(w.C(c.editor), QString::fromUtf8(c.tecleado));
        w.Pulsar("BotonAceptarPersonal");
        const QString columna = QString::fromLatin1(c.editor).mid(4);
        if (c.guardado) {
            EXPECT_EQ(w.d.bd.ValorSQL("SELECT " + columna + " FROM AGPersonal").toString(),
                      c.guardado);
            EXPECT_TRUE(w.p.prompter->Mostrados.isEmpty());
        } else {
            EXPECT_EQ(w.d.Filas("AGPersonal"), 0);
            EXPECT_EQ(w.Pagina(), 1);
            EXPECT_EQ(w.p.prompter->Mostrados,
                      QStringList{"El teléfono +34600112233ext4567 no cabe en su campo: admite "
                                  "15 caracteres sin contar espacios ni separadores."});
        }
    }
    // The company page too.
    Ventana w;
    w.Pulsar("BotonAgendaEmpresas");
    w.Pulsar("BotonAnadirRegistro");
    w.Escribir("OrganizacionEmpresa", "acme");
    prueba::Teclear(w.C("EditEmpTELEFONO1"), "+34 954 000 111 22");
    w.Pulsar("BotonAceptarEmpresas");
    EXPECT_EQ(w.d.bd.ValorSQL("SELECT TELEFONO1 FROM AGEmpresa").toString(), "+3495400011122");
}
