#include "BusquedaAgenda.h"
#include "Constantes.h"
#include "ImportarAgenda.h"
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
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>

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
    for (const char* apellidos : {"Álvarez", "   ", "7 Mares"}) {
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

    w.v.ListaEncontradosClick();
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

// A list of addresses becomes contacts of the shown group, once.
TEST(VentanaAgenda, ImportarListaDeCorreos) {
    Ventana w;
    const QString ruta = prueba::CarpetaNueva("lista") + "/correos.txt";
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("luis@correo.es\r\n1a@b.es\r\nx@y\r\nluis@correo.es\r\n");
    f.close();
    auto* accion = w.v.findChild<QAction*>("OpcImportarListaCorreosSimple");
    ASSERT_NE(accion, nullptr);
    EXPECT_EQ(accion->text(), "Lista de correos simple.");
    w.p.prompter->Textos = {ruta};
    accion->trigger();
    EXPECT_EQ(w.d.Filas("AGPersonal"), 2);
    EXPECT_TRUE(w.C<QAbstractButton>("BL12")->isEnabled());
    EXPECT_TRUE(w.C<QAbstractButton>("BL24")->isEnabled());
    w.p.prompter->Textos = {ruta};
    accion->trigger();
    EXPECT_EQ(w.d.Filas("AGPersonal"), 2);
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

// The address-book import: the chosen vCard file goes into "IMPORTADOS"; a malformed one is
// reported with its line and nothing is imported.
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
    EXPECT_EQ(w.d.Filas("AGPersonal"), 2);
    EXPECT_GE(w.C<QComboBox>("ListaGrupos")->findText(GrupoImportados), 0);
    EXPECT_TRUE(w.C<QAbstractButton>("BL15")->isEnabled());
    EXPECT_TRUE(w.C<QAbstractButton>("BL16")->isEnabled());

    w.p.prompter->Textos = {prueba::Fixture("vcard/libreta-mal.vcf")};
    w.p.prompter->Mostrados.clear();
    auto mala = prueba::AlAbrirse("FImportar", {}, 5000);
    accion->trigger();
    // The file dialog's title, then the warning with the faulty line.
    ASSERT_EQ(w.p.prompter->Mostrados.size(), 2) << w.p.prompter->Mostrados.join("|").toStdString();
    EXPECT_TRUE(w.p.prompter->Mostrados[1].startsWith(MsgErrorLibreta));
    EXPECT_TRUE(w.p.prompter->Mostrados[1].contains("Línea 4:"));
    EXPECT_EQ(w.d.Filas("AGPersonal"), 2);
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}
