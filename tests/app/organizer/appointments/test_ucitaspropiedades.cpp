// The appointment dialog over the appointments window: a new appointment from a clicked slot,
// a new series, an appointment turned into a series, a refused recurrence that leaves the
// appointment alone, an occurrence that cannot start a second series, and the classes editor
// that renames a class in the ini.
#include "ClasesCitas.h"
#include "UCitas.h"
#include "UCitasClases.h"
#include "UCitasPropiedades.h"
#include "base_citas.h"
#include "controles.h"
#include "legible.h"
#include "prompter.h"
#include "vdrini.h"

#include <QApplication>

namespace {

// Sunday 13 December 2026.
const TDateTime kDomingo = EncodeDate(2026, 12, 13);

// SetUp writes the settings into a new ini file and registers the appointments module. TearDown
// clears EditorCitas and drops the ini before the base fixture tears down, the reverse of SetUp's
// order.
class DialogoCitas : public BaseCitas {
protected:
    void SetUp() override {
        BaseCitas::SetUp();
        // A new folder for each test, so the classes test reads only what this run wrote into
        // Zentilo7.ini.
        fichIni = prueba::CarpetaNueva(QStringLiteral("ini")) + QStringLiteral("/Zentilo7.ini");
        IniConfiguracion = std::make_unique<TvdrIniFile>(fichIni);
        GrabarConfiguracion();
        TAbridorModulos abridores;
        RegistrarCitas(abridores);
    }
    void TearDown() override {
        // EditorCitas() is set to an empty value, so whatever one test left there does not reach
        // the next.
        EditorCitas() = {};
        IniConfiguracion.reset();
        BaseCitas::TearDown();
    }
    // Day view 0, showing Sunday 13 December 2026.
    std::unique_ptr<TFCitas> Abrir() { return AbrirVentana(0, kDomingo, kDomingo); }
    // The dialog as AbrirEditarCita prepares it, for the item of a row.
    void Editar(TFCitas& v, qint64 id) {
        // Selects in the day planner each item whose Tag is the row id, so that item must be among
        // the planner's items. Then AbrirEditarCita opens the dialog and the hook runs accion on
        // it. accion must be set before the call, and the check fails if no dialog opened.
        for (int i = 0; i < v.CitasSource->Count(); ++i)
            if (v.CitasSource->Item(i)->Tag == id)
                v.PlannerDia->Seleccionar(v.CitasSource->Item(i));
        auto abierto = prueba::AlAbrirse(QStringLiteral("FCitasPropiedades"), [&](QWidget* w) {
            if (accion)
                accion(*qobject_cast<TFCitasPropiedades*>(w));
        });
        AbrirEditarCita(v, *v.PlannerDia);
        EXPECT_TRUE(*abierto);
    }
    // Returns one column as strings, ordered by COMIENZO, so lists taken from different columns
    // line up row by row.
    QStringList Columna(const QString& columna) {
        QStringList valores;
        TVDBQuery q(&bd, QStringLiteral("SELECT %1 FROM Citas ORDER BY COMIENZO").arg(columna));
        q.Open();
        for (; !q.Eof(); q.Next())
            valores << q.FieldByName(columna).AsString();
        return valores;
    }
    // Turns recurrence on, goes to page 1 of Ciclos, ticks Monday and Wednesday and sets the end
    // date. The number of weeks is left as the dialog has it.
    static void Semanal(TFCitasPropiedades& d, const QDate& hasta) {
        Control<QCheckBox>(d, "ActivarRecurrentes")->setChecked(true);
        Control<QTabWidget>(d, "Ciclos")->setCurrentIndex(1);
        Control<QCheckBox>(d, "CheckLunes")->setChecked(true);
        Control<QCheckBox>(d, "CheckMiercoles")->setChecked(true);
        Control<QDateEdit>(d, "FecFin")->setDate(hasta);
    }
    QString fichIni;
    // When accion is empty, Editar opens the dialog and does nothing with it.
    std::function<void(TFCitasPropiedades&)> accion;
    TPrompterDePrueba prompter;
};

TEST_F(DialogoCitas, UnaCitaNuevaDesdeLaFranjaElegidaConSuClaseYEstado) {
    auto v = Abrir();
    TPlanificadorDia* dia = v->PlannerDia;
    const TRejillaDia g = dia->Geometria();
    // Clicks 30 pixels into day column 0, 2 pixels below the 10:00 line. The dialog then shows
    // 10:00 to 10:30.
    prueba::Clic(dia, QPoint(g.XDeDia(0) + 30, g.YDeMinuto(10 * 60) + 2));
    auto abierto = prueba::AlAbrirse(QStringLiteral("FCitasPropiedades"), [](QWidget* w) {
        auto& d = *qobject_cast<TFCitasPropiedades*>(w);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Propiedades de la Cita"));
        EXPECT_EQ(Control<QPlainTextEdit>(d, "Texto")->toPlainText(),
                  QStringLiteral("Nueva Cita."));
        EXPECT_EQ(Control<QLabel>(d, "FechaInicio")->text(), QStringLiteral("13/12/2026 10:00:00"));
        EXPECT_EQ(Control<QLabel>(d, "FechaFin")->text(), QStringLiteral("13/12/2026 10:30:00"));
        EXPECT_EQ(Control<QComboBox>(d, "ResolucionCita")->currentText(),
                  QStringLiteral("Ocupado"));
        EXPECT_EQ(Control<QComboBox>(d, "TipoCita")->currentText(),
                  QStringLiteral("Sin clasificar"));
        // There are 16 classes. Index 3 is saved as COLOR 0x00FFFF, the colour that the rename
        // test shows as "Viaje de negocios".
        EXPECT_EQ(Control<QComboBox>(d, "TipoCita")->count(), 16);
        EXPECT_FALSE(Control<QFrame>(d, "PanelRecurrentes")->isVisible());
        // The end date of a recurrence starts at the day after the appointment, 14 December.
        EXPECT_EQ(Control<QDateEdit>(d, "FecFin")->date(), QDate(2026, 12, 14));
        Control<QPlainTextEdit>(d, "Texto")->setPlainText(QStringLiteral("Reunión de obra"));
        Control<QComboBox>(d, "TipoCita")->setCurrentIndex(3);
        // Index 1 of ResolucionCita is stored as ESTADO 1.
        Control<QComboBox>(d, "ResolucionCita")->setCurrentIndex(1);
        Control<QCheckBox>(d, "Caduca")->setChecked(true);
        Control<QPushButton>(d, "OKButton")->click();
    });
    v->Accion(QStringLiteral("NuevaCita"))->trigger();
    ASSERT_TRUE(*abierto);
    ASSERT_EQ(Filas(), 1);
    const qint64 id = bd.ValorSQL(QStringLiteral("SELECT ID FROM Citas")).toLongLong();
    EXPECT_EQ(Valor(QStringLiteral("NOTAS"), id).toString(), QStringLiteral("Reunión de obra"));
    EXPECT_EQ(Valor(QStringLiteral("COLOR"), id).toInt(), 0x00FFFF);
    EXPECT_EQ(Valor(QStringLiteral("ESTADO"), id).toInt(), 1);
    // Times are fractions of a day, so 10:00 is kDomingo + 10/24, about kDomingo + 0.4167.
    EXPECT_NEAR(Valor(QStringLiteral("COMIENZO"), id).toDouble(), kDomingo + 10 / 24.0, 1e-9);
    EXPECT_TRUE(Valor(QStringLiteral("CADUCA"), id).toBool());
    EXPECT_FALSE(Valor(QStringLiteral("CITASREP"), id).toBool());
    EXPECT_TRUE(Valor(QStringLiteral("CITASREPCOD"), id).isNull());
    EXPECT_EQ(v->ExtrasDialogo, nullptr);

    // The year planner chooses no time: no dialog opens.
    auto otra = prueba::AlAbrirse(QStringLiteral("FCitasPropiedades"), {}, 300);
    AbrirNuevaCita(*v, *v->PlannerAnual);
    EXPECT_FALSE(*otra);
}

TEST_F(DialogoCitas, UnaCitaSeConvierteEnSerieYUnaOcurrenciaNoPuedeEmpezarOtra) {
    // Monday 14 December 2026, 9:00 to 10:00.
    const qint64 id = Fila(kDomingo + 1 + 9 / 24.0, 1, QStringLiteral("Inglés"));
    auto v = Abrir();
    // A refused recurrence: the warning, the panel open at its page, the row as it was.
    accion = [](TFCitasPropiedades& d) {
        Semanal(d, QDate(2027, 1, 13));
        // A weekly gap of "0" is refused. The dialog stays open on page 1, a single warning is
        // shown and the row is untouched.
        Control<QLineEdit>(d, "CadaSemanas")->setText(QStringLiteral("0"));
        Control<QPushButton>(d, "OKButton")->click();
        EXPECT_TRUE(Control<QFrame>(d, "PanelRecurrentes")->isVisibleTo(&d));
        EXPECT_EQ(Control<QTabWidget>(d, "Ciclos")->currentIndex(), 1);
    };
    Editar(*v, id);
    EXPECT_EQ(
        prompter->Mostrados,
        QStringList{QStringLiteral("El dato introducido en el campo \"Semanas\" no es correcto.")});
    EXPECT_EQ(Filas(), 1);
    EXPECT_TRUE(Valor(QStringLiteral("ID"), id).isValid());

    // Every Monday and Wednesday to 13 January, across the year's end.
    accion = [](TFCitasPropiedades& d) {
        EXPECT_TRUE(Control<QFrame>(d, "PanelRecurrentes")->isEnabled());
        Semanal(d, QDate(2027, 1, 13));
        Control<QPlainTextEdit>(d, "Texto")->setPlainText(QStringLiteral("Clase de inglés"));
        Control<QPushButton>(d, "OKButton")->click();
    };
    // After a successful conversion the original id no longer exists, because the series is
    // written as new rows.
    Editar(*v, id);
    EXPECT_FALSE(Valor(QStringLiteral("ID"), id).isValid());
    // Mondays and Wednesdays from 14 December 2026 up to and including 13 January 2027 make 10
    // dates: 14, 16, 21, 23, 28 and 30 December, then 4, 6, 11 and 13 January. Each one keeps the
    // original length of one hour.
    EXPECT_EQ(Columna(QStringLiteral("COMIENZO")).size(), 10);
    const QStringList esperadas = {"14/12/2026", "16/12/2026", "21/12/2026", "23/12/2026",
                                   "28/12/2026", "30/12/2026", "04/01/2027", "06/01/2027",
                                   "11/01/2027", "13/01/2027"};
    QStringList dias;
    TVDBQuery q(&bd, QStringLiteral("SELECT COMIENZO, FIN FROM Citas ORDER BY COMIENZO"));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        dias << FormatoFecha(q.FieldByName(QStringLiteral("COMIENZO")).AsDateTime());
        EXPECT_NEAR(q.FieldByName(QStringLiteral("FIN")).AsDateTime() -
                        q.FieldByName(QStringLiteral("COMIENZO")).AsDateTime(),
                    1 / 24.0, 1e-9);
    }
    q.Close();
    EXPECT_EQ(dias, esperadas);
    // removeDuplicates returns how many entries it removed. 9 out of 10 means every row shares one
    // CITASREPCOD, "20261214090000", which is the first start written as yyyyMMddhhmmss. A count
    // of 0 for CODIGO means each row has its own code.
    EXPECT_EQ(Columna(QStringLiteral("CITASREPCOD")).removeDuplicates(), 9);
    EXPECT_EQ(Columna(QStringLiteral("CITASREPCOD")).first(), QStringLiteral("20261214090000"));
    EXPECT_EQ(Columna(QStringLiteral("CODIGO")).removeDuplicates(), 0);
    EXPECT_EQ(Columna(QStringLiteral("NOTAS")).removeDuplicates(), 9);
    EXPECT_EQ(Columna(QStringLiteral("CITASREP")).removeDuplicates(), 9);
    // The planners show the series at once.
    int vistas = 0;
    for (int i = 0; i < v->CitasSource->Count(); ++i)
        vistas += v->CitasSource->Item(i)->Texto == QStringLiteral("Clase de inglés");
    EXPECT_EQ(vistas, 10);

