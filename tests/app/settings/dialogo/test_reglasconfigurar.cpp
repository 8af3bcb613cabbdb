// The settings dialog's rules without a window: start options, wind arrow, weather picture,
// station codes, new passwords, ports and the lines of a saints file.
#include "ReglasConfigurar.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// `controles` proves that no control belongs to two rules. `porRegla` counts how many controls
// each rule has.
TEST(ReglasConfigurar, CadaReglaTieneSusControles) {
    QSet<QString> controles;
    QMap<int, int> porRegla;
    for (const TReglaControl& r : TablaReglasConfigurar()) {
        EXPECT_FALSE(controles.contains(r.Control)) << r.Control.toStdString();
        controles << r.Control;
        ++porRegla[r.Regla];
    }
    // Rule 10 has two controls, rules 26, 27 and 32 have none, and 38 different rules appear in
    // the table.
    EXPECT_EQ(porRegla.value(10), 2);
    for (int regla : {26, 27, 32})
        EXPECT_FALSE(porRegla.contains(regla));
    EXPECT_EQ(porRegla.size(), 38);
    EXPECT_EQ(ReglaDeControl(QStringLiteral("CheckMinimizarAlCerrar")), 10);
    // A control name not in the table gives -1.
    EXPECT_EQ(ReglaDeControl(QStringLiteral("Nada")), -1);
}

// Start options: boxes written as ticked/enabled pairs, in the order ConSistema, Minimizado,
// Reducido, SiNota, MostrarSiNota.
QString Estado(const TOpcionesInicio& o) {
    // Each box becomes two letters: X or _ for ticked, then a or i for enabled. For example, "Xa
    // _i" means ConSistema is ticked and enabled, and Minimizado is unticked and disabled.
    // trimmed() drops the blank after the last pair.
    QString s;
    for (const TCasilla& c : {o.ConSistema, o.Minimizado, o.Reducido, o.SiNota, o.MostrarSiNota})
        s += QStringLiteral("%1%2 ").arg(c.Marcada ? 'X' : '_').arg(c.Activa ? 'a' : 'i');
    return s.trimmed();
}

// MostrarSiNota is always set ticked, so in the cases only its enabled letter changes.
TXInicio Inicio(bool conSistema, bool minimizado, bool reducido, bool siNota) {
    TXInicio i;
    i.ConSistema = conSistema;
    i.Minimizado = minimizado;
    i.Reducido = reducido;
    i.SiNota = siNota;
    i.MostrarSiNota = true;
    return i;
}

TEST(ReglasConfigurar, OpcionesDeInicioAlAbrir) {
    const struct {
        TXInicio inicio;
        const char* esperado;
    } casos[] = {
        // Minimized is shown ticked only with the start with the session.
        {Inicio(true, true, false, false), "Xa Xa _i _i Xa"},
        {Inicio(false, true, false, false), "_a _i _i _i Xa"},
        {Inicio(true, false, true, true), "Xa _a Xa Xi Xi"},
        {Inicio(true, false, false, true), "Xa _a _a Xa Xi"},
    };
    // Cargar applies the rules while loading. In the second case, Minimizado is stored true but
    // loads as "_i", unticked and disabled, because ConSistema is off.
    for (const auto& c : casos)
        EXPECT_EQ(Estado(TOpcionesInicio::Cargar(c.inicio)), QLatin1String(c.esperado));
}

TEST(ReglasConfigurar, OpcionesDeInicioAlMarcar) {
    const struct {
        const char* nombre;
        TXInicio inicio;
        TOpcionInicio opcion;
        bool marcada;
        const char* esperado;
    } casos[] = {
        // Rule 10 from "Minimizar al Cerrar": reduced and note-only unticked.
        {"minimizar al cerrar", Inicio(true, false, true, true), TOpcionInicio::MinimizarAlCerrar,
         true, "Xa _a _a _a Xi"},
        {"minimizado", Inicio(true, false, true, false), TOpcionInicio::Minimizado, true,
         "Xa Xa _i _i Xa"},
        {"sin minimizar", Inicio(true, true, false, false), TOpcionInicio::Minimizado, false,
         "Xa _a _a _a Xi"},
        // Rule 9.
        {"reducido", Inicio(true, false, false, true), TOpcionInicio::Reducido, true,
         "Xa _a Xa _i Xi"},
        // Rule 36, and the unticked minimized box runs rule 10.
        {"sin sistema", Inicio(true, true, false, false), TOpcionInicio::ConSistema, false,
         "_a _i _a _a Xi"},
        {"con sistema", Inicio(false, false, false, false), TOpcionInicio::ConSistema, true,
         "Xa _a _a _a Xi"},
    };
    // Each case loads its stored options, ticks or unticks one option, and then compares all five
    // boxes.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        TOpcionesInicio o = TOpcionesInicio::Cargar(c.inicio);
        o.Marcar(c.opcion, c.marcada);
        EXPECT_EQ(Estado(o), QLatin1String(c.esperado));
    }
}

// The cases show 45-degree sectors centred on multiples of 45, with the edges between 22 and 23
// and between 337 and 338. So 0, 10, 22, 350 and 360 all give 226. Values outside 0..360 give back
// the second argument, 159.
TEST(ReglasConfigurar, FlechaDelViento) {
    const struct {
        int grados, esperado;
    } casos[] = {{0, 226},   {10, 226},  {350, 226}, {360, 226}, {22, 226},  {23, 229},
                 {67, 229},  {90, 223},  {135, 227}, {180, 225}, {225, 228}, {270, 224},
                 {315, 230}, {337, 230}, {338, 226}, {-1, 159},  {361, 159}};
    for (const auto& c : casos)
        EXPECT_EQ(CaracterViento(c.grados, 159), c.esperado) << c.grados;
    // A wind from 0 or 350 degrees blows south, so code 226 draws "↓". A wind from 90 gives 223,
    // drawn "←".
    EXPECT_EQ(FlechaViento(226), QStringLiteral("↓"));
    EXPECT_EQ(FlechaViento(223), QStringLiteral("←"));
    EXPECT_EQ(FlechaViento(230), QStringLiteral("↘"));
}

