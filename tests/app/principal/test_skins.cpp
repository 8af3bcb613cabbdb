// Every shipped skin keeps the main window readable: the day note's text, the month's days
// (plain, holidays, today's cell, a day with a note) and today's labels stand out from what is
// painted under them by at least 4.5:1, the contrast ratio of the usual accessibility rules.
#include "EditorRico.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "aspecto_prueba.h"
#include "entorno.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdrbsf.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace {

constexpr double ContrasteMinimoLegible = 4.5;

// The lowest contrast between a text colour and the pixels around its text. `con` shows the
// text, `sin` the same place with the text in another colour or gone: the pixels that differ
// are the text, the others within two pixels of it are what it is read against. -1 when no
// text was drawn in the zone.
double ContrasteAlrededor(const QImage& con, const QImage& sin, const QColor& texto,
                          const QRect& zona) {
    const QRect tinta =
        prueba::Diferencia(con.copy(zona), sin.copy(zona)).translated(zona.topLeft());
    if (tinta.isEmpty())
        return -1;
    const QRect cerca = tinta.adjusted(-2, -2, 2, 2) & zona;
    double minimo = 1e9;
    for (int y = cerca.top(); y <= cerca.bottom(); ++y)
        for (int x = cerca.left(); x <= cerca.right(); ++x)
            if (con.pixel(x, y) == sin.pixel(x, y))
                minimo = std::min(minimo, Contraste(texto, QColor(con.pixel(x, y))));
    return minimo;
}

// The main window in one skin, on the current month with a note on its first day.
struct VentanaEnSkin {
    Programa programa{true};
    std::unique_ptr<TFZentilo> v;
    TVDRMes* mes = nullptr;

    // preparar: settings of the user and files of the program, before the window is made.
    VentanaEnSkin(const QString& nombre, bool transparente,
                  const std::function<void()>& preparar = {}) {
        QDir().mkpath(DirSkins);
        EXPECT_TRUE(QFile::copy(prueba::ArchivoSkin(nombre), DirSkins + nombre + ".skn"));
        ConfigUsuario.TXSkin.Nombre = nombre;
        ConfigUsuario.TXZentilo.Transparente = transparente;
        if (preparar)
            preparar();
        v = std::make_unique<TFZentilo>(QStringList());
        v->show();
        mes = v->findChild<TVDRMes*>(QStringLiteral("Mensual"));
        int anyo, mesHoy, dia;
        DecodeDate(Date(), anyo, mesHoy, dia);
        const TDateTime primero = EncodeDate(anyo, mesHoy, 1);
        v->BasesDatos()->Notas.CrearNotaFecha(primero);
        v->CargarFechasNotas();
        mes->SetFecha(Date());
        v->MostrarDia(Date());
        mes->Refrescar();
        QApplication::processEvents();
    }
};

} // namespace

TEST(Skins, ElProgramaTraeSusSkins) {
    EXPECT_GE(prueba::SkinsDelPrograma().size(), 3)
        << prueba::SkinsDelPrograma().join(u' ').toStdString();
}

TEST(Skins, LosDiasDelMesSeLeenSobreSuFondo) {
    for (const QString& skin : prueba::SkinsDelPrograma()) {
        for (const bool transparente : {true, false}) {
            SCOPED_TRACE((skin + (transparente ? " transparente" : " degradado")).toStdString());
            VentanaEnSkin w(skin, transparente);
            TVDRMes& mes = *w.mes;
            const QImage con = mes.grab().toImage();
            const TColor fuente = mes.ColorFuente, festivos = mes.Festivos.ColorFestivos;
            // The same month with its digits in colours of their own.
            mes.ColorFuente = QColorAColor(QColor(1, 254, 3));
            mes.Festivos.ColorFestivos = QColorAColor(QColor(254, 3, 250));
            mes.Refrescar();
            const QImage sin = mes.grab().toImage();
            mes.ColorFuente = fuente;
            mes.Festivos.ColorFestivos = festivos;
            int medidos = 0;
            bool hoy = false, marcado = false, festivo = false;
            for (const TCeldaDia& c : mes.CeldasDelMes(Date())) {
                const QRect zona(QPoint(c.Rect.Left + 3, c.Rect.Top + 3),
                                 QPoint(c.Rect.Right - 3, c.Rect.Bottom - 3));
                const QColor texto = ColorAQColor(c.Festivo ? festivos : fuente);
                const double k = ContrasteAlrededor(con, sin, texto, zona);
                ASSERT_GT(k, 0) << "day " << c.Dia << " drawn";
                EXPECT_GE(k, ContrasteMinimoLegible) << "day " << c.Dia;
                ++medidos;
                hoy |= c.Hoy;
                marcado |= !c.Marcadores.isEmpty();
                festivo |= c.Festivo;
            }
            EXPECT_GE(medidos, 28);
            EXPECT_TRUE(hoy && marcado && festivo) << "today, a note and a holiday were measured";
        }
    }
}