    // An occurrence opens with the panel disabled; saving it keeps it in its series.
    const qint64 ocurrencia =
        bd.ValorSQL(QStringLiteral("SELECT ID FROM Citas ORDER BY COMIENZO LIMIT 1 OFFSET 2"))
            .toLongLong();
    accion = [](TFCitasPropiedades& d) {
        EXPECT_FALSE(Control<QFrame>(d, "PanelRecurrentes")->isEnabled());
        EXPECT_TRUE(Control<QCheckBox>(d, "ActivarRecurrentes")->isChecked());
        Control<QPlainTextEdit>(d, "Texto")->setPlainText(QStringLiteral("Examen"));
        Control<QPushButton>(d, "OKButton")->click();
    };
    v->PlannerDia->SetFecha(kDomingo + 8);
    Editar(*v, ocurrencia);
    // Still 10 rows. Saving an occurrence changes it in place and keeps its series code, instead
    // of starting a new series.
    EXPECT_EQ(Filas(), 10);
    EXPECT_EQ(Valor(QStringLiteral("NOTAS"), ocurrencia).toString(), QStringLiteral("Examen"));
    EXPECT_TRUE(Valor(QStringLiteral("CITASREP"), ocurrencia).toBool());
    EXPECT_EQ(Valor(QStringLiteral("CITASREPCOD"), ocurrencia).toString(),
              QStringLiteral("20261214090000"));
}

