// The data source and the planner widgets: each range asked for once, drag and resize with
// the mouse, a new item typed into a free slot, the month planner's filter.
#include "planificadores.h"

#include <gtest/gtest.h>

#include "entorno.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include <set>

namespace {

void Pulsar(QWidget* w, const QPoint& p) {
    prueba::RatonIzquierdo(w, QEvent::MouseButtonPress, p);
}
void Mover(QWidget* w, const QPoint& p) {
    prueba::RatonIzquierdo(w, QEvent::MouseMove, p);
}
void Soltar(QWidget* w, const QPoint& p) {
    prueba::RatonIzquierdo(w, QEvent::MouseButtonRelease, p);
}
using prueba::Clic;
void Tecla(QWidget* w, Qt::Key tecla) {
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

using Rango = QPair<TDateTime, TDateTime>;

const TDateTime kLunes = EncodeDate(2026, 12, 7);

// A source whose handlers write down what they were asked.
struct Fuente {
    TSPPlannerSource f;
    QVector<Rango> pedidos;
    QVector<TItemPlanificador> guardados;
    QVector<qint64> borrados;
    QVector<TItemPlanificador> filas; // what "the table" holds

    Fuente() {
        f.OnRequestItems = [this](TSPPlannerSource& s, TDateTime a, TDateTime b) {
            pedidos.append({a, b});
            for (const auto& it : filas)
                if (it.Comienzo >= a && it.Comienzo < b)
                    s.AddItem(it);
        };
        f.OnItemSave = [this](TSPPlannerSource&, TItemPlanificador& it) {
            if (it.Tag == 0)
                it.Tag = 1000 + guardados.size();
            guardados.append(it);
        };
        f.OnItemDelete = [this](TSPPlannerSource&, TItemPlanificador& it) {
            borrados.append(it.Tag);
        };
    }
};

TItemPlanificador Item(qint64 tag, TDateTime comienzo, double horas, const QString& texto = {}) {
    TItemPlanificador it;
    it.Tag = tag;
    it.Comienzo = comienzo;
    it.Fin = comienzo + horas / 24;
    it.Texto = texto;
    return it;
}

TEST(FuentePlanificador, NingunRangoSePideDosVeces) {
    Fuente s;
    s.filas = {Item(1, kLunes + 0.5, 1), Item(2, kLunes + 8.5, 1)};
    s.f.RequestItems(kLunes, kLunes + 7);
    s.f.RequestItems(kLunes + 2, kLunes + 5);
    s.f.RequestItems(kLunes + 3, kLunes + 10);
    EXPECT_EQ(s.pedidos, (QVector<Rango>{{kLunes, kLunes + 7}, {kLunes + 7, kLunes + 10}}));
    EXPECT_EQ(s.f.Count(), 2); // each row once
    // Clearing forgets the ranges: they are asked for again.
    s.f.Clear();
    EXPECT_EQ(s.f.Count(), 0);
    s.f.RequestItems(kLunes, kLunes + 7);
    EXPECT_EQ(s.pedidos.size(), 3);
    EXPECT_EQ(s.f.Count(), 1);
}

TEST(FuentePlanificador, CambiosDeUnaActualizacionSeAvisanUnaVez) {
    Fuente s;
    int avisos = 0;
    QObject::connect(&s.f, &TSPPlannerSource::Cambiado, [&] { ++avisos; });
    s.f.BeginUpdate();
    TItemPlanificador* a = s.f.AddItem(Item(1, kLunes, 1));
    s.f.AddItem(Item(2, kLunes, 1));
    s.f.DeleteItem(a);
    EXPECT_EQ(avisos, 0);
    s.f.EndUpdate();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(s.borrados, (QVector<qint64>{1}));
    EXPECT_FALSE(s.f.Contiene(a));
    EXPECT_EQ(s.f.Count(), 1);
}

TEST(FuentePlanificador, ItemsEntreCuentaLosQueCruzanElDia) {
    Fuente s;
    s.f.AddItem(Item(1, kLunes - 0.5, 18)); // from the day before into Monday
    s.f.AddItem(Item(2, kLunes + 0.25, 0)); // no length, at 06:00
    s.f.AddItem(Item(3, kLunes + 1, 1));    // Tuesday 00:00
    s.f.AddItem(Item(4, kLunes - 0.5, 12)); // ends at Monday 00:00
    QVector<qint64> tags;
    for (const auto* it : s.f.ItemsEntre(kLunes, kLunes + 1))
        tags << it->Tag;
    EXPECT_EQ(tags, (QVector<qint64>{1, 2}));
}

// A day planner of known size on one Monday, 30-minute rows of 20 px.
struct Dia {
    Fuente s;
    TPlanificadorDia p;
    explicit Dia(const QVector<TItemPlanificador>& filas = {}) {
        s.filas = filas;
        p.resize(700, 600);
        p.SetSource(&s.f);
        p.SetModo(TModoVista::vmOneDay);
        p.SetEscala(TEscalaTiempo::ts30Minutes);
        p.SetHorasLaborales(8, 20);
        p.SetFecha(kLunes);
        p.show();
        QApplication::processEvents();
    }
    QPoint Centro(const TItemPlanificador* it) { return p.RectDeItem(it).center(); }
};

TEST(PlanificadorDia, ArrastrarMueveElItemPorFranjasYLoGuarda) {
    Dia d({Item(7, kLunes + 10 / 24.0, 1, "Dentista")});
    ASSERT_EQ(d.s.f.Count(), 1);
    TItemPlanificador* it = d.s.f.Item(0);
    const QPoint desde = d.Centro(it);
    ASSERT_FALSE(desde.isNull());
    const int fila = d.p.Geometria().AltoFila;
    Pulsar(&d.p, desde);
    Mover(&d.p, desde + QPoint(0, 3 * fila + 4)); // a little past 3 rows
    Soltar(&d.p, desde + QPoint(0, 3 * fila + 4));
    ASSERT_EQ(d.s.guardados.size(), 1);
    EXPECT_DOUBLE_EQ(d.s.guardados[0].Comienzo * 1440, (kLunes + 11.5 / 24) * 1440);
    EXPECT_NEAR(d.s.guardados[0].Fin - d.s.guardados[0].Comienzo, 1 / 24.0, 1e-9);
    EXPECT_EQ(d.p.Seleccion(), QList<TItemPlanificador*>{it});
}

TEST(PlanificadorDia, ArrastrarElBordeInferiorCambiaSoloElFin) {
    Dia d({Item(7, kLunes + 10 / 24.0, 1)});
    TItemPlanificador* it = d.s.f.Item(0);
    const QRect r = d.p.RectDeItem(it);
    const QPoint borde(r.center().x(), r.bottom() - 1);
    const int fila = d.p.Geometria().AltoFila;
    Pulsar(&d.p, borde);
    Mover(&d.p, borde + QPoint(0, 2 * fila));
    Soltar(&d.p, borde + QPoint(0, 2 * fila));
    ASSERT_EQ(d.s.guardados.size(), 1);
    EXPECT_NEAR(d.s.guardados[0].Comienzo, kLunes + 10 / 24.0, 1e-9);
    EXPECT_NEAR(d.s.guardados[0].Fin, kLunes + 12 / 24.0, 1e-9);
    // A press and release without moving saves nothing.
    const QPoint c = d.Centro(it);
    Clic(&d.p, c);
    EXPECT_EQ(d.s.guardados.size(), 1);
}

TEST(PlanificadorDia, EscribirEnUnaFranjaLibreCreaUnItem) {
    Dia d;
    int preparados = 0;
    d.p.OnInsertItem = [&](TItemPlanificador& it) {
        ++preparados;
        it.Color = clYellow;
    };
    const TRejillaDia g = d.p.Geometria();
    const QPoint franja(g.XDeDia(0) + 20, g.YDeMinuto(9 * 60) + 3);
    Clic(&d.p, franja);
    ASSERT_TRUE(d.p.FranjaElegida());
    prueba::Teclear(&d.p, QStringLiteral("R"));
    ASSERT_TRUE(d.p.EditandoTexto());
    auto* editor = d.p.findChild<QLineEdit*>(QStringLiteral("EditorEnLinea"));
    ASSERT_NE(editor, nullptr);
    prueba::Teclear(editor, QStringLiteral("eunión"));
    Tecla(editor, Qt::Key_Return);
    EXPECT_EQ(preparados, 1);
    ASSERT_EQ(d.s.guardados.size(), 1);
    EXPECT_EQ(d.s.guardados[0].Texto, QStringLiteral("Reunión"));
    EXPECT_NEAR(d.s.guardados[0].Comienzo, kLunes + 9 / 24.0, 1e-9);
    EXPECT_NEAR(d.s.guardados[0].Fin, kLunes + 9.5 / 24.0, 1e-9);
    EXPECT_EQ(d.s.guardados[0].Color, clYellow);
    EXPECT_EQ(d.s.f.Count(), 1);
    EXPECT_FALSE(d.p.EditandoTexto());

    // Typing and then Escape leaves nothing behind.
    Clic(&d.p, QPoint(franja.x(), g.YDeMinuto(15 * 60) + 3));
    prueba::Teclear(&d.p, QStringLiteral("x"));
    Tecla(editor, Qt::Key_Escape);
    EXPECT_EQ(d.s.f.Count(), 1);
    EXPECT_EQ(d.s.guardados.size(), 1);
}

TEST(PlanificadorDia, LaSemanaPideSusSieteDias) {
    Dia d;
    d.p.SetModo(TModoVista::vmWeek);
    d.p.SetFecha(kLunes + 3);
    EXPECT_EQ(d.p.RangoVisible(), (Rango{kLunes, kLunes + 7}));
    ASSERT_FALSE(d.s.pedidos.isEmpty());
    EXPECT_EQ(d.s.f.Rangos().Rangos(), (QVector<Rango>{{kLunes, kLunes + 7}}));
}

TEST(PlanificadorDia, ImprimirPintaLasHorasDeTrabajoEnLaPagina) {
    TItemPlanificador cita = Item(3, kLunes + 17 / 24.0, 2);
    cita.Color = 0x40C080; // $00BBGGRR
    Dia d({cita, Item(4, kLunes + 2 / 24.0, 1)});
    // On paper the working hours fill the page; the night item stays off it.
    QImage pagina(500, 900, QImage::Format_RGB32);
    pagina.fill(Qt::white);
    {
        QPainter p(&pagina);
        d.p.Pintar(p, pagina.rect(), false);
    }
    const QRgb color = ColorAQColor(0x40C080).rgb();
    int pixeles = 0;
    int arriba = pagina.height();
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x)
            if (pagina.pixel(x, y) == color) {
                ++pixeles;
                arriba = std::min(arriba, y);
            }
    EXPECT_GT(pixeles, 1000);
    // 17:00 of a working day from 8 to 20 lies three quarters down the grid.
    EXPECT_GT(arriba, pagina.height() / 2);
}

TEST(PlanificadorMes, ElFiltroDecideQueSeVe) {
    Fuente s;
    TItemPlanificador normal = Item(1, kLunes + 0.4, 1, "normal");
    TItemPlanificador completo = Item(2, kLunes + 1, 0, "completo");
    completo.DiaCompleto = true;
    s.filas = {normal, completo};
    TPlanificadorMes m;
    m.resize(700, 500);
    m.SetSource(&s.f);
    m.SetFecha(kLunes);
    m.SetFiltro(flAllDay | flPrivate);
    m.show();
    QApplication::processEvents();
    m.grab();
    ASSERT_EQ(s.f.Count(), 2);
    const TItemPlanificador* itNormal = s.f.Item(0)->Tag == 1 ? s.f.Item(0) : s.f.Item(1);
    const TItemPlanificador* itCompleto = s.f.Item(0)->Tag == 2 ? s.f.Item(0) : s.f.Item(1);
    EXPECT_TRUE(m.RectDeItem(itNormal).isEmpty());
    EXPECT_FALSE(m.RectDeItem(itCompleto).isEmpty());
    m.SetFiltro(flTodos);
    m.grab();
    EXPECT_FALSE(m.RectDeItem(itNormal).isEmpty());
    // A click on an item selects it.
    Clic(&m, m.RectDeItem(itNormal).center());
    ASSERT_EQ(m.Seleccion().size(), 1);
    EXPECT_EQ(m.Seleccion().first()->Tag, 1);
    // Across the year's end and back.
    m.SetFecha(EncodeDate(2026, 12, 15));
    m.MoverMes(1);
    EXPECT_EQ(m.Anyo(), 2027);
    EXPECT_EQ(m.Mes(), 1);
    m.MoverMes(-2);
    EXPECT_EQ(m.Anyo(), 2026);
    EXPECT_EQ(m.Mes(), 11);
}

} // namespace

