// Every report the program builds, asked for in its window as a user asks for it, on a Data.db
// with long but real values (whole dates, amounts in the millions, long names and addresses,
// phones with their country code): no text on any page may be cut by its cell or the page's
// edge, nor drawn over another text.
#include "AlmacenAgenda.h"
#include "AlmacenContras.h"
#include "AlmacenFechas.h"
#include "AlmacenTareas.h"
#include "DatosGrandes.h"
#include "ModeloContras.h"
#include "Modulos.h"
#include "MostrarControl.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "controles_prueba.h"
#include "entorno.h"
#include "informe_prueba.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdrfecha.h"
#include "visorinforme.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using prueba::Control;
using prueba::Pulsar;

void Elegir(QWidget* w, const char* lista, const QString& texto) {
    auto* c = Control<QComboBox>(w, lista);
    ASSERT_NE(c, nullptr);
    const int i = c->findText(texto);
    ASSERT_GE(i, 0) << lista << " no tiene " << texto.toStdString();
    c->setCurrentIndex(i);
}

// The values, each as long as a real one gets and within its column.
const QString kTelefono = QStringLiteral("+34 912 345 678");
const QString kApellidos = QStringLiteral("Fernández-Villaverde de la Concepción");
const QString kNombre = QStringLiteral("María del Carmen");
const QString kDepartamento = QStringLiteral("Departamento de Recursos Humanos");
const QString kEmpresa = QStringLiteral("Construcciones y Reformas del Mediterráneo, S.L.");
const QString kContacto = QStringLiteral("María del Carmen Fernández-Villaverde");
const QString kGrupo = QStringLiteral("Clientes zona norte");
const QString kBanco = QStringLiteral("Cuenta Nómina Caja Rural");
const QString kFondo = QStringLiteral("Fondo Bolsa Europea Plus");
const QString kPlan = QStringLiteral("Plan Pensiones Horizonte");
const QString kConceptoIngreso = QStringLiteral("Rendimientos del trabajo");
const QString kSubconceptoIngreso = QStringLiteral("Paga extraordinaria");
const QString kConceptoGasto = QStringLiteral("Suministros de la vivienda");
const QString kSubconceptoGasto = QStringLiteral("Electricidad y gas natural");
const QString kDescripcion =
    QStringLiteral("Recibo bimestral de electricidad y gas de la vivienda de la calle Mayor");
const QString kProyecto = QStringLiteral("Reforma de la cocina y baño");
const QString kTarea = QStringLiteral("Pedir presupuesto a tres empresas para cambiar los azulejos "
                                      "de la cocina y el plato de ducha del baño");
const QString kCita = QStringLiteral("Revisión anual con la doctora Villaseñor en el centro de "
                                     "salud de San Sebastián de los Reyes");
const QString kEntrada = QStringLiteral("Banca electrónica de la Caja Rural del Mediterráneo");
const QString kCarpeta = QStringLiteral("Bancos, tarjetas y seguros");
const QString kFiesta = QStringLiteral("Fiesta local de San Sebastián de los Reyes");
const QString kWeb = QStringLiteral("https://www.cajaruraldelmediterraneo.es/particulares");