TEST_F(DialogoCitas, UnaSerieSinNingunaCitaNoBorraLaOriginal) {
    // A Tuesday row, 15 December at 9:00.
    const qint64 id = Fila(kDomingo + 2 + 9 / 24.0, 1, QStringLiteral("Piscina"));
    auto v = Abrir();
    accion = [](TFCitasPropiedades& d) {
        Control<QCheckBox>(d, "ActivarRecurrentes")->setChecked(true);
        // The weekly page with no weekday ticked gives no occurrences. MsgSinOcurrencias is shown
        // and the original row survives.
        Control<QTabWidget>(d, "Ciclos")->setCurrentIndex(1); // no weekday ticked
        Control<QDateEdit>(d, "FecFin")->setDate(QDate(2027, 3, 1));
        Control<QPushButton>(d, "OKButton")->click();
    };
    Editar(*v, id);
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgSinOcurrencias});
    EXPECT_EQ(Filas(), 1);
    EXPECT_TRUE(Valor(QStringLiteral("ID"), id).isValid());
}

TEST_F(DialogoCitas, RenombrarUnaClaseEscribeLaListaDelIniYCambiaElDialogo) {
    auto v = Abrir();
    TFCitasPropiedades d(*v);
    // The colour 0x00FFFF selects "Viaje de negocios" in TipoCita. The same colour shows the new
    // name once the class is renamed.
    d.ColorCita = 0x00FFFF;
    d.show();
    EXPECT_EQ(Control<QComboBox>(d, "TipoCita")->currentText(),
              QStringLiteral("Viaje de negocios"));
    TFCitasClases clases(&d);
    EXPECT_EQ(clases.windowTitle(), QStringLiteral("Clases de Cita."));
    ASSERT_EQ(Control<QListWidget>(clases, "LB")->count(), 16);
    // Row 0, "Sin clasificar", cannot be renamed, so its editor and its button stay off.
    Control<QListWidget>(clases, "LB")->setCurrentRow(0);
    EXPECT_FALSE(Control<QLineEdit>(clases, "EditorClase")->isEnabled());
    EXPECT_FALSE(Control<QToolButton>(clases, "BotonCambiar")->isEnabled());
    Control<QListWidget>(clases, "LB")->setCurrentRow(3);
    EXPECT_EQ(Control<QLineEdit>(clases, "EditorClase")->text(),
              QStringLiteral("Viaje de negocios"));
    EXPECT_TRUE(Control<QToolButton>(clases, "BotonCambiar")->isEnabled());
    // A name made only of blanks is refused, and row 3 keeps its old name.
    Control<QLineEdit>(clases, "EditorClase")->setText(QStringLiteral("   "));
    clases.BotonCambiarClick();
    EXPECT_EQ(Control<QListWidget>(clases, "LB")->item(3)->text(),
              QStringLiteral("Viaje de negocios"));
    Control<QLineEdit>(clases, "EditorClase")->setText(QStringLiteral("Médico"));
    clases.BotonCambiarClick();
    Control<QPushButton>(clases, "OKButton")->click();

    const QString ini = QString::fromUtf8(prueba::LeerFichero(fichIni));
    const int seccion = ini.indexOf(QStringLiteral("[Clases de citas]"));
    ASSERT_GE(seccion, 0) << ini.toStdString();
    // Windows line ends are turned into "\n", so the checks for "...\n" hold whichever line end
    // was written.
    const QString lista = ini.mid(seccion).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(lista.contains(QStringLiteral("Numero=16"))) << lista.toStdString();
    EXPECT_TRUE(lista.contains(QStringLiteral("1=Sin clasificar\n"))) << lista.toStdString();
    // The ini keys start at 1, so list row 3 is written as key 4.
    EXPECT_TRUE(lista.contains(QStringLiteral("4=Médico\n"))) << lista.toStdString();
    EXPECT_FALSE(lista.contains(QStringLiteral("Viaje de negocios")));
    // The open dialog shows the new name for the colour it holds.
    EXPECT_EQ(Control<QComboBox>(d, "TipoCita")->currentText(), QStringLiteral("Médico"));
    // LeerClasesCitas counts from 0, so value(3) is the same renamed class.
    EXPECT_EQ(LeerClasesCitas(*IniConfiguracion).value(3), QStringLiteral("Médico"));
    // An ini without the section yet (before the settings are first written) has the defaults.
    TvdrIniFile nuevo;
    // A new TvdrIniFile has no classes section, so it gives the 16 default names.
    EXPECT_EQ(LeerClasesCitas(nuevo).value(3), QStringLiteral("Viaje de negocios"));
    EXPECT_EQ(LeerClasesCitas(nuevo).size(), 16);
    // A colour that no class uses gives -1. The last class, 15, has the colour 0x0000FF.
    EXPECT_EQ(PosicionColorCita(0x123456), -1);
    EXPECT_EQ(ColorClaseCita(15), 0x0000FF);
}

