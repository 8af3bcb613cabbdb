/*
 * Tests for report layout and number masks. A TInforme is built from bands and their elements, and
 * fed rows through a TFuenteMemoria that it holds by pointer. Preparar then lays out the pages
 * into the TInformePreparado read through Preparado. The tests check each page's texts in drawing
 * order (Textos, indexed from 0), the whole dump (Volcado), page images (Renderizar, numbered from
 * 1) and the cut-text check in prueba::TextosCortados. Bands and elements must be set before
 * Preparar, and results are read only after it.
 */
#include "fuentememoria.h"
#include "informe.h"
#include "informe_prueba.h"
#include "mascara.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Title 40, column header 20, detail 20, summary 20, footer 20 with EtiPie and the page number.
void Montar(TInforme& inf, TFuenteMemoria& fuente) {
    // The report stores only the source's address, so the source must stay alive until Preparar
    // has run.
    inf.Fuente = &fuente;
    // AnadirBanda returns the new band by reference, and Anadir returns the new element, so both
    // calls can be chained and their properties set in place.
    inf.AnadirBanda(TTipoBanda::Titulo, 40)
        .Anadir(TTipoElemento::Etiqueta, {0, 0, 700, 40}, QStringLiteral("Listado"));
    inf.AnadirBanda(TTipoBanda::CabeceraColumnas, 20)
        .Anadir(TTipoElemento::Etiqueta, {0, 0, 300, 20}, QStringLiteral("Nombre"));
    TBandaInforme& det = inf.AnadirBanda(TTipoBanda::Detalle, 20);
    det.Anadir(TTipoElemento::Campo, {0, 0, 300, 20}, QStringLiteral("NOMBRE"));
    // Row 100 has IMPORTE 100 × 1000.5 = 100050, which this mask turns into "100.050,00", the text
    // the first test looks for on page 3.
    det.Anadir(TTipoElemento::Campo, {300, 0, 200, 20}, QStringLiteral("IMPORTE")).Mascara =
        QStringLiteral("#,##0.00");
    inf.AnadirBanda(TTipoBanda::Resumen, 20)
        .Anadir(TTipoElemento::Etiqueta, {0, 0, 300, 20}, QStringLiteral("Fin"));
    TBandaInforme& pie = inf.AnadirBanda(TTipoBanda::PiePagina, 20);
    // The footer label gets no text here but gets a name, so a test can find it with inf.Elemento
    // and fill it in before Preparar.
    pie.Anadir(TTipoElemento::Etiqueta, {0, 0, 500, 20}).Nombre = QStringLiteral("EtiPie");
    // The page number is the footer's last element, so it is the last text of every page.
    pie.Anadir(TTipoElemento::DatoSistema, {600, 0, 100, 20}).Dato = TDatoSistema::NumeroPagina;
}

// A 10×20 red picture, and its PNG file.
QImage Roja() {
    // A 10×20 picture has a 1:2 shape, so tests can tell whether scaling kept its proportions.
    QImage roja(10, 20, QImage::Format_RGB32);
    roja.fill(Qt::red);
    return roja;
}

// Encodes the picture through a QBuffer, so it can sit in a field value as the bytes of a PNG
// file.
QByteArray Png(const QImage& imagen) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    imagen.save(&buffer, "PNG");
    return png;
}

} // namespace

