// The appointments window on a fresh Data.db: where it opens, moving an appointment with the
// mouse, an appointment typed in place, deleting a series, the views, navigation and which
// actions are enabled.
#include "UCitas.h"
#include "base_citas.h"
#include "escape_prueba.h"
#include "prompter.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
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

// "Borrar citas recurrentes" keeps the chosen occurrence as an ordinary appointment and
// removes the later occurrences the window has loaded; those not loaded (far in the future)
// stay, and so does the series' past, so a series changed from one occurrence on keeps it.
TEST_F(VentanaCitas, BorrarCitasRecurrentesQuitaSoloLasCargadas) {
    const QString serie = QStringLiteral("20260809090000");
    QVector<qint64> ids;
    for (int dias : {-120, -7, 0, 7, 200})
        ids << Fila(kLunes + dias + 9 / 24.0, 1, QStringLiteral("Inglés"), serie);
    const qint64 elegida = ids[2];
    const qint64 normal = Fila(kLunes + 9 / 24.0, 3, QStringLiteral("Otra"));
    auto v = Abrir(3);
    TItemPlanificador* item = ItemDe(*v, elegida);
    ASSERT_NE(item, nullptr);
    // Loaded: today -50 .. today +50 days.
    ASSERT_EQ(ItemDe(*v, ids[0]), nullptr);
    ASSERT_EQ(ItemDe(*v, ids[4]), nullptr);
    Clic(v->PlannerDia, v->PlannerDia->RectDeItem(item).center());
    ASSERT_EQ(v->PlannerDia->Seleccion().size(), 1);
    EXPECT_TRUE(v->Accion(QStringLiteral("CitasBorrarRecurrentes"))->isEnabled());
    EXPECT_FALSE(v->Accion(QStringLiteral("NuevaCita"))->isEnabled());
    v->Accion(QStringLiteral("CitasBorrarRecurrentes"))->trigger();
    EXPECT_FALSE(Valor(QStringLiteral("ID"), ids[3]).isValid());
    for (qint64 id : {ids[0], ids[1], ids[4]}) {
        EXPECT_TRUE(Valor(QStringLiteral("ID"), id).isValid()) << id;
        EXPECT_EQ(Valor(QStringLiteral("CITASREPCOD"), id).toString(), serie);
    }
    EXPECT_FALSE(Valor(QStringLiteral("CITASREP"), elegida).toBool());
    EXPECT_TRUE(Valor(QStringLiteral("ID"), normal).isValid());
    EXPECT_EQ(Filas(), 5);
    EXPECT_EQ(ItemDe(*v, ids[3]), nullptr);
    EXPECT_NE(ItemDe(*v, ids[1]), nullptr);
    EXPECT_NE(ItemDe(*v, elegida), nullptr);
    EXPECT_EQ(Texto(*v, "EtiNumCitas"), QStringLiteral(" 5 Citas."));
    // Now an ordinary appointment: no series to delete.
    v->AccionesActualizar();
    EXPECT_FALSE(v->Accion(QStringLiteral("CitasBorrarRecurrentes"))->isEnabled());

    // "Borrar cita" deletes the selection without a question.
    v->Accion(QStringLiteral("BorrarCita"))->trigger();
    EXPECT_EQ(Filas(), 4);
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
    {
        // Purged before it is read: neither drawn in the week shown nor counted.
        auto v = Abrir(3);
        EXPECT_TRUE(Valor(QStringLiteral("ID"), vieja).isValid());
        EXPECT_FALSE(Valor(QStringLiteral("ID"), caducada).isValid());
        EXPECT_EQ(ItemDe(*v, caducada), nullptr);
        EXPECT_EQ(v->CitasSource->Count(), 0);
        EXPECT_EQ(Texto(*v, "EtiNumCitas"), QStringLiteral(" 1 Citas."));
    }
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

// How much of a rectangle of the planner as drawn has a colour.
double Parte(QWidget* planner, const QRect& r, const QColor& color) {
    const QImage dibujo = planner->grab().toImage();
    int iguales = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            iguales += QColor(dibujo.pixel(x, y)) == color;
    return double(iguales) / std::max(1, r.width() * r.height());
}

// An all-day appointment over several days is drawn on every day it covers, in the week, the
// month and the year views; the day after it ends stays empty.
TEST_F(VentanaCitas, UnaCitaDeDiaCompletoSeVeEnCadaDiaQueCubre) {
    const TDateTime jueves = EncodeDate(2026, 12, 31);
    const qint64 id = Fila(jueves, 72, QStringLiteral("Vacaciones"));
    bd.ExecSQL(QStringLiteral("UPDATE Citas SET DIACOMPLETO = 1 WHERE ID = ?"), {id});
    const QColor color = ColorAQColor(0x80FFFF);
    auto v = Abrir(3, jueves, jueves);
    // Week of Monday 28/12: Thursday, Friday and Saturday, not Sunday.
    const TRejillaDia g = v->PlannerDia->Geometria();
    for (int d = 0; d < 7; ++d) {
        const QRect tira = g.RectDiaCompleto(d).adjusted(6, 2, -2, -2);
        const bool cubre = d >= 3 && d <= 5;
        EXPECT_EQ(Parte(v->PlannerDia, tira, color) > 0.3, cubre) << "semana, día " << d;
    }
    v->CambiarVisor(4);
    QApplication::processEvents();
    TRejillaMes mes;
    mes.Ancho = v->PlannerMes->width();
    mes.Alto = v->PlannerMes->height();
    mes.Anyo = 2026;
    mes.Mes = 12;
    for (int dias = -1; dias <= 3; ++dias) {
        const QRect celda = mes.RectDia(jueves + dias).adjusted(2, 2, -2, -2);
        EXPECT_EQ(Parte(v->PlannerMes, celda, color) > 0.05, dias >= 0 && dias <= 2)
            << "mes, día " << dias;
    }
    v->CambiarVisor(5);
    v->PlannerAnual->SetAnyo(2027);
    QApplication::processEvents();
    TRejillaAnual anyo;
    anyo.Ancho = v->PlannerAnual->width();
    anyo.Alto = v->PlannerAnual->height();
    anyo.Anyo = 2027;
    for (int dia = 1; dia <= 3; ++dia)
        EXPECT_EQ(Parte(v->PlannerAnual, anyo.RectDia(EncodeDate(2027, 1, dia)), color) > 0.2,
                  dia <= 2)
            << "año, día " << dia;
}

// An all-day appointment begun long before the week shown, outside what the window read when
// it opened, still shows on the days of that week it covers; read again with its own range,
// it is not doubled.
TEST_F(VentanaCitas, UnaCitaDeDiaCompletoEmpezadaAntesSeVeEnLaSemana) {
    const qint64 id = Fila(EncodeDate(2027, 3, 20), 24 * 20, QStringLiteral("Obras"));
    bd.ExecSQL(QStringLiteral("UPDATE Citas SET DIACOMPLETO = 1 WHERE ID = ?"), {id});
    auto v = Abrir(3, EncodeDate(2027, 4, 5), EncodeDate(2026, 6, 1));
    QApplication::processEvents();
    const TRejillaDia g = v->PlannerDia->Geometria();
    const QColor color = ColorAQColor(0x80FFFF);
    // Monday 5 to Thursday 8 April: it ends as Friday begins.
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(Parte(v->PlannerDia, g.RectDiaCompleto(d).adjusted(6, 2, -2, -2), color) > 0.3,
                  d <= 3)
            << d;
    v->IrAFecha(EncodeDate(2027, 3, 22));
    QApplication::processEvents();
    int veces = 0;
    for (int i = 0; i < v->CitasSource->Count(); ++i)
        veces += v->CitasSource->Item(i)->Tag == id;
    EXPECT_EQ(veces, 1);
}

// In the year view a click chooses a day, not its appointments: nothing can be deleted or made
// from there. Elsewhere, deleting several appointments at once asks first, saying how many;
// the question's default is No.
TEST_F(VentanaCitas, BorrarVariasCitasPreguntaYElAnyoNoEligeCitas) {
    QVector<qint64> ids;
    for (int h = 9; h < 12; ++h)
        ids << Fila(kLunes + h / 24.0, 0.5, QStringLiteral("Reunión %1").arg(h));
    auto v = Abrir(5);
    TRejillaAnual anyo;
    anyo.Ancho = v->PlannerAnual->width();
    anyo.Alto = v->PlannerAnual->height();
    anyo.Anyo = YearOf(kLunes);
    Clic(v->PlannerAnual, anyo.RectDia(kLunes).center());
    EXPECT_EQ(v->PlannerAnual->DiaElegido(), kLunes);
    EXPECT_TRUE(v->PlannerAnual->Seleccion().isEmpty());
    EXPECT_FALSE(v->Accion(QStringLiteral("BorrarCita"))->isEnabled());
    EXPECT_FALSE(v->Accion(QStringLiteral("NuevaCita"))->isEnabled());
    v->Accion(QStringLiteral("BorrarCita"))->trigger();
    EXPECT_EQ(Filas(), 3);

    // The day view, two appointments chosen with Ctrl.
    v->CambiarVisor(0);
    v->IrAFecha(kLunes);
    QApplication::processEvents();
    for (int i : {0, 2}) {
        const QPoint p = v->PlannerDia->RectDeItem(ItemDe(*v, ids[i])).center();
        QMouseEvent pulsar(QEvent::MouseButtonPress, QPointF(p), QPointF(p), Qt::LeftButton,
                           Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(v->PlannerDia, &pulsar);
        QMouseEvent soltar(QEvent::MouseButtonRelease, QPointF(p), QPointF(p), Qt::LeftButton,
                           Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(v->PlannerDia, &soltar);
    }
    ASSERT_EQ(v->PlannerDia->Seleccion().size(), 2);
    // Closed without an answer: No.
    v->Accion(QStringLiteral("BorrarCita"))->trigger();
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgBorrarVariasCitas.arg(2)});
    EXPECT_EQ(Filas(), 3);
    prompter->Respuestas = {TRespuesta::Si};
    v->Accion(QStringLiteral("BorrarCita"))->trigger();
    EXPECT_EQ(Filas(), 1);
    EXPECT_TRUE(Valor(QStringLiteral("ID"), ids[1]).isValid());
}

// The Delete key in the planner does what "Borrar cita" does. Several chosen appointments are
// asked about first with the window's own question, whose default is No: Escape on the real
// box and No keep every row, Sí deletes the chosen ones. One chosen goes at once, as with the
// button, which asks nothing for one.
TEST_F(VentanaCitas, SuprEnElPlannerBorraComoSuBoton) {
    QVector<qint64> ids;
    for (int h = 9; h < 13; ++h)
        ids << Fila(kLunes + h / 24.0, 0.5, QStringLiteral("Reunión %1").arg(h));
    auto v = Abrir(0, kLunes, kLunes);
    TPlanificadorDia* dia = v->PlannerDia;
    const auto elegir = [&](std::initializer_list<int> cuales) {
        bool primera = true;
        for (int i : cuales) {
            TItemPlanificador* item = ItemDe(*v, ids[i]);
            ASSERT_NE(item, nullptr);
            const QPoint p = dia->RectDeItem(item).center();
            const Qt::KeyboardModifiers mod = primera ? Qt::NoModifier : Qt::ControlModifier;
            QMouseEvent pulsar(QEvent::MouseButtonPress, QPointF(p), QPointF(p), Qt::LeftButton,
                               Qt::LeftButton, mod);
            QApplication::sendEvent(dia, &pulsar);
            QMouseEvent soltar(QEvent::MouseButtonRelease, QPointF(p), QPointF(p), Qt::LeftButton,
                               Qt::NoButton, mod);
            QApplication::sendEvent(dia, &soltar);
            primera = false;
        }
        ASSERT_EQ(dia->Seleccion().size(), qsizetype(cuales.size()));
    };
    const auto suprimir = [&] {
        QApplication::setActiveWindow(v.get());
        dia->setFocus();
        QTest::keyClick(dia, Qt::Key_Delete);
        QApplication::processEvents();
    };
    const QString pregunta = MsgBorrarVariasCitas.arg(2);

    elegir({0, 2});
    {
        prueba::TEscapeEnCadaPregunta escape;
        suprimir();
        EXPECT_EQ(escape.Vistas.Textos, QStringList{pregunta});
        EXPECT_EQ(escape.Vistas.PorDefecto, QStringList{QStringLiteral("BotonNo")});
    }
    EXPECT_EQ(Filas(), 4);

    prompter->Respuestas = {TRespuesta::No};
    suprimir();
    EXPECT_EQ(prompter->Mostrados, QStringList{pregunta});
    EXPECT_EQ(Filas(), 4);

    prompter->Respuestas = {TRespuesta::Si};
    suprimir();
    EXPECT_EQ(prompter->Mostrados, QStringList(2, pregunta));
    EXPECT_EQ(Filas(), 2);
    EXPECT_FALSE(Valor(QStringLiteral("ID"), ids[0]).isValid());
    EXPECT_FALSE(Valor(QStringLiteral("ID"), ids[2]).isValid());

    elegir({1});
    suprimir();
    EXPECT_EQ(prompter->Mostrados.size(), 2);
    EXPECT_EQ(Filas(), 1);
    EXPECT_TRUE(Valor(QStringLiteral("ID"), ids[3]).isValid());
}

// A one-minute appointment is drawn a row high with its text, and its bottom edge lengthens it.
TEST_F(VentanaCitas, UnaCitaDeUnMinutoSeAlarga) {
    const qint64 id = Fila(kLunes + 12 / 24.0, 1 / 60.0, QStringLiteral("Llamar"));
    auto v = Abrir(0, kLunes, kLunes);
    TPlanificadorDia* dia = v->PlannerDia;
    TItemPlanificador* item = ItemDe(*v, id);
    ASSERT_NE(item, nullptr);
    const TRejillaDia g = dia->Geometria();
    const QRect r = dia->RectDeItem(item);
    EXPECT_GE(r.height(), g.AltoFila);
    EXPECT_GE(r.height(), dia->fontMetrics().height());
    const QPoint borde(r.center().x(), r.bottom() - 1);
    Raton(dia, QEvent::MouseButtonPress, borde);
    Raton(dia, QEvent::MouseMove, borde + QPoint(0, 2 * g.AltoFila));
    Raton(dia, QEvent::MouseButtonRelease, borde + QPoint(0, 2 * g.AltoFila));
    EXPECT_NEAR(Valor(QStringLiteral("COMIENZO"), id).toDouble(), kLunes + 12 / 24.0, 1e-9);
    EXPECT_NEAR(Valor(QStringLiteral("FIN"), id).toDouble(), kLunes + (13 * 60 + 1) / 1440.0, 1e-9);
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