// An appointment made in the month view is all-day, so the month view (which shows all-day
// appointments) shows it in the day where it was made.
TEST_F(DialogoCitas, UnaCitaHechaEnElMesSeVeEnSuDia) {
    // View 4 is the month planner. g is given the planner's size and December 2026 so that RectDia
    // finds the same cell the planner draws, and the click lands in the middle of the 18th.
    auto v = AbrirVentana(4, kDomingo, kDomingo);
    TPlanificadorMes* mes = v->PlannerMes;
    TRejillaMes g;
    g.Ancho = mes->width();
    g.Alto = mes->height();
    g.Anyo = 2026;
    g.Mes = 12;
    const TDateTime dia18 = EncodeDate(2026, 12, 18);
    prueba::Clic(mes, g.RectDia(dia18).center());
    auto abierto = prueba::AlAbrirse(QStringLiteral("FCitasPropiedades"), [](QWidget* w) {
        auto& d = *qobject_cast<TFCitasPropiedades*>(w);
        EXPECT_TRUE(Control<QCheckBox>(d, "TodoDia")->isChecked());
        Control<QPlainTextEdit>(d, "Texto")->setPlainText(QStringLiteral("Cumple Ana"));
        Control<QPushButton>(d, "OKButton")->click();
    });
    v->Accion(QStringLiteral("NuevaCita"))->trigger();
    ASSERT_TRUE(*abierto);
    ASSERT_EQ(Filas(), 1);
    const qint64 id = bd.ValorSQL(QStringLiteral("SELECT ID FROM Citas")).toLongLong();
    EXPECT_TRUE(Valor(QStringLiteral("DIACOMPLETO"), id).toBool());
    // COMIENZO is exactly midnight of the 18th, with no fraction of a day added.
    EXPECT_NEAR(Valor(QStringLiteral("COMIENZO"), id).toDouble(), dia18, 1e-9);
    // Handling pending events and then grabbing forces a paint, so RectDeItem gives where the item
    // was actually drawn. That rect must be inside the cell for the 18th and not empty.
    QApplication::processEvents();
    mes->grab();
    const QRect dibujado = mes->RectDeItem(v->CitasSource->Item(0));
    EXPECT_TRUE(g.RectDia(dia18).contains(dibujado)) << dibujado.x() << "," << dibujado.y();
    EXPECT_FALSE(dibujado.isEmpty());

    // Before any click, "Nueva cita" is for the date the month view shows, not a silent no-op.
    auto otra = AbrirVentana(4, kDomingo, kDomingo);
    auto segunda = prueba::AlAbrirse(QStringLiteral("FCitasPropiedades"), [](QWidget* w) {
        auto& d = *qobject_cast<TFCitasPropiedades*>(w);
        // With no click yet, the start is the shown date, 13 December, at 00:00.
        EXPECT_EQ(Control<QLabel>(d, "FechaInicio")->text(), QStringLiteral("13/12/2026 00:00:00"));
    });
    otra->Accion(QStringLiteral("NuevaCita"))->trigger();
    EXPECT_TRUE(*segunda);
}