TEST(Informe, CienFilasLlenanTresPaginasYElVolcadoLasTieneTodas) {
    TFuenteMemoria fuente;
    for (int i = 1; i <= 100; ++i)
        fuente.Filas.append({{QStringLiteral("NOMBRE"), QStringLiteral("Fila %1").arg(i)},
                             {QStringLiteral("IMPORTE"), i * 1000.5}});
    TInforme inf;
    Montar(inf, fuente);
    // This is set before Preparar so that the text is laid into every page's footer.
    inf.Elemento(QStringLiteral("EtiPie"))->Texto = QStringLiteral("Informe creado con Zentilo");
    inf.Preparar();
    const TInformePreparado& p = inf.Preparado();
    // Usable height 1123 - 38 - 20 = 1065: page 1 holds (1065 - 98) / 20 = 48 rows after
    // the title and header, later pages (1065 - 58) / 20 = 50.
    ASSERT_EQ(p.NumeroPaginas(), 3);
    // The size is in pixels: portrait A4 at 96 dots per inch.
    EXPECT_EQ(p.TamanoPagina, QSize(794, 1123));
    const QString volcado = p.Volcado();
    // The newlines on both sides stop "Fila 1" from matching inside "Fila 10" or "Fila 100",
    // because the dump puts each text on its own line.
    for (int i = 1; i <= 100; ++i)
        EXPECT_TRUE(volcado.contains(QStringLiteral("\nFila %1\n").arg(i))) << i;
    EXPECT_TRUE(p.Textos[0].contains(QStringLiteral("Fila 48")));
    EXPECT_FALSE(p.Textos[0].contains(QStringLiteral("Fila 49")));
    // Page 2 takes rows 49 to 98, which is 50 rows, so only rows 99 and 100 are left for page 3.
    EXPECT_TRUE(p.Textos[2].contains(QStringLiteral("Fila 99")));
    EXPECT_TRUE(p.Textos[2].contains(QStringLiteral("100.050,00"))) << "row 100 is on page 3";
    for (int pagina = 0; pagina < 3; ++pagina) {
        // count matches whole entries only, so detail values such as "Fila 7" never count as the
        // header.
        EXPECT_EQ(p.Textos[pagina].count(QStringLiteral("Nombre")), 1)
            << "column header on every page";
        EXPECT_TRUE(p.Textos[pagina].contains(QStringLiteral("Informe creado con Zentilo")));
        EXPECT_EQ(p.Textos[pagina].last(), QString::number(pagina + 1));
    }
    EXPECT_EQ(p.Textos[0].mid(0, 2),
              QStringList({QStringLiteral("Listado"), QStringLiteral("Nombre")}))
        << "the title heads page 1, the column header under it";
    EXPECT_EQ(p.Textos[1].first(), QStringLiteral("Nombre")) << "later pages start with the header";
    EXPECT_TRUE(p.Textos[2].contains(QStringLiteral("Fin")));
    // The pages really hold the drawing: page 1 is not blank.
    const QImage imagen = p.Renderizar(1);
    EXPECT_EQ(imagen.size(), QSize(794, 1123));
    int tinta = 0;
    // Counts non-white pixels from the 38-pixel margin down through the title (40) and the header
    // (20).
    for (int y = 38; y < 120; ++y)
        for (int x = 38; x < 300; ++x)
            tinta += imagen.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(tinta, 50) << "header and title drawn near the top";
}

// A group band prints before a row whenever its CampoGrupo value differs from the previous row's
// value. A, A, B, B, B, C gives three headings, each followed by its detail rows.
TEST(Informe, BandaDeGrupoAlCambiarElCampo) {
    TFuenteMemoria fuente;
    for (const char* g : {"A", "A", "B", "B", "B", "C"})
        fuente.Filas.append({{QStringLiteral("GRUPO"), QString::fromLatin1(g)},
                             {QStringLiteral("NOMBRE"), QStringLiteral("n")}});
    TInforme inf;
    inf.Fuente = &fuente;
    TBandaInforme& grupo = inf.AnadirBanda(TTipoBanda::Grupo, 20);
    grupo.CampoGrupo = QStringLiteral("GRUPO");
    grupo.Anadir(TTipoElemento::Campo, {0, 0, 200, 20}, QStringLiteral("GRUPO"));
    inf.AnadirBanda(TTipoBanda::Detalle, 20)
        .Anadir(TTipoElemento::Campo, {0, 0, 200, 20}, QStringLiteral("NOMBRE"));
    inf.Preparar();
    // value(0) yields an empty list if no page was made, so the comparison fails rather than
    // crashing.
    EXPECT_EQ(inf.Preparado().Textos.value(0).join(u' '), QStringLiteral("A n n B n n n C n"));
}