namespace {

// Columns of a picture's band (y from arriba to abajo) with near-black pixels: the header text.
QVector<int> ColumnasConTexto(const QImage& img, int izquierda, int derecha, int arriba,
                              int abajo) {
    QVector<int> columnas;
    for (int x = izquierda; x <= derecha; ++x)
        for (int y = arriba; y <= abajo; ++y)
            if (qGray(img.pixel(x, y)) < 80) {
                columnas << x;
                break;
            }
    return columnas;
}

} // namespace

// A week on a small screen: each day's title is drawn whole inside its column (a shorter form
// when the long one does not fit), never clipped at the column's edges.
TEST(PlanificadorDia, LosTitulosDeLosDiasCabenEnSuColumna) {
    for (const int ancho : {500, 750, 1250}) {
        Dia d;
        d.p.SetModo(TModoVista::vmWeek);
        d.p.resize(ancho, 400);
        QApplication::processEvents();
        const QImage img = d.p.grab().toImage();
        const TRejillaDia g = d.p.Geometria();
        ASSERT_EQ(g.Dias, 7);
        for (int dia = 0; dia < g.Dias; ++dia) {
            const int izquierda = g.XDeDia(dia) + 1, derecha = g.XDeDia(dia) + g.AnchoDia() - 2;
            const QVector<int> texto =
                ColumnasConTexto(img, izquierda, derecha, 1, g.AltoCabecera - 2);
            ASSERT_FALSE(texto.isEmpty()) << ancho << " " << dia;
            EXPECT_GT(texto.first(), izquierda + 1) << ancho << " " << dia;
            EXPECT_LT(texto.last(), derecha - 1) << ancho << " " << dia;
        }
    }
}

