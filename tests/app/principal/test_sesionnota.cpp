// The day note's session without a window: what is written, when, and to which date.
#include "USesionNota.h"
#include "UVistaDia.h"

#include <gtest/gtest.h>

#include <QMap>
#include <stdexcept>

namespace {

// Notes in memory; counts the writes and can be told to fail.
class RepositorioFalso : public TRepositorioNotas {
public:
    QMap<TDateTime, QByteArray> notas;
    QMap<TDateTime, int> colores;
    int escrituras = 0;
    int creadas = 0;
    bool fallarEscritura = false;
    bool fallarLectura = false;

    bool Existe(TDateTime f) override {
        if (fallarLectura)
            throw std::runtime_error("lectura");
        return notas.contains(f);
    }
    std::optional<QByteArray> Leer(TDateTime f) override {
        if (fallarLectura)
            throw std::runtime_error("lectura");
        if (!notas.contains(f))
            return std::nullopt;
        return notas.value(f);
    }
    void Crear(TDateTime f) override {
        ++creadas;
        notas.insert(f, QByteArray());
        colores.insert(f, 0x1FFFFFFF);
    }
    bool Grabar(TDateTime f, const QByteArray& rtf) override {
        if (fallarEscritura)
            throw std::runtime_error("disco lleno");
        if (!notas.contains(f))
            return false;
        ++escrituras;
        notas[f] = rtf;
        return true;
    }
    bool Borrar(TDateTime f) override { return notas.remove(f) > 0; }
    bool PonerColor(TDateTime f, int c) override {
        if (!notas.contains(f))
            return false;
        colores[f] = c;
        return true;
    }
};

// A session wired to a text "editor" as the window wires it to its rich edit.
struct Sesion : ::testing::Test {
    RepositorioFalso repo;
    bool eventos = false;
    bool existe = false;
    TSesionNota s{repo, eventos, existe};
    QByteArray editor;
    QStringList log;
    const TDateTime lunes = EncodeDate(2026, 12, 14);
    const TDateTime martes = EncodeDate(2026, 12, 15);

    void SetUp() override {
        s.TextoEditor = [this] { return editor; };
        s.CargarEditor = [this](const QByteArray& rtf) {
            editor = rtf;
            // A loading editor still fires its change event: it must not count.
            s.Editado();
        };
        s.VaciarEditor = [this] {
            editor.clear();
            s.Editado();
        };
        s.Registrar = [this](const std::exception& e, const QString& c) {
            log << c + QLatin1Char(' ') + QString::fromUtf8(e.what());
        };
    }
    void Mostrar(TDateTime f) {
        s.Mostrar(f);
        s.Activar();
    }
    void Teclear(const QByteArray& t) {
        editor += t;
        s.Editado();
    }
};

TEST_F(Sesion, TecleoEnDiaSinNotaCreaLaFilaEnElSiguienteTick) {
    Mostrar(lunes);
    EXPECT_EQ(s.FechaNotaAno(), 2026);
    EXPECT_EQ(s.FechaNotaMes(), 12);
    EXPECT_EQ(s.FechaNotaDia(), 14);
    EXPECT_FALSE(existe);
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Nada);
    Teclear("hola");
    EXPECT_TRUE(s.NotaModificada());
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Creada);
    EXPECT_TRUE(existe);
    EXPECT_FALSE(s.NotaModificada());
    EXPECT_EQ(repo.notas.value(lunes), "hola");
    Teclear(" mundo");
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Grabada);
    EXPECT_EQ(repo.notas.value(lunes), "hola mundo");
    EXPECT_EQ(repo.creadas, 1);
}

TEST_F(Sesion, CambiarDeDiaGuardaAntesElTecleoEnLaFechaAnterior) {
    repo.notas.insert(martes, "nota del martes");
    Mostrar(lunes);
    Teclear("tecleado justo antes del clic");
    // No tick between the keystroke and the click on another day.
    Mostrar(martes);
    EXPECT_EQ(repo.notas.value(lunes), "tecleado justo antes del clic");
    EXPECT_EQ(repo.notas.value(martes), "nota del martes");
    EXPECT_EQ(editor, "nota del martes");
    EXPECT_EQ(s.FechaNota(), martes);
    EXPECT_TRUE(existe);
    Mostrar(lunes);
    EXPECT_EQ(editor, "tecleado justo antes del clic");
}