TEST(Informe, MemoYTextoRicoEstiranLaBandaEImagenYPinturaSeDibujan) {
    TFuenteMemoria fuente;
    const QImage roja = Roja();
    const QByteArray png = Png(roja);
    QStringList lineas;
    for (int i = 0; i < 30; ++i)
        lineas << QStringLiteral("línea %1").arg(i);
    // The first row carries a 30-line note and a picture; the second carries a one-word note and
    // empty bytes for FOTO.
    fuente.Filas.append(
        {{QStringLiteral("NOTA"), lineas.join(u'\n')}, {QStringLiteral("FOTO"), png}});
    fuente.Filas.append({{QStringLiteral("NOTA"), QStringLiteral("corta")},
                         {QStringLiteral("FOTO"), QByteArray()}});
    TInforme inf;
    inf.Fuente = &fuente;
    TBandaInforme& det = inf.AnadirBanda(TTipoBanda::Detalle, 20);
    TElementoInforme& memo = det.Anadir(TTipoElemento::Memo, {0, 0, 300, 20});
    memo.Campo = QStringLiteral("NOTA");
    det.Anadir(TTipoElemento::Imagen, {400, 0, 100, 100}, QStringLiteral("FOTO"));
    // Each call to the drawing callback records its rectangle, one per detail row, so the gap
    // between them shows how tall the first band really was.
    QList<QRectF> pintados;
    det.Anadir(TTipoElemento::Pintura, {550, 0, 50, 50}).Pintar = [&](QPainter& p,
                                                                      const QRectF& r) {
        pintados << r;
        p.fillRect(r, Qt::blue);
    };
    inf.AnadirBanda(TTipoBanda::Resumen, 20)
        .Anadir(TTipoElemento::TextoRico, {0, 0, 400, 20},
                QStringLiteral("<p><b>Total</b></p><p>dos</p>"));
    inf.Preparar();
    const TInformePreparado& p = inf.Preparado();
    ASSERT_EQ(p.NumeroPaginas(), 1);
    ASSERT_EQ(pintados.size(), 2);
    // If each of the 30 lines is at least 12 pixels tall, the second row must start more than 360
    // pixels below the first, not 20 below.
    EXPECT_GT(pintados[1].top() - pintados[0].top(), 30 * 12.0) << "the 30-line memo grew its band";
    EXPECT_TRUE(p.Textos[0].contains(lineas.join(u'\n')));
    // The two rich-text paragraphs become one text, joined by a newline.
    EXPECT_TRUE(p.Textos[0].contains(QStringLiteral("Total\ndos")));
    const QImage imagen = p.Renderizar(1);
    // The 10x20 picture scaled to fit 100x100 keeps its shape: 50 wide, centred.
    EXPECT_EQ(QColor(imagen.pixel(38 + 450, 38 + 50)), QColor(Qt::red));
    EXPECT_EQ(QColor(imagen.pixel(38 + 410, 38 + 50)), QColor(Qt::white));
    // The painting's cell is 550–600 by 0–50, so 575,25 is its centre.
    EXPECT_EQ(QColor(imagen.pixel(38 + 575, 38 + 25)), QColor(Qt::blue));
}

TEST(Informe, SinFuenteHayUnaPagina) {
    TInforme inf;
    inf.AnadirBanda(TTipoBanda::Titulo, 40)
        .Anadir(TTipoElemento::Etiqueta, {0, 0, 200, 20}, QStringLiteral("Vacío"));
    // Apaisado swaps the page's width and height.
    inf.Apaisado = true;
    inf.Preparar();
    EXPECT_EQ(inf.Preparado().NumeroPaginas(), 1);
    EXPECT_EQ(inf.Preparado().TamanoPagina, QSize(1123, 794));
    // The dump opens each page with a "--- Página n" line, then gives one line per text.
    EXPECT_EQ(inf.Preparado().Volcado(), QStringLiteral("--- Página 1\nVacío\n"));
}

