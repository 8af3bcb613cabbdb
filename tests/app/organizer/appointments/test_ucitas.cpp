// The appointments window on a fresh Data.db: where it opens, moving an appointment with the
// mouse, an appointment typed in place, deleting a series, the views, navigation and which
// actions are enabled.
#include "UCitas.h"
#include "base_citas.h"
#include "prompter.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const TDateTime kDomingo = EncodeDate(2026, 12, 13);
const TDateTime kLunes = kDomingo - 6;

using prueba::Clic;

void Raton(QWidget* w, QEvent::Type tipo, const QPoint& p) {
    prueba::RatonIzquierdo(w, tipo, p);
}

QString Texto(TFCitas& v, const char* etiqueta) {
    return v.findChild<QLabel*>(QLatin1String(etiqueta))->text();
}

class VentanaCitas : public BaseCitas {
protected:
    std::unique_ptr<TFCitas> Abrir(int tipoVisor, TDateTime fechaMes = kDomingo,
                                   TDateTime hoy = kDomingo) {
        // These tests are of the window alone, without the dialogs.
        EditorCitas() = {};
        return AbrirVentana(tipoVisor, fechaMes, hoy);
    }
    TItemPlanificador* ItemDe(TFCitas& v, qint64 id) {
        for (int i = 0; i < v.CitasSource->Count(); ++i)
            if (v.CitasSource->Item(i)->Tag == id)
                return v.CitasSource->Item(i);
        return nullptr;
    }
    TPrompterDePrueba prompter;
};

TEST_F(VentanaCitas, EnDomingoLaSemanaEsLaQueTerminaEseDomingo) {
    struct Caso {
        int tipo;
        TDateTime fecha;
        TDateTime primerDia;
    };
    for (const Caso& c : {Caso{3, kDomingo - 1, kLunes}, Caso{1, kDomingo - 1, kLunes},
                          Caso{0, kDomingo, kDomingo}}) {
        auto v = Abrir(c.tipo);
        EXPECT_EQ(v->PlannerDia->Fecha(), c.fecha) << c.tipo;
        EXPECT_EQ(v->PlannerDia->PrimerDia(), c.primerDia) << c.tipo;
    }
}

TEST_F(VentanaCitas, ArrastrarUnaCitaCambiaSusHorasEnLaFila) {
    const qint64 id = Fila(kLunes + 2 + 10 / 24.0, 1, QStringLiteral("Dentista"),
                           QStringLiteral("20261209100000"), true);
    const QString codigo = Valor(QStringLiteral("CODIGO"), id).toString();
    // Opened on Monday, so the appointment that expires is not purged yet.
    auto v = Abrir(3, kDomingo, kLunes);
    TItemPlanificador* item = ItemDe(*v, id);
    ASSERT_NE(item, nullptr);
    TPlanificadorDia* dia = v->PlannerDia;
    const QPoint desde = dia->RectDeItem(item).center();
    ASSERT_FALSE(desde.isNull());
    const TRejillaDia g = dia->Geometria();
    // One day to the right and two rows (an hour) down.
    const QPoint hasta = desde + QPoint(g.AnchoDia(), 2 * g.AltoFila);
    Raton(dia, QEvent::MouseButtonPress, desde);
    Raton(dia, QEvent::MouseMove, hasta);
    Raton(dia, QEvent::MouseButtonRelease, hasta);
    EXPECT_NEAR(Valor(QStringLiteral("COMIENZO"), id).toDouble(), kLunes + 3 + 11 / 24.0, 1e-9);
    EXPECT_NEAR(Valor(QStringLiteral("FIN"), id).toDouble(), kLunes + 3 + 12 / 24.0, 1e-9);
    EXPECT_NE(Valor(QStringLiteral("CODIGO"), id).toString(), codigo);
    // What the planner saves by itself leaves the dialog's columns alone.
    EXPECT_TRUE(Valor(QStringLiteral("CADUCA"), id).toBool());
    EXPECT_TRUE(Valor(QStringLiteral("CITASREP"), id).toBool());
    EXPECT_EQ(Valor(QStringLiteral("CITASREPCOD"), id).toString(),
              QStringLiteral("20261209100000"));
    EXPECT_EQ(Filas(), 1);
}