TEST(ReglasConfigurar, GraficoDelClimaDeDiaYDeNoche) {
    const struct {
        int grafico, hora, esperado;
    } casos[] = {{0, 12, 600}, {0, 7, 700}, {0, 8, 600},   {0, 21, 700}, {0, 20, 600},
                 {3, 23, 603}, {4, 2, 704}, {11, 22, 711}, {5, 22, 605}, {2, 0, 702}};
    // For picture 0, the hours 8 to 20 give 600 and the hours 21 to 7 give 700. For example, (0,7)
    // gives 700 and (0,8) gives 600. Pictures 3 and 5 keep their 600 number at 23 and 22 in these
    // cases, while 4, 11 and 2 move to 700.
    for (const auto& c : casos)
        EXPECT_EQ(NumeroGraficoClima(c.grafico, c.hora), c.esperado)
            << c.grafico << " a las " << c.hora;
}

TEST(ReglasConfigurar, CodigoDeEstacion) {
    // A valid code has four letters or digits once the blanks around it are trimmed, in either
    // case. The code is put into a URL template in the dialog tests, so "/", "..", blanks, "Ñ" and
    // "%" are refused.
    for (const char* bueno : {"LEMD", "lemd", " K2G4 ", "0000"})
        EXPECT_TRUE(CodigoEstacionValido(QString::fromUtf8(bueno))) << bueno;
    for (const char* malo : {"", "LEM", "LEMDX", "LE/D", "../a", "LE D", "LEMÑ", "LE%2"})
        EXPECT_FALSE(CodigoEstacionValido(QString::fromUtf8(malo))) << malo;
}

TEST(ReglasConfigurar, PasswordNuevo) {
    // Six characters is the shortest accepted. When both warnings apply, the "distinct" warning
    // comes before the "short" one.
    EXPECT_EQ(AvisosPasswordNuevo(QStringLiteral("abcde"), QStringLiteral("abcde")),
              QStringList{MsgPasswordCorto});
    EXPECT_EQ(AvisosPasswordNuevo(QStringLiteral("abcdef"), QStringLiteral("abcdeg")),
              QStringList{MsgPasswordDistinto});
    EXPECT_EQ(AvisosPasswordNuevo(QStringLiteral("abc"), QStringLiteral("abcdef")),
              (QStringList{MsgPasswordDistinto, MsgPasswordCorto}));
    EXPECT_TRUE(AvisosPasswordNuevo(QStringLiteral("abcdef"), QStringLiteral("abcdef")).isEmpty());
}

TEST(ReglasConfigurar, PuertosEIndicador) {
    EXPECT_EQ(PuertoDeTexto(QStringLiteral("587"), 25), 587);
    EXPECT_EQ(PuertoDeTexto(QStringLiteral(" 995 "), 110), 995);
    // PuertoDeTexto trims the text. A result that is not a whole number from 1 to 65535 gives back
    // the default, so 0, -1, 70000 and 25.5 all return 25.
    for (const char* malo : {"", "abc", "25.5", "0", "-1", "70000"})
        EXPECT_EQ(PuertoDeTexto(QString::fromUtf8(malo), 25), 25) << malo;
    EXPECT_EQ(TipoIndicadorDeTexto(QStringLiteral("Circular"), 1), 0);
    EXPECT_EQ(TipoIndicadorDeTexto(QStringLiteral("Rectangular"), 0), 1);
    // An unknown indicator name keeps the current value that is passed in.
    EXPECT_EQ(TipoIndicadorDeTexto(QStringLiteral("Otro"), 1), 1);
}

TEST(ReglasConfigurar, LineasDelSantoral) {
    const TLecturaSantoral l = LeerSantoral({
        QStringLiteral("0101,San Año Nuevo"),           // 1
        QStringLiteral("229,\"San Bisiesto, mártir\""), // 2
        QStringLiteral(""),                             // 3: passed over
        QStringLiteral("1301,Nadie"),                   // 4: no month 13
        QStringLiteral("0230,Nadie"),                   // 5: no 30 February
        QStringLiteral("abc,Nadie"),                    // 6
        QStringLiteral("0315"),                         // 7: one field
        QStringLiteral("0315,   "),                     // 8: no saint
        QStringLiteral("1231,San Silvestre,extra"),     // 9
        QStringLiteral("0100,Nadie"),                   // 10
        QStringLiteral("12345,Nadie"),                  // 11
    });
    ASSERT_EQ(l.Validas.size(), 3);
    EXPECT_EQ(l.Validas[0].Dia, 101);
    EXPECT_EQ(l.Validas[0].Santo, QStringLiteral("San Año Nuevo"));
    // "229" has three digits and is taken as February 29, so a leap-year day is accepted.
    EXPECT_EQ(l.Validas[1].Dia, 229);
    EXPECT_EQ(l.Validas[1].Santo, QStringLiteral("San Bisiesto, mártir"));
    EXPECT_EQ(l.Validas[2].Dia, 1231);
    EXPECT_EQ(l.Erroneas, (QList<int>{4, 5, 6, 7, 8, 10, 11}));
    // The message joins the wrong line numbers with ", " after a CRLF.
    EXPECT_EQ(MensajeImportacionSantoral(l),
              QStringLiteral("Se han importado 3 días del santoral.\r\nNo se han importado las "
                             "líneas no válidas: 4, 5, 6, 7, 8, 10, 11."));
}

} // namespace