// The check of cut texts sees what is drawn: a value wider than its cell, a text over the
// page's edge or over another text; not one that fits, is elided to fit, or wraps in a memo.
TEST(Informe, TextosCortadosPorSuCeldaOSolapados) {
    const QString fecha = QStringLiteral("31/07/2026");
    // LetraInforme(9) at 12 pixels matches 9 points at 96 dots per inch (9 × 96 / 72 = 12). ancho
    // is the drawn width of the date at the size the report uses.
    const qreal ancho = QFontMetricsF([] {
                            QFont f = LetraInforme(9);
                            f.setPixelSize(12);
                            return f;
                        }())
                            .horizontalAdvance(fecha);
    const QString largo =
        QStringLiteral("Reunión con la gestoría para revisar la declaración del año pasado");
    // Each case fills the detail band and names the first text the check must report, or nullptr
    // when nothing may be reported.
    const struct {
        const char* caso;
        std::function<void(TBandaInforme&)> montar;
        const char* cortado; // the text reported, or nullptr for none
    } casos[] = {
        {"cabe",
         [&](TBandaInforme& b) {
             // Two pixels of slack over the date's measured width.
             b.Anadir(TTipoElemento::Campo, {0, 0, ancho + 2, 16}, QStringLiteral("FECHA"));
         },
         nullptr},
        {"celda estrecha",
         [&](TBandaInforme& b) {
             // Three pixels short of the date's width.
             b.Anadir(TTipoElemento::Campo, {0, 0, ancho - 3, 16}, QStringLiteral("FECHA"));
         },
         "31/07/2026"},
        {"pintura baja",
         [&](TBandaInforme& b) {
             // A 6-pixel-tall painting with a text centred in it, which is taller than the cell.
             b.Anadir(TTipoElemento::Pintura, {0, 0, 200, 6}).Pintar = [&](QPainter& p,
                                                                           const QRectF& r) {
                 p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fecha);
             };
         },
         "31/07/2026"},
        {"fuera de la página",
         [&](TBandaInforme& b) {
             // At x 700 plus the 38 margin, a 200-wide cell ends near 938, past the 794-pixel
             // page.
             b.Anadir(TTipoElemento::Etiqueta, {700, 0, 200, 16}, fecha);
         },
         "31/07/2026"},
        {"encima de otro",
         [&](TBandaInforme& b) {
             // "Ventas" starts 20 pixels into this label, so the label's text is the one drawn
             // over and reported.
             b.Anadir(TTipoElemento::Etiqueta, {0, 0, 200, 16}, QStringLiteral("Departamento:"));
             b.Anadir(TTipoElemento::Etiqueta, {20, 0, 200, 16}, QStringLiteral("Ventas"));
         },
         "Departamento:"},
        {"memo que envuelve",
         [&](TBandaInforme& b) {
             // A memo wraps its text inside its width instead of running past it, so nothing is
             // reported.
             b.Anadir(TTipoElemento::Memo, {0, 0, 120, 16}, largo);
         },
         nullptr},
        {"pintura recortada",
         [&](TBandaInforme& b) {
             b.Anadir(TTipoElemento::Pintura, {0, 0, 40, 16}).Pintar = [&](QPainter& p,
                                                                           const QRectF& r) {
                 p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, fecha);
             };
         },
         "31/07/2026"},
        {"pintura que abrevia",
         [&](TBandaInforme& b) {
             // Elided to the cell's width, the text fits, so the check must stay quiet.
             b.Anadir(TTipoElemento::Pintura, {0, 0, 40, 16}).Pintar = [&](QPainter& p,
                                                                           const QRectF& r) {
                 p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                            p.fontMetrics().elidedText(fecha, Qt::ElideRight, int(r.width())));
             };
         },
         nullptr},
    };
    // Each case gets a fresh source and report, so one case's elements never overlap another's.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TFuenteMemoria fuente;
        fuente.Filas.append({{QStringLiteral("FECHA"), fecha}});
        TInforme inf;
        inf.Fuente = &fuente;
        TBandaInforme& detalle = inf.AnadirBanda(TTipoBanda::Detalle, 20);
        c.montar(detalle);
        // Every element gets the font that ancho was measured with, so the widths in the cases
        // hold.
        for (TElementoInforme& e : detalle.Elementos)
            e.Fuente = LetraInforme(9);
        inf.Preparar();
        const QStringList cortados = prueba::TextosCortados(inf.Preparado());
        if (!c.cortado) {
            EXPECT_TRUE(cortados.isEmpty()) << cortados.join(u'\n').toStdString();
            continue;
        }
        ASSERT_FALSE(cortados.isEmpty());
        // Messages begin with the page and the quoted text, so only that prefix is compared.
        EXPECT_TRUE(cortados.first().startsWith(
            QStringLiteral("Página 1: «%1» ").arg(QString::fromUtf8(c.cortado))))
            << cortados.join(u'\n').toStdString();
    }
}