TEST_F(VentanaCitas, UnaCitaEscritaEnElPlannerAnyadeUnaFilaYLuegoLaEdita) {
    auto v = Abrir(0);
    TPlanificadorDia* dia = v->PlannerDia;
    const TRejillaDia g = dia->Geometria();
    Clic(dia, QPoint(g.XDeDia(0) + 30, g.YDeMinuto(9 * 60) + 2));
    prueba::Teclear(dia, QStringLiteral("C"));
    auto* editor = dia->findChild<QLineEdit*>(QStringLiteral("EditorEnLinea"));
    ASSERT_NE(editor, nullptr);
    prueba::Teclear(editor, QStringLiteral("omida"));
    EXPECT_FALSE(v->Accion(QStringLiteral("CitaEditar"))->isEnabled()); // editing in place
    emit editor->returnPressed();
    ASSERT_EQ(Filas(), 1);
    EXPECT_FALSE(v->NuevaCitaPermitida);
    const qint64 id = bd.ValorSQL(QStringLiteral("SELECT ID FROM Citas")).toLongLong();
    EXPECT_EQ(Valor(QStringLiteral("NOTAS"), id).toString(), QStringLiteral("Comida"));
    EXPECT_NEAR(Valor(QStringLiteral("COMIENZO"), id).toDouble(), kDomingo + 9 / 24.0, 1e-9);
    EXPECT_EQ(Valor(QStringLiteral("ESTADO"), id).toInt(), 2);
    EXPECT_EQ(Valor(QStringLiteral("COLOR"), id).toInt(), clWhite);
    EXPECT_EQ(Texto(*v, "EtiNumCitas"), QStringLiteral(" 1 Citas."));
    TItemPlanificador* item = ItemDe(*v, id);
    ASSERT_NE(item, nullptr);
    const QString codigo = Valor(QStringLiteral("CODIGO"), id).toString();
    item->Texto = QStringLiteral("Comida familiar");
    v->CitasSource->SaveItem(item);
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(Valor(QStringLiteral("NOTAS"), id).toString(), QStringLiteral("Comida familiar"));
    EXPECT_NE(Valor(QStringLiteral("CODIGO"), id).toString(), codigo);
    // An item without a row saved by the planner alone appends nothing.
    TItemPlanificador suelto;
    suelto.Comienzo = kDomingo + 0.5;
    v->CitasSource->SaveItem(v->CitasSource->AddItem(suelto));
    EXPECT_EQ(Filas(), 1);
}

TEST_F(VentanaCitas, BorrarCitasRecurrentesQuitaTambienLasQueNoSeVen) {
    const QString serie = QStringLiteral("20261207090000");
    QVector<qint64> ids;
    for (int semana = 0; semana < 60; ++semana)
        ids << Fila(kLunes + 7 * semana + 9 / 24.0, 1, QStringLiteral("Inglés"), serie);
    const qint64 normal = Fila(kLunes + 9 / 24.0, 3, QStringLiteral("Otra"));
    auto v = Abrir(3);
    TItemPlanificador* primera = ItemDe(*v, ids[0]);
    ASSERT_NE(primera, nullptr);
    // Loaded: today -50 .. today +50 days, so most of the series lies outside.
    ASSERT_EQ(ItemDe(*v, ids[40]), nullptr);
    Clic(v->PlannerDia, v->PlannerDia->RectDeItem(primera).center());
    ASSERT_EQ(v->PlannerDia->Seleccion().size(), 1);
    EXPECT_TRUE(v->Accion(QStringLiteral("CitasBorrarRecurrentes"))->isEnabled());
    EXPECT_FALSE(v->Accion(QStringLiteral("NuevaCita"))->isEnabled());
    v->Accion(QStringLiteral("CitasBorrarRecurrentes"))->trigger();
    EXPECT_EQ(Filas(), 2);
    EXPECT_TRUE(Valor(QStringLiteral("ID"), ids[0]).isValid());
    EXPECT_FALSE(Valor(QStringLiteral("CITASREP"), ids[0]).toBool());
    EXPECT_TRUE(Valor(QStringLiteral("ID"), normal).isValid());
    EXPECT_EQ(ItemDe(*v, ids[1]), nullptr);
    EXPECT_NE(ItemDe(*v, ids[0]), nullptr);
    EXPECT_EQ(Texto(*v, "EtiNumCitas"), QStringLiteral(" 2 Citas."));
    // Now an ordinary appointment: no series to delete.
    v->AccionesActualizar();
    EXPECT_FALSE(v->Accion(QStringLiteral("CitasBorrarRecurrentes"))->isEnabled());

    // "Borrar cita" deletes the selection without a question.
    v->Accion(QStringLiteral("BorrarCita"))->trigger();
    EXPECT_EQ(Filas(), 1);
    EXPECT_TRUE(prompter->Mostrados.isEmpty());
    EXPECT_TRUE(v->Accion(QStringLiteral("NuevaCita"))->isEnabled());
}

