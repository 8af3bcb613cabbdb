// The day note's dialogs without their windows, over a real Data.db: the search through every
// note, the copy and move to another date, the quick notes and the note by e-mail.
#include "EditorRico.h"
#include "NotasDia.h"
#include "USesionNota.h"
#include "correo_prueba.h"
#include "datos_notas.h"
#include "servidorescorreo.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace {

// kMartes is the day after kLunes. The move tests use these two adjacent dates as source and
// target, and NotaRapidaInicial's check on kLunes relies on kMartes being the next day.
const TDateTime kLunes = EncodeDate(2026, 5, 11);
const TDateTime kMartes = EncodeDate(2026, 5, 12);

} // namespace

// Each case gives a text, a searched string and the start indexes of the expected matches. Case
// and accents fold away, but ñ stays apart from n. For example, "Pingüino, PINGUINO" searched with
// "pingüino" gives 0 and 10, because the comma and the space put the second word at index 10.
TEST(PlegarBusqueda, CasosDeMayusculasAcentosYEnye) {
    struct Caso {
        QString texto, buscado;
        QList<qsizetype> posiciones;
    };
    const QList<Caso> casos = {
        {"Reunión con ÁLVARO", "reunion", {0}},
        {"reunion con alvaro", "REUNIÓN", {0}},
        {"Pingüino, PINGUINO", "pingüino", {0, 10}},
        {"Feliz AÑO", "año", {6}},
        {"Feliz ano", "año", {}}, // ñ is a letter of its own
        {"Señor", "senor", {}},
        {"aaaa", "aa", {0, 2}}, // occurrences do not overlap
        {"cualquiera", "", {}},
    };
    // Both checks are needed: the match positions, and the folded length being equal to the
    // original length. The second is what lets a position found in the folded text mark the same
    // characters in the original.
    for (const Caso& c : casos) {
        EXPECT_EQ(Ocurrencias(c.texto, c.buscado), c.posiciones)
            << c.texto.toStdString() << " / " << c.buscado.toStdString();
        // One character for one: positions in the folded text are those of the original.
        EXPECT_EQ(PlegarBusqueda(c.texto).size(), c.texto.size());
    }
}

// TextoBuscable wants at least three characters after trimming. " ñu " trims to two characters and
// is refused, " año " trims to three and is accepted, and an empty string is refused.
TEST(PlegarBusqueda, LongitudMinima) {
    for (const auto& [texto, vale] : QList<std::pair<QString, bool>>{{"ab", false},
                                                                     {"  ab  ", false},
                                                                     {"", false},
                                                                     {"abc", true},
                                                                     {" ñu ", false},
                                                                     {" año ", true}})
        EXPECT_EQ(TextoBuscable(texto), vale) << texto.toStdString();
}

using BuscarNotas = DatosNotas;

// The search pads and accents the term. It still finds the 11th and the 13th, because "MÉDICO" and
// "medico" fold alike.
TEST_F(BuscarNotas, HallaVariantesEnElTextoYNoEnElFormato) {
    Nota(kLunes, "Cita con el MÉDICO a las diez");
    Nota(kMartes, "Comprar pan");
    Nota(EncodeDate(2026, 5, 13), "el medico no vino");
    Nota(EncodeDate(2026, 5, 14), "Nada");
    QList<int> pasos;
    // The callback receives a running count for each note read. Four notes give 1, 2, 3, 4, and
    // r.Notas is that total, not the number of hits.
    const TResultadoBusquedaNotas r =
        BuscarEnNotas(bd.BDUS, "  Médico ", [&](int n) { pasos << n; });
    EXPECT_EQ(r.Fechas, (QList<TDateTime>{kLunes, EncodeDate(2026, 5, 13)}));
    EXPECT_EQ(r.Notas, 4);
    EXPECT_EQ(pasos, (QList<int>{1, 2, 3, 4}));
    // Control words and font names of the rich text are not the note's text.
    EXPECT_TRUE(BuscarEnNotas(bd.BDUS, "rtf1").Fechas.isEmpty());
    EXPECT_TRUE(BuscarEnNotas(bd.BDUS, "fonttbl").Fechas.isEmpty());
    EXPECT_EQ(ContarNotas(bd.BDUS), 4);
    // LineaResultado writes the date as day-month-year with dashes, so 11 May 2026 becomes
    // 11-05-2026. The window tests compare the dialog's list lines against this same function.
    EXPECT_EQ(LineaResultado(kLunes), "11-05-2026");
    EXPECT_EQ(TextoTotalNotas(4), " Total: 4 nota(s).");
    EXPECT_EQ(TextoEncontradas(2), " Econtradas 2 nota(s).");
}