// Forms are drawn for Arial's metrics; where the face actually used needs taller lines, the
// band stretches: every text whole, the rows under it moved down, none drawn over another.
TEST(Informe, UnaLetraMasAltaQueSuCeldaEstiraLaBanda) {
    TFuenteMemoria fuente;
    for (int i = 0; i < 40; ++i)
        fuente.Filas.append({{QStringLiteral("NOMBRE"), QStringLiteral("Fila %1").arg(i)},
                             {QStringLiteral("TELEFONO"), QStringLiteral("+34 912 345 678")}});
    TInforme inf;
    inf.Fuente = &fuente;
    // Two lines of a 16-point face (about 25 pixels tall) in 12-pixel cells, and a rule under.
    TBandaInforme& d = inf.AnadirBanda(TTipoBanda::Detalle, 28);
    d.Anadir(TTipoElemento::Campo, {0, 0, 400, 12}, QStringLiteral("NOMBRE")).Fuente =
        LetraInforme(16);
    d.Anadir(TTipoElemento::Campo, {0, 13, 400, 12}, QStringLiteral("TELEFONO")).Fuente =
        LetraInforme(16);
    inf.Preparar();
    // Empty because the band grew to fit both 16-point lines, not because the texts were clipped.
    EXPECT_TRUE(prueba::TextosCortados(inf.Preparado()).isEmpty())
        << prueba::TextosCortados(inf.Preparado()).join(u'\n').toStdString();
    // Every row is there, in order, over more pages than 28-pixel rows would take.
    const QString volcado = inf.Preparado().Volcado();
    EXPECT_TRUE(volcado.contains(QStringLiteral("Fila 39")));
    EXPECT_GT(inf.Preparado().NumeroPaginas(), 1);
    // The form itself keeps its sizes: a second preparation lays it out the same.
    EXPECT_EQ(d.Alto, 28);
    // Preparar can run again on the same report and must give an identical dump.
    inf.Preparar();
    EXPECT_EQ(inf.Preparado().Volcado(), volcado);
}

// A memo's lines line up as its cell says: a column of amounts ends at the cell's right edge.
TEST(Informe, MemoAlineadoComoSuCelda) {
    for (const Qt::Alignment alineacion : {Qt::AlignLeft, Qt::AlignRight}) {
        SCOPED_TRACE(int(alineacion));
        TInforme inf;
        TElementoInforme& e =
            inf.AnadirBanda(TTipoBanda::Titulo, 20)
                .Anadir(TTipoElemento::Memo, {0, 0, 400, 18}, QStringLiteral("1,00\n1.234.567,89"));
        e.Fuente = LetraInforme(9);
        e.Alineacion = alineacion | Qt::AlignTop;
        inf.Preparar();
        const QImage pagina = inf.Preparado().Renderizar(1);
        // Ink of the first line ("1,00") in the cell's left and right quarters (margin 38).
        int izquierda = 0, derecha = 0;
        // Rows 38 to 51 hold the first line. The 400-pixel cell is split into a left quarter (x <
        // 138) and a right quarter (x ≥ 338).
        for (int y = 38; y < 52; ++y)
            for (int x = 38; x < 438; ++x)
                if (qGray(pagina.pixel(x, y)) < 128) {
                    if (x < 138)
                        ++izquierda;
                    else if (x >= 338)
                        ++derecha;
                }
        // "1,00" is short, so when right-aligned it leaves the left quarter blank, and when
        // left-aligned it leaves the right quarter blank.
        if (alineacion == Qt::AlignRight) {
            EXPECT_EQ(izquierda, 0);
            EXPECT_GT(derecha, 10);
        } else {
            EXPECT_GT(izquierda, 10);
            EXPECT_EQ(derecha, 0);
        }
        EXPECT_TRUE(prueba::TextosCortados(inf.Preparado()).isEmpty());
    }
}