TEST_F(Sesion, CargarNoEsEditarYUnaNotaSinCambiosNoSeEscribe) {
    repo.notas.insert(lunes, "guardada");
    for (int i = 0; i < 3; ++i) {
        Mostrar(lunes);
        Mostrar(martes);
    }
    EXPECT_FALSE(s.NotaModificada());
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Nada);
    EXPECT_EQ(repo.escrituras, 0);
    EXPECT_EQ(repo.creadas, 0);
    EXPECT_FALSE(repo.notas.contains(martes));
    // Edits while events are off (code filling the editor, a dialog meanwhile) do not count.
    s.Mostrar(lunes);
    Teclear("x");
    EXPECT_FALSE(s.NotaModificada());
    s.Activar();
    // Read-only editors never mark the note modified.
    s.Editado(true);
    EXPECT_FALSE(s.NotaModificada());
}

TEST_F(Sesion, ElTickNoGuardaConLosEventosApagadosPeroElCambioDeFechaSi) {
    Mostrar(lunes);
    Teclear("pendiente");
    eventos = false; // a window on top while the note is pending
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Nada);
    EXPECT_TRUE(s.NotaModificada());
    EXPECT_EQ(s.GuardarPendiente(), TSesionNota::TGuardado::Creada);
    EXPECT_EQ(repo.notas.value(lunes), "pendiente");
}

TEST_F(Sesion, UnFalloAlGuardarDejaElCambioPendienteYSeAnotaUnaVez) {
    repo.notas.insert(lunes, "antes");
    Mostrar(lunes);
    Teclear(" y después");
    repo.fallarEscritura = true;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Fallo);
    EXPECT_TRUE(s.NotaModificada());
    EXPECT_EQ(log, QStringList{"Grabando Nota. disco lleno"});
    repo.fallarEscritura = false;
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Grabada);
    EXPECT_EQ(repo.notas.value(lunes), "antes y después");
}

// The user hears once that the note cannot be saved and where its text waits; the copy follows
// the latest text, survives a change of date, and goes once the note is saved.
TEST_F(Sesion, UnFalloAlGuardarSeAvisaUnaVezYElTextoQuedaCopiado) {
    QMap<TDateTime, QByteArray> copias;
    QStringList avisos;
    s.GuardarCopia = [&](TDateTime f, const QByteArray& rtf, const QString&) {
        copias[f] = rtf;
        return QStringLiteral("/copias/") + FormatoFecha(f);
    };
    s.AvisarFallo = [&](TDateTime f, const QString& copia) {
        avisos << MsgNotaNoGuardada(f, copia);
        // The message box runs the event loop: a tick meanwhile must not save nor tell again.
        EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Nada);
    };
    s.BorrarCopia = [&](TDateTime f, const QString&) { copias.remove(f); };
    repo.notas.insert(lunes, "antes");
    Mostrar(lunes);
    Teclear(" uno");
    repo.fallarEscritura = true;
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Fallo);
    Teclear(" dos");
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Fallo);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.first().startsWith(
        QStringLiteral("No se puede guardar la nota del 14/12/2026 en la Base de Datos.")));
    EXPECT_TRUE(avisos.first().contains(QStringLiteral("/copias/14/12/2026")));
    EXPECT_TRUE(s.GuardadoFallido());
    EXPECT_EQ(s.CopiaPendiente(), QStringLiteral("/copias/14/12/2026"));
    EXPECT_EQ(copias.value(lunes), "antes uno dos");

    // Moving to another day while it still fails: the text is not in the database, but its copy
    // stays, and the day shows it again; when saving works again, it is saved with the other
    // day's and both copies go.
    Mostrar(martes);
    EXPECT_EQ(repo.notas.value(lunes), "antes");
    EXPECT_EQ(copias.value(lunes), "antes uno dos");
    EXPECT_EQ(s.FechasSinGuardar(), QList<TDateTime>{lunes});
    Mostrar(lunes);
    EXPECT_EQ(editor, "antes uno dos");
    EXPECT_TRUE(s.NotaModificada());
    Mostrar(martes);
    repo.fallarEscritura = false;
    Teclear("martes");
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Creada);
    EXPECT_FALSE(s.GuardadoFallido());
    EXPECT_TRUE(s.CopiaPendiente().isEmpty());
    EXPECT_EQ(repo.notas.value(lunes), "antes uno dos");
    EXPECT_TRUE(copias.isEmpty());
    EXPECT_TRUE(s.FechasSinGuardar().isEmpty());
    EXPECT_EQ(avisos.size(), 1);

    // A copy that cannot be made either is told as such.
    EXPECT_TRUE(MsgNotaNoGuardada(lunes, QString()).contains(QStringLiteral("No cierre Zentilo")));
    EXPECT_TRUE(MsgCerrarConNotaSinGuardar(lunes, QString())
                    .contains(QStringLiteral("se perderá su texto")));
}