TEST_F(VentanaCitas, VistasYNavegacionSinPedirDosVecesUnRango) {
    auto v = Abrir(0, EncodeDate(2027, 1, 20));
    QVector<QPair<TDateTime, TDateTime>> pedidos;
    auto original = v->CitasSource->OnRequestItems;
    v->CitasSource->OnRequestItems = [&](TSPPlannerSource& f, TDateTime a, TDateTime b) {
        for (const auto& p : pedidos)
            EXPECT_FALSE(a < p.second && p.first < b) << "pedido dos veces";
        pedidos.append({a, b});
        original(f, a, b);
    };
    struct Caso {
        int tipo;
        QString titulo;
        QWidget* visible;
        QString etiqueta;
        bool escala;
    };
    const Caso casos[] = {
        {4, QStringLiteral("Mensual"), v->PlannerMes, QStringLiteral("enero de 2027"), false},
        {5, QStringLiteral("Anual"), v->PlannerAnual, QStringLiteral("Año:  2027"), false},
        {1, QStringLiteral("Semana Laboral Corta"), v->PlannerDia,
         QStringLiteral("20 de enero de 2027"), true},
        {0, QStringLiteral("Dia"), v->PlannerDia, QStringLiteral("20 de enero de 2027"), true},
    };
    for (const Caso& c : casos) {
        v->Accion(VistaCitas(c.tipo).Accion)->trigger();
        EXPECT_EQ(TipoVisorActual, c.tipo);
        EXPECT_EQ(v->findChild<QToolButton*>(QStringLiteral("TipoVisor"))->text(), c.titulo);
        EXPECT_TRUE(c.visible->isVisible()) << c.tipo;
        EXPECT_EQ(v->PlannerActivo, c.visible);
        EXPECT_EQ(Texto(*v, "EtiFechaCita"), c.etiqueta);
        EXPECT_EQ(v->Accion(QStringLiteral("CitasEscalaTiempo"))->isEnabled(), c.escala);
        EXPECT_EQ(v->Accion(QStringLiteral("MostrarToasLasCitas"))->isEnabled(), !c.escala);
    }
    // The month view pages across the year's start; the day planner follows to the 1st.
    v->CambiarVisor(4);
    v->Navegar(-1);
    EXPECT_EQ(v->PlannerMes->Anyo(), 2026);
    EXPECT_EQ(v->PlannerMes->Mes(), 12);
    EXPECT_EQ(v->PlannerDia->Fecha(), EncodeDate(2026, 12, 1));
    EXPECT_EQ(Texto(*v, "EtiFechaCita"), QStringLiteral("diciembre de 2026"));
    v->Navegar(1);
    v->Navegar(1);
    EXPECT_EQ(v->PlannerMes->Mes(), 2);
    v->Navegar(-1);
    v->Navegar(-1);
    // The week view moves by seven days; "Ir a día actual" on a Sunday shows its week.
    v->CambiarVisor(3);
    const TDateTime antes = v->PlannerDia->Fecha();
    v->Navegar(1);
    EXPECT_EQ(v->PlannerDia->Fecha(), antes + 7);
    v->Navegar(-1);
    v->Accion(QStringLiteral("CitasDiaActual"))->trigger();
    EXPECT_EQ(v->PlannerDia->Fecha(), kDomingo - 1);
    // The year view moves a year.
    v->CambiarVisor(5);
    v->Navegar(1);
    EXPECT_EQ(v->PlannerAnual->Anyo(), 2027);
    // The time scale.
    v->CambiarVisor(0);
    v->Accion(QStringLiteral("M10"))->trigger();
    EXPECT_EQ(v->PlannerDia->Escala(), TEscalaTiempo::ts10Minutes);
    EXPECT_FALSE(pedidos.isEmpty());
}

