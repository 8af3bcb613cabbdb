// The day view and the day note of the real main window, driven by its control names.
#include "EditorRico.h"
#include "EscritorRtf.h"
#include "LectorRtf.h"
#include "UBaseDatos.h"
#include "USesionNota.h"
#include "UZentilo.h"
#include "entorno.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "prompter.h"
#include "vdbclaves.h"
#include "vdbsentencia.h"
#include "vdrbsf.h"
#include "vdrfichero.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <tuple>
#include <unistd.h>

namespace {

// Lets the event loop run for ms milliseconds.
void Esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Keystrokes as the keyboard sends them ("\t" is the Tab key).
void Teclear(QWidget* w, const QString& texto) {
    for (const QChar c : texto) {
        const int tecla = c == QLatin1Char('\t') ? int(Qt::Key_Tab) : int(c.toUpper().unicode());
        QKeyEvent pulsar(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QKeyEvent soltar(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &pulsar);
        QApplication::sendEvent(w, &soltar);
    }
}

void Clic(QWidget* w, QPointF punto) {
    QMouseEvent pulsar(QEvent::MouseButtonPress, punto, w->mapToGlobal(punto), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QMouseEvent soltar(QEvent::MouseButtonRelease, punto, w->mapToGlobal(punto), Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &pulsar);
    QApplication::sendEvent(w, &soltar);
}

void Clic(QWidget* w) {
    Clic(w, QPointF(w->width() / 2.0, w->height() / 2.0));
}

// The main window on a fresh Data.db, shown offscreen.
struct Dia : ::testing::Test {
    Programa programa{true};
    TFZentilo v{QStringList()};
    // The controls, found by their names.
    struct Controles {
        TFZentilo& v;
        template <typename T> T* C(const char* nombre) {
            T* c = v.findChild<T*>(QLatin1String(nombre));
            EXPECT_NE(c, nullptr) << nombre;
            return c;
        }
        TEditorRico* Nota = C<TEditorRico>("Nota");
        QWidget* NRPanel = C<QWidget>("NRPanel");
        QWidget* BarraNota = C<QWidget>("BarraNota");
        QLabel* NRLabel1 = C<QLabel>("NRLabel1");
        QLabel* NRLabel2 = C<QLabel>("NRLabel2");
        QLabel* NRLabel3 = C<QLabel>("NRLabel3");
        QLabel* NRLabel4 = C<QLabel>("NRLabel4");
        QLabel* NRLabel5 = C<QLabel>("NRLabel5");
        QToolButton* BotonNegrita = C<QToolButton>("BotonNegrita");
        QToolButton* BotonCursiva = C<QToolButton>("BotonCursiva");
        QAction* AccionBorrarNota = C<QAction>("AccionBorrarNota");
        QAction* AccionSeleccionarTodo = C<QAction>("AccionSeleccionarTodo");
        QAction* AccionGuardarRtf = C<QAction>("AccionGuardarRtf");
        QAction* AccionCambiarColor = C<QAction>("AccionCambiarColor");
        QAction* AccionReestablecerColor = C<QAction>("AccionReestablecerColor");
        QAction* AccionEnEstaNota = C<QAction>("AccionEnEstaNota");
        QAction* AccionBarraFormato = C<QAction>("AccionBarraFormato");
        QAction* AccionImprimirNota = C<QAction>("AccionImprimirNota");
        QAction* AccionNegrita = C<QAction>("AccionNegrita");
        TVDRMes* Mensual = C<TVDRMes>("Mensual");
        QLabel* IMGAutoguardar = C<QLabel>("IMGAutoguardar");
        QLabel* HoyDia = C<QLabel>("HoyDia");
        QLabel* HoyDia2 = C<QLabel>("HoyDia2");
        QLabel* HoyDiaSemana = C<QLabel>("HoyDiaSemana");
        QLabel* Semana = C<QLabel>("Semana");
        QLabel* DiasQueFaltan = C<QLabel>("DiasQueFaltan");
        QLabel* SantoDia = C<QLabel>("SantoDia");
        QLabel* Luna = C<QLabel>("Luna");
        QLabel* ImagenDia = C<QLabel>("ImagenDia");
    } p{v};
    TBasesDatos& bd = *v.BasesDatos();
    const TDateTime lunes = EncodeDate(2026, 12, 14);
    const TDateTime martes = EncodeDate(2026, 12, 15);

    void SetUp() override {
        v.show();
        v.CargarFechasNotas();
    }

    // The day's note as another connection reads it from the file: durable, not cached.
    std::optional<QString> NotaEnDisco(TDateTime fecha) {
        TVDBDatabase otra;
        otra.Directorio = DirDatos;
        otra.NombreBD = FicheroBDUS;
        otra.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
        otra.Open();
        const QVariant rtf =
            otra.ValorSQL(QStringLiteral("SELECT Nota FROM Notas WHERE Fecha = ?"), {fecha});
        if (!rtf.isValid())
            return std::nullopt;
        return TextoPlanoRtf(rtf.toByteArray()).trimmed();
    }
    int Filas(TDateTime fecha) {
        return bd.BDUS
            .ValorSQL(QStringLiteral("SELECT COUNT(*) FROM Notas WHERE Fecha = ?"), {fecha})
            .toInt();
    }
    int Cambios() { return bd.BDUS.ValorSQL(QStringLiteral("SELECT total_changes()")).toInt(); }
    void GuardarNota(TDateTime fecha, const QString& texto) {
        bd.Notas.CrearNotaFecha(fecha);
        ASSERT_TRUE(bd.Notas.ExisteNotaFecha(fecha));
        bd.Notas.Edit();
        bd.Notas.FieldByName(QStringLiteral("Nota")).Set(TextoARtf(texto));
        bd.Notas.Post();
        v.CargarFechasNotas();
    }
    bool Marcado(TDateTime fecha) { return p.Mensual->Eventos.Lista.contains(FormatoFecha(fecha)); }
    // A click on a day of the shown month, as the mouse does it.
    void ClicEnDia(int dia) {
        const TRectDia r = p.Mensual->RectanguloDia(dia);
        Clic(p.Mensual, QPointF((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
        Esperar(50);
    }
    // Pixels of the editor's page that stand out from its background: the text the user sees.
    int TintaEnNota() {
        p.Nota->setCursorWidth(0);
        const QImage img = p.Nota->viewport()->grab().toImage();
        const QRgb fondo = img.pixel(img.width() - 3, img.height() - 3);
        int tinta = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (std::abs(qGray(img.pixel(x, y)) - qGray(fondo)) > 80)
                    ++tinta;
        return tinta;
    }
    // Lets the window run for up to ms until cond holds.
    template <typename F> bool EsperarHasta(F cond, int ms) {
        QElapsedTimer t;
        t.start();
        while (!cond() && t.elapsed() < ms)
            Esperar(10);
        return cond();
    }
    // Data.db held locked by another program (otra) until it rolls back: every save fails.
    // The window waits only briefly for the lock, which keeps the test quick.
    void Bloquear(TVDBDatabase& otra) {
        bd.CerrarBDUS();
        bd.BDUS.EsperaBloqueoMs = 50;
        bd.AbrirBDUS();
        otra.Directorio = DirDatos;
        otra.NombreBD = FicheroBDUS;
        otra.Clave = ClaveBaseDatos(TClaveBD::BDUS, DirPrograma);
        otra.Open();
        otra.ExecSQL(QStringLiteral("BEGIN EXCLUSIVE"));
    }
};

TEST_F(Dia, TecleoCreaLaFilaDelDiaEnMenosDeUnSegundo) {
    v.MostrarDia(lunes);
    EXPECT_FALSE(v.ExisteNota);
    EXPECT_FALSE(p.AccionBorrarNota->isEnabled());
    Teclear(p.Nota, QStringLiteral("Hola\tmundo"));
    EXPECT_TRUE(v.NotaModificada());
    // Selecting everything is no edit, and does not cancel the pending one.
    p.AccionSeleccionarTodo->trigger();
    EXPECT_TRUE(v.NotaModificada());
    // One 700 ms auto-save cycle, with room for a machine busy with other tests.
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(EsperarHasta([&] { return Filas(lunes) == 1; }, 2000));
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(EsperarHasta([&] { return !v.NotaModificada(); }, 200));
    EXPECT_EQ(NotaEnDisco(lunes), QStringLiteral("Hola\tmundo"));
    EXPECT_TRUE(v.ExisteNota);
    EXPECT_TRUE(Marcado(lunes));
    EXPECT_TRUE(p.AccionBorrarNota->isEnabled());
    EXPECT_TRUE(p.AccionGuardarRtf->isEnabled());
    EXPECT_FALSE(p.IMGAutoguardar->isVisible());
}

TEST_F(Dia, TecleoYClicEnOtroDiaAlMomentoGuardaEnLaFechaAnterior) {
    GuardarNota(martes, QStringLiteral("la del martes"));
    v.MostrarDia(lunes);
    Teclear(p.Nota, QStringLiteral("escrito justo antes"));
    // No timer tick in between: the click comes at once.
    v.MostrarDia(martes);
    EXPECT_EQ(v.FechaNota(), martes);
    EXPECT_EQ(NotaEnDisco(lunes), QStringLiteral("escrito justo antes"));
    EXPECT_EQ(p.Nota->TextoPlano(), QStringLiteral("la del martes"));
    EXPECT_TRUE(Marcado(lunes));
    v.MostrarDia(lunes);
    EXPECT_EQ(p.Nota->TextoPlano(), QStringLiteral("escrito justo antes"));
    EXPECT_EQ(Filas(lunes), 1);
    EXPECT_EQ(NotaEnDisco(martes), QStringLiteral("la del martes"));
}

// A note of one line typed without Enter, as a new user leaves it: clicking another day of
// the month and back shows it in the editor, drawn, not an empty page over hidden text.
TEST_F(Dia, NotaDeUnaLineaSeVeAlVolverAlDia) {
    p.Mensual->SetFecha(lunes);
    v.MostrarDia(lunes);
    Teclear(p.Nota, QStringLiteral("prueba diecisiete"));
    ASSERT_TRUE(EsperarHasta([&] { return Filas(lunes) == 1 && !v.NotaModificada(); }, 3000));
    ClicEnDia(15);
    ASSERT_EQ(v.FechaNota(), martes);
    EXPECT_EQ(TintaEnNota(), 0);
    ClicEnDia(14);
    ASSERT_EQ(v.FechaNota(), lunes);
    EXPECT_EQ(p.Nota->TextoPlano(), QStringLiteral("prueba diecisiete"));
    EXPECT_GT(TintaEnNota(), 50) << "the text is drawn where the user can see it";
    // Typing goes on after the text, on the same line.
    Teclear(p.Nota, QStringLiteral(" y dieciocho"));
    EXPECT_EQ(p.Nota->TextoPlano(), QStringLiteral("prueba diecisiete y dieciocho"));
}

TEST_F(Dia, MostrarNotasNoEscribeNada) {
    GuardarNota(lunes, QStringLiteral("guardada"));
    const int antes = Cambios();
    for (int i = 0; i < 3; ++i) {
        v.MostrarDia(lunes);
        v.MostrarDia(martes);
    }
    v.MostrarDia(lunes);
    Esperar(900);
    EXPECT_FALSE(v.NotaModificada());
    EXPECT_EQ(Cambios(), antes);
    EXPECT_EQ(Filas(martes), 0);
    EXPECT_EQ(p.Nota->TextoPlano(), QStringLiteral("guardada"));
}

TEST_F(Dia, BorrarNotaQuitaSuFilaYSuMarca) {
    GuardarNota(lunes, QStringLiteral("para borrar"));
    v.MostrarDia(lunes);
    EXPECT_TRUE(Marcado(lunes));
    ConfigUsuario.TXNotas.ConfirmarBorrado = true;
    programa.prompter->Respuestas << TRespuesta::No << TRespuesta::Si;
    p.AccionBorrarNota->trigger();
    EXPECT_EQ(Filas(lunes), 1);
    p.AccionBorrarNota->trigger();
    EXPECT_EQ(programa.prompter->Mostrados,
              QStringList(2, QStringLiteral("¿Desea borrar la nota actual?")));
    EXPECT_EQ(Filas(lunes), 0);
    EXPECT_FALSE(Marcado(lunes));
    EXPECT_FALSE(v.ExisteNota);
    EXPECT_TRUE(p.Nota->TextoPlano().isEmpty());
    EXPECT_FALSE(p.AccionBorrarNota->isEnabled());
    // Nothing comes back afterwards.
    Esperar(800);
    EXPECT_EQ(Filas(lunes), 0);
}

TEST_F(Dia, MarcasDelMesEnElOrdenDeLasFilasSinLeerLasNotas) {
    // Rows written out of date order, one of them coloured: the lists follow the rows.
    GuardarNota(martes, QStringLiteral("martes"));
    GuardarNota(lunes, QStringLiteral("lunes"));
    bd.BDUS.ExecSQL(QStringLiteral("UPDATE Notas SET Color = 255 WHERE Fecha = ?"), {lunes});
    v.CargarFechasNotas();
    const QStringList& lista = p.Mensual->Eventos.Lista;
    const qsizetype i = lista.indexOf(FormatoFecha(martes));
    ASSERT_GE(i, 0);
    EXPECT_EQ(lista.value(i + 1), FormatoFecha(lunes));
    EXPECT_EQ(p.Mensual->Eventos.ListaColor.value(i + 1), QStringLiteral("255"));
    EXPECT_EQ(p.Mensual->Eventos.ListaColor.size(), lista.size());
    // Colours stored otherwise read as a field reads them: text as its number (0 when it is not
    // one), none as 0.
    const struct {
        TDateTime fecha;
        QVariant color;
        const char* leido;
    } otros[] = {{lunes + 2, QStringLiteral(" 42 "), "42"},
                 {lunes + 3, QVariant(), "0"},
                 {lunes + 4, QStringLiteral("42 rojo"), "0"}};
    for (const auto& o : otros) {
        GuardarNota(o.fecha, QStringLiteral("otro"));
        bd.BDUS.ExecSQL(QStringLiteral("UPDATE Notas SET Color = ? WHERE Fecha = ?"),
                        {o.color, o.fecha});
    }
    v.CargarFechasNotas();
    for (const auto& o : otros)
        EXPECT_EQ(p.Mensual->Eventos.ListaColor.value(lista.indexOf(FormatoFecha(o.fecha))),
                  QLatin1String(o.leido));
    // The lists come from the index alone, never from the rows that hold the notes.
    QString plan;
    bd.BDUS.RecorrerSQL(QStringLiteral("EXPLAIN QUERY PLAN SELECT ID, Fecha, Color FROM Notas"), {},
                        [&](const TSentenciaVdr& f) { plan += f.ValorCrudo(3).toString(); });
    EXPECT_TRUE(plan.contains(QStringLiteral("COVERING INDEX IDXNotasColor")))
        << plan.toStdString();
}

TEST_F(Dia, CitasDeDiaCompletoDelMesSinRecorrerTodasLasCitas) {
    // An all-day appointment among ordinary ones: only it reaches the month's list.
    for (const auto& [comienzo, diaCompleto, notas] :
         {std::tuple{lunes, false, "reunión"}, std::tuple{martes, true, "viaje"},
          std::tuple{martes + 0.5, false, "comida"}}) {
        bd.Citas.Append();
        bd.Citas.FieldByName(QStringLiteral("COMIENZO")).Set(comienzo);
        bd.Citas.FieldByName(QStringLiteral("DIACOMPLETO")).Set(diaCompleto);
        bd.Citas.FieldByName(QStringLiteral("NOTAS")).Set(QString::fromUtf8(notas));
        bd.Citas.Post();
    }
    v.CargarCitasDiaCompleto();
    EXPECT_EQ(p.Mensual->EventosEspeciales.Lista,
              QStringList{FormatoFecha(martes) + QStringLiteral("viaje")});
    // The index answers which rows to read: a long-time user's appointments are not all read.
    QString plan;
    bd.BDUS.RecorrerSQL(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT COMIENZO, NOTAS FROM Citas WHERE DIACOMPLETO = ? "
                       "ORDER BY ID"),
        {true}, [&](const TSentenciaVdr& f) { plan += f.ValorCrudo(3).toString(); });
    EXPECT_TRUE(plan.contains(QStringLiteral("INDEX IDXCitasDiaCompleto"))) << plan.toStdString();
}

TEST_F(Dia, ComandosActuanSobreLaFechaDeLaNotaAunqueElMesSeMueva) {
    GuardarNota(lunes, QStringLiteral("lunes"));
    v.MostrarDia(lunes);
    p.Mensual->SetFecha(EncodeDate(2027, 3, 1));
    v.ElegirColorNota = [](TColor) -> std::optional<TColor> { return 0x00FF00; };
    p.AccionCambiarColor->trigger();
    const int i = p.Mensual->Eventos.Lista.indexOf(FormatoFecha(lunes));
    ASSERT_GE(i, 0);
    EXPECT_EQ(p.Mensual->Eventos.ListaColor.value(i), QStringLiteral("65280"));
    p.AccionReestablecerColor->trigger();
    EXPECT_EQ(p.Mensual->Eventos.ListaColor.value(i), QString::number(ColorNotaNinguno));
    // Typing after the month moved still goes to the note's date.
    p.Nota->moveCursor(QTextCursor::End);
    Teclear(p.Nota, QStringLiteral(" y más"));
    v.GuardarNotaPendiente();
    EXPECT_EQ(NotaEnDisco(lunes), QStringLiteral("lunes y más"));
    EXPECT_EQ(Filas(EncodeDate(2027, 3, 1)), 0);
}

TEST_F(Dia, ImprimirGuardaAntesLoTecleadoEnLaFechaDeLaNota) {
    GuardarNota(lunes, QStringLiteral("para imprimir"));
    v.MostrarDia(lunes);
    p.Nota->moveCursor(QTextCursor::End);
    Teclear(p.Nota, QStringLiteral(" hoy"));
    p.Mensual->SetFecha(martes);
    std::optional<QString> alImprimir;
    bool vistaPrevia = false;
    QTimer::singleShot(0, [&] {
        alImprimir = NotaEnDisco(lunes);
        if (QWidget* w = QApplication::activeModalWidget()) {
            vistaPrevia = true;
            w->close();
        }
    });
    p.AccionImprimirNota->trigger();
    EXPECT_TRUE(vistaPrevia);
    EXPECT_EQ(alImprimir, QStringLiteral("para imprimir hoy"));
    EXPECT_TRUE(v.EventosNotaActivos);
    EXPECT_FALSE(v.NotaModificada());
    EXPECT_TRUE(programa.prompter->Mostrados.isEmpty());
}

// Records where the save dialog was proposed to start.
class PrompterGuardar : public TPrompterGuion {
public:
    QString ruta, filtro, respuesta;
    QString FicheroGuardar(const QString&, const QString& r, const QString& f, QWidget*) override {
        ruta = r;
        filtro = f;
        return respuesta;
    }
};

TEST_F(Dia, GuardarComoRtfProponeLaFechaDeLaNotaYPoneLaExtension) {
    GuardarNota(lunes, QStringLiteral("en un fichero"));
    v.MostrarDia(lunes);
    // What the user types in the dialog, and the file written.
    const struct {
        const char* escrito;
        const char* fichero;
    } casos[] = {{"14 de diciembre de 2026", "14 de diciembre de 2026.rtf"},
                 {"nota.rtf", "nota.rtf"},
                 {"NOTA.RTF", "NOTA.RTF"},
                 {"acta.doc", "acta.doc"},
                 {"punto.", "punto.rtf"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        const QString carpeta = prueba::CarpetaNueva(QStringLiteral("rtf")) + u'/';
        auto propio = std::make_unique<PrompterGuardar>();
        PrompterGuardar* g = propio.get();
        g->respuesta = carpeta + QLatin1String(c.escrito);
        auto anterior = EstablecerPrompter(std::move(propio));
        p.AccionGuardarRtf->trigger();
        const auto devuelto = EstablecerPrompter(std::move(anterior)); // keeps g alive
        EXPECT_EQ(g->ruta, QStringLiteral("14 de diciembre de 2026"));
        EXPECT_EQ(g->filtro, QStringLiteral("Archivos (*.rtf)"));
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{QLatin1String(c.fichero)});
        EXPECT_EQ(TextoPlanoRtf(prueba::LeerFichero(carpeta + QLatin1String(c.fichero))).trimmed(),
                  QStringLiteral("en un fichero"));
    }
}

TEST_F(Dia, BuscarEnEstaNotaSeleccionaCadaAparicion) {
    GuardarNota(lunes, QStringLiteral("uno dos uno"));
    v.MostrarDia(lunes);
    programa.prompter->Textos << QStringLiteral("uno") << QStringLiteral("uno");
    p.AccionEnEstaNota->trigger();
    EXPECT_EQ(p.Nota->textCursor().selectionStart(), 0);
    p.AccionEnEstaNota->trigger();
    EXPECT_EQ(p.Nota->textCursor().selectionStart(), 8);
    EXPECT_EQ(p.Nota->textCursor().selectedText(), QStringLiteral("uno"));
    EXPECT_FALSE(v.NotaModificada());
}

TEST_F(Dia, FormatoDeLaBarraMarcaLaNotaModificada) {
    GuardarNota(lunes, QStringLiteral("negrita"));
    v.MostrarDia(lunes);
    p.AccionBarraFormato->trigger();
    EXPECT_FALSE(p.BarraNota->isHidden());
    p.Nota->selectAll();
    p.BotonNegrita->click();
    EXPECT_TRUE(p.Nota->Estado().negrita);
    EXPECT_TRUE(p.AccionNegrita->isChecked());
    EXPECT_TRUE(v.NotaModificada());
    // With events off (code filling the editor) the bar does nothing.
    v.EventosNotaActivos = false;
    p.BotonCursiva->click();
    EXPECT_FALSE(p.Nota->Estado().cursiva);
}

TEST_F(Dia, NotasBrevesValidasEnLaFecha) {
    for (int i = 1; i <= 6; ++i)
        bd.NotasRapidas.NuevoRegistro(lunes - i, lunes + 1, i, QStringLiteral("breve %1").arg(i));
    bd.NotasRapidas.NuevoRegistro(lunes - 5, lunes - 1, 0, QStringLiteral("acabada"));
    bd.NotasRapidas.NuevoRegistro(martes, martes + 3, 0, QStringLiteral("futura"));
    v.MostrarDia(lunes);
    EXPECT_FALSE(p.NRPanel->isHidden());
    EXPECT_EQ(p.NRPanel->height(), 110);
    QStringList textos;
    for (QLabel* l : {p.NRLabel1, p.NRLabel2, p.NRLabel3, p.NRLabel4, p.NRLabel5})
        textos << l->text();
    EXPECT_EQ(textos, QStringList({"breve 6", "breve 5", "breve 4", "breve 3", "breve 2"}));

    // In the order of their dates: from, then to.
    v.MostrarDia(lunes - 5);
    textos.clear();
    for (QLabel* l : {p.NRLabel1, p.NRLabel2, p.NRLabel3})
        textos << l->text();
    EXPECT_EQ(textos, QStringList({"breve 6", "acabada", "breve 5"}));
    EXPECT_EQ(p.NRPanel->height(), 70);
    EXPECT_TRUE(p.NRLabel4->isHidden());

    v.MostrarDia(martes + 4);
    EXPECT_TRUE(p.NRPanel->isHidden());

    // A click on a label deletes its quick note after the question.
    ConfigUsuario.TXNotas.ConfirmarBorrado = true;
    p.Mensual->SetFecha(lunes);
    v.MostrarDia(lunes);
    programa.prompter->Respuestas << TRespuesta::Si;
    Clic(p.NRLabel1);
    EXPECT_EQ(programa.prompter->Mostrados,
              QStringList{QStringLiteral("¿Desea borrar la nota corta\nbreve 6 ?")});
    EXPECT_EQ(p.NRLabel1->text(), QStringLiteral("breve 5"));
    EXPECT_EQ(bd.BDUS.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM NotasRapidas")).toInt(), 7);
}

TEST_F(Dia, SugerenciaDelMesMuestraElTextoDeLaNota) {
    GuardarNota(lunes, QStringLiteral("Cena con Ana"));
    TVDRMes& mes = *p.Mensual;
    mes.SetFecha(lunes);
    mes.Refrescar();
    const TRectDia r = mes.RectanguloDia(14);
    const QPoint centro((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    EXPECT_TRUE(mes.SugerenciaEn(centro).contains(QStringLiteral("Cena con Ana")));
    const TRectDia otro = mes.RectanguloDia(15);
    EXPECT_FALSE(
        mes.SugerenciaEn(QPoint((otro.Left + otro.Right) / 2, (otro.Top + otro.Bottom) / 2))
            .contains(QStringLiteral("Cena")));
}

TEST_F(Dia, PanelDeHoyConSantoYDiaInternacional) {
    ASSERT_TRUE(bd.BCA.Connected());
    v.MostrarDia(lunes);
    EXPECT_EQ(p.HoyDia->text(), QStringLiteral("14"));
    EXPECT_EQ(p.HoyDia2->text(), QStringLiteral("14"));
    EXPECT_EQ(p.HoyDiaSemana->text(), QStringLiteral("lunes"));
    EXPECT_EQ(p.Semana->text(), QStringLiteral("Sem. 51"));
    EXPECT_EQ(p.DiasQueFaltan->text(), QStringLiteral("348/17"));
    EXPECT_TRUE(p.SantoDia->text().startsWith(QStringLiteral("San Juan de la Cruz")));
    EXPECT_EQ(v.DiaMostrado.Dia, 14);
    EXPECT_FALSE(p.Luna->pixmap().isNull());
    // A rule of the last Thursday of September and a fixed day.
    const struct {
        TDateTime fecha;
        QString hint;
    } casos[] = {
        {EncodeDate(2026, 9, 24), QStringLiteral("Día Marítimo Mundial")},
        {EncodeDate(2026, 9, 17), QString()},
        {EncodeDate(2027, 1, 4), QStringLiteral("Día Mundial del Braille")},
    };
    for (const auto& c : casos) {
        v.MostrarDia(c.fecha);
        EXPECT_EQ(p.ImagenDia->isVisible(), !c.hint.isEmpty())
            << FormatoFecha(c.fecha).toStdString();
        if (!c.hint.isEmpty()) {
            EXPECT_EQ(p.ImagenDia->toolTip(), c.hint);
        }
    }
}

// Nothing of today's panel is cut or overlaps: the big number's box holds its last digit whole
// (its ink never reaches the box's right edge), the minimise and close buttons lie apart inside
// the window, and a long line of saints wraps in its box with the whole text in its tooltip.
TEST_F(Dia, PanelDeHoySinCortesNiSolapes) {
    for (int dia : {10, 13, 16, 28, 31}) {
        v.MostrarDia(EncodeDate(2026, 12, dia));
        SCOPED_TRACE(dia);
        for (QLabel* l : {p.HoyDia, p.HoyDia2}) {
            // The box is as large as the digits ask for, whatever the font's size on this desktop.
            EXPECT_GE(l->width(), l->sizeHint().width()) << l->objectName().toStdString();
            EXPECT_GE(l->height(), l->sizeHint().height()) << l->objectName().toStdString();
            QImage img(l->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            l->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
            int tintaTotal = 0, tintaBorde = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) > 0) {
                        ++tintaTotal;
                        if (x == img.width() - 1 || y == img.height() - 1)
                            ++tintaBorde;
                    }
            EXPECT_GT(tintaTotal, 100) << l->objectName().toStdString();
            EXPECT_EQ(tintaBorde, 0) << l->objectName().toStdString();
        }
    }

    auto* minimizar = v.findChild<QWidget*>(QStringLiteral("BotonMinimizar"));
    auto* salir = v.findChild<QWidget*>(QStringLiteral("BotonSalir"));
    ASSERT_TRUE(minimizar && salir);
    EXPECT_FALSE(minimizar->geometry().intersects(salir->geometry()))
        << minimizar->geometry().x() << "+" << minimizar->width() << " " << salir->geometry().x();
    EXPECT_TRUE(v.rect().contains(minimizar->geometry()));
    EXPECT_TRUE(v.rect().contains(salir->geometry()));

    v.MostrarDia(EncodeDate(2026, 12, 13));
    const QString santos = p.SantoDia->text();
    ASSERT_GT(santos.size(), 40) << santos.toStdString();
    EXPECT_EQ(p.SantoDia->toolTip(), santos);
    EXPECT_TRUE(p.SantoDia->wordWrap());
    EXPECT_LE(p.SantoDia->heightForWidth(p.SantoDia->width()), p.SantoDia->height())
        << "the saints of the day fit their box";
}

} // namespace

TEST_F(Dia, LetraDeWindowsTomaLaDelEscritorioSinError) {
    // "Arial" (the default) is not on every desktop: its substitute is chosen, not an error.
    auto* fuentes = v.findChild<QComboBox*>(QStringLiteral("Fuentes"));
    ASSERT_NE(fuentes, nullptr);
    ConfigUsuario.TXNotas.Letra = QStringLiteral("Arial");
    v.MostrarDia(lunes);
    EXPECT_FALSE(fuentes->currentText().isEmpty());
    EXPECT_FALSE(LogErrores->Lineas()
                     .join(QLatin1Char('\n'))
                     .contains(QStringLiteral("Fuente no disponible")));
}

TEST_F(Dia, LaLunaDelPanelGiraConElHemisferio) {
    prueba::ConstruirPaginas(&v);
    auto* sur = v.findChild<QAbstractButton*>(QStringLiteral("HSur"));
    auto* norte = v.findChild<QAbstractButton*>(QStringLiteral("HNorte"));
    ASSERT_TRUE(sur && norte);
    norte->click();
    v.MostrarDia(lunes);
    const QImage arriba = p.Luna->pixmap().toImage();
    sur->click();
    EXPECT_EQ(p.Luna->pixmap().toImage(), arriba.mirrored(true, true));
    // Another day keeps the southern view.
    v.MostrarDia(martes);
    v.MostrarDia(lunes);
    EXPECT_EQ(p.Luna->pixmap().toImage(), arriba.mirrored(true, true));
    norte->click();
    EXPECT_EQ(p.Luna->pixmap().toImage(), arriba);
}

// Data.db held locked by another program while the user types: the user is told once where the
// text waits, closing the window asks instead of dropping it, and the text reaches the file as
// soon as the lock goes.
TEST_F(Dia, NotaQueNoSePuedeGuardarSeAvisaYCerrarPregunta) {
    GuardarNota(lunes, QStringLiteral("antes"));
    TVDBDatabase otra;
    Bloquear(otra);
    v.MostrarDia(lunes);

    Teclear(p.Nota, QStringLiteral(" y después"));
    auto& mostrados = programa.prompter->Mostrados;
    ASSERT_TRUE(EsperarHasta([&] { return !mostrados.isEmpty(); }, 3000));
    const QString copia = RutaCopiaNota(DirUsuario, lunes);
    EXPECT_EQ(mostrados, QStringList{MsgNotaNoGuardada(lunes, copia)});
    EXPECT_EQ(TextoPlanoRtf(prueba::LeerFichero(copia)).trimmed(),
              QStringLiteral("antes y después"));
    Esperar(1500); // more failed ticks: not told again
    EXPECT_EQ(mostrados.size(), 1);

    programa.prompter->Respuestas << TRespuesta::No;
    v.close();
    EXPECT_TRUE(v.isVisible());
    EXPECT_FALSE(Terminando);
    EXPECT_EQ(mostrados.last(), MsgCerrarConNotaSinGuardar(lunes, copia));
    EXPECT_TRUE(v.NotaModificada());

    otra.ExecSQL(QStringLiteral("ROLLBACK"));
    otra.Close();
    EXPECT_TRUE(EsperarHasta([&] { return !v.NotaModificada(); }, 3000));
    EXPECT_EQ(NotaEnDisco(lunes), QStringLiteral("antes y después"));
    EXPECT_FALSE(QFile::exists(copia));
    EXPECT_EQ(mostrados.size(), 2);
}

// Data.db cannot take the note while the user types on one day, goes to the next day and back,
// and types on: nothing typed is lost. The warning waits until typing stops, the day keeps its
// unsaved text, its rescue is a file of its own (one an earlier run left is not written over),
// and the whole text reaches the day's note once Data.db takes writes again.
TEST_F(Dia, UnaNotaSinGuardarNoSePierdeAlCambiarDeDia) {
    const QString deOtraSesion = RutaCopiaNota(DirUsuario, lunes);
    prueba::EscribirFichero(deOtraSesion, "de otra sesión");
    const QString copia = RutaLibre(deOtraSesion);
    TVDBDatabase otra;
    Bloquear(otra);
    v.MostrarDia(lunes);

    // Typed at a steady pace over several failed auto-saves: no box takes the keys meanwhile.
    auto& mostrados = programa.prompter->Mostrados;
    for (const QChar c : QStringLiteral("PRIMERO")) {
        Teclear(p.Nota, QString(c));
        Esperar(300);
    }
    EXPECT_EQ(mostrados, QStringList());
    EXPECT_EQ(p.Nota->toPlainText(), QStringLiteral("PRIMERO"));
    ASSERT_TRUE(EsperarHasta([&] { return !mostrados.isEmpty(); }, 3000));
    EXPECT_EQ(mostrados, QStringList{MsgNotaNoGuardada(lunes, copia)});

    v.MostrarDia(martes);
    EXPECT_EQ(p.Nota->toPlainText(), QString());
    v.MostrarDia(lunes);
    EXPECT_EQ(p.Nota->toPlainText(), QStringLiteral("PRIMERO"));
    p.Nota->moveCursor(QTextCursor::End);
    Teclear(p.Nota, QStringLiteral(" SEGUNDO"));
    Esperar(2000);
    EXPECT_EQ(TextoPlanoRtf(prueba::LeerFichero(copia)).trimmed(),
              QStringLiteral("PRIMERO SEGUNDO"));
    EXPECT_EQ(prueba::LeerFichero(deOtraSesion), "de otra sesión");
    EXPECT_EQ(mostrados.size(), 1);

    otra.ExecSQL(QStringLiteral("ROLLBACK"));
    otra.Close();
    EXPECT_TRUE(EsperarHasta([&] { return !v.NotaModificada(); }, 3000));
    EXPECT_EQ(NotaEnDisco(lunes), QStringLiteral("PRIMERO SEGUNDO"));
    EXPECT_FALSE(QFile::exists(copia));
    EXPECT_EQ(prueba::LeerFichero(deOtraSesion), "de otra sesión");
    EXPECT_EQ(mostrados.size(), 1);
}

// The session ends by a signal (shutdown, logout, kill) with a note just typed: it is saved in
// its day, and the settings are written, as the exit button does.
TEST_F(Dia, UnaSenalDeFinDeSesionGuardaLaNotaTecleada) {
    const QString ini = DirUsuario + QStringLiteral("Zentilo7.ini");
    QFile::remove(ini);
    v.MostrarDia(lunes);
    Teclear(p.Nota, QStringLiteral("antes del apagado"));
    std::raise(SIGTERM);
    const bool terminado = EsperarHasta([] { return Terminando; }, 5000);
    alarm(0); // the program's own limit on ending: this test process goes on
    ASSERT_TRUE(terminado);
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(NotaEnDisco(lunes), QStringLiteral("antes del apagado"));
    EXPECT_TRUE(QFile::exists(ini));
}

TEST_F(Dia, ComandosDeNotaSinVentanaAvisanQueNoEstanDisponibles) {
    GuardarNota(lunes, QStringLiteral("intacta"));
    v.MostrarDia(lunes);
    const int antes = Cambios();
    auto& mostrados = programa.prompter->Mostrados;
    for (const char* nombre : {"AccionNuevaNotaBreve", "AccionEnTodasLasNotas",
                               "AccionCopiarAOtraFecha", "AccionMoverAOtraFecha"}) {
        mostrados.clear();
        QAction* accion = v.findChild<QAction*>(QLatin1String(nombre));
        ASSERT_NE(accion, nullptr) << nombre;
        accion->setEnabled(true);
        accion->trigger();
        EXPECT_EQ(mostrados, QStringList{MsgModuloNoDisponible}) << nombre;
    }
    EXPECT_EQ(Cambios(), antes);
    EXPECT_EQ(NotaEnDisco(lunes), QStringLiteral("intacta"));
}