TEST_F(Sesion, NotaIlegibleDejaElEditorVacioYNoOtraNota) {
    repo.notas.insert(lunes, "lunes");
    repo.notas.insert(martes, "martes");
    Mostrar(lunes);
    repo.fallarLectura = true;
    Mostrar(martes);
    EXPECT_TRUE(editor.isEmpty());
    EXPECT_FALSE(existe);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("Leyendo Nota.")));
    EXPECT_FALSE(s.NotaModificada());
}

TEST_F(Sesion, BorrarYColorActuanSobreLaFechaDeLaNota) {
    repo.notas.insert(lunes, "lunes");
    Mostrar(lunes);
    EXPECT_TRUE(s.PonerColor(0x00FF00));
    EXPECT_EQ(repo.colores.value(lunes), 0x00FF00);
    Teclear(" más");
    EXPECT_TRUE(s.BorrarNota());
    EXPECT_FALSE(repo.notas.contains(lunes));
    EXPECT_FALSE(existe);
    EXPECT_FALSE(s.NotaModificada());
    EXPECT_TRUE(editor.isEmpty());
    EXPECT_FALSE(s.BorrarNota());
    EXPECT_FALSE(s.PonerColor(0));
    // Nothing is written back after the delete.
    EXPECT_EQ(s.AutoGuardar(), TSesionNota::TGuardado::Nada);
    EXPECT_FALSE(repo.notas.contains(lunes));
}

TEST(VistaDia, HechosDelPanel) {
    TDatosDia datos;
    datos.Santo = QStringLiteral("San Juan de la Cruz");
    const THechosDia h = CalcularHechosDia(EncodeDate(2026, 12, 14), false, datos);
    EXPECT_EQ(h.NumeroDia, QStringLiteral("14"));
    EXPECT_EQ(h.DiaSemana, QStringLiteral("lunes"));
    EXPECT_EQ(h.Horoscopo, QStringLiteral("Sagitario"));
    EXPECT_EQ(h.Semana, QStringLiteral("Sem. 51"));
    EXPECT_EQ(h.DiasQueFaltan, QStringLiteral("348/17"));
    EXPECT_EQ(h.Santo, datos.Santo);
    EXPECT_FALSE(h.ImagenDia);
    EXPECT_EQ(h.AltoPanelNotas, 0);
}

TEST(VistaDia, ImagenDelDiaPorReglaYPorFechaFija) {
    // Last Monday of November 2026 is the 30th.
    TDatosDia datos;
    datos.ReglasMes = {{0, 1, QStringLiteral("último lunes")},
                       {3, 4, QStringLiteral("tercer jueves")}};
    const struct {
        int dia;
        bool fijo;
        QString hint;
    } casos[] = {
        {23, false, QString()},
        {30, false, QStringLiteral("último lunes")},
        {19, false, QStringLiteral("tercer jueves")},
        {30, true, QStringLiteral("fijo")},
        {2, true, QStringLiteral("fijo")},
    };
    for (const auto& c : casos) {
        TDatosDia d = datos;
        if (c.fijo)
            d.DiaFijo = QStringLiteral("fijo");
        const THechosDia h = CalcularHechosDia(EncodeDate(2026, 11, c.dia), false, d);
        EXPECT_EQ(h.ImagenDia, !c.hint.isEmpty()) << c.dia;
        EXPECT_EQ(h.HintImagenDia, c.hint) << c.dia;
    }
}

TEST(VistaDia, CincoNotasBrevesComoMucho) {
    TDatosDia datos;
    for (int i = 1; i <= 6; ++i)
        datos.NotasBreves << TNotaBreve{i, 0, 0, i, QString::number(i)};
    THechosDia h = CalcularHechosDia(EncodeDate(2026, 12, 14), false, datos);
    ASSERT_EQ(h.NotasBreves.size(), 5);
    EXPECT_EQ(h.NotasBreves.last().Texto, QStringLiteral("5"));
    EXPECT_EQ(h.AltoPanelNotas, 110);
    datos.NotasBreves.resize(2);
    EXPECT_EQ(CalcularHechosDia(EncodeDate(2026, 12, 14), false, datos).AltoPanelNotas, 50);
}

} // namespace
