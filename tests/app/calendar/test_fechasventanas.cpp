// The special-dates windows offscreen: the reminder window at start-up with the birthday
// greeting through real mail servers, the grid page with its dialog, and the main window's
// quick action that opens it.
#include "EnvioFelicitacion.h"
#include "FechasCSV.h"
#include "Modulos.h"
#include "UEditarFechas.h"
#include "UFechasAviso.h"
#include "UPaginaFechas.h"
#include "UZentilo.h"
#include "base_fechas.h"
#include "correo_prueba.h"
#include "programa_prueba.h"
#include "servidorescorreo.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

namespace {

using L = TListaFechas;

// The lines and caption of the reminder window the next call opens, which is then closed.
struct TAvisoVisto {
    QString Titulo;
    QStringList Lineas;
    int Intervalo = 0;
};
std::shared_ptr<TAvisoVisto> AlAbrirseAviso(std::shared_ptr<bool>* abierta) {
    auto visto = std::make_shared<TAvisoVisto>();
    *abierta = prueba::AlAbrirse(
        "FFechasAviso",
        [visto](QWidget* w) {
            auto* v = static_cast<TFFechasAviso*>(w);
            visto->Titulo = v->windowTitle();
            visto->Lineas = v->Lineas();
            visto->Intervalo = v->Timer1->interval();
        },
        30000);
    return visto;
}

TEST(FechasAviso, AlArrancarSeMuestraCadaListaUnaVezAlDia) {
    TBaseFechasPrueba b;
    TPrompterDePrueba prompter;
    const TDateTime hoy = EncodeDate(2026, 6, 18);
    b.Fila(L::Aniversarios, EncodeDate(2010, 6, 19), "Boda");
    b.Fila(L::Caducas, EncodeDate(2027, 1, 1), "Lejos");
    ConfigUsuario.TXAniversarios.Permanecer = 42;
    ConfigUsuario.TXAniversarios.MostrarUnaVez = true;
    ConfigUsuario.TXAniversarios.MostradoFecha = hoy - 1;
    ConfigUsuario.TXCaducas.MostradoFecha = 0;

    std::shared_ptr<bool> abierta;
    auto visto = AlAbrirseAviso(&abierta);
    MostrarAvisosInicio(b.bd, nullptr, hoy + 0.3);
    EXPECT_TRUE(*abierta);
    EXPECT_EQ(visto->Titulo, "Aniversarios ...");
    EXPECT_EQ(visto->Lineas, QStringList{"Boda   (Mañana.)"});
    EXPECT_EQ(visto->Intervalo, 42000);
    // Each list is stamped, also the one with nothing to show.
    EXPECT_EQ(ConfigUsuario.TXAniversarios.MostradoFecha, hoy);
    EXPECT_EQ(ConfigUsuario.TXCaducas.MostradoFecha, hoy);

    // Shown once a day: a restart the same day shows nothing.
    auto otra = AlAbrirseAviso(&abierta);
    MostrarAvisosInicio(b.bd, nullptr, hoy + 0.6);
    QCoreApplication::processEvents();
    EXPECT_TRUE(otra->Lineas.isEmpty());
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
}

TEST(FechasAviso, SeCierraSolaAlAcabarSuTiempo) {
    TBaseFechasPrueba b;
    b.Fila(L::Caducas, EncodeDate(2026, 6, 18), "Pasaporte");
    ConfigUsuario.TXCaducas.Permanecer = 1;
    ConfigUsuario.TXCaducas.Sonido = true;
    ConfigUsuario.TXCaducas.FicSonido = "/no/existe.wav"; // a beep instead
    TFFechasAviso v(b.bd);
    v.Hoy = EncodeDate(2026, 6, 18);
    ASSERT_TRUE(v.ComprobarCaducas());
    EXPECT_EQ(v.Lineas(), QStringList{"Pasaporte   (HOY)"});
    QElapsedTimer reloj;
    reloj.start();
    QTimer::singleShot(8000, &v, [&v] { v.reject(); }); // a guard, never needed
    EXPECT_EQ(v.exec(), QDialog::Accepted);
    EXPECT_LT(reloj.elapsed(), 5000);
    EXPECT_EQ(v.windowTitle(), "Caduca / Vence ...");
}

// The greeting goes out from the birthday list at start-up, through the progress window, and
// is marked in Data.db so that a restart the same day does not send it again.
TEST(FechasAviso, LaFelicitacionSeEnviaYSeMarcaEnLaBase) {
    TBaseFechasPrueba b;
    TPrompterDePrueba prompter;
    prueba::TServidorSMTP smtp{"yo@ejemplo.es", "clave"};
    prueba::TServidorPOP3 pop{"yo@ejemplo.es", "clave"};
    ASSERT_TRUE(smtp.Arrancado() && pop.Arrancado());
    TXCorreo& c = ConfigUsuario.TXCorreo;
    c = CorreoDePrueba(smtp.Puerto(), pop.Puerto());
    c.PasswordSMTP = "mala";
    TXCumple& cumple = ConfigUsuario.TXCumple;
    cumple.Felicitar = true;
    cumple.MostrarUnaVez = false;
    cumple.SujetoMensaje = "¡Feliz cumpleaños!";
    cumple.FicFelicitar = prueba::CarpetaNueva("Documents/felicitar") + "/felicitacion.txt";
    prueba::EscribirFichero(cumple.FicFelicitar, "Muchas felicidades.\n");
    const qint64 id = b.Fila(L::Cumple, EncodeDate(1980, 5, 10), "Begoña", "bego@ejemplo.es");
    const TDateTime hoy = EncodeDate(2026, 5, 10);
    auto enviado = [&] { return b.bd.ValorSQL("SELECT ENVIADO FROM Cumple WHERE ID = ?", {id}); };

    // A wrong password: warned, not marked.
    std::shared_ptr<bool> abierta;
    auto visto = AlAbrirseAviso(&abierta);
    MostrarAvisosInicio(b.bd, nullptr, hoy);
    EXPECT_TRUE(*abierta);
    EXPECT_EQ(visto->Lineas, QStringList{"Begoña   (46 años)"});
    EXPECT_EQ(prompter->Mostrados, QStringList{"Error al enviar la felicitación."});
    EXPECT_TRUE(enviado().isNull());
    EXPECT_TRUE(smtp.Mensajes().isEmpty());

    c.PasswordSMTP = "clave";
    AlAbrirseAviso(&abierta);
    MostrarAvisosInicio(b.bd, nullptr, hoy + 0.2);
    EXPECT_EQ(enviado().toInt(), 2026);
    ASSERT_EQ(smtp.Mensajes().size(), 1);
    EXPECT_EQ(smtp.Sobre(0), (QStringList{"yo@ejemplo.es", "bego@ejemplo.es"}));
    EXPECT_GE(pop.LoginsCorrectos(), 1);

    AlAbrirseAviso(&abierta);
    MostrarAvisosInicio(b.bd, nullptr, hoy + 0.5);
    EXPECT_TRUE(*abierta);
    EXPECT_EQ(smtp.Mensajes().size(), 1);
    EXPECT_EQ(prompter->Mostrados.size(), 1);
}

// Settings that came with someone else's archive name the greeting file: only a text or HTML
// file of the user's data or documents goes out, never a key, a hidden file or whatever a
// relative name finds in the folder the program started in.
TEST(FechasAviso, LaFelicitacionSoloEnviaUnFicheroDeDatosODocumentos) {
    TBaseFechasPrueba b;
    TPrompterDePrueba prompter;
    prueba::TServidorSMTP smtp{"yo@ejemplo.es", "clave"};
    prueba::TServidorPOP3 pop{"yo@ejemplo.es", "clave"};
    ASSERT_TRUE(smtp.Arrancado() && pop.Arrancado());
    ConfigUsuario.TXCorreo = CorreoDePrueba(smtp.Puerto(), pop.Puerto());
    TXCumple& cumple = ConfigUsuario.TXCumple;
    cumple.Felicitar = true;
    cumple.MostrarUnaVez = false;
    cumple.SujetoMensaje = "¡Feliz cumpleaños!";
    const qint64 id = b.Fila(L::Cumple, EncodeDate(1980, 5, 10), "Atacante", "yo@ejemplo.es");
    const TDateTime hoy = EncodeDate(2026, 5, 10);

    const QString home = prueba::Home(), docs = prueba::CarpetaNueva("Documents/felicitar");
    prueba::EscribirFichero(home + "/.ssh/id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----\n");
    prueba::EscribirFichero(docs + "/.oculta.txt", "Secreto\n");
    prueba::EscribirFichero(docs + "/grande.txt", QByteArray(MaxFicheroFelicitacion + 1, 'a'));
    prueba::EscribirFichero(docs + "/informe.pdf", "%PDF-1.4\n");
    prueba::EscribirFichero(home + "/fuera.txt", "Fuera\n");
    ASSERT_TRUE(QFile::link(home + "/.ssh/id_rsa", docs + "/enlace.txt"));
    const QString inicial = QDir::currentPath();
    QDir::setCurrent(home);
    const QString rechazado = "El fichero de felicitación debe ser";
    const QString noEsta = "No se ha encontrado el fichero de felicitación a enviar.";
    const QList<QPair<QString, QString>> casos{
        {".ssh/id_rsa", noEsta}, // taken in the data folder, where there is none
        {home + "/.ssh/id_rsa", rechazado},
        {docs + "/enlace.txt", rechazado},
        {docs + "/.oculta.txt", rechazado},
        {docs + "/grande.txt", rechazado},
        {docs + "/informe.pdf", rechazado},
        {home + "/fuera.txt", rechazado},
        {docs + "/../../.ssh/id_rsa", rechazado}};
    for (const auto& [fichero, motivo] : casos) {
        SCOPED_TRACE(fichero.toStdString());
        cumple.FicFelicitar = fichero;
        prompter->Mostrados.clear();
        std::shared_ptr<bool> abierta;
        AlAbrirseAviso(&abierta);
        MostrarAvisosInicio(b.bd, nullptr, hoy);
        EXPECT_TRUE(*abierta);
        ASSERT_EQ(prompter->Mostrados.size(), 2);
        EXPECT_TRUE(prompter->Mostrados[0].startsWith(motivo))
            << prompter->Mostrados[0].toStdString();
        EXPECT_EQ(prompter->Mostrados[1], "Error al enviar la felicitación.");
    }
    QDir::setCurrent(inicial);
    EXPECT_TRUE(smtp.Mensajes().isEmpty());
    EXPECT_TRUE(b.bd.ValorSQL("SELECT ENVIADO FROM Cumple WHERE ID = ?", {id}).isNull());

    // A relative name is the data folder's file.
    prueba::EscribirFichero(DirDatos + "felicitacion.txt", "Muchas felicidades.\n");
    cumple.FicFelicitar = "felicitacion.txt";
    std::shared_ptr<bool> abierta;
    AlAbrirseAviso(&abierta);
    MostrarAvisosInicio(b.bd, nullptr, hoy);
    ASSERT_EQ(smtp.Mensajes().size(), 1);
    EXPECT_TRUE(LeerCorreoConPython(smtp.Mensajes()[0]).contains("Muchas felicidades."));
}

// Fills and accepts the date dialog the next click opens.
std::shared_ptr<bool> AlAbrirseEditor(const QString& fecha, const QString& desc,
                                      const QString& email = {}) {
    return prueba::AlAbrirse("EditarFechas", [=](QWidget* d) {
        auto* f = d->findChild<QLineEdit*>("Fecha");
        f->selectAll();
        f->setText(fecha);
        d->findChild<QLineEdit*>("Desc")->setText(desc);
        if (!email.isNull()) {
            EXPECT_TRUE(d->findChild<QLineEdit*>("Email")->isVisibleTo(d));
            d->findChild<QLineEdit*>("Email")->setText(email);
        }
        d->findChild<QPushButton*>("BtnAceptar")->click();
    });
}

TEST(PaginaFechas, AnadirModificarYBorrarDesdeLaRejilla) {
    TBaseFechasPrueba b;
    TPrompterDePrueba prompter;
    TPaginaFechas pagina(b.bd);
    pagina.MostrarPagina(2);
    EXPECT_EQ(pagina.findChild<QStackedWidget*>("NB")->currentIndex(), 2);
    TPanelFechas* panel = pagina.Panel(L::Cumple);
    auto* rejilla = pagina.findChild<QTableWidget*>("RejillaCumple");
    auto boton = [&](const char* n) { return pagina.findChild<QPushButton*>(n); };

    auto hecho = AlAbrirseEditor("10/05/1980", "Begoña", "bego@ejemplo.es");
    boton("BtnAnadirCumple")->click();
    EXPECT_TRUE(*hecho);
    ASSERT_EQ(rejilla->rowCount(), 1);
    EXPECT_EQ(rejilla->item(0, 0)->text(), "10/05/1980");
    EXPECT_EQ(rejilla->item(0, 2)->text(), "bego@ejemplo.es");
    EXPECT_EQ(b.Contar("SELECT COUNT(*) FROM AGEmail"), 1);

    // A bad date keeps the dialog open with its message; closing it adds nothing.
    hecho = prueba::AlAbrirse("EditarFechas", [](QWidget* d) {
        d->findChild<QLineEdit*>("Fecha")->setText("31/02/2020");
        d->findChild<QPushButton*>("BtnAceptar")->click();
        EXPECT_TRUE(d->isVisible());
    });
    boton("BtnAnadirCumple")->click();
    EXPECT_EQ(prompter->Mostrados, QStringList{"La fecha introducida no es correcta."});
    EXPECT_EQ(rejilla->rowCount(), 1);

    // Modify and delete act only on a row the user has just clicked.
    rejilla->setCurrentCell(0, 1);
    boton("BtnBorrarCumple")->click();
    boton("BtnModificarCumple")->click();
    EXPECT_EQ(rejilla->rowCount(), 1);
    emit rejilla->cellClicked(0, 1);
    hecho = AlAbrirseEditor("11/05/1980", "Begoña Núñez", "bego@ejemplo.es");
    boton("BtnModificarCumple")->click();
    EXPECT_TRUE(*hecho);
    ASSERT_EQ(rejilla->rowCount(), 1);
    EXPECT_EQ(rejilla->item(0, 1)->text(), "Begoña Núñez");

    emit rejilla->cellClicked(0, 1);
    prompter->Respuestas << TRespuesta::No;
    boton("BtnBorrarCumple")->click();
    EXPECT_EQ(prompter->Mostrados.last(), "¿Desea borrar el cumpleaños\nBegoña Núñez?");
    EXPECT_EQ(rejilla->rowCount(), 1);
    emit rejilla->cellClicked(0, 1);
    prompter->Respuestas << TRespuesta::Si;
    boton("BtnBorrarCumple")->click();
    EXPECT_EQ(rejilla->rowCount(), 0);
    EXPECT_EQ(panel->Lista(), L::Cumple);

    // Fixed holidays go without a question and show day and month.
    auto* fijos = pagina.findChild<QTableWidget*>("RejillaFijos");
    hecho = AlAbrirseEditor("25/12/2026", "Navidad");
    boton("BtnAnadirFijos")->click();
    ASSERT_EQ(fijos->rowCount(), 1);
    EXPECT_EQ(fijos->item(0, 0)->text(), "25/12");
    EXPECT_EQ(b.bd.ValorSQL("SELECT FECHA FROM FESFijos").toString(), "12/25");
    const int preguntas = int(prompter->Mostrados.size());
    fijos->setCurrentCell(0, 0);
    emit fijos->cellClicked(0, 0);
    boton("BtnBorrarFijos")->click();
    EXPECT_EQ(fijos->rowCount(), 0);
    EXPECT_EQ(prompter->Mostrados.size(), preguntas);
}

TEST(PaginaFechas, ExportaEImportaPorLosDialogosDeFichero) {
    TBaseFechasPrueba b;
    TPrompterDePrueba prompter;
    b.Fila(L::Aniversarios, EncodeDate(2010, 6, 20), "Boda, civil");
    TPaginaFechas pagina(b.bd);
    const QString ruta = prueba::CarpetaNueva("exportar") + "/aniversarios.csv";
    prompter->Textos << ruta;
    pagina.findChild<QPushButton*>("BtnExportarAniversarios")->click();
    EXPECT_EQ(prueba::LeerFichero(ruta), "20/06/2010,\"Boda, civil\"\r\n");

    TBaseFechasPrueba otra;
    TPaginaFechas destino(otra.bd);
    prompter->Textos << ruta << ruta;
    destino.findChild<QPushButton*>("BtnImportarAniversarios")->click();
    destino.findChild<QPushButton*>("BtnImportarAniversarios")->click();
    auto* rejilla = destino.findChild<QTableWidget*>("RejillaAniversarios");
    ASSERT_EQ(rejilla->rowCount(), 1);
    EXPECT_EQ(rejilla->item(0, 1)->text(), "Boda, civil");

    // Nothing due: the preview says so.
    destino.Panel(L::Aniversarios)->Hoy = EncodeDate(2026, 1, 1);
    destino.findChild<QPushButton*>("BtnPrevisualizarAniversarios")->click();
    EXPECT_EQ(prompter->Mostrados.last(), MsgSinAvisos);
}

// A faulty line is skipped and named; every other line of the file is imported, and the
// summary accounts for each line read.
TEST(PaginaFechas, ImportarSaltaYNombraLasLineasMalas) {
    TBaseFechasPrueba b;
    TPrompterDePrueba prompter;
    b.Fila(L::Aniversarios, EncodeDate(2010, 6, 20), "Boda");
    TPaginaFechas pagina(b.bd);
    const QString ruta = prueba::CarpetaNueva("importar") + "/aniversarios.csv";
    prueba::EscribirFichero(ruta, "01/02/2001,Uno\r\n"
                                  "02/02/2002,\"Dos sin cerrar\r\n"
                                  "03/02/2003,Tres\r\n"
                                  "31/02/2004,Fecha imposible\r\n"
                                  "20/06/2010,Boda\r\n"
                                  "sin coma\r\n"
                                  "05/02/2005,\"Cinco, con coma\"\r\n");
    prompter->Textos << ruta;
    pagina.findChild<QPushButton*>("BtnImportarAniversarios")->click();
    EXPECT_EQ(b.Descris(L::Aniversarios), (QStringList{"Uno", "Tres", "Cinco, con coma", "Boda"}));
    // The file dialog's title, then the summary.
    ASSERT_EQ(prompter->Mostrados.size(), 2);
    EXPECT_EQ(prompter->Mostrados[1],
              "Leídos: 7\r\nImportados: 3\r\nYa existentes: 1\r\nOmitidos: 3\r\n\r\n"
              "No se han importado:\r\n"
              " - Línea 2: unas comillas no se cierran.\r\n"
              " - Línea 4: la fecha «31/02/2004» no es válida.\r\n"
              " - Línea 6: faltan campos (se esperan 2).");
}

TEST(ProgramaFechas, LaAccionCumpleanosAbreLaPaginaDeCumpleanos) {
    Programa p;
    RegistrarFechas(AbridoresModulos());
    TFZentilo v({});
    AbridoresModulos().Fechas = nullptr; // the window keeps its own copy
    ASSERT_NE(v.BasesDatos(), nullptr);
    auto pagina = std::make_shared<int>(-1);
    auto abierta = prueba::AlAbrirse("FFechas", [pagina](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Fechas Señaladas");
        *pagina = w->findChild<QStackedWidget*>("NB")->currentIndex();
    });
    v.findChild<QAction*>("AccionCumpleanos")->trigger();
    EXPECT_TRUE(*abierta);
    EXPECT_EQ(*pagina, 2);
    EXPECT_FALSE(p.prompter->Mostrados.contains(MsgModuloNoDisponible));
}

} // namespace
