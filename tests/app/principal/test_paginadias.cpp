// Page PDias: international days, years and decades of a date from Zentilo.cdb and from small
// fixture tables; only web addresses are opened from its labels.
#include "UBaseDatos.h"
#include "UPaginaDias.h"
#include "entorno.h"
#include "prompter.h"
#include "vdrayuda.h"
#include "vdrenlace.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Records the addresses the page hands to the desktop instead of opening them.
struct AbridorDePrueba {
    // The addresses, in the order the labels were clicked.
    QList<QUrl> abiertas;
    // The hook captures this, so the destructor clears it. Otherwise it would outlive the list it
    // writes to.
    AbridorDePrueba() {
        UsarAbridorUrl([this](const QUrl& u) {
            abiertas << u;
            return true;
        });
    }
    ~AbridorDePrueba() { UsarAbridorUrl(nullptr); }
};

// Sends a left press and then a release at the widget's centre with sendEvent, which delivers them
// at once. The release reports no buttons held, as after a real click.
void Pulsar(QWidget* w) {
    const QPointF punto(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent pulsar(QEvent::MouseButtonPress, punto, w->mapToGlobal(punto), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QMouseEvent soltar(QEvent::MouseButtonRelease, punto, w->mapToGlobal(punto), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &pulsar);
    QApplication::sendEvent(w, &soltar);
}

// The page's help button is the tool button named Image1.
QToolButton* Boton(TPaginaDias& p) {
    return p.findChild<QToolButton*>(QStringLiteral("Image1"));
}

// EXPECT_NE, not ASSERT, so a missing label is recorded and null is returned. Visibles skips null
// labels.
QLabel* Etiqueta(TPaginaDias& p, const QString& nombre) {
    auto* e = p.findChild<QLabel*>(nombre);
    EXPECT_NE(e, nullptr) << nombre.toStdString();
    return e;
}

// Whole texts of the visible labels of a group ("D", "A" or "C"): a label too narrow shows its
// text shortened with "…" and the whole text as its hint.
QStringList Visibles(TPaginaDias& p, const char* grupo, int cuantas) {
    // Labels are named by group letter plus a 1-based index, for example "C3". Hidden labels are
    // skipped, and the tooltip is read because the visible text may be shortened.
    QStringList r;
    for (int i = 1; i <= cuantas; ++i) {
        QLabel* e = Etiqueta(p, QString::fromLatin1(grupo) + QString::number(i));
        if (e && !e->isHidden())
            r << e->toolTip();
    }
    return r;
}

// The page over the real reference database of the build.
class PaginaDiasReal : public ::testing::Test {
protected:
    void SetUp() override {
        // DirPrograma must point at the programs folder, ending in a slash, before AbrirBCA opens
        // the reference database. The error log must exist because a test reads its lines.
        DirPrograma = prueba::CarpetaProgramas() + QLatin1Char('/');
        LogErrores = std::make_unique<TErrorLog>();
        bases.AbrirBCA();
        pagina.show();
    }
    void TearDown() override {
        bases.CerrarBCA();
        LogErrores.reset();
    }
    TBasesDatos bases;
    TPaginaDias pagina;
    TPrompterDePrueba prompter;
};

// D1 is a fixed date and D2 follows the first-Monday rule. Direccion is 0-based: Direccion(1) is
// the address of D2. Clicking D2 and then D1 records the addresses in that click order.
TEST_F(PaginaDiasReal, DiaFijoYDiaDeReglaSemanalEnDosEtiquetas) {
    EXPECT_EQ(pagina.objectName(), QStringLiteral("PDias"));
    // 1 October 2018 was the first Monday of October.
    pagina.Mostrar(bases, EncodeDate(2018, 10, 1));
    EXPECT_EQ(Visibles(pagina, "D", 5),
              QStringList({QStringLiteral("Día Internacional de las Personas de Edad"),
                           QStringLiteral("Día Mundial del Hábitat")}));
    EXPECT_EQ(pagina.DiasMostrados(), 2);
    EXPECT_EQ(Etiqueta(pagina, QStringLiteral("D2"))->toolTip(),
              QStringLiteral("Día Mundial del Hábitat"));
    EXPECT_TRUE(Etiqueta(pagina, QStringLiteral("D1"))->isEnabled());
    EXPECT_EQ(pagina.Direccion(1), QStringLiteral("https://www.un.org/es/observances/habitat-day"));

    AbridorDePrueba abridor;
    Pulsar(Etiqueta(pagina, QStringLiteral("D2")));
    Pulsar(Etiqueta(pagina, QStringLiteral("D1")));
    EXPECT_EQ(
        abridor.abiertas,
        QList<QUrl>({QUrl(QStringLiteral("https://www.un.org/es/observances/habitat-day")),
                     QUrl(QStringLiteral("https://www.un.org/es/observances/older-persons-day"))}));

    // A day without address: shown, not clickable. The labels of the last date are gone.
    pagina.Mostrar(bases, EncodeDate(2018, 1, 27));
    // 27 January has a single day with no address. D1 is disabled, and the text D2 showed for the
    // earlier date is cleared. Clicking the disabled D1 adds nothing, so two addresses remain.
    EXPECT_EQ(Visibles(pagina, "D", 5),
              QStringList(QStringLiteral("Día Internacional de Conmemoración en Memoria de las "
                                         "Víctimas del Holocausto")));
    EXPECT_FALSE(Etiqueta(pagina, QStringLiteral("D1"))->isEnabled());
    EXPECT_TRUE(Etiqueta(pagina, QStringLiteral("D2"))->text().isEmpty());
    Pulsar(Etiqueta(pagina, QStringLiteral("D1")));
    EXPECT_EQ(abridor.abiertas.size(), 2);
}

// The decade must appear for every year from 2005 to 2014 inclusive and not in 2004 or 2015. A
// decade label reads "DESDE-HASTA", two spaces, then its text.
TEST_F(PaginaDiasReal, DecenioDe2005A2014SoloEnSusAnos) {
    const QString decenio = QStringLiteral(
        "2005-2014  Decenio de las Naciones Unidas de la Educación para el Desarrollo Sostenible");
    for (int anyo = 2004; anyo <= 2015; ++anyo) {
        pagina.Mostrar(bases, EncodeDate(anyo, 6, 15));
        EXPECT_EQ(Visibles(pagina, "C", 8).contains(decenio), anyo >= 2005 && anyo <= 2014) << anyo;
    }
    // 2014 falls in ten decades of the table: the eight labels are full, in table order.
    pagina.Mostrar(bases, EncodeDate(2014, 1, 1));
    // Ten decades match 2014 but only eight labels exist, so only the first eight in table order
    // are shown. They start with the 2005-2014 decade and end with one starting "2011-2020". C1
    // stays disabled.
    const QStringList decenios = Visibles(pagina, "C", 8);
    ASSERT_EQ(decenios.size(), 8);
    EXPECT_EQ(decenios.first(), decenio);
    EXPECT_TRUE(decenios.last().startsWith(QStringLiteral("2011-2020  ")));
    EXPECT_FALSE(Etiqueta(pagina, QStringLiteral("C1"))->isEnabled());
}

// The page is first filled, then the reference database is closed. The second Mostrar must clear
// every label and the day count, not keep the earlier date's labels, and it must log the loading
// error.
TEST_F(PaginaDiasReal, SinLaBaseDeReferenciaLaPaginaQuedaVaciaYSeAnota) {
    pagina.Mostrar(bases, EncodeDate(2018, 10, 1));
    bases.CerrarBCA();
    pagina.Mostrar(bases, EncodeDate(2018, 10, 1));
    EXPECT_TRUE(Visibles(pagina, "D", 5).isEmpty());
    EXPECT_TRUE(Visibles(pagina, "C", 8).isEmpty());
    EXPECT_EQ(pagina.DiasMostrados(), 0);
    EXPECT_TRUE(LogErrores->Lineas()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Cargando días internacionales.")));
}

// Clicking the help button opens the help window on DIInformacion.htm.
TEST_F(PaginaDiasReal, AyudaDeLaPagina) {
    Boton(pagina)->click();
    ASSERT_NE(VentanaAyuda(), nullptr);
    EXPECT_TRUE(VentanaAyuda()->Navegador()->source().toString().endsWith(
        QStringLiteral("DIInformacion.htm")));
}

// Small tables where more rows match than the page has labels.
class PaginaDiasFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Builds a small database in a new folder with the four tables the search reads, inserts
        // the rows, and opens the tables only after the inserts. In TDI, 309 and 310 are
        // month×100+day: 9 and 10 March.
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("cdb")) + QLatin1Char('/');
        bd.NombreBD = QStringLiteral("prueba.cdb");
        bd.Clave = "k";
        bd.Create();
        const auto texto = [](const char* n) {
            return TColumnaDef{QString::fromLatin1(n), TTipoCampo::VarChar, 255};
        };
        const auto entero = [](const char* n) {
            return TColumnaDef{QString::fromLatin1(n), TTipoCampo::Int32};
        };
        bd.CrearTabla({QStringLiteral("TDI"), {entero("DIA"), texto("TEXTO"), texto("PW")}, {}});
        bd.CrearTabla({QStringLiteral("TSI"),
                       {entero("MES"), entero("ORD"), entero("DS"), texto("TEXTO"), texto("PW")},
                       {}});
        bd.CrearTabla({QStringLiteral("TAI"), {entero("ANO"), texto("TEXTO"), texto("PW")}, {}});
        bd.CrearTabla({QStringLiteral("TCI"),
                       {entero("DESDE"), entero("HASTA"), texto("TEXTO"), texto("PW")},
                       {}});
        // 9 March 2026, a Monday: four fixed days and two weekday-rule days.
        for (int i = 1; i <= 4; ++i)
            Insertar("INSERT INTO TDI (DIA, TEXTO, PW) VALUES (?, ?, ?)",
                     {309, QStringLiteral("Fijo %1").arg(i), Direcciones().value(i - 1)});
        // This row falls on 10 March, so it never matches 9 March.
        Insertar("INSERT INTO TDI (DIA, TEXTO, PW) VALUES (?, ?, ?)",
                 {310, QStringLiteral("Otro día"), QString()});
        // (3,2,1) must match 9 March 2026, the second Monday after 2 March. (3,1,2) must not
        // match.
        Insertar("INSERT INTO TSI (MES, ORD, DS, TEXTO, PW) VALUES (?, ?, ?, ?, ?)",
                 {3, 2, 1, QStringLiteral("Segundo lunes"), QString()});
        Insertar("INSERT INTO TSI (MES, ORD, DS, TEXTO, PW) VALUES (?, ?, ?, ?, ?)",
                 {3, 1, 2, QStringLiteral("Primer martes"), QString()});
        Insertar("INSERT INTO TSI (MES, ORD, DS, TEXTO, PW) VALUES (?, ?, ?, ?, ?)",
                 {3, 80, 0, QStringLiteral("Semana del 8"), QString()});
        // Five year rows for 2026, one more than the four "A" labels.
        for (int i = 1; i <= 5; ++i)
            Insertar("INSERT INTO TAI (ANO, TEXTO, PW) VALUES (?, ?, ?)",
                     {2026, QStringLiteral("Año %1").arg(i), QString()});
        // Nine decades, 2017-2026 through 2025-2034. Every one covers 2026, and only the last
        // covers 2034.
        for (int i = 0; i < 9; ++i)
            Insertar("INSERT INTO TCI (DESDE, HASTA, TEXTO, PW) VALUES (?, ?, ?, ?)",
                     {2017 + i, 2026 + i, QStringLiteral("Decenio %1").arg(i + 1), QString()});
        for (TVDBTable* t : {&tdi, &tsi, &tai, &tci})
            t->Open();
        pagina.show();
    }
    // The addresses of "Fijo 1" to "Fijo 4", in order. The last one holds only spaces.
    static QStringList Direcciones() {
        return {QStringLiteral("javascript:alert(1)"), QStringLiteral("file:///etc/passwd"),
                QStringLiteral("https://www.ejemplo.org/dia"), QStringLiteral("  ")};
    }
    // Runs the statement with the values bound to its ? markers in order.
    void Insertar(const char* sql, const QVariantList& valores) {
        bd.ExecSQL(QString::fromLatin1(sql), valores);
    }
    // bd is declared before the tables that hold its address, so the tables are destroyed first.
    TVDBDatabase bd;
    TVDBTable tdi{&bd, QStringLiteral("TDI")}, tsi{&bd, QStringLiteral("TSI")},
        tai{&bd, QStringLiteral("TAI")}, tci{&bd, QStringLiteral("TCI")};
    TPaginaDias pagina;
    TPrompterDePrueba prompter;
};