// An item whose text is longer than its box, in the month planner (one line) and in the day
// planner's all-day strip: the text runs along the line to the box's end (shortened with "…"),
// never wrapped out of sight after its first word nor drawn as half a line.
TEST(PlanificadorMes, ElTextoLargoDeUnItemLlenaSuLinea) {
    Fuente s;
    const QString largo = QStringLiteral("Congreso https://congresocardiologia.es/valladolid/2026");
    TItemPlanificador congreso = Item(1, kLunes + 2, 0, largo);
    congreso.DiaCompleto = true;
    congreso.Color = clWhite;
    s.filas = {congreso};
    TPlanificadorMes m;
    m.resize(700, 500);
    m.SetSource(&s.f);
    m.SetFecha(kLunes);
    m.show();
    QApplication::processEvents();
    Dia d(s.filas);
    d.p.SetModo(TModoVista::vmWeek);
    QApplication::processEvents();
    const auto item = [](TPlanificadorBase& p) {
        for (int i = 0; i < p.Source()->Count(); ++i)
            if (p.Source()->Item(i)->Tag == 1)
                return p.Source()->Item(i);
        return static_cast<TItemPlanificador*>(nullptr);
    };
    ASSERT_NE(item(m), nullptr);
    ASSERT_NE(item(d.p), nullptr);
    const std::pair<TPlanificadorBase*, QRect> casos[] = {{&m, m.RectDeItem(item(m))},
                                                          {&d.p, d.p.RectDeItem(item(d.p))}};
    for (const auto& [p, caja] : casos) {
        const QImage img = p->grab().toImage();
        ASSERT_FALSE(caja.isEmpty());
        ASSERT_GT(p->fontMetrics().horizontalAdvance(largo), caja.width());
        // Ink of the text (the box's border and state bar left aside).
        int derecha = -1, abajo = -1;
        for (int y = caja.top() + 2; y < caja.bottom() - 1; ++y)
            for (int x = caja.left() + 8; x < caja.right() - 1; ++x)
                if (qGray(img.pixel(x, y)) < 80) {
                    derecha = std::max(derecha, x);
                    abajo = std::max(abajo, y);
                }
        ASSERT_GE(derecha, 0);
        EXPECT_GT(derecha, caja.right() - p->fontMetrics().horizontalAdvance(QStringLiteral("MM")))
            << "the line ends short of its box";
        EXPECT_LE(abajo - caja.top(), p->fontMetrics().height()) << "a second line shows cut";
    }
}