TEST_F(VentanaCitas, MostrarTodasAnyadeLasCitasNormalesAlMesYAlAnyo) {
    auto v = Abrir(4);
    EXPECT_EQ(v->PlannerMes->Filtro(), flAllDay | flPrivate);
    EXPECT_EQ(v->PlannerAnual->Filtro(), flTodos);
    v->Accion(QStringLiteral("MostrarToasLasCitas"))->trigger();
    EXPECT_EQ(v->PlannerMes->Filtro(), flTodos);
    EXPECT_EQ(v->PlannerAnual->Filtro(), flTodos);
    v->Accion(QStringLiteral("MostrarToasLasCitas"))->trigger();
    EXPECT_EQ(v->PlannerMes->Filtro(), flAllDay | flPrivate);
    EXPECT_EQ(v->PlannerAnual->Filtro(), flAllDay | flPrivate);
}

TEST_F(VentanaCitas, AlAbrirSePurganLasCaducadasYLasViejasSoloSiSePide) {
    const qint64 vieja = Fila(kDomingo - 400, 1, QStringLiteral("vieja"));
    const qint64 caducada = Fila(kDomingo - 2, 1, QStringLiteral("caducada"), std::nullopt, true);
    Abrir(0);
    EXPECT_TRUE(Valor(QStringLiteral("ID"), vieja).isValid());
    EXPECT_FALSE(Valor(QStringLiteral("ID"), caducada).isValid());
    ConfigUsuario.TXCitas.Borrar = true;
    ConfigUsuario.TXCitas.BorrarDias = 365;
    auto v = Abrir(0);
    EXPECT_FALSE(Valor(QStringLiteral("ID"), vieja).isValid());
    // The window opened without the pictures it could not find, and said so in the log.
    EXPECT_TRUE(LogErrores->Lineas()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Cargando imágenes de Citas 16.")));
}

TEST_F(VentanaCitas, SinDialogoLasPartesQueFaltanLoDicen) {
    auto v = Abrir(4);
    v->Accion(QStringLiteral("CitasBuscar"))->trigger();
    v->Accion(QStringLiteral("CitasImprimir"))->trigger();
    EXPECT_EQ(prompter->Mostrados, (QStringList{MsgModuloNoDisponible, MsgModuloNoDisponible}));
}

} // namespace

// The date box shows the day the views show, however the user moved them.
TEST_F(VentanaCitas, ElSelectorDeFechaSigueALasVistas) {
    auto v = Abrir(0, kDomingo, kDomingo);
    auto* selector = v->findChild<QDateEdit*>(QStringLiteral("SelFecha"));
    ASSERT_NE(selector, nullptr);
    selector->setDate(QDate(2027, 3, 10));
    EXPECT_EQ(Texto(*v, "EtiFechaCita"), QStringLiteral("10 de marzo de 2027"));
    struct Paso {
        const char* boton;
        QDate fecha;
        QString etiqueta;
    };
    const Paso pasos[] = {
        {"BotonDiaActual", QDate(2026, 12, 13), QStringLiteral("13 de diciembre de 2026")},
        {"BotonSiguiente", QDate(2026, 12, 14), QStringLiteral("14 de diciembre de 2026")},
        {"BotonAnterior", QDate(2026, 12, 13), QStringLiteral("13 de diciembre de 2026")},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.boton);
        v->findChild<QToolButton*>(QLatin1String(p.boton))->click();
        EXPECT_EQ(selector->date(), p.fecha);
        EXPECT_EQ(Texto(*v, "EtiFechaCita"), p.etiqueta);
    }
}