// Builds a personal card with every field filled by long values, keyed by field name. The birth
// date 1977-12-31 has a two-digit day and month, so the date text is as long as it gets.
TFicha Persona() {
    return {{"APELLIDOS", kApellidos},
            {"NOMBRE", kNombre},
            {"DNI", "12345678-Z"},
            {"DIRECCION", "Avenida de la Constitución, 123, 4º izquierda"},
            {"POBLACION", "San Sebastián de los Reyes"},
            {"PROVINCIA", "Madrid"},
            {"CODPOST", "28701"},
            {"PAIS", "España"},
            {"TELEFONO1", kTelefono},
            {"TEL1DESC", "Domicilio, por las tardes"},
            {"TELEFONO2", kTelefono},
            {"TEL2DESC", "Casa de la playa en verano"},
            {"TELEFONO3", kTelefono},
            {"TEL3DESC", "Sus padres"},
            {"FAX", kTelefono},
            {"MOVIL", kTelefono},
            {"EMAIL", "mariacarmen.fernandez@correo-ejemplo.es"},
            {"EMAIL2", "mcfernandezvillaverde@correo-ejemplo.es"},
            {"WEB", "https://www.fernandezvillaverde.es"},
            {"ORGANIZACION", kEmpresa},
            {"PUESTO", "Jefa de Administración y Finanzas"},
            {"DEPARTAMENTO", kDepartamento},
            {"OFICINA", "Oficina Central de Alcobendas"},
            {"TELTRABAJO1", kTelefono},
            {"TEL1TRADESC", "Centralita"},
            {"TELTRABAJO2", kTelefono},
            {"TEL2TRADESC", "Directo del departamento"},
            {"FAXTRABAJO", kTelefono},
            {"MOVILTRABAJO", kTelefono},
            {"BUSCA", kTelefono},
            {"EMAILTRABAJO", "mc.fernandez@construccionesmediterraneo.es"},
            {"PROFESION", "Ingeniera de Caminos, Canales y Puertos"},
            {"FNAC", EncodeDate(1977, 12, 31)}};
}

// Builds a company card in the same way. CONTACTO carries kContacto, which the company card report
// must show whole after its "Persona de contacto:" label.
TFicha Empresa() {
    return {{"ORGANIZACION", kEmpresa},
            {"TIPO", "Construcción y reformas integrales"},
            {"CIF", "B-12345678"},
            {"DIRECCION", "Calle de la Industria, 45, nave 12"},
            {"POLIGONO", "Polígono Industrial de Valportillo"},
            {"POBLACION", "San Sebastián de los Reyes"},
            {"PROVINCIA", "Madrid"},
            {"CODPOST", "28701"},
            {"PAIS", "España"},
            {"EMAIL", "administracion@construccionesmediterraneo.es"},
            {"WEB", "https://www.construccionesmediterraneo.es"},
            {"TELEFONO1", kTelefono},
            {"TEL1DESC", "Centralita"},
            {"TELEFONO2", kTelefono},
            {"TEL2DESC", "Departamento de compras"},
            {"MOVIL", kTelefono},
            {"FAXEMPRESA", kTelefono},
            {"CONTACTO", kContacto}};
}

