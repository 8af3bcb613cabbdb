// Every question before a delete, in every window, as a user meets it: the real box on the
// screen, left with Escape. Nothing is deleted, and the button Enter would press is No.
#include "AlmacenContras.h"
#include "AlmacenFechas.h"
#include "DatosGrandes.h"
#include "ListaCorreo.h"
#include "ModeloContras.h"
#include "Modulos.h"
#include "MostrarControl.h"
#include "UBaseDatos.h"
#include "UCitas.h"
#include "UZentilo.h"
#include "controles_prueba.h"
#include "entorno.h"
#include "escape_prueba.h"
#include "esperar.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdbclaves.h"
#include "vdrfecha.h"
#include "vdrlog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {

using prueba::Control;
using prueba::Pulsar;

// Clicks the row at indice of the item view, as the user does.
void ClicFila(QAbstractItemView* v, const QModelIndex& indice) {
    // The current index is set and events are processed first, so the view has settled before the
    // click lands at the centre of the row's visual rectangle.
    v->setCurrentIndex(indice);
    QApplication::processEvents();
    prueba::Clic(v->viewport(), v->visualRect(indice).center());
}

// Chooses the row showing texto (in any column; empty: the first row) in the item view named
// vista, brought into view first.
void ElegirFila(QWidget* w, const char* vista, const QString& texto = {}) {
    // An ASSERT in this void helper returns from the helper only: the test is marked failed, but
    // the caller's next steps still run.
    auto* v = Control<QAbstractItemView>(w, vista);
    ASSERT_TRUE(v && v->model());
    // Brings the view on screen so that a real click on its viewport can reach it.
    MostrarControl(v);
    QApplication::processEvents();
    QAbstractItemModel* m = v->model();
    ASSERT_GT(m->rowCount(), 0);
    // With an empty texto, the first row of column 0 is clicked. The contacts tree and the
    // accounting grid are chosen this way.
    if (texto.isEmpty()) {
        ClicFila(v, m->index(0, 0));
        return;
    }
    // Columns are searched in turn because the text may be in any of them. MatchRecursive also
    // reaches child rows of tree models, and a hit count of 1 means that, with duplicate texts,
    // the first match found wins.
    for (int c = 0; c < m->columnCount(); ++c) {
        const QModelIndexList filas = m->match(m->index(0, c), Qt::DisplayRole, texto, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
        if (!filas.isEmpty()) {
            ClicFila(v, filas.first());
            return;
        }
    }
    // Reached only when no column holds texto.
    ADD_FAILURE() << vista << " no muestra " << texto.toStdString();
}

// Chooses the row and clicks the delete control.
std::function<void(QWidget*)> ElegirYBorrar(const char* vista, const QString& texto,
                                            const char* borrar) {
    // Everything is captured by value, so the returned step keeps its own copy of texto and the
    // two pointers, which here point at string literals.
    return [=](QWidget* w) {
        ElegirFila(w, vista, texto);
        Pulsar(w, borrar);
    };
}

// The data of one user: some of every kind the windows delete.
void Datos(TBasesDatos& bases) {
    // The rows inserted after it give each case in Borrados something to delete. They add a named
    // project for each task tree, a short note, a vault entry, one date per yearly list, two
    // appointments today and a mailing record.
    GenerarDatosGrandes(
        bases, {.Anyos = 1, .Contactos = 30, .Citas = 20, .Apuntes = 30, .Tareas = 10}, Date());
    TVDBDatabase& bd = bases.BDUS;
    bd.ExecSQL(QStringLiteral("INSERT INTO TareasProyecto (PROYECTO, COMPLETADO) VALUES (?, 0)"),
               {QStringLiteral("Mudanza")});
    bd.ExecSQL(
        QStringLiteral("INSERT INTO Tareas (PROYECTO, NOTAS, TERMINADO, FECHA, FECHADUE, "
                       "PRIORIDAD) VALUES (?, ?, 0, ?, ?, 1)"),
        {QStringLiteral("Mudanza"), QStringLiteral("Contratar el camión"), Date(), Date() + 7});
    bd.ExecSQL(
        QStringLiteral("INSERT INTO TareasArchivoProyecto (PROYECTO, COMPLETADO) VALUES (?, 1)"),
        {QStringLiteral("Reforma")});
    bd.ExecSQL(QStringLiteral("INSERT INTO TareasArchivoCompletadas (PROYECTO, NOTAS, TERMINADO, "
                              "FECHA) VALUES (?, ?, 1, ?)"),
               {QStringLiteral("Reforma"), QStringLiteral("Pintar"), Date() - 30});
    // FechaDesde is yesterday and FechaHasta tomorrow, so the short note's range includes today,
    // the day the test shows.
    bd.ExecSQL(QStringLiteral("INSERT INTO NotasRapidas (FechaDesde, FechaHasta, Imagen, Texto) "
                              "VALUES (?, ?, 0, ?)"),
               {Date() - 1, Date() + 1, QStringLiteral("Llamar al fontanero")});
    TAlmacenContras boveda(bd, LimitesArgonMinimos());
    // Anadir needs an opened vault; if Abrir fails, the assertion ends Datos here and no further
    // rows are written.
    ASSERT_TRUE(boveda.Abrir());
    TFilaContras fila;
    fila.Tipo = TipoElemento;
    fila.Nombre = QStringLiteral("Banca en línea");
    fila.Superior = NombreArchivoContras;
    fila.Usuario = QStringLiteral("begona.nunez");
    fila.Pass = QStringLiteral("clave");
    boveda.Anadir(fila);
    TAlmacenFechas fechas(bd);
    // Makes one row per yearly list, 20 days ahead, with Descri set to "Fecha de " plus the table
    // name. Borrados looks for these rows by exactly those texts, such as "Fecha de Cumple".
    for (const TListaFechas l :
         {TListaFechas::Aniversarios, TListaFechas::Cumple, TListaFechas::Caducas}) {
        TFilaFecha f;
        f.Fecha = Date() + 20;
        f.Descri = QStringLiteral("Fecha de %1").arg(NombreTablaFechas(l));
        fechas.Guardar(l, f);
    }
    // Makes two appointments today: 10:00–11:00 and 12:00–13:00. An hour is a day fraction, so 10
    // / 24 ≈ 0.4167 after Date() is 10:00.
    for (const double hora : {10.0, 12.0})
        bd.ExecSQL(QStringLiteral("INSERT INTO Citas (COMIENZO, FIN, NOTAS) VALUES (?, ?, ?)"),
                   {Date() + hora / 24, Date() + (hora + 1) / 24, QStringLiteral("Dentista")});
    THistorialCorreo historial(bd);
    TFilaMailing envio;
    envio.Fecha = Date() - 3;
    envio.Agenda = QStringLiteral("PERSONAL");
    envio.Grupo = QStringLiteral("Familia");
    envio.Sujeto = QStringLiteral("Cena de Navidad");
    envio.Enviados = envio.Totales = 12;
    envio.Tiempo = QStringLiteral("9sg.");
    historial.Anadir(envio);
}

// One delete: what counts the rows it would take, and how the user asks for it in the open
// main window (a module window is opened by the main window's button and closed afterwards).
struct TBorrado {
    // nombre labels each case in SCOPED_TRACE; cuenta is a SQL count run before and after the
    // question, and the two results must match.
    const char* nombre;
    const char* cuenta;
    const char* boton; // the main window's button; nullptr: the main window itself
    // ventana is the object name AlAbrirse waits for. pedir then runs on that window, or on the
    // main window when boton is nullptr.
    const char* ventana;
    std::function<void(QWidget*)> pedir;
};

const QList<TBorrado>& Borrados() {
    // A function-local static, built on the first call, so the steps made by ElegirYBorrar are
    // created once and reused on every later call.
    static const QList<TBorrado> borrados = {
        {"nota del día", "SELECT count(*) FROM Notas", nullptr, nullptr,
         [](QWidget* v) { Pulsar(v, "AccionBorrarNota"); }},
        {"nota corta", "SELECT count(*) FROM NotasRapidas", nullptr, nullptr,
         [](QWidget* v) {
             // For the short note, the request is a click at the centre of its label rather than a
             // button.
             auto* etiqueta = Control<QLabel>(v, "NRLabel1");
             prueba::Clic(etiqueta, etiqueta->rect().center());
         }},
        {"contacto", "SELECT count(*) FROM AGPersonal", "BotonAgenda", "FAgenda",
         [](QWidget* w) {
             // The group is chosen and BL99 pressed before a row is picked; ElegirFila then clicks
             // the first row of Arbol.
             Control<QComboBox>(w, "ListaGrupos")->setCurrentText(QStringLiteral("Familia"));
             Pulsar(w, "BL99");
             ElegirFila(w, "Arbol");
             Pulsar(w, "BotonBorrarRegistro");
         }},
        {"contactos del grupo", "SELECT count(*) FROM AGPersonal", "BotonAgenda", "FAgenda",
         [](QWidget* w) {
             Control<QComboBox>(w, "ListaGrupos")->setCurrentText(QStringLiteral("Familia"));
             Pulsar(w, "OpcBorrarElementosGrupo");
         }},
        {"grupo de contactos", "SELECT count(*) FROM AGPersonal", "BotonAgenda", "FAgenda",
         ElegirYBorrar("ListaGrupos3", QStringLiteral("Trabajo"), "BotonBorrarGrupo")},
        {"historial de envíos", "SELECT count(*) FROM Mailings", "BotonAgenda", "FAgenda",
         [](QWidget* w) {
             // Nested handlers: the mailing list window opens from the contacts window, and the
             // history window from the list. Each flag is checked right after the button that
             // should open its window.
             auto lista = prueba::AlAbrirse(QStringLiteral("FListaCorreo"), [](QWidget* l) {
                 auto historial =
                     prueba::AlAbrirse(QStringLiteral("FListaCorreoHistorial"),
                                       [](QWidget* h) { Pulsar(h, "BotonBorrarHistorial"); });
                 Pulsar(l, "BotonHistorial");
                 EXPECT_TRUE(*historial);
             });
             Pulsar(w, "BotonMailing");
             EXPECT_TRUE(*lista);
         }},
        {"citas", "SELECT count(*) FROM Citas", "BotonCitas", "FCitas",
         [](QWidget* w) {
             auto& citas = *static_cast<TFCitas*>(w);
             Pulsar(w, "TVDia");
             citas.IrAFecha(Date());
             QApplication::processEvents();
             // Both of today's, the second with Ctrl held.
             for (int i = 0; i < citas.CitasSource->Count(); ++i) {
                 const QPoint p = citas.PlannerDia->RectDeItem(citas.CitasSource->Item(i)).center();
                 for (const auto tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                     // The press carries LeftButton in its buttons and the release carries none,
                     // as in a real click. The events go straight to the planner at the item's
                     // centre.
                     QMouseEvent e(tipo, QPointF(p), QPointF(p), Qt::LeftButton,
                                   tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                   i > 0 ? Qt::ControlModifier : Qt::NoModifier);
                     QApplication::sendEvent(citas.PlannerDia, &e);
                 }
             }
             ASSERT_EQ(citas.PlannerDia->Seleccion().size(), 2);
             Pulsar(w, "BorrarCita");
         }},
        {"proyecto con tareas", "SELECT count(*) FROM Tareas", "BotonTareas", "FTareas",
         ElegirYBorrar("Arbol", QStringLiteral("Mudanza"), "OpcBorrarProyecto")},
        {"proyecto del histórico", "SELECT count(*) FROM TareasArchivoCompletadas", "BotonTareas",
         "FTareas",
         ElegirYBorrar("ArbolHistorico", QStringLiteral("Reforma"), "BtnBorrarHistorico")},
        {"elemento de contraseñas", "SELECT count(*) FROM Contras", "BotonContrasenas", "FContras",
         ElegirYBorrar("Arbol", QStringLiteral("Banca en línea"), "BotonBorrarElemento")},
        {"apunte contable", "SELECT count(*) FROM CONTAMovimientos", "BotonConta", "FContabilidad",
         [](QWidget* w) {
             Pulsar(w, "OpcApuntes1");
             ElegirFila(w, "GridApuntes");
             Pulsar(w, "BotonApuntesBorrar");
         }},
        {"aniversario", "SELECT count(*) FROM Aniversarios", "AccionCumpleanos", "FZentiloAnual",
         ElegirYBorrar("RejillaAniversarios", QStringLiteral("Fecha de Aniversarios"),
                       "BtnBorrarAniversarios")},
        {"cumpleaños", "SELECT count(*) FROM Cumple", "AccionCumpleanos", "FZentiloAnual",
         ElegirYBorrar("RejillaCumple", QStringLiteral("Fecha de Cumple"), "BtnBorrarCumple")},
        {"vencimiento", "SELECT count(*) FROM Caducas", "AccionCumpleanos", "FZentiloAnual",
         ElegirYBorrar("RejillaCaducas", QStringLiteral("Fecha de Caducas"), "BtnBorrarCaducas")},
        {"tablas de la base de datos", "SELECT count(*) FROM Notas", "BotonBaseDatos", "FBaseDatos",
         [](QWidget* w) {
             auto* lista = Control<QListWidget>(w, "ListaTablas");
             const QList<QListWidgetItem*> notas =
                 lista->findItems(QStringLiteral("Notas"), Qt::MatchStartsWith);
             ASSERT_FALSE(notas.isEmpty());
             // Checks the first item whose text starts with "Notas" before BotonBorrarTablas is
             // pressed.
             notas.first()->setCheckState(Qt::Checked);
             Pulsar(w, "BotonBorrarTablas");
         }},
        {"archivo de contraseñas", "SELECT count(*) FROM Contras", "BotonConfiguracion",
         "FConfigurar", [](QWidget* w) { Pulsar(w, "BotonRecrearArchContras"); }},
    };
    return borrados;
}

// The real main window on the data of Datos, shown.
struct Preguntas : ::testing::Test {
    Programa p{true};
    std::unique_ptr<TFZentilo> v;
    void SetUp() override {
        prueba::CopiarDelPrograma({"Zentilo.rcc", "vdrg.rcc", "vdr.rcc"}, DirPrograma);
        {
            // The database is created, filled and closed in its own block, so this TBasesDatos is
            // gone before the main window opens the same file.
            TBasesDatos bases;
            ASSERT_TRUE(bases.CrearBaseDatos());
            bases.AbrirBDUS();
            Datos(bases);
            bases.CerrarBDUS();
        }
        // Automatic backups are switched off. ConfirmarBorrado is set so that deleting a note asks
        // first, which the "nota del día" case counts on.
        ConfigUsuario.TXBackup.Diarios = false;
        ConfigUsuario.TXBackup.Siempre = false;
        ConfigUsuario.TXNotas.ConfirmarBorrado = true;
        RegistrarModulos(AbridoresModulos());
        v = std::make_unique<TFZentilo>(QStringList());
        // The window must not have asked to close while it was being built.
        ASSERT_FALSE(v->CierrePedido());
        v->show();
    }
    void TearDown() override { v->Terminar(false); }
};

TEST_F(Preguntas, EscapeEnCadaPreguntaDeBorradoNoBorraNada) {
    TFZentilo& v = *this->v;
    v.MostrarDia(Date());
    for (const TBorrado& b : Borrados()) {
        SCOPED_TRACE(b.nombre);
        // Pages are rebuilt on every round, before the count is taken.
        prueba::ConstruirPaginas(&v);
        TVDBDatabase& bd = v.BasesDatos()->BDUS;
        const int antes = bd.ValorSQL(QLatin1String(b.cuenta)).toInt();
        // A table that starts empty could not tell a deletion from none, so each case needs at
        // least one row.
        ASSERT_GT(antes, 0);
        // Made anew each round, so Vistas holds only this round's questions.
        prueba::TEscapeEnCadaPregunta escape;
        if (!b.boton) {
            b.pedir(&v);
        } else {
            // The handler is registered before the button is pressed, because the window opens
            // during the press.
            auto abierta = prueba::AlAbrirse(QLatin1String(b.ventana), b.pedir);
            prueba::PulsarEnPrincipal(v, v.findChild<QObject*>(QLatin1String(b.boton)));
            EXPECT_TRUE(*abierta);
        }
        // Each delete must ask exactly one question; on failure, every question text seen is
        // printed, joined by '|'.
        EXPECT_EQ(escape.Vistas.Textos.size(), 1) << escape.Vistas.Textos.join('|').toStdString();
        // The default button, the one Enter would press, must be BotonNo.
        EXPECT_EQ(escape.Vistas.PorDefecto, QStringList{QStringLiteral("BotonNo")});
        EXPECT_EQ(v.BasesDatos()->BDUS.ValorSQL(QLatin1String(b.cuenta)).toInt(), antes);
    }
}

// The session ends (shutdown, logout) while the delete question is on the screen: the
// question is a No, nothing is deleted, and the program ends by itself.
TEST_F(Preguntas, UnaSenalConLaPreguntaEnPantallaEsUnNo) {
    TFZentilo& v = *this->v;
    TVDBDatabase& bd = v.BasesDatos()->BDUS;
    const int antes = bd.ValorSQL(QStringLiteral("SELECT count(*) FROM AGPersonal")).toInt();
    // Only log lines written after this point are examined at the end. With no LogErrores, the
    // start counts as 0.
    const qsizetype lineas = LogErrores ? LogErrores->Lineas().size() : 0;

    // The real box; once it shows, the signal comes.
    std::unique_ptr<TPrompter> guion = EstablecerPrompter(std::make_unique<TPrompterDialogos>());
    bool preguntado = false;
    QTimer senal;
    // Every 20 ms the timer looks for a visible top-level window named "M". preguntado makes sure
    // SIGTERM is raised once only.
    QObject::connect(&senal, &QTimer::timeout, [&] {
        for (QWidget* m : QApplication::topLevelWidgets())
            if (m->objectName() == QLatin1String("M") && m->isVisible() && !preguntado) {
                preguntado = true;
                std::raise(SIGTERM);
            }
    });
    senal.start(20);
    auto abierta = prueba::AlAbrirse(QStringLiteral("FAgenda"), [](QWidget* w) {
        Control<QComboBox>(w, "ListaGrupos")->setCurrentText(QStringLiteral("Familia"));
        Pulsar(w, "BL99");
        ElegirFila(w, "Arbol");
        Pulsar(w, "BotonBorrarRegistro");
    });
    prueba::PulsarEnPrincipal(v, v.findChild<QObject*>(QStringLiteral("BotonAgenda")));
    // Waits up to 5000 ms for Terminando.
    const bool terminado = prueba::EsperarHasta([] { return Terminando; }, 5000);
    alarm(0); // the program's own limit on ending: this test process goes on
    senal.stop();
    // Restored before any ASSERT can end the test body, so the real dialogs never outlive this
    // test.
    EstablecerPrompter(std::move(guion));
    EXPECT_TRUE(*abierta);
    EXPECT_TRUE(preguntado);
    ASSERT_TRUE(terminado);
    EXPECT_TRUE(v.CierrePedido());

    // A separate connection opens the file on disk with the key derived from DirPrograma, so the
    // count shows what was stored, not what the window's own connection holds.
    TVDBDatabase otra;
    otra.Directorio = DirDatos;
    otra.NombreBD = FicheroBDUS;
    otra.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
    otra.Open();
    EXPECT_EQ(otra.ValorSQL(QStringLiteral("SELECT count(*) FROM AGPersonal")).toInt(), antes);
    const QStringList log = LogErrores ? LogErrores->Lineas().mid(lineas) : QStringList();
    // The log must not contain the contact-deletion message.
    EXPECT_FALSE(log.join(u'\n').contains(QStringLiteral("Borrando registro de Agenda.")))
        << log.join(u'\n').toStdString();
}

} // namespace