TEST(Skins, LaNotaYLasEtiquetasDeHoySeLeen) {
    for (const QString& skin : prueba::SkinsDelPrograma()) {
        SCOPED_TRACE(skin.toStdString());
        VentanaEnSkin w(skin, true);
        TFZentilo& v = *w.v;

        auto* nota = v.findChild<TEditorRico*>(QStringLiteral("Nota"));
        ASSERT_NE(nota, nullptr);
        nota->setCursorWidth(0);
        nota->setFocus();
        prueba::Teclear(nota, QStringLiteral("prueba diecisiete"));
        const QImage con = nota->viewport()->grab().toImage();
        // The colour the typed text takes: its own, or the editor's text colour.
        QTextCursor c(nota->document());
        c.movePosition(QTextCursor::NextCharacter);
        const QBrush propio = c.charFormat().foreground();
        const QColor texto =
            propio.style() != Qt::NoBrush ? propio.color() : nota->palette().color(QPalette::Text);
        nota->selectAll();
        nota->textCursor().removeSelectedText();
        const QImage sin = nota->viewport()->grab().toImage();
        const double k = ContrasteAlrededor(con, sin, texto, con.rect());
        EXPECT_GE(k, ContrasteMinimoLegible) << "note text " << texto.name().toStdString();

        QWidget* pagina = v.findChild<QWidget*>(QStringLiteral("Default"));
        ASSERT_NE(pagina, nullptr);
        for (const char* nombre : {"HoyDiaSemana", "Semana", "DiasQueFaltan", "SantoDia"}) {
            auto* l = v.findChild<QLabel*>(QLatin1String(nombre));
            ASSERT_NE(l, nullptr) << nombre;
            if (l->isHidden() || l->text().isEmpty())
                continue;
            const QRect zona = l->geometry();
            const QImage conEtiqueta = pagina->grab(zona).toImage();
            const QString texto = l->text();
            l->setText(QString());
            const QImage sinEtiqueta = pagina->grab(zona).toImage();
            l->setText(texto);
            const double ke =
                ContrasteAlrededor(conEtiqueta, sinEtiqueta,
                                   l->palette().color(QPalette::WindowText), conEtiqueta.rect());
            EXPECT_GE(ke, ContrasteMinimoLegible) << nombre;
        }

        // On a Sunday the big day number takes the holiday colour, over the skin's own, also
        // when the day is shown before the month is painted (as at start-up).
        const TDateTime lunes = EncodeDate(2026, 12, 14), domingo = EncodeDate(2026, 12, 20);
        w.mes->SetFecha(lunes);
        v.MostrarDia(lunes);
        w.mes->Refrescar();
        v.hide();
        w.mes->SetFecha(domingo);
        v.MostrarDia(domingo);
        v.show();
        auto* hoyDia = v.findChild<QLabel*>(QStringLiteral("HoyDia"));
        ASSERT_NE(hoyDia, nullptr);
        QImage numero(hoyDia->size(), QImage::Format_ARGB32);
        numero.fill(Qt::transparent);
        hoyDia->render(&numero, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRgb festivo = ColorAQColor(w.mes->Festivos.ColorFestivos).rgb();
        int llenos = 0, delColor = 0;
        for (int y = 0; y < numero.height(); ++y)
            for (int x = 0; x < numero.width(); ++x)
                if (qAlpha(numero.pixel(x, y)) == 255) {
                    ++llenos;
                    delColor += (numero.pixel(x, y) | 0xFF000000) == festivo;
                }
        EXPECT_GT(llenos, 100);
        EXPECT_EQ(delColor, llenos);
    }
}

// With the weather on, its picture lies beside the day number in every skin, not over it, and
// a click on the picture reaches it (nothing lies on top of it).
TEST(Skins, ElTiempoNoTapaElNumeroDelDia) {
    for (const QString& skin : prueba::SkinsDelPrograma()) {
        SCOPED_TRACE(skin.toStdString());
        VentanaEnSkin w(skin, true, [] {
            ConfigUsuario.TXClima.Activo = true;
            ConfigUsuario.TXClima.Grados = 31;
            ConfigUsuario.TXClima.Temperatura = QStringLiteral("31º C");
            prueba::CopiarDelPrograma({"Zentilo.rcc", "vdrg.rcc"}, DirPrograma);
        });
        TFZentilo& v = *w.v;
        v.MostrarDia(EncodeDate(2026, 12, 28));
        QApplication::processEvents();
        auto* icono = v.findChild<QLabel*>(QStringLiteral("EtiTemperatura"));
        ASSERT_NE(icono, nullptr);
        ASSERT_TRUE(icono->isVisibleTo(&v));
        QWidget* pagina = icono->parentWidget();
        // Where the number and its shadow are drawn: the page with and without them.
        QList<QLabel*> numero;
        for (const char* n : {"HoyDia", "HoyDia2"})
            numero << v.findChild<QLabel*>(QLatin1String(n));
        QRect zona;
        for (QLabel* l : numero)
            zona |= l->geometry();
        const QImage con = pagina->grab(zona).toImage();
        QStringList textos;
        for (QLabel* l : numero) {
            textos << l->text();
            l->setText(QString());
        }
        const QImage sin = pagina->grab(zona).toImage();
        for (int i = 0; i < numero.size(); ++i)
            numero[i]->setText(textos[i]);
        const QRect tinta = prueba::Diferencia(con, sin).translated(zona.topLeft());
        ASSERT_FALSE(tinta.isEmpty());
        EXPECT_FALSE(icono->geometry().intersects(tinta))
            << "icon " << icono->geometry().x() << "," << icono->geometry().y() << " number "
            << tinta.x() << "," << tinta.y() << " " << tinta.width() << "x" << tinta.height();
        EXPECT_EQ(pagina->childAt(icono->geometry().center()), icono);

        // The click shows the weather page, where 31 degrees are red and readable.
        prueba::Clic(pagina->childAt(icono->geometry().center()), QPoint(4, 4));
        QApplication::processEvents();
        auto* temperatura = v.findChild<QWidget*>(QStringLiteral("PClima"))
                                ->findChild<QLabel*>(QStringLiteral("Temperatura"));
        ASSERT_NE(temperatura, nullptr);
        ASSERT_TRUE(temperatura->isVisible());
        const prueba::TTinta t = prueba::TintaTexto(temperatura);
        EXPECT_LE(std::min(t.color.hslHue(), 360 - t.color.hslHue()), 20)
            << t.color.name().toStdString();
        EXPECT_GT(t.color.hslSaturation(), 100) << t.color.name().toStdString();
        EXPECT_GE(t.contraste, ContrasteMinimoLegible);
    }
}

// The title-bar buttons of the main window show their sign in every skin: drawn with and
// without it, the button's pixels differ.
TEST(Skins, LosBotonesDeLaVentanaMuestranSuSigno) {
    for (const QString& skin : prueba::SkinsDelPrograma()) {
        SCOPED_TRACE(skin.toStdString());
        VentanaEnSkin w(skin, false);
        for (const char* nombre : {"BotonMenu", "BotonMinimizar", "BotonSalir"}) {
            auto* b = w.v->findChild<QToolButton*>(QLatin1String(nombre));
            ASSERT_NE(b, nullptr) << nombre;
            const QImage con = b->grab().toImage();
            const QString texto = b->text();
            const QIcon icono = b->icon();
            b->setText(QString());
            b->setIcon(QIcon());
            const QImage sin = b->grab().toImage();
            b->setText(texto);
            b->setIcon(icono);
            EXPECT_FALSE(prueba::Diferencia(con, sin).isEmpty()) << nombre;
        }
    }
}

// The tools page sets its buttons in two columns of rows, each row's two side by side.
TEST(Skins, LasHerramientasEstanEnFilas) {
    VentanaEnSkin w(prueba::SkinsDelPrograma().value(0), false);
    prueba::ConstruirPaginas(w.v.get());
    const char* const filas[][2] = {{"BotonConfiguracion", "BotonBackups"},
                                    {"BotonBaseDatos", "BotonFondo"},
                                    {"BotonUSB", "BotonSoporte"},
                                    {"BotonAcerca", "BotonAyuda"}};
    int arriba = -1;
    for (const auto& fila : filas) {
        auto* izquierda = w.v->findChild<QWidget*>(QLatin1String(fila[0]));
        auto* derecha = w.v->findChild<QWidget*>(QLatin1String(fila[1]));
        ASSERT_TRUE(izquierda && derecha) << fila[0];
        EXPECT_EQ(izquierda->y(), derecha->y()) << fila[0] << " / " << fila[1];
        EXPECT_LT(izquierda->geometry().right(), derecha->x()) << fila[0];
        EXPECT_GT(izquierda->y(), arriba) << fila[0];
        arriba = izquierda->geometry().bottom();
    }
}