TEST_F(PaginaDiasFixture, CadaGrupoSeCortaEnSusEtiquetas) {
    // Six days match: four fixed days, then "Segundo lunes" and "Semana del 8". Fixed days come
    // first, so the five labels drop the last one. Of the five years, four are shown, ending with
    // "Año 4". Of the nine decades, eight are shown.
    const TInternacionales r = BuscarInternacionales(tdi, tsi, tai, tci, EncodeDate(2026, 3, 9));
    pagina.Mostrar(r);
    // The sixth matching day ("Semana del 8") has no label.
    EXPECT_EQ(
        Visibles(pagina, "D", 5),
        QStringList({QStringLiteral("Fijo 1"), QStringLiteral("Fijo 2"), QStringLiteral("Fijo 3"),
                     QStringLiteral("Fijo 4"), QStringLiteral("Segundo lunes")}));
    EXPECT_EQ(pagina.DiasMostrados(), 5);
    EXPECT_EQ(Visibles(pagina, "A", 4).size(), 4);
    EXPECT_EQ(Visibles(pagina, "A", 4).last(), QStringLiteral("Año 4"));
    EXPECT_EQ(Visibles(pagina, "C", 8).size(), 8);
    EXPECT_EQ(Etiqueta(pagina, QStringLiteral("C1"))->toolTip(),
              QStringLiteral("2017-2026  Decenio 1"));
    // The tables are left without filter.
    for (TVDBTable* t : {&tdi, &tsi, &tai, &tci})
        EXPECT_FALSE(t->Filtered());

    // Next year: no fixed day, years or decades but the last one (2025-2034).
    pagina.Mostrar(BuscarInternacionales(tdi, tsi, tai, tci, EncodeDate(2034, 3, 8)));
    // On 8 March 2034 only "Semana del 8" matches among the days. There is no 2034 year row, and
    // only decade 9 covers 2034.
    EXPECT_EQ(Visibles(pagina, "D", 5), QStringList(QStringLiteral("Semana del 8")));
    EXPECT_TRUE(Visibles(pagina, "A", 4).isEmpty());
    EXPECT_EQ(Visibles(pagina, "C", 8), QStringList(QStringLiteral("2025-2034  Decenio 9")));
}