// A year of entries of each kind of account, with balances in the millions.
void Contabilidad(TVDBDatabase& bd, int anyo) {
    // Inserts one bank row and returns the id from UltimoId. That id becomes the IDx of the bank's
    // account and the IDBanco of the fund and plan rows below.
    const auto banco = [&bd](const QString& alias) {
        bd.ExecSQL(
            QStringLiteral("INSERT INTO CONTABancos (CODBanco, CODSucursal, DC, Numero, "
                           "Alias, Entidad) VALUES (?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("3058"), QStringLiteral("0990"), QStringLiteral("27"),
             QStringLiteral("1234567890"), alias,
             QStringLiteral("Caja Rural del Mediterráneo, Sociedad Cooperativa de Crédito")});
        return bd.UltimoId();
    };
    // Inserts one account of the given kind for 1 January of the year. AliasTot joins alias and
    // category with a dot, for example "Suministros de la vivienda.Electricidad y gas natural".
    // With an empty category it is the alias alone.
    const auto cuenta = [&bd, anyo](const QString& tipo, const QString& alias, const QString& cat,
                                    qint64 idx, Money saldo) {
        const QString tot = cat.isEmpty() ? alias : alias + QLatin1Char('.') + cat;
        bd.ExecSQL(QStringLiteral("INSERT INTO CONTACuentas (Tipo, Alias, AliasCat, AliasTot, IDx, "
                                  "Fecha, SICobros, SIPagos, CapInicial, Saldo, Notas) VALUES "
                                  "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {tipo, alias, cat, tot, idx, EncodeDate(anyo, 1, 1), true, true,
                    QVariant::fromValue(Money()), QVariant::fromValue(saldo),
                    QStringLiteral("Cuenta abierta para la domiciliación de la nómina y los "
                                   "recibos de la vivienda.")});
    };
    const qint64 idBanco = banco(kBanco);
    // Read as ten-thousandths, this is 1,234,567.89. That is the figure importe expects with a
    // minus sign.
    const Money grande = Money::DesdeDiezmilesimas(12345678900LL);
    // The bank account is given the negative balance, so its minus sign makes the text wider.
    cuenta(QStringLiteral("B"), kBanco, QString(), idBanco, -grande);
    // The fund row must be inserted right before its account, because the account's IDx is read
    // from UltimoId on the next line.
    bd.ExecSQL(QStringLiteral("INSERT INTO CONTAFondos (IDBanco, CuentaNum) VALUES (?, ?)"),
               {idBanco, QStringLiteral("ES76 3058 0990 2712 3456 7890")});
    cuenta(QStringLiteral("F"), kFondo, QString(), bd.UltimoId(), grande);
    // The same order holds for the plan: its row first, then the account that takes its id.
    bd.ExecSQL(QStringLiteral("INSERT INTO CONTAPlanes (IDBanco, FecInicial, Aportacion, "
                              "Automaticos) VALUES (?, ?, ?, ?)"),
               {idBanco, EncodeDate(anyo, 1, 1), QVariant::fromValue(grande), false});
    cuenta(QStringLiteral("P"), kPlan, QString(), bd.UltimoId(), grande);
    // These are income and expense concepts with their subconcepts, each with IDx 0 and a zero
    // balance. The movements below name them in Alias, AliasCat and AliasTot.
    cuenta(QStringLiteral("I"), kConceptoIngreso, QString(), 0, Money());
    cuenta(QStringLiteral("I"), kConceptoIngreso, kSubconceptoIngreso, 0, Money());
    cuenta(QStringLiteral("G"), kConceptoGasto, QString(), 0, Money());
    cuenta(QStringLiteral("G"), kConceptoGasto, kSubconceptoGasto, 0, Money());
    const struct {
        const char* tipo;
        QString cuenta;
    } origenes[] = {{"B", kBanco}, {"F", kFondo}, {"P", kPlan}};
    // Each of the three source accounts gets twelve movements, one per month, for 36 in all.
    for (const auto& o : origenes)
        for (int mes = 1; mes <= 12; ++mes) {
            // Odd months are income and even months are expenses. For example, July (7) is a
            // collection of grande with a positive balance, while August is a payment with a
            // balance of -grande.
            const bool cobro = mes % 2 == 1;
            // Each movement falls on the month's last day. That gives two-digit days such as 31
            // for July, and 28 or 29 for February depending on the year.
            const TDateTime dia = EncodeDate(anyo, mes, QDate(anyo, mes, 1).daysInMonth());
            bd.ExecSQL(
                QStringLiteral("INSERT INTO CONTAMovimientos (Fecha, FecApunte, CuentaTipo, "
                               "Cuenta, CuentaTot, Descripcion, AliasTipo, Alias, AliasCat, "
                               "AliasTot, Cobro, Pago, Saldo, PartiNum, PartiSaldo, Apuntado) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {dia, dia, QLatin1String(o.tipo), o.cuenta, o.cuenta, kDescripcion,
                 cobro ? QStringLiteral("I") : QStringLiteral("G"),
                 cobro ? kConceptoIngreso : kConceptoGasto,
                 cobro ? kSubconceptoIngreso : kSubconceptoGasto,
                 cobro ? kConceptoIngreso + u'.' + kSubconceptoIngreso
                       : kConceptoGasto + u'.' + kSubconceptoGasto,
                 QVariant::fromValue(cobro ? grande : Money()),
                 QVariant::fromValue(cobro ? Money() : grande),
                 QVariant::fromValue(cobro ? grande : -grande), 123456.78901, -1234567.89012,
                 true});
        }
}