// The expected texts use '.' to group thousands and ',' for decimals. "0" rounds 12.6 to 13; '#'
// decimals drop trailing zeros (1000.1 gives "1.000,1"); a second section handles negatives
// without the minus; a third handles zero; "#.##" of 0.25 has no leading digit; and -0.2 rounded
// to no decimals shows "0" with no sign.
TEST(Mascara, FormatosDeNumero) {
    struct {
        const char* mascara;
        double valor;
        const char* esperado;
    } casos[] = {
        {"#,##0.00", 1234567.891, "1.234.567,89"},
        {"#,##0.00", 0, "0,00"},
        {"#,##0.00", -1234.5, "-1.234,50"},
        {"0", 12.6, "13"},
        {"#,##0.## €", 1000.1, "1.000,1 €"},
        {"0.000", 0.5, "0,500"},
        {"#,##0.00;(#,##0.00)", -5, "(5,00)"},
        {"#,##0.00;;cero", 0, "cero"},
        {"#.##", 0.25, ",25"},
        {"#,##0", -0.2, "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FormatearMascara(QString::fromUtf8(c.mascara), c.valor),
                  QString::fromUtf8(c.esperado))
            << c.mascara << " " << c.valor;
}

// A page is kept as a list of what to draw and drawn only when shown, printed or exported: it
// must come out as the page painted straight away would, pixel for pixel, whatever it holds
// (fonts, a growing text, rich text, a picture, a drawing callback with its own font).
TEST(Informe, LaPaginaGuardadaSaleComoPintadaDirectamente) {
    const QImage roja = Roja();
    const QByteArray png = Png(roja);
    TFuenteMemoria fuente;
    fuente.Filas.append({{QStringLiteral("NOMBRE"), QStringLiteral("Ana Pérez")},
                         {QStringLiteral("NOTA"), QStringLiteral("uno\ndos dos\ntres")},
                         {QStringLiteral("FOTO"), png}});
    const QString rtf = QStringLiteral("{\\rtf1 {\\b negrita} normal\\par segunda}");
    // The callback sets its own font, so the replayed page must keep that font change within the
    // callback.
    const auto pintar = [](QPainter& p, const QRectF& r) {
        p.setFont(LetraInforme(8));
        p.fillRect(r.adjusted(0, 0, 0, -20), Qt::blue);
        p.drawText(r, Qt::AlignBottom | Qt::AlignHCenter, QStringLiteral("gráfico"));
    };
    TInforme inf;
    inf.Fuente = &fuente;
    TBandaInforme& det = inf.AnadirBanda(TTipoBanda::Detalle, 100);
    det.Anadir(TTipoElemento::Campo, {0, 0, 200, 20}, QStringLiteral("NOMBRE")).Fuente =
        LetraInforme(9);
    TElementoInforme& total =
        det.Anadir(TTipoElemento::Etiqueta, {200, 0, 100, 20}, QStringLiteral("Total"));
    total.Fuente = LetraInforme(12, true);
    total.Alineacion = Qt::AlignRight | Qt::AlignVCenter;
    TElementoInforme& memo = det.Anadir(TTipoElemento::Memo, {300, 0, 170, 20});
    memo.Campo = QStringLiteral("NOTA");
    memo.Fuente = LetraInforme(8);
    det.Anadir(TTipoElemento::TextoRtf, {480, 0, 150, 20}, rtf).Fuente = LetraInforme(10);
    det.Anadir(TTipoElemento::Imagen, {640, 0, 60, 60}, QStringLiteral("FOTO"));
    det.Anadir(TTipoElemento::Pintura, {0, 60, 700, 30}).Pintar = pintar;
    inf.Preparar();
    ASSERT_EQ(inf.Preparado().NumeroPaginas(), 1);

    // The same page painted as it is laid out: the band at the top margin, 100 high.
    const auto px = [](QFont f) {
        f.setPixelSize(qRound(f.pointSizeF() * 96.0 / 72.0));
        return f;
    };
    const QPointF origen(38, 38);
    // A QPicture records painting commands; replayed later onto a white image, it mirrors how a
    // stored page is drawn when shown.
    QPicture directa;
    {
        QPainter p(&directa);
        p.setClipRect(QRect(0, 0, 794, 1123));
        p.setFont(px(LetraInforme(9)));
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 0, 200, 20).translated(origen),
                   int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                   QStringLiteral("Ana Pérez"));
        p.setFont(px(LetraInforme(12, true)));
        p.drawText(QRectF(200, 0, 100, 20).translated(origen),
                   int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextSingleLine,
                   QStringLiteral("Total"));
        // Rich and multi-line cells are laid out as a document as wide as the cell. They are
        // clipped to the cell's width and to 100 pixels, the band's height, then drawn at the
        // cell's place on the page.
        const auto celda = [&](TClaseCelda clase, const QFont& letra, const QRectF& r,
                               const QString& texto, const QByteArray& datos) {
            const auto d = DocumentoCelda(
                {clase, px(letra), Qt::AlignLeft | Qt::AlignVCenter, r.width()}, texto, datos);
            p.save();
            p.translate(r.topLeft() + origen);
            QAbstractTextDocumentLayout::PaintContext ctx;
            ctx.clip = QRectF(0, 0, r.width(), 100);
            p.setClipRect(ctx.clip, Qt::IntersectClip);
            d->documentLayout()->draw(&p, ctx);
            p.restore();
        };
        celda(TClaseCelda::Texto, LetraInforme(8), {300, 0, 170, 20},
              QStringLiteral("uno\ndos dos\ntres"), {});
        celda(TClaseCelda::Rtf, LetraInforme(10), {480, 0, 150, 20}, {}, rtf.toUtf8());
        // A 10×20 picture in a 60×60 cell scales by 3 to 30×60 and is centred at 640 + (60 − 30) /
        // 2 = 655.
        p.drawImage(QRectF(655, 0, 30, 60).translated(origen), roja);
        // save and restore keep the callback's font and fill from reaching anything drawn after
        // it.
        p.save();
        pintar(p, QRectF(0, 60, 700, 30).translated(origen));
        p.restore();
    }
    // The expected page starts white, as the report's own pages do, and then the recording is
    // played onto it.
    QImage esperada(794, 1123, QImage::Format_RGB32);
    esperada.fill(Qt::white);
    {
        QPainter p(&esperada);
        p.drawPicture(0, 0, directa);
    }
    const QImage guardada = inf.Preparado().Renderizar(1);
    ASSERT_EQ(guardada.size(), esperada.size());
    int distintos = 0;
    for (int y = 0; y < esperada.height(); ++y)
        for (int x = 0; x < esperada.width(); ++x)
            distintos += guardada.pixel(x, y) != esperada.pixel(x, y);
    EXPECT_EQ(distintos, 0);
    // Something of each was drawn: the picture's red, the callback's blue, the texts' ink.
    EXPECT_EQ(QColor(guardada.pixel(38 + 670, 38 + 30)), QColor(Qt::red));
    // The blue fill covers the painting's top 10 pixels (30 minus 20), rows 60 to 69, so row 65 at
    // x 350 is blue.
    EXPECT_EQ(QColor(guardada.pixel(38 + 350, 38 + 65)), QColor(Qt::blue));
    // The RTF's bold and plain runs join into one line, and its paragraph break becomes a newline.
    EXPECT_TRUE(inf.Preparado().Textos[0].contains(QStringLiteral("negrita normal\nsegunda")));
}