// D1 to D3 have non-blank addresses and are enabled. D4 has spaces only and D5 ("Segundo lunes")
// has none, so both are disabled. Of the four clicks, only the https address opens. The javascript
// and file addresses each show a message, in click order, and the click on D4 does nothing.
TEST_F(PaginaDiasFixture, SoloSeAbrenDireccionesWeb) {
    AbridorDePrueba abridor;
    pagina.Mostrar(BuscarInternacionales(tdi, tsi, tai, tci, EncodeDate(2026, 3, 9)));
    // Blank addresses disable the label; the others can be clicked.
    EXPECT_TRUE(Etiqueta(pagina, QStringLiteral("D1"))->isEnabled());
    EXPECT_TRUE(Etiqueta(pagina, QStringLiteral("D2"))->isEnabled());
    EXPECT_TRUE(Etiqueta(pagina, QStringLiteral("D3"))->isEnabled());
    EXPECT_FALSE(Etiqueta(pagina, QStringLiteral("D4"))->isEnabled());
    EXPECT_FALSE(Etiqueta(pagina, QStringLiteral("D5"))->isEnabled());
    for (const char* e : {"D1", "D2", "D3", "D4"})
        Pulsar(Etiqueta(pagina, QString::fromLatin1(e)));
    EXPECT_EQ(abridor.abiertas, QList<QUrl>({QUrl(QStringLiteral("https://www.ejemplo.org/dia"))}));
    ASSERT_EQ(prompter->Mostrados.size(), 2);
    EXPECT_TRUE(prompter->Mostrados[0].contains(QStringLiteral("javascript:alert(1)")));
    EXPECT_TRUE(prompter->Mostrados[1].contains(QStringLiteral("no es una dirección web válida")));
}

TEST(DireccionWeb, SoloSeAbrenPaginasHttpYHttps) {
    const struct {
        const char* texto;
        const char* abierta; // "" refused
    } casos[] = {
        {"https://www.un.org/es/observances/braille-day",
         "https://www.un.org/es/observances/braille-day"},
        {"  HTTP://Ejemplo.org/a  ", "http://ejemplo.org/a"},
        {"javascript:alert(1)", ""},
        {"JavaScript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://ejemplo.org", ""},
        {"mailto:a@ejemplo.org", ""},
        {"data:text/html,hola", ""},
        {"http://", ""},
        {"", ""},
    };
    for (const auto& c : casos) {
        // A new recorder for each case, so every case starts with an empty list.
        AbridorDePrueba abridor;
        const bool esperada = *c.abierta != 0;
        EXPECT_EQ(AbrirDireccionWeb(QString::fromUtf8(c.texto)), esperada) << c.texto;
        EXPECT_EQ(abridor.abiertas,
                  esperada ? QList<QUrl>({QUrl(QString::fromUtf8(c.abierta))}) : QList<QUrl>())
            << c.texto;
    }
}

} // namespace