// Writes into the user database one long record of each kind the reports print: two cards, a year
// of accounting, tasks, appointments, a holiday and a vault entry.
void DatosLargos(TBasesDatos& bases, TDateTime hoy) {
    TVDBDatabase& bd = bases.BDUS;
    TAlmacenAgenda agenda(bd);
    // The group must exist in each book before the card is saved into it. The agenda reports later
    // pick this group in ListaGrupos.
    agenda.AnadirGrupo(TLibro::Personal, kGrupo);
    agenda.Guardar(TLibro::Personal, 0, Persona(), kGrupo);
    agenda.AnadirGrupo(TLibro::Empresas, kGrupo);
    agenda.Guardar(TLibro::Empresas, 0, Empresa(), kGrupo);

    Contabilidad(bd, YearOf(hoy));

    TAlmacenTareas tareas(bd);
    tareas.CrearProyecto(kProyecto);
    // Adds three tasks on 31, 30 and 29 December, subtracting whole days from the date. All three
    // are due 31 December.
    for (int i = 0; i < 3; ++i) {
        TTarea t;
        t.PROYECTO = kProyecto;
        t.NOTAS = kTarea;
        t.FECHA = EncodeDate(YearOf(hoy), 12, 31) - i;
        t.FECHADUE = EncodeDate(YearOf(hoy), 12, 31);
        tareas.GuardarTarea(t);
    }

    // Adds one appointment today and one on 2026-09-30, the day the appointment reports ask for.
    // Times are day fractions: 9.5/24 is 09:30 and 10.5/24 is 10:30.
    for (const TDateTime dia : {hoy, EncodeDate(2026, 9, 30)})
        bd.ExecSQL(
            QStringLiteral("INSERT INTO Citas (CODIGO, COMIENZO, FIN, DIACOMPLETO, NOTAS, "
                           "COLOR, AVISADO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("L1"), dia + 9.5 / 24, dia + 10.5 / 24, false, kCita, 0x00C0C0, true});
    // Adds a holiday on 20 January. The year calendar prints it once holiday descriptions are
    // switched on.
    bd.ExecSQL(QStringLiteral("INSERT INTO FESVariables (FECHA, DESCRI) VALUES (?, ?)"),
               {EncodeDate(YearOf(hoy), 1, 20), kFiesta});

    TAlmacenContras boveda(bd);
    // The vault must open before rows are added. A failed ASSERT here returns only from
    // DatosLargos, not from the test.
    ASSERT_TRUE(boveda.Abrir());
    TFilaContras carpeta;
    carpeta.Tipo = TipoCarpeta;
    carpeta.Nombre = kCarpeta;
    // The folder hangs from the vault's root. The entry names the folder as its Superior, so the
    // tree shows it nested, and the vault reports find it with a recursive search.
    carpeta.Superior = NombreArchivoContras;
    boveda.Anadir(carpeta);
    TFilaContras e;
    e.Tipo = TipoElemento;
    e.Nombre = kEntrada;
    e.Superior = carpeta.Nombre;
    e.Usuario = QStringLiteral("mariacarmen.fernandez.villaverde");
    e.Pass = QStringLiteral("Xk9#mP2$vL7!qR4&wZ8*");
    e.Web = kWeb;
    e.XFecha = EncodeDate(2026, 12, 31);
    e.XCaduca = EncodeDate(2027, 12, 31);
    boveda.Anadir(e);
}

// A birthday today, an anniversary and an expiry, with a long name. Written once the main
// window is up: at start-up a birthday today would be reminded of in a window that waits.
void FechasLargas(TVDBDatabase& bd, TDateTime hoy) {
    // Saves one row in each of the three special-date lists.
    TAlmacenFechas fechas(bd);
    for (TListaFechas lista :
         {TListaFechas::Cumple, TListaFechas::Aniversarios, TListaFechas::Caducas}) {
        TFilaFecha f;
        // Today's, so the birthdays' reminder has it (a leap year has every day).
        int anyo = 0, mes = 0, dia = 0;
        DecodeDate(hoy, anyo, mes, dia);
        // The expiry falls 30 days ahead. Birthdays and anniversaries keep today's month and day.
        f.Fecha = lista == TListaFechas::Caducas ? hoy + 30 : EncodeDate(1976, mes, dia);
        // The description begins with kContacto, the text these lists' reports must show whole.
        f.Descri = kContacto + QStringLiteral(" (mamá)");
        f.Email = QStringLiteral("mariacarmen.fernandez@correo-ejemplo.es");
        fechas.Guardar(lista, f);
    }
}

// One report: how the user asks for it in its window and what the preview must show whole.
struct TInformePedido {
    // The name is used as the trace label when a check fails.
    const char* nombre;
    // Drives the already opened window until the preview is asked for.
    std::function<void(QWidget*)> pedir;
    // Texts that must appear whole in the preview's dump. When empty, only the cut-text check
    // runs.
    QStringList enteros = {};
};

// The reports asked for in one window opened from the main window.
struct TModuloInformes {
    const char* remitente; // clicked in the main window
    const char* ventana;   // the window that opens; nullptr: the report comes at once
    std::vector<TInformePedido> informes;
};

// What the preview window showed.
struct TVista {
    // The texts TextosCortados found cut or overlapping on the prepared pages. An empty list means
    // the report passes.
    QStringList cortados;
    // The prepared report's dump, searched for each text in enteros.
    QString volcado;
};

} // namespace

TEST(InformesCompletos, NingunTextoCortadoEnNingunInforme) {
    // Run under a private font set-up, the face that stands in for Arial is the one it names.
    if (const QString cara = qEnvironmentVariable("ZENTILO_PRUEBA_ARIAL"); !cara.isEmpty()) {
        // Checks that the report font at size 9 resolves to the face the environment variable
        // names.
        ASSERT_EQ(QFontInfo(LetraInforme(9)).family(), cara);
    }
    Programa p(true);
    // Copies the three resource files into the program directory before any window loads them.
    prueba::CopiarDelPrograma({"Zentilo.rcc", "vdrg.rcc", "vdr.rcc"}, DirPrograma);
    const TDateTime hoy = Date();
    const int anyo = YearOf(hoy);
    {
        // The database is created and filled in its own scope, so the TBasesDatos object is gone
        // before the main window opens the same files.
        TBasesDatos bases;
        ASSERT_TRUE(bases.CrearBaseDatos());
        bases.AbrirBDUS();
        // Generic bulk data is written first. The long records from DatosLargos are then added to
        // it.
        GenerarDatosGrandes(
            bases, {.Anyos = 1, .Contactos = 12, .Citas = 30, .Apuntes = 40, .Tareas = 12}, hoy);
        DatosLargos(bases, hoy);
        bases.CerrarBDUS();
    }
    // Modules are registered before the main window is built, which is what lets its buttons open
    // their windows.
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    // The main window must not have asked to close while starting up. Otherwise none of the
    // reports below could be reached.
    ASSERT_FALSE(v.CierrePedido());
    // Writes through the main window's own open database.
    FechasLargas(v.BasesDatos()->BDUS, hoy);
    v.show();

    // Opens the chosen book, picks the long group, presses BL99 and shows the reports tab. It then
    // picks the report type, picks the group again where the report is per group, and previews.
    const auto agenda = [](const char* libro, const char* tipo, bool grupo) {
        return [=](QWidget* w) {
            Pulsar(w, libro);
            Elegir(w, "ListaGrupos", kGrupo);
            Pulsar(w, "BL99");
            MostrarControl(Control(w, "TABInformes"));
            Pulsar(w, tipo);
            if (grupo)
                Elegir(w, "ListaGrupos2", kGrupo);
            Pulsar(w, "BotonPrevisualizar");
        };
    };
    const auto pulsar = [](const char* nombre) { return [=](QWidget* w) { Pulsar(w, nombre); }; };
    // Picks the movements option, chooses the source account, opens the movements view and prints
    // it.
    const auto movimientos = [](const char* opcion, const QString& cuenta) {
        return [=](QWidget* w) {
            Pulsar(w, opcion);
            Elegir(w, "ListaCuentasOrigen", cuenta);
            Pulsar(w, "BotonApuntesInformes");
            Pulsar(w, "btnImprimirInformeMovimientos");
        };
    };
    // Selects the first project item whose text starts with kProyecto. It ticks IncluirCompletadas
    // only where that control exists, then prints.
    const auto tareas = [](const char* opcion) {
        return [=](QWidget* w) {
            auto* arbol = Control<QListWidget>(w, "Arbol");
            const auto items = arbol->findItems(kProyecto, Qt::MatchStartsWith);
            ASSERT_FALSE(items.isEmpty());
            arbol->setCurrentItem(items.first());
            MostrarControl(Control(w, "TABInformes"));
            Pulsar(w, opcion);
            if (auto* c = Control<QAbstractButton>(w, "IncluirCompletadas"))
                c->setChecked(true);
            Pulsar(w, "BtnImprimir");
        };
    };
    // A window opened from the module window, where the report is asked for.
    const auto desde = [](const char* boton, const char* ventana,
                          std::function<void(QWidget*)> pedir) {
        return [=](QWidget* w) {
            // The handler is registered before the click, so it is in place when the window opens
            // during Pulsar. The returned flag says whether it ran.
            auto abierta = prueba::AlAbrirse(QLatin1String(ventana), pedir);
            Pulsar(w, boton);
            EXPECT_TRUE(*abierta) << ventana;
        };
    };
    // The longest title a day gets: "miércoles, 30 de septiembre de 2026.".
    const auto citas = [](const char* opcion) {
        return [=](QWidget* d) {
            Pulsar(d, opcion);
            // The date is set to 2026-09-30, the day DatosLargos gave an appointment.
            Control<QDateEdit>(d, "Fecha")->setDate(QDate(2026, 9, 30));
            Pulsar(d, "BotonImprimir");
        };
    };
    // The node chosen in the tree first, when there is one.
    const auto contras = [&p](const char* opcion, const QString& nodo) {
        return [=, &p](QWidget* w) {
            // An empty node leaves the tree selection as it is, which is the case for the
            // whole-list report.
            if (!nodo.isEmpty()) {
                auto* arbol = Control<QTreeWidget>(w, "Arbol");
                const auto items = arbol->findItems(nodo, Qt::MatchExactly | Qt::MatchRecursive);
                ASSERT_FALSE(items.isEmpty());
                arbol->setCurrentItem(items.first());
            }
            MostrarControl(Control(w, "TABInformes"));
            Pulsar(w, opcion);
            // Queues a Yes answer for a question the print step may show, set right before the
            // click that could ask it.
            p.prompter->Respuestas = {TRespuesta::Si};
            Pulsar(w, "BotonImprimir");
        };
    };
    const auto sumadora = [](QWidget* d) {
        // Enters 1234567.89, then plus, then 9876543, then minus and total, so the tape holds long
        // figures.
        for (const char* tecla :
             {"Numero1",      "Numero2", "Numero3",         "Numero4",       "Numero5",
              "Numero6",      "Numero7", "OperadorDecimal", "Numero8",       "Numero9",
              "OperadorSuma", "Numero9", "Numero8",         "Numero7",       "Numero6",
              "Numero5",      "Numero4", "Numero3",         "OperadorResta", "OperadorTotal"})
            Pulsar(d, tecla);
        Pulsar(d, "ImprimirCuenta");
    };
    const auto prestamo = [](QWidget* d) {
        // The values are typed with a decimal comma, as the fields expect, and calculated before
        // printing so the table has rows.
        Control<QLineEdit>(d, "C")->setText(QStringLiteral("1234567,89"));
        Control<QLineEdit>(d, "IA")->setText(QStringLiteral("12,75"));
        Control<QLineEdit>(d, "NA")->setText(QStringLiteral("360"));
        Pulsar(d, "BotonCalcular");
        Pulsar(d, "BotonImprimir");
    };
    // From long ago to ten years ahead.
    const auto fechas = [hoy](QWidget* d) {
        // The range runs from 1950-01-01 to 3650 days after today, which covers every row
        // FechasLargas wrote.
        Control<QLineEdit>(d, "FechaInicial")->setText(FormatoFecha(EncodeDate(1950, 1, 1)));
        Control<QLineEdit>(d, "FechaFinal")->setText(FormatoFecha(hoy + 3650));
        Pulsar(d, "BtnImprimir");
    };
    // This is 31 July of the current year, the date of a movement that every movements report must
    // print whole.
    const QString fecha = FormatoFecha(EncodeDate(anyo, 7, 31));
    const QString importe = QStringLiteral("-1.234.567,89");

    // Each entry is a button in the main window, the window it opens and the reports asked for
    // there. A null window means the click itself produces the preview.
    const TModuloInformes modulos[] = {
        // Contacts: the card, the group's cards and both lists, of each book.
        {"BotonAgenda",
         "FAgenda",
         {
             {"Ficha personal",
              agenda("BotonAgendaPersonal", "InformeFicha", false),
              {kDepartamento, kTelefono, "Departamento:"}},
             {"Fichas personales del grupo",
              agenda("BotonAgendaPersonal", "InformeFichaGrupos", true),
              {kTelefono}},
             {"Listado personal simple",
              agenda("BotonAgendaPersonal", "InformeSimple", true),
              {kTelefono}},
             {"Listado personal extendido",
              agenda("BotonAgendaPersonal", "InformeExtendido", true),
              {kTelefono}},
             {"Ficha de empresa",
              agenda("BotonAgendaEmpresas", "InformeFicha", false),
              {kContacto, "Persona de contacto:"}},
             {"Fichas de empresas del grupo",
              agenda("BotonAgendaEmpresas", "InformeFichaGrupos", true),
              {kTelefono}},
             {"Listado de empresas simple",
              agenda("BotonAgendaEmpresas", "InformeSimple", true),
              {kTelefono}},
             {"Listado de empresas extendido",
              agenda("BotonAgendaEmpresas", "InformeExtendido", true),
              {kTelefono}},
         }},
        // Accounting: every report of its menu, the movements of each kind of account.
        {"BotonConta",
         "FContabilidad",
         {
             {"Cuentas", pulsar("InformeCuentas1")},
             {"Movimientos de un banco", movimientos("OpcApuntes1", kBanco), {fecha, importe}},
             {"Movimientos de un fondo", movimientos("OpcApuntes10", kFondo), {fecha, importe}},
             {"Movimientos de un plan", movimientos("OpcApuntes13", kPlan), {fecha, importe}},
             {"Situación", pulsar("OpcSituacion")},
             {"Ingresos contra gastos", pulsar("Grficos2")},
             {"Ingresos", pulsar("Ingresos4")},
             {"Gastos", pulsar("Gastos2")},
             // The adding machine's tape and the loan calculator's table.
             {"Cinta de la sumadora", desde("Sumadora1", "FSumadora", sumadora)},
             {"Cuadro del préstamo", desde("Clculodeprstamos1", "FCalculoPrestamos", prestamo)},
         }},
        // Tasks.
        {"BotonTareas",
         "FTareas",
         {
             {"Tareas del proyecto", tareas("OpcInformeProyectoActivo")},
             {"Tareas de todos los proyectos", tareas("OpcInformeTodosProyectos")},
             {"Listado de proyectos", tareas("OpcInformeListadoProyectos")},
         }},
        // Appointments: the day's list and the blank day.
        {"BotonCitas",
         "FCitas",
         {
             {"Citas del día",
              desde("CitasImprimir", "FCitasInformes", citas("InformeDiario")),
              {"miércoles, 30 de septiembre de 2026.", kCita}},
             {"Hoja de citas en blanco",
              desde("CitasImprimir", "FCitasInformes", citas("InformeHojaBlancoDia"))},
         }},
        // The vault: an entry and the whole list.
        {"BotonContrasenas",
         "FContras",
         {
             {"Ficha de contraseña", contras("RadioFichaActiva", kEntrada), {kWeb}},
             {"Todas las contraseñas", contras("RadioTodas", QString())},
             {"Contraseñas de la carpeta", contras("RadioFichasCarpeta", kCarpeta), {kWeb}},
         }},
        // The year calendar, the birthdays' reminder and the special dates' lists.
        {"BotonZentilo",
         "FZentiloAnual",
         {
             {"Calendario anual",
              desde("BotonImprimir", "FImprimirAnual",
                    [](QWidget* d) {
                        // Holiday descriptions are switched on, so kFiesta is printed and can be
                        // checked whole.
                        Control<QAbstractButton>(d, "DescripcionFestivos")->setChecked(true);
                        Pulsar(d, "BotonPrevisualizar");
                    }),
              {kFiesta}},
         }},
        {"AccionCumpleanos",
         "FZentiloAnual",
         {
             {"Aviso de cumpleaños",
              desde("BtnPrevisualizarCumple", "FFechasAviso", pulsar("BtnImprimir")),
              {kContacto}},
             {"Listado de cumpleaños",
              desde("BtnInformesCumple", "FFechasInformes", fechas),
              {kContacto}},
             {"Listado de aniversarios",
              desde("BtnInformesAniversarios", "FFechasInformes", fechas),
              {kContacto}},
             {"Listado de caducidades",
              desde("BtnInformesCaducas", "FFechasInformes", fechas),
              {kContacto}},
         }},
        // The day's note, printed from the main window's note menu.
        {"AccionImprimirNota",
         nullptr,
         {
             {"Nota del día", {}},
         }},
    };

    // Every report runs as a separate pass with its own trace label. A failed ASSERT ends the
    // whole test, while a failed EXPECT lets the remaining reports run.
    for (const TModuloInformes& modulo : modulos)
        for (const TInformePedido& informe : modulo.informes) {
            SCOPED_TRACE(informe.nombre);
            // Rebuilds the main window's pages before each click, so every pass starts from the
            // same state.
            prueba::ConstruirPaginas(&v);
            QObject* remitente = v.findChild<QObject*>(QLatin1String(modulo.remitente));
            ASSERT_NE(remitente, nullptr);
            TVista visto;
            std::shared_ptr<bool> vista;
            // Registers a handler for the preview window. It takes the prepared report from the
            // viewer inside it and keeps both the cut texts and the dump.
            const auto previsualizar = [&] {
                vista = prueba::AlAbrirse(QStringLiteral("Previsualizar"), [&](QWidget* d) {
                    const TInformePreparado* i = d->findChild<TVisorInforme*>()->Informe();
                    ASSERT_NE(i, nullptr);
                    visto.cortados = prueba::TextosCortados(*i);
                    visto.volcado = i->Volcado();
                });
            };
            std::shared_ptr<bool> abierta;
            // When a module window opens first, the preview hook is registered only inside that
            // window's handler, just before the report is asked for there.
            if (modulo.ventana)
                abierta = prueba::AlAbrirse(QLatin1String(modulo.ventana), [&](QWidget* w) {
                    previsualizar();
                    informe.pedir(w);
                });
            else
                previsualizar();
            // Clicks the sender through the main window. Everything above happens in the handlers
            // while this call runs.
            prueba::PulsarEnPrincipal(v, remitente);
            if (abierta) {
                ASSERT_TRUE(*abierta) << modulo.ventana;
            }
            // The preview flag must exist and be set. Otherwise the failure lists the messages the
            // prompter showed, which tell why no preview appeared.
            ASSERT_TRUE(vista && *vista)
                << "sin vista previa; mensajes: " << p.prompter->Mostrados.join(u'|').toStdString();
            EXPECT_TRUE(visto.cortados.isEmpty()) << visto.cortados.join(u'\n').toStdString();
            // Each expected text is searched in the dump, so a text drawn cut or broken across
            // lines fails here.
            for (const QString& t : informe.enteros)
                EXPECT_TRUE(visto.volcado.contains(t)) << t.toStdString();
        }
    // Closes the main window at the end of the test.
    v.Terminar(false);
}
