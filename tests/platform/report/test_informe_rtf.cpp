// RTF elements and bands that flow over pages.
#include "DocumentoNotas.h"
#include "EscritorRtf.h"
#include "fuentememoria.h"
#include "informe.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// "Párrafo 1" ... "Párrafo n", one paragraph each, as the rich-text editor writes them.
QByteArray Parrafos(int n) {
    QStringList lineas;
    for (int i = 1; i <= n; ++i)
        lineas << QStringLiteral("Párrafo %1").arg(i);
    return TextoARtf(lineas.join(u'\n'), QStringLiteral("Arial"), 12);
}

// Title 40, a flowing detail with the RTF of field NOTA, footer 20 with the page number.
void Montar(TInforme& inf, TFuenteMemoria& fuente) {
    inf.Fuente = &fuente;
    inf.AnadirBanda(TTipoBanda::Titulo, 40)
        .Anadir(TTipoElemento::Etiqueta, {0, 0, 700, 40}, QStringLiteral("Título"));
    TBandaInforme& det = inf.AnadirBanda(TTipoBanda::Detalle, 20);
    det.Partible = true;
    det.Anadir(TTipoElemento::TextoRtf, {0, 0, 700, 20}).Campo = QStringLiteral("NOTA");
    inf.AnadirBanda(TTipoBanda::PiePagina, 20)
        .Anadir(TTipoElemento::DatoSistema, {600, 0, 100, 20})
        .Dato = TDatoSistema::NumeroPagina;
}

// The paragraph numbers each page shows, in order.
QList<QList<int>> NumerosPorPagina(const TInformePreparado& p) {
    static const QRegularExpression parrafo(QStringLiteral("Párrafo (\\d+)"));
    QList<QList<int>> r;
    for (const QStringList& textos : p.Textos) {
        QList<int> numeros;
        for (const QString& t : textos)
            for (const auto& m : parrafo.globalMatch(t))
                numeros << m.captured(1).toInt();
        r << numeros;
    }
    return r;
}

} // namespace

TEST(InformeRtf, UnaNotaLargaFluyeSinPerderNiRepetirLineas) {
    TFuenteMemoria fuente;
    fuente.Filas.append({{QStringLiteral("NOTA"), Parrafos(200)}});
    TInforme inf;
    Montar(inf, fuente);
    inf.Preparar();
    const TInformePreparado& p = inf.Preparado();
    ASSERT_GE(p.NumeroPaginas(), 3) << p.Volcado().toStdString();
    // Every paragraph once, in order, across the pages; every page but the last is well
    // filled (only whole lines move on).
    const QList<QList<int>> numeros = NumerosPorPagina(p);
    QList<int> todos;
    for (int pagina = 0; pagina < numeros.size(); ++pagina) {
        todos += numeros[pagina];
        if (pagina + 1 < numeros.size()) {
            EXPECT_GT(numeros[pagina].size(), 30) << "page " << pagina + 1;
        }
        EXPECT_EQ(p.Textos[pagina].last(), QString::number(pagina + 1)) << "footer on each page";
    }
    QList<int> esperados;
    for (int i = 1; i <= 200; ++i)
        esperados << i;
    EXPECT_EQ(todos, esperados);
    EXPECT_EQ(p.Textos[0].first(), QStringLiteral("Título"));
    // The text is really drawn on a later page, not only listed: ink below its top margin.
    const QImage imagen = p.Renderizar(2);
    int tinta = 0;
    for (int y = 38; y < 100; ++y)
        for (int x = 38; x < 300; ++x)
            tinta += imagen.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(tinta, 50);
}

TEST(InformeRtf, SoloFilaActualImprimeLaFilaDondeEstaLaFuente) {
    TFuenteMemoria fuente;
    for (const char* t : {"primera", "segunda", "tercera"})
        fuente.Filas.append({{QStringLiteral("NOTA"), TextoARtf(QString::fromLatin1(t))}});
    TInforme inf;
    Montar(inf, fuente);
    inf.SoloFilaActual = true;
    fuente.First();
    fuente.Next();
    inf.Preparar();
    EXPECT_EQ(inf.Preparado().Volcado(), QStringLiteral("--- Página 1\nTítulo\nsegunda\n1\n"));
    // The source stays on its row.
    EXPECT_EQ(fuente.RecNo(), 2);
    // A source past its rows prints no detail.
    fuente.Next();
    fuente.Next();
    inf.Preparar();
    EXPECT_EQ(inf.Preparado().Volcado(), QStringLiteral("--- Página 1\nTítulo\n1\n"));
}

TEST(InformeRtf, BlobsDeNotasRtfYTextoLlanoSeLeen) {
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("del gestor de notas"));
    struct {
        QByteArray blob;
        const char* texto;
    } casos[] = {
        {GuardarDocumentoNotas(doc), "del gestor de notas"},
        {TextoARtf(QStringLiteral("rtf con eñe")), "rtf con eñe"},
        {QByteArray("texto llano"), "texto llano"},
    };
    for (const auto& c : casos) {
        TFuenteMemoria fuente;
        fuente.Filas.append({{QStringLiteral("NOTA"), c.blob}});
        TInforme inf;
        Montar(inf, fuente);
        inf.Preparar();
        EXPECT_TRUE(inf.Preparado().Textos.value(0).contains(QString::fromUtf8(c.texto)))
            << c.texto << ": " << inf.Preparado().Volcado().toStdString();
    }
}

TEST(InformeRtf, UnaLineaMasAltaQueLaPaginaSeCortaYTermina) {
    TInforme inf;
    TBandaInforme& det = inf.AnadirBanda(TTipoBanda::Resumen, 20);
    det.Partible = true;
    // 1500 points: one line about 2000 pixels high, more than a page.
    det.Anadir(TTipoElemento::TextoRtf, {0, 0, 700, 20}, QStringLiteral("{\\rtf1 \\fs3000 X}"));
    inf.Preparar();
    EXPECT_GE(inf.Preparado().NumeroPaginas(), 2);
    EXPECT_LE(inf.Preparado().NumeroPaginas(), 3);
}