// Overlapping appointments in the week view share a day's column: each narrow box breaks its
// text between words, never inside one; a word wider than the box is shortened with "…". So
// below the start time each drawn line holds one word here: a box shows a line per word.
TEST(PlanificadorDia, LosTextosEstrechosSeCortanEntrePalabras) {
    const QString textos[] = {QStringLiteral("Reunión de equipo"),
                              QStringLiteral("Presentación del proyecto"),
                              QStringLiteral("Comida con Ana")};
    QVector<TItemPlanificador> filas;
    for (int i = 0; i < 3; ++i) {
        filas << Item(i + 1, kLunes + 10 / 24.0, 3, textos[i]);
        filas.last().Color = clWhite;
    }
    Dia d(filas);
    d.p.resize(1300, 600);
    d.p.SetModo(TModoVista::vmWeek);
    QApplication::processEvents();
    const QImage img = d.p.grab().toImage();
    const int alto = d.p.fontMetrics().lineSpacing();
    for (int i = 0; i < d.s.f.Count(); ++i) {
        const TItemPlanificador* it = d.s.f.Item(i);
        SCOPED_TRACE(it->Texto.toStdString());
        const QRect caja = d.p.RectDeItem(it).adjusted(8, 1, -2, -1);
        ASSERT_FALSE(caja.isEmpty());
        ASSERT_LT(caja.width(), d.p.fontMetrics().horizontalAdvance(it->Texto));
        // The text's lines with ink (a line's accents and dots count with it).
        std::set<int> lineas;
        for (int y = caja.top(); y <= caja.bottom(); ++y)
            for (int x = caja.left(); x <= caja.right(); ++x)
                if (qGray(img.pixel(x, y)) < 80)
                    lineas.insert((y - caja.top()) / alto);
        EXPECT_EQ(int(lineas.size()), 1 + int(it->Texto.split(u' ').size()));
    }
}