// The "Hasta" date typed into the recurrence panel is the last day of the series, typed over
// the whole box or digit by digit from its start.
TEST_F(DialogoCitas, ElHastaTecleadoEsElUltimoDiaDeLaSerie) {
    // The key pressed first, then the text typed. Ctrl+A selects the whole box, so "31/12/2031"
    // replaces it. Home puts the cursor at the start, so the eight digits fill day, month and year
    // in turn.
    struct Caso {
        int tecla;
        Qt::KeyboardModifiers mod;
        const char* texto;
    };
    for (const Caso& c : {Caso{Qt::Key_A, Qt::ControlModifier, "31/12/2031"},
                          Caso{Qt::Key_Home, Qt::NoModifier, "31122031"}}) {
        SCOPED_TRACE(c.texto);
        // The table is emptied at the start of each case, so the rows from the previous case do
        // not count.
        bd.ExecSQL(QStringLiteral("DELETE FROM Citas"));
        // The row starts on 31 January 2027 at 10:00, a last day of a month.
        const qint64 id = Fila(EncodeDate(2027, 1, 31) + 10 / 24.0, 1, QStringLiteral("Recibo"));
        auto v = Abrir();
        accion = [&](TFCitasPropiedades& d) {
            Control<QToolButton>(d, "BotonRecurrentes")->click();
            Control<QCheckBox>(d, "ActivarRecurrentes")->setChecked(true);
            Control<QTabWidget>(d, "Ciclos")->setCurrentIndex(2);
            // Page 2 of Ciclos with CheckElUltimoDia, the last day of each month.
            Control<QRadioButton>(d, "CheckElUltimoDia")->click();
            auto* hasta = Control<QDateEdit>(d, "FecFin");
            hasta->setFocus();
            prueba::PulsarTecla(hasta, c.tecla, c.mod);
            prueba::Teclear(hasta, QLatin1String(c.texto));
            EXPECT_EQ(hasta->text(), QStringLiteral("31/12/2031"));
            EXPECT_EQ(hasta->date(), QDate(2031, 12, 31));
            Control<QPushButton>(d, "OKButton")->click();
        };
        Editar(*v, id);
        // The last day of every month from January 2027 to December 2031.
        const QStringList comienzos = Columna(QStringLiteral("COMIENZO"));
        // 12 months for each of the 5 years from 2027 to 2031 gives 60. The last start on
        // 31/12/2031 shows that the typed end date is included.
        ASSERT_EQ(comienzos.size(), 60)
            << comienzos.first().toStdString() << " " << comienzos.last().toStdString();
        EXPECT_TRUE(comienzos.last().startsWith(QStringLiteral("31/12/2031")))
            << comienzos.last().toStdString();
        EXPECT_TRUE(prompter->Mostrados.isEmpty()) << prompter->Mostrados.join('|').toStdString();
    }
}

} // namespace