using NotaAOtraFecha = DatosNotas;

// Grabs every write, and fails the delete when asked to.
struct RepositorioQueFalla : TRepositorioNotasBD {
    using TRepositorioNotasBD::TRepositorioNotasBD;
    // While this flag is true, every call to Borrar throws, so a move fails at its delete step.
    // Clearing the flag restores the base behaviour.
    bool fallarBorrado = false;
    // When the flag is false, the call is passed unchanged to the base repository.
    bool Borrar(TDateTime fecha) override {
        if (fallarBorrado)
            throw std::runtime_error("disco lleno");
        return TRepositorioNotasBD::Borrar(fecha);
    }
};

// The cases cover copy and move to a free day, to an occupied day with a refusal and with an
// acceptance, and a move onto the note's own date. An empty respuesta means the overwrite question
// must not be asked at all.
TEST_F(NotaAOtraFecha, CopiarYMoverSegunLaFechaElegidaYLaRespuesta) {
    struct Caso {
        const char* nombre;
        TModoNotaFecha modo;
        bool destinoConNota;
        std::optional<bool> respuesta; // the overwrite question, when it must be asked
        TDateTime destino;
        TResultadoNotaFecha resultado;
        std::optional<QString> origenDespues, destinoDespues;
    };
    // The last case targets kLunes + 0.5, noon of the source day. It gives MismaFecha, which shows
    // that only the day part of the date is compared.
    const QList<Caso> casos = {
        {"copiar a un día libre",
         TModoNotaFecha::Copiar,
         false,
         {},
         kMartes,
         TResultadoNotaFecha::Hecha,
         "origen",
         "origen"},
        {"copiar, no sobreescribir", TModoNotaFecha::Copiar, true, false, kMartes,
         TResultadoNotaFecha::Rechazada, "origen", "destino"},
        {"copiar, sobreescribir", TModoNotaFecha::Copiar, true, true, kMartes,
         TResultadoNotaFecha::Hecha, "origen", "origen"},
        {"mover a un día libre",
         TModoNotaFecha::Mover,
         false,
         {},
         kMartes,
         TResultadoNotaFecha::Hecha,
         std::nullopt,
         "origen"},
        {"mover, no sobreescribir", TModoNotaFecha::Mover, true, false, kMartes,
         TResultadoNotaFecha::Rechazada, "origen", "destino"},
        {"mover, sobreescribir", TModoNotaFecha::Mover, true, true, kMartes,
         TResultadoNotaFecha::Hecha, std::nullopt, "origen"},
        {"mover a su propia fecha",
         TModoNotaFecha::Mover,
         false,
         {},
         kLunes + 0.5,
         TResultadoNotaFecha::MismaFecha,
         "origen",
         "origen"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The table is emptied before each case, so notes left by an earlier case do not affect
        // the row count or the overwrite question.
        bd.BDUS.ExecSQL(QStringLiteral("DELETE FROM Notas"));
        Nota(kLunes, "origen");
        if (c.destinoConNota)
            Nota(kMartes, "destino");
        TRepositorioNotasBD repo(bd);
        // preguntas counts the calls to the overwrite callback. The callback answers
        // value_or(false), so a question that was not expected is answered with a refusal.
        int preguntas = 0;
        const TResultadoNotaFecha r = CopiarNotaAFecha(repo, TransaccionDe(bd.BDUS), kLunes,
                                                       c.destino, TextoARtf("origen"), c.modo, [&] {
                                                           ++preguntas;
                                                           return c.respuesta.value_or(false);
                                                       });
        EXPECT_EQ(r, c.resultado);
        // The question is asked exactly once when the target already held a note, and never
        // otherwise.
        EXPECT_EQ(preguntas, c.respuesta.has_value() ? 1 : 0);
        EXPECT_EQ(Texto(kLunes), c.origenDespues);
        // DateOf drops the time, so the own-date case reads kLunes again. Its count is then 1 + 0
        // = 1: the source still exists, and the target term is excluded because it is the same
        // date.
        EXPECT_EQ(Texto(DateOf(c.destino)), c.destinoDespues);
        // One row a date at most: a move leaves exactly one note.
        EXPECT_EQ(Notas(), int(c.origenDespues.has_value()) +
                               int(c.destinoDespues.has_value() && DateOf(c.destino) != kLunes));
    }
}

// A move whose delete throws returns Fallo, passes the exception text out through error, and
// leaves both dates untouched. Repeating the same move after clearing the flag succeeds, so the
// failure left nothing behind that blocks it.
TEST_F(NotaAOtraFecha, UnMovimientoQueFallaDejaAmbasFechasComoEstaban) {
    Nota(kLunes, "origen");
    RepositorioQueFalla repo(bd);
    repo.fallarBorrado = true;
    QString error;
    // The question callback is empty because kMartes has no note and nothing is asked. The last
    // argument receives the exception's message.
    EXPECT_EQ(CopiarNotaAFecha(repo, TransaccionDe(bd.BDUS), kLunes, kMartes, TextoARtf("origen"),
                               TModoNotaFecha::Mover, {}, &error),
              TResultadoNotaFecha::Fallo);
    EXPECT_EQ(error, "disco lleno");
    EXPECT_EQ(Texto(kLunes), "origen");
    EXPECT_EQ(Texto(kMartes), std::nullopt);
    // No transaction is left open after the failure. The one opened through TransaccionDe was
    // closed even though Borrar threw.
    EXPECT_FALSE(bd.BDUS.InTransaction());
    // The same move works once the disk does.
    repo.fallarBorrado = false;
    EXPECT_EQ(CopiarNotaAFecha(repo, TransaccionDe(bd.BDUS), kLunes, kMartes, TextoARtf("origen"),
                               TModoNotaFecha::Mover, {}),
              TResultadoNotaFecha::Hecha);
    EXPECT_EQ(Texto(kLunes), std::nullopt);
    EXPECT_EQ(Texto(kMartes), "origen");
}

using NotasRapidas = DatosNotas;

// Starting from 18:00 on kLunes, both dates of the new quick note are kMartes: the next day, with
// the time dropped. HastaAjustada returns kMartes for both argument orders, that is, the later of
// the two dates.
TEST_F(NotasRapidas, FechasDesdeMananaYHastaNuncaAntesQueDesde) {
    const TNotaRapidaNueva n = NotaRapidaInicial(kLunes + 0.75);
    EXPECT_EQ(n.Desde, kMartes);
    EXPECT_EQ(n.Hasta, kMartes);
    EXPECT_EQ(n.Imagen, 0);
    EXPECT_TRUE(n.Texto.isEmpty());
    EXPECT_EQ(HastaAjustada(kMartes, kLunes), kMartes);
    EXPECT_EQ(HastaAjustada(kLunes, kMartes), kMartes);

    // 10 to 12 May shows on those three days only; a "hasta" before "desde" is stored as "desde".
    ASSERT_TRUE(bd.NotasRapidas.OpenTable());
    // The fields are start date, end date, picture index and text, as the Imagen and Texto checks
    // below confirm.
    ASSERT_TRUE(GrabarNotaRapida(
        bd.NotasRapidas, {EncodeDate(2026, 5, 10), EncodeDate(2026, 5, 12), 3, "Dentista"}));
    // This note ends (1 June) before it starts (2 June). It is stored ending on 2 June, so it
    // shows on 2 June and not on 1 June.
    ASSERT_TRUE(GrabarNotaRapida(bd.NotasRapidas,
                                 {EncodeDate(2026, 6, 2), EncodeDate(2026, 6, 1), 0, "Al revés"}));
    // Days 9 and 13 lie one day outside the 10–12 range, so both ends of the range are checked as
    // inclusive.
    for (int dia = 9; dia <= 13; ++dia) {
        const QList<TNotaBreve> l = bd.NotasRapidas.NotasDelDia(EncodeDate(2026, 5, dia));
        EXPECT_EQ(l.size(), dia >= 10 && dia <= 12 ? 1 : 0) << dia;
        if (!l.isEmpty()) {
            EXPECT_EQ(l[0].Texto, "Dentista");
            EXPECT_EQ(l[0].Imagen, 3);
        }
    }
    EXPECT_EQ(bd.NotasRapidas.NotasDelDia(EncodeDate(2026, 6, 2)).size(), 1);
    EXPECT_TRUE(bd.NotasRapidas.NotasDelDia(EncodeDate(2026, 6, 1)).isEmpty());

    // Of many notes active on one day, the day shows the first ones, read alone.
    for (int i = 12; i >= 1; --i)
        ASSERT_TRUE(
            GrabarNotaRapida(bd.NotasRapidas, {EncodeDate(2026, 7, i), EncodeDate(2026, 8, 1), 0,
                                               QString("Nota %1").arg(i)}));
    // The notes were written from Nota 12 down to Nota 1, all active on 20 July. A limit of 5
    // returns Nota 1 to Nota 5 rather than the last five written, so the order does not follow
    // insertion.
    QStringList primeras;
    for (const TNotaBreve& n : bd.NotasRapidas.NotasDelDia(EncodeDate(2026, 7, 20), 5))
        primeras << n.Texto;
    EXPECT_EQ(primeras, (QStringList{"Nota 1", "Nota 2", "Nota 3", "Nota 4", "Nota 5"}));
    EXPECT_EQ(bd.NotasRapidas.NotasDelDia(EncodeDate(2026, 7, 20)).size(), 12);
}

using CorreoNota = DatosNotas;

// Of the four entries, the five-character one is dropped and the six-character one is kept. The
// padded entry comes back trimmed, and the others keep their insertion order.
TEST_F(CorreoNota, DireccionesDeLaListaRecortadasYDeMasDeCincoLetras) {
    for (const char* e : {"  ana@ejemplo.es ", "a@b.c", "x@y.es", "bego@correo.com"})
        bd.BDUS.ExecSQL(QStringLiteral("INSERT INTO AGEmail (Email) VALUES (?)"),
                        {QString::fromUtf8(e)});
    EXPECT_EQ(DireccionesParaNota(bd.BDUS),
              (QStringList{"ana@ejemplo.es", "x@y.es", "bego@correo.com"}));
}

// Two local servers share one account. The note is sent through EnviarNotaCorreo, and the SMTP
// server's captured message is read back through a Python parser.
TEST_F(CorreoNota, LaNotaLlegaComoHtmlYUnFalloSeDice) {
    prueba::TServidorSMTP smtp{"yo@ejemplo.es", "clave"};
    prueba::TServidorPOP3 pop{"yo@ejemplo.es", "clave"};
    ASSERT_TRUE(smtp.Arrancado() && pop.Arrancado());
    TEditorRico nota;
    nota.CargarRtf(TextoARtf("Llamar a Begoña <mañana> & pasado"));
    TEnvioNota envio;
    // CorreoDePrueba points the mail settings at the ports of the two local servers.
    envio.Correo = CorreoDePrueba(smtp.Puerto(), pop.Puerto());
    envio.Remitente = "Zoë";
    envio.Para = " ana@ejemplo.es ";
    envio.Asunto = "Nota del día";
    QString error;
    ASSERT_TRUE(EnviarNotaCorreo(nota, envio, DirDatos, &error)) << error.toStdString();
    ASSERT_EQ(smtp.Mensajes().size(), 1);
    // The envelope lists the sender first and then the recipient, and the recipient is trimmed of
    // the spaces given in Para.
    EXPECT_EQ(smtp.Sobre(0), (QStringList{"yo@ejemplo.es", "ana@ejemplo.es"}));
    const QString leido = LeerCorreoConPython(smtp.Mensajes()[0]);
    // The first lines of the parsed output are the subject, the sender with its display name, the
    // recipient and the HTML content type, in that order.
    EXPECT_TRUE(leido.startsWith("Nota del día\nZoë <yo@ejemplo.es>\nana@ejemplo.es\ntext/html"))
        << leido.toStdString();
    // The converter writes the letters outside ASCII as entities.
    EXPECT_TRUE(leido.contains("Llamar a Bego&ntilde;a &lt;ma&ntilde;ana&gt; &amp; pasado"))
        << leido.toStdString();
    // No NOTA.htm is left in the data folder after a successful send.
    EXPECT_FALSE(QFile::exists(DirDatos + "NOTA.htm"));

    // Nobody listening: false with a reason, nothing left behind.
    envio.Correo.PuertoSMTP = prueba::PuertoLibre();
    envio.Correo.ServidorPOP3.clear();
    error.clear();
    EXPECT_FALSE(EnviarNotaCorreo(nota, envio, DirDatos, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(MsgFalloEnvioNota(error).startsWith("No se ha podido enviar la nota por correo."));
    EXPECT_FALSE(QFile::exists(DirDatos + "NOTA.htm"));
    // The server still holds only the first message, so the failed attempt delivered nothing.
    EXPECT_EQ(smtp.Mensajes().size(), 1);

    // Without an SMTP server nothing is tried.
    envio.Correo.ServidorSMTP = "  ";
    // An SMTP server name that is only blanks counts as none, so the call fails with
    // MsgSinServidorSMTP.
    EXPECT_FALSE(EnviarNotaCorreo(nota, envio, DirDatos, &error));
    EXPECT_EQ(error, MsgSinServidorSMTP);
}
