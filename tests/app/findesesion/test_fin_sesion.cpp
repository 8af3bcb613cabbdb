// The session ends (shutdown, logout, kill) while the user is typing in a module window of the
// real program: a complete edit is in Data.db afterwards as its Aceptar would have written it,
// an incomplete one is named in the log, and the program ends by itself with its log footer.
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "controles_prueba.h"
#include "entorno.h"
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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace {

using prueba::Control;
using prueba::Pulsar;
using prueba::Teclear;

// The session ends now: a real SIGTERM, then the program is given the time a session's end
// gives it to close by itself.
void FinDeSesion() {
    std::raise(SIGTERM);
    prueba::EsperarHasta([] { return Terminando; }, 5000);
    alarm(0); // the program's own limit on ending: this test process goes on
}

// Opens the dialog that a click on boton of w shows and runs accion in it.
void EnDialogo(QWidget* w, const char* boton, const char* dialogo,
               std::function<void(QWidget*)> accion) {
    auto abierto = prueba::AlAbrirse(QLatin1String(dialogo), std::move(accion));
    Pulsar(w, boton);
    EXPECT_TRUE(*abierto) << dialogo;
}

// Types texto into the line or text box of that name, replacing what it held.
void Escribir(QWidget* w, const char* nombre, const QString& texto) {
    QWidget* campo = Control(w, nombre);
    ASSERT_NE(campo, nullptr);
    campo->setFocus();
    if (auto* linea = qobject_cast<QLineEdit*>(campo))
        linea->selectAll();
    else if (auto* caja = qobject_cast<QPlainTextEdit*>(campo))
        caja->selectAll();
    Teclear(campo, texto);
}

// A click on a free slot of today's day planner, then keys typed there: the appointment's
// text in place.
void TeclearEnElPlanificador(QWidget* w, const QString& texto) {
    Pulsar(w, "TVDia");
    auto* planner = Control(w, "PlannerDia");
    ASSERT_NE(planner, nullptr);
    QApplication::processEvents();
    prueba::Clic(planner, planner->rect().center());
    Teclear(planner, texto.left(1));
    auto* editor = planner->findChild<QLineEdit*>(QStringLiteral("EditorEnLinea"));
    ASSERT_TRUE(editor && editor->isVisible());
    Teclear(editor, texto.mid(1));
}

// One edit in progress at the session's end: the main window's control that opens the
// window, what the user does there up to the signal, and what is left afterwards: the rows
// counted by consulta (with valor bound) and, for an edit that cannot be kept, the log line.
struct TEdicion {
    const char* nombre;
    const char* boton;
    const char* ventana;
    std::function<void(QWidget*)> escribir;
    const char* consulta;
    QString valor;
    int filas;
    QString descartada;
};

const QString kPrefijo = QStringLiteral("Edición no guardada al terminar la sesión: ");

const QList<TEdicion>& Ediciones() {
    static const QList<TEdicion> ediciones = {
        {"contacto añadido",
         "BotonAgenda",
         "FAgenda",
         [](QWidget* w) {
             Pulsar(w, "BotonAnadirRegistro");
             Escribir(w, "Nombre", QStringLiteral("Begoña"));
             Escribir(w, "Apellidos", QStringLiteral("Núñez"));
             FinDeSesion();
         },
         "SELECT count(*) FROM AGPersonal WHERE NOMBRE = ?",
         QStringLiteral("Begoña"),
         1,
         {}},
        {"contacto sin nombre", "BotonAgenda", "FAgenda",
         [](QWidget* w) {
             Pulsar(w, "BotonAnadirRegistro");
             Escribir(w, "EditPROFESION", QStringLiteral("Fontanera"));
             FinDeSesion();
         },
         "SELECT count(*) FROM AGPersonal WHERE PROFESION = ?", QStringLiteral("Fontanera"), 0,
         kPrefijo + QStringLiteral("Agenda, campo Nombre.")},
        {"cita tecleada en el planificador",
         "BotonCitas",
         "FCitas",
         [](QWidget* w) {
             TeclearEnElPlanificador(w, QStringLiteral("Reunión de vecinos"));
             FinDeSesion();
         },
         "SELECT count(*) FROM Citas WHERE NOTAS = ?",
         QStringLiteral("Reunión de vecinos"),
         1,
         {}},
        {"cita en blanco en el planificador", "BotonCitas", "FCitas",
         [](QWidget* w) {
             TeclearEnElPlanificador(w, QStringLiteral("  "));
             FinDeSesion();
         },
         "SELECT count(*) FROM Citas WHERE ? = ''", QString(), 0,
         kPrefijo + QStringLiteral("Citas, campo Texto.")},
        {"cita nueva en su ventana",
         "BotonCitas",
         "FCitas",
         [](QWidget* w) {
             EnDialogo(w, "NuevaCita", "FCitasPropiedades", [](QWidget* d) {
                 Escribir(d, "Texto", QStringLiteral("Dentista"));
                 FinDeSesion();
             });
         },
         "SELECT count(*) FROM Citas WHERE NOTAS = ?",
         QStringLiteral("Dentista"),
         1,
         {}},
        {"cuenta creada",
         "BotonConta",
         "FContabilidad",
         [](QWidget* w) {
             Pulsar(w, "OpcEfectivo");
             Pulsar(w, "BotonCuentaCrear");
             Escribir(w, "NombreCuenta", QStringLiteral("Caja de casa"));
             FinDeSesion();
         },
         "SELECT count(*) FROM CONTACuentas WHERE Alias = ?",
         QStringLiteral("Caja de casa"),
         1,
         {}},
        {"cuenta sin nombre", "BotonConta", "FContabilidad",
         [](QWidget* w) {
             Pulsar(w, "OpcEfectivo");
             Pulsar(w, "BotonCuentaCrear");
             Escribir(w, "NotasCuenta", QStringLiteral("La del cajón"));
             FinDeSesion();
         },
         "SELECT count(*) FROM CONTACuentas WHERE Notas = ?", QStringLiteral("La del cajón"), 0,
         kPrefijo + QStringLiteral("Contabilidad, campo NombreCuenta.")},
        {"tarea nueva",
         "BotonTareas",
         "FTareas",
         [](QWidget* w) {
             EnDialogo(w, "BtnNuevaTarea", "FTareasPropiedades", [](QWidget* d) {
                 Escribir(d, "Texto", QStringLiteral("Llamar al seguro"));
                 FinDeSesion();
             });
         },
         "SELECT count(*) FROM Tareas WHERE NOTAS = ?",
         QStringLiteral("Llamar al seguro"),
         1,
         {}},
        {"tarea con fecha imposible", "BotonTareas", "FTareas",
         [](QWidget* w) {
             EnDialogo(w, "BtnNuevaTarea", "FTareasPropiedades", [](QWidget* d) {
                 Escribir(d, "Texto", QStringLiteral("Pagar la luz"));
                 Control<QLineEdit>(d, "Estimado")->setText(QStringLiteral("31/02/2030"));
                 FinDeSesion();
             });
         },
         "SELECT count(*) FROM Tareas WHERE NOTAS = ?", QStringLiteral("Pagar la luz"), 0,
         kPrefijo + QStringLiteral("Tareas, campo Estimado.")},
        {"aniversario nuevo",
         "AccionCumpleanos",
         "FZentiloAnual",
         [](QWidget* w) {
             EnDialogo(w, "BtnAnadirAniversarios", "EditarFechas", [](QWidget* d) {
                 Escribir(d, "Desc", QStringLiteral("Boda de Ana"));
                 FinDeSesion();
             });
         },
         "SELECT count(*) FROM Aniversarios WHERE Descri = ?",
         QStringLiteral("Boda de Ana"),
         1,
         {}},
        {"aniversario con fecha imposible", "AccionCumpleanos", "FZentiloAnual",
         [](QWidget* w) {
             EnDialogo(w, "BtnAnadirAniversarios", "EditarFechas", [](QWidget* d) {
                 Escribir(d, "Fecha", QStringLiteral("30/02/2030"));
                 Escribir(d, "Desc", QStringLiteral("Boda de Luis"));
                 FinDeSesion();
             });
         },
         "SELECT count(*) FROM Aniversarios WHERE Descri = ?", QStringLiteral("Boda de Luis"), 0,
         kPrefijo + QStringLiteral("Fechas señaladas, campo Fecha.")},
        {"nota breve",
         "AccionNuevaNotaBreve",
         "FNotasRapidasPropiedades",
         [](QWidget* d) {
             Escribir(d, "Texto", QStringLiteral("Recoger el paquete"));
             FinDeSesion();
         },
         "SELECT count(*) FROM NotasRapidas WHERE Texto = ?",
         QStringLiteral("Recoger el paquete"),
         1,
         {}},
    };
    return ediciones;
}

TEST(FinDeSesion, LoQueSeTecleaEnUnaVentanaSeGuardaOQuedaEnElLog) {
    for (const TEdicion& e : Ediciones()) {
        SCOPED_TRACE(e.nombre);
        QString fichero;
        {
            Programa p{true};
            prueba::CopiarDelPrograma({"Zentilo.rcc", "vdrg.rcc", "vdr.rcc"}, DirPrograma);
            {
                TBasesDatos bases;
                ASSERT_TRUE(bases.CrearBaseDatos());
                bases.AbrirBDUS();
                bases.BDUS.ExecSQL(
                    QStringLiteral(
                        "INSERT INTO TareasProyecto (PROYECTO, COMPLETADO) VALUES (?, 0)"),
                    {QStringLiteral("Mudanza")});
                bases.CerrarBDUS();
            }
            ConfigUsuario.TXBackup.Diarios = false;
            ConfigUsuario.TXBackup.Siempre = false;
            RegistrarModulos(AbridoresModulos());
            TFZentilo v{QStringList()};
            ASSERT_FALSE(v.CierrePedido());
            v.show();
            v.MostrarDia(Date());
            prueba::ConstruirPaginas(&v);
            ASSERT_TRUE(LogErrores);
            fichero = LogErrores->FileName;
            auto abierta = prueba::AlAbrirse(QLatin1String(e.ventana), e.escribir);
            prueba::PulsarEnPrincipal(v, v.findChild<QObject*>(QLatin1String(e.boton)));
            EXPECT_TRUE(*abierta);
            // The program ended by itself, every window closed.
            EXPECT_TRUE(Terminando);
            EXPECT_TRUE(v.CierrePedido());
            for (QWidget* w : QApplication::topLevelWidgets())
                EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();

            TVDBDatabase bd;
            bd.Directorio = DirDatos;
            bd.NombreBD = FicheroBDUS;
            bd.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
            bd.Open();
            EXPECT_EQ(bd.ValorSQL(QLatin1String(e.consulta), {e.valor}).toInt(), e.filas);
        }
        // This run's block of the log as the program left it on disk, its footer written.
        QString log = QString::fromUtf8(prueba::LeerFichero(fichero));
        log = log.mid(log.lastIndexOf(QStringLiteral(">>>> Zentilo")));
        if (e.descartada.isEmpty())
            EXPECT_FALSE(log.contains(kPrefijo)) << log.toStdString();
        else
            EXPECT_TRUE(log.contains(e.descartada)) << log.toStdString();
        // Nothing ran against the closed database after the signal.
        EXPECT_FALSE(log.contains(QStringLiteral("no está abierta"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("<<<< Zentilo"))) << log.toStdString();
    }
}

} // namespace