// Every class's swatch shows in the list of classes, white "Sin clasificar" on the white list
// too: in the picture's place of each row some pixels stand out from the list's ground.
TEST_F(DialogoCitas, LaMuestraDeCadaClaseSeVe) {
    auto v = Abrir();
    TFCitasPropiedades d(*v);
    d.show();
    TFCitasClases clases(&d);
    clases.show();
    auto* lista = Control<QListWidget>(clases, "LB");
    ASSERT_EQ(lista->count(), 16);
    // The colour of the list's ground, to compare each swatch with.
    const QColor suelo = lista->viewport()->palette().color(QPalette::Base);
    // Row 0 is the white "Sin clasificar", row 1 the next class and row 15 the last one, which may
    // need scrolling.
    for (int fila : {0, 1, 15}) {
        // Scrolled into sight as the user would, so every row named is looked at.
        lista->scrollToItem(lista->item(fila));
        QApplication::processEvents();
        const QImage dibujo = lista->viewport()->grab().toImage();
        // Cut to the grabbed image, so the pixel reads stay inside it. An empty rect means the row
        // is out of sight.
        const QRect r = lista->visualItemRect(lista->item(fila)) & dibujo.rect();
        ASSERT_FALSE(r.isEmpty()) << fila;
        // The 14-pixel swatch and its margin, left of the name.
        const QRect icono(r.left(), r.top(), 20, r.height());
        int marcados = 0;
        // Counts the pixels whose Contraste with the ground is at least 3. Each row needs 20 of
        // them, so even a swatch the colour of the ground must show some drawing that stands out.
        for (int y = icono.top(); y <= icono.bottom(); ++y)
            for (int x = icono.left(); x <= icono.right(); ++x)
                marcados += Contraste(QColor(dibujo.pixel(x, y)), suelo) >= 3;
        EXPECT_GE(marcados, 20) << lista->item(fila)->text().toStdString();
    }
}
