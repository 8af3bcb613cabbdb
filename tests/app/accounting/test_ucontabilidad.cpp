/*
 * Tests the personal accounting window. Each fixture test builds a database with the accounting
 * tables, opens a TFContabilidad over it, triggers menu actions by object name and works the
 * widgets as a user would. The test prompter collects the messages shown and hands out queued
 * answers to questions. Results are read from the widgets, the grid's model, the window's
 * accounting store and the CONTAMovimientos table. The last test starts the whole program and
 * opens the window from the main window's button.
 */
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UContabilidad.h"
#include "UZentilo.h"
#include "base_contable.h"
#include "entorno.h"
#include "programa_prueba.h"
#include "prompter.h"
#include "vdbquery.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

namespace {

// Finds a child by object name; an absent one records a non-fatal failure naming it and returns
// null.
template <typename T> T* Control(QWidget* ventana, const char* nombre) {
    T* c = ventana->findChild<T*>(QLatin1String(nombre));
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}
template <typename T> T* C(QWidget* ventana, const char* nombre) {
    return Control<T>(ventana, nombre);
}

// The window over a Data.db of the accounting tables alone.
class VentanaContabilidad : public ::testing::Test {
protected:
    // The tables are created before the window, which is built over the database.
    void SetUp() override {
        CrearBaseContable(bd);
        ventana = std::make_unique<TFContabilidad>(bd, nullptr);
    }
    void Accion(const char* nombre) {
        auto* a = ventana->findChild<QAction*>(QLatin1String(nombre));
        ASSERT_NE(a, nullptr) << nombre;
        a->trigger();
    }
    // Shorthand that looks controls up in this fixture's window.
    template <typename T> T* C(const char* nombre) { return Control<T>(ventana.get(), nombre); }
    // The texts of the account list, top to bottom.
    QStringList Lista() {
        QStringList r;
        for (int i = 0; i < C<QListWidget>("ListaCuentas")->count(); ++i)
            r << C<QListWidget>("ListaCuentas")->item(i)->text();
        return r;
    }
    // Name and subaccount are typed key by key, so the name box's per-key filtering applies. The
    // initial capital is set only when given, as that box is hidden for some account types.
    void CrearCuenta(const QString& nombre, const QString& capital = QString(),
                     const QString& subcuenta = QString()) {
        C<QPushButton>("BotonCuentaCrear")->click();
        prueba::Teclear(C<QLineEdit>("NombreCuenta"), nombre);
        prueba::Teclear(C<QLineEdit>("SubcuentaCuenta"), subcuenta);
        if (!capital.isEmpty())
            C<QLineEdit>("CapInicial")->setText(capital);
        C<QPushButton>("BotonCuentaAceptar")->click();
    }

    TPrompterDePrueba prompter;
    TVDBDatabase bd;
    // Declared after bd, so the window is destroyed before the database it uses.
    std::unique_ptr<TFContabilidad> ventana;
};

TEST_F(VentanaContabilidad, AbreEnLaPaginaPrincipal) {
    EXPECT_EQ(ventana->objectName(), QStringLiteral("FContabilidad"));
    EXPECT_EQ(ventana->windowTitle(), QStringLiteral("Contabilidad Personal."));
    EXPECT_EQ(C<QStackedWidget>("Notebook")->currentWidget()->objectName(),
              QStringLiteral("Principal"));
    QStringList menus;
    for (QAction* a : ventana->MenuConta->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{" &Cuentas ", " &Apuntes ", " &Situación ", " &Informes ",
                                  " &Gráficos ", " &Herramientas ", " A&yuda "}));
}

TEST_F(VentanaContabilidad, PaginaDeCuentasPorTipo) {
    // Each option opens the Cuentas page with its own subpage, and sets the type combo to the
    // option's position, 0 to 6. Cobros and Gastos show the subaccount box in place of the initial
    // capital.
    const struct {
        const char* opcion;
        const char* pagina;
        bool subcuenta;
    } casos[] = {
        {"OpcBancos", "CuentaBancos", false},     {"OpcEfectivo", "CuentaGeneral", false},
        {"OpcTarjetas", "CuentaTarjetas", false}, {"OpcFondos", "CuentaFondos", false},
        {"OpcPlanes", "CuentaPlanes", false},     {"OpcCobros", "CuentaGeneral", true},
        {"OpcGastos", "CuentaGeneral", true},
    };
    int indice = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.opcion);
        Accion(c.opcion);
        EXPECT_EQ(C<QStackedWidget>("Notebook")->currentWidget()->objectName(),
                  QStringLiteral("Cuentas"));
        EXPECT_EQ(C<QStackedWidget>("NotebookCuentas")->currentWidget()->objectName(),
                  QLatin1String(c.pagina));
        EXPECT_EQ(C<QComboBox>("ListaBancos")->currentIndex(), indice++);
        EXPECT_EQ(!C<QLineEdit>("SubcuentaCuenta")->isHidden(), c.subcuenta);
        EXPECT_EQ(!C<QLineEdit>("CapInicial")->isHidden(), !c.subcuenta);
    }
}

TEST_F(VentanaContabilidad, CrearEditarDuplicarYBorrarCuentas) {
    Accion("OpcCobros");
    // A typed dot disappears at once.
    C<QPushButton>("BotonCuentaCrear")->click();
    prueba::Teclear(C<QLineEdit>("NombreCuenta"), QStringLiteral("Luz."));
    EXPECT_EQ(C<QLineEdit>("NombreCuenta")->text(), QStringLiteral("Luz"));
    prueba::Teclear(C<QLineEdit>("SubcuentaCuenta"), QStringLiteral("Casa"));
    // The label joins name and subaccount with a dot to form the full name.
    EXPECT_EQ(C<QLabel>("EtiCuenta")->text(), QStringLiteral("Luz.Casa"));
    C<QPushButton>("BotonCuentaAceptar")->click();
    EXPECT_EQ(Lista(), QStringList{QStringLiteral("Luz.Casa")});
    // Once the account is saved, Aceptar stays disabled until a new edit starts.
    EXPECT_FALSE(C<QPushButton>("BotonCuentaAceptar")->isEnabled());

    // The same full name again is refused, and nothing is added.
    CrearCuenta(QStringLiteral("luz"), QString(), QStringLiteral("casa"));
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgCuentaDuplicada.arg(QStringLiteral("luz.casa"))});
    C<QPushButton>("BotonCuentaCancelar")->click();
    EXPECT_EQ(Lista(), QStringList{QStringLiteral("Luz.Casa")});

    C<QListWidget>("ListaCuentas")->setCurrentRow(0);
    // Selecting the row in code does not run the window's click handler, so the test calls it to
    // enable Borrar and Duplicar.
    ventana->ListaCuentasListBoxClick();
    EXPECT_TRUE(C<QPushButton>("BotonCuentaBorrar")->isEnabled());
    EXPECT_TRUE(C<QPushButton>("BotonCuentaDuplicar")->isEnabled());
    // The copy takes the original name plus "_1".
    C<QPushButton>("BotonCuentaDuplicar")->click();
    EXPECT_EQ(Lista(), (QStringList{QStringLiteral("Luz.Casa"), QStringLiteral("Luz.Casa_1")}));

    C<QListWidget>("ListaCuentas")->setCurrentRow(1);
    ventana->ListaCuentasListBoxClick();
    C<QPushButton>("BotonCuentaBorrar")->click();
    EXPECT_EQ(Lista(), QStringList{QStringLiteral("Luz.Casa")});

    // A bank account: the initial balance typed in Spanish, a bad amount refused.
    Accion("OpcBancos");
    // 1.000,50 is stored as 10005000 ten-thousandths.
    CrearCuenta(QStringLiteral("Banco"), QStringLiteral("1.000,50"));
    EXPECT_EQ(ventana->Almacen().SaldoCuenta(QStringLiteral("Banco"), QStringLiteral("B")),
              Money::DesdeDiezmilesimas(10005000));
    prompter->Mostrados.clear();
    CrearCuenta(QStringLiteral("Otro"), QStringLiteral("mil"));
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgImporteNoValido});
    // The list now shows the bank type only, which is why Luz.Casa is absent.
    EXPECT_EQ(Lista(), QStringList{QStringLiteral("Banco")});
}

TEST_F(VentanaContabilidad, ApuntesYBorrado) {
    Accion("OpcBancos");
    CrearCuenta(QStringLiteral("Banco"), QStringLiteral("500"));
    Accion("OpcCobros");
    CrearCuenta(QStringLiteral("Nomina"));
    // The first entries option starts on an income entry, with the only income account as its
    // concept.
    Accion("OpcApuntes1");
    EXPECT_EQ(C<QStackedWidget>("Notebook")->currentWidget()->objectName(),
              QStringLiteral("Apuntes"));
    EXPECT_TRUE(C<QRadioButton>("ApunteIngreso")->isChecked());
    EXPECT_EQ(C<QComboBox>("CuentasConcepto")->currentText(), QStringLiteral("Nomina"));
    C<QPushButton>("BotonApuntesCrear")->click();
    C<QLineEdit>("ImporteApunte")->setText(QStringLiteral("100"));
    C<QLineEdit>("DescripcionApunte")->setText(QStringLiteral("Enero"));
    C<QPushButton>("BotonApuntesAceptar")->click();
    auto* modelo = C<QTableView>("GridApuntes")->model();
    ASSERT_EQ(modelo->rowCount(), 1);
    EXPECT_EQ(modelo->index(0, 1).data().toString(), QStringLiteral("Nomina"));
    // Column 3 is the amount and column 5 the running balance: 500 + 100 = 600,00.
    EXPECT_EQ(modelo->index(0, 3).data().toString(), QStringLiteral("100,00"));
    EXPECT_EQ(modelo->index(0, 5).data().toString(), QStringLiteral("600,00"));
    EXPECT_TRUE(
        C<QLabel>("ImagenInfoCuentaOrigen")->toolTip().endsWith(QStringLiteral("600,00 €")));
    EXPECT_TRUE(C<QPushButton>("BotonApuntesBorrar")->isEnabled());

    // Deleting asks first; No keeps the entry.
    prompter->Respuestas = {TRespuesta::No, TRespuesta::Si};
    C<QPushButton>("BotonApuntesBorrar")->click();
    EXPECT_EQ(modelo->rowCount(), 1);
    // A click on the entry offers Borrar again.
    ventana->GridApuntesCellClick();
    C<QPushButton>("BotonApuntesBorrar")->click();
    EXPECT_EQ(modelo->rowCount(), 0);
    // The question puts "\r\n\n" before the entry's description.
    EXPECT_EQ(prompter->Mostrados.last(), QStringLiteral("Desea borrar el apunte:\r\n\nEnero"));
    // Deleting the entry returns the bank balance to its initial 500.
    EXPECT_EQ(ventana->Almacen().SaldoCuenta(QStringLiteral("Banco"), QStringLiteral("B")),
              Money::DesdeUnidades(500));

    // Cards: the transfer item ticks the third box and shows the destination.
    Accion("OpcApuntes9");
    // Index 2 of the origin type list is cards.
    EXPECT_EQ(C<QComboBox>("ListaTipoCuentasOrigen")->currentIndex(), 2);
    EXPECT_TRUE(C<QRadioButton>("ApunteTransferencia")->isChecked());
    EXPECT_FALSE(C<QWidget>("GrupoDestino")->isHidden());
    EXPECT_TRUE(C<QComboBox>("CuentasConcepto")->isHidden());
    // No card yet: nothing matches the origin and the grid is empty.
    EXPECT_EQ(C<QTabWidget>("PAGEGrids")->tabText(0), QStringLiteral(" .......... "));
    EXPECT_EQ(modelo->rowCount(), 0);
}

// The date typed on the entries page is the date booked, whatever the box held before; a text
// that is no date is refused with a message and books nothing.
TEST_F(VentanaContabilidad, LaFechaTecleadaEsLaQueSeApunta) {
    Accion("OpcBancos");
    CrearCuenta(QStringLiteral("Banco"), QStringLiteral("500"));
    Accion("OpcCobros");
    CrearCuenta(QStringLiteral("Nomina"));
    Accion("OpcApuntes1");
    auto* fecha = C<QDateEdit>("FechaApunte");
    // Starts a new entry, focuses the date box, presses one key (Ctrl+A selects the whole box,
    // Home goes to its start), types the pieces and books 10.
    const auto apuntar = [&](int tecla, Qt::KeyboardModifiers mod, const QStringList& trozos) {
        C<QPushButton>("BotonApuntesCrear")->click();
        fecha->setFocus();
        prueba::PulsarTecla(fecha, tecla, mod);
        for (const QString& t : trozos)
            prueba::Teclear(fecha, t);
        C<QLineEdit>("ImporteApunte")->setText(QStringLiteral("10"));
        C<QPushButton>("BotonApuntesAceptar")->click();
    };
    // The booked dates in insertion order, in the program's date format.
    const auto fechas = [&] {
        QStringList r;
        TVDBQuery q(&bd, QStringLiteral("SELECT Fecha FROM CONTAMovimientos ORDER BY ID"));
        for (q.Open(); !q.Eof(); q.Next())
            r << FormatoFecha(q.FieldByName(QStringLiteral("Fecha")).AsDateTime());
        return r;
    };
    // The whole box chosen and a date typed over it, on 01/06/2025.
    fecha->setDate(QDate(2025, 6, 1));
    apuntar(Qt::Key_A, Qt::ControlModifier, {QStringLiteral("15/05/2025")});
    // Typed part by part while the box held a month of 30 days.
    fecha->setDate(QDate(2025, 4, 30));
    apuntar(Qt::Key_Home, Qt::NoModifier,
            {QStringLiteral("31"), QStringLiteral("03"), QStringLiteral("2025")});
    // Digits alone from the start of the box.
    apuntar(Qt::Key_Home, Qt::NoModifier, {QStringLiteral("07082024")});
    EXPECT_EQ(fechas(), (QStringList{"15/05/2025", "31/03/2025", "07/08/2024"}));
    EXPECT_TRUE(prompter->Mostrados.isEmpty()) << prompter->Mostrados.join('|').toStdString();

    // No such day: refused where the user sees it, the box shows its date again, nothing booked.
    const QString antes = fecha->text();
    apuntar(Qt::Key_A, Qt::ControlModifier, {QStringLiteral("31/02/2025")});
    EXPECT_EQ(prompter->Mostrados,
              QStringList{QStringLiteral("La fecha \"31/02/2025\" no es válida.")});
    EXPECT_EQ(fechas().size(), 3);
    EXPECT_EQ(fecha->text(), antes);
    // Aceptar stays enabled so the user can correct the date.
    EXPECT_TRUE(C<QPushButton>("BotonApuntesAceptar")->isEnabled());
}

// Amounts typed with more than four decimals are booked rounded to four, as the currency type
// keeps them; a text that is no amount is still refused.
TEST_F(VentanaContabilidad, ImportesConMasDeCuatroDecimalesSeRedondean) {
    Accion("OpcBancos");
    CrearCuenta(QStringLiteral("Banco"));
    Accion("OpcCobros");
    CrearCuenta(QStringLiteral("Nomina"));
    Accion("OpcApuntes1");
    const struct {
        const char* tecleado;
        qint64 diezmilesimas;
    } casos[] = {{"10,12345", 101235},
                 {"10,12344", 101234},
                 {"0,99995", 10000},
                 {"1.000,000049", 10000000},
                 {"-2,00005", -20001}};
    for (const auto& c : casos) {
        C<QPushButton>("BotonApuntesCrear")->click();
        C<QLineEdit>("ImporteApunte")->setText(QLatin1String(c.tecleado));
        C<QPushButton>("BotonApuntesAceptar")->click();
        // Cobro holds the amount as an integer count of ten-thousandths.
        EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT Cobro FROM CONTAMovimientos ORDER BY ID DESC "
                                             "LIMIT 1"))
                      .toLongLong(),
                  c.diezmilesimas)
            << c.tecleado;
    }
    EXPECT_TRUE(prompter->Mostrados.isEmpty()) << prompter->Mostrados.join('|').toStdString();
    C<QPushButton>("BotonApuntesCrear")->click();
    C<QLineEdit>("ImporteApunte")->setText(QStringLiteral("10,1234x"));
    C<QPushButton>("BotonApuntesAceptar")->click();
    EXPECT_EQ(prompter->Mostrados, QStringList{MsgImporteNoValido});
    // Only the five valid amounts were booked; the bad text added no row.
    EXPECT_EQ(bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM CONTAMovimientos")).toInt(), 5);
}

// The whole program: the main window's button opens the window, which books a transfer
// that both accounts' grids show with their balances.
TEST(ContabilidadEnElPrograma, TransferenciaEntreDosCuentas) {
    // Sets up the program's environment; its prompter is checked at the end.
    Programa p;
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    // The accounts are written straight into the main window's database before the accounting
    // window opens.
    TVDBDatabase& bd = v.BasesDatos()->BDUS;
    TAlmacenContable almacen(bd);
    // Banco is of type B with 1000, Caja of type E with 200.
    for (const auto& [tipo, nombre, capital] :
         {std::tuple{"B", "Banco", 1000}, std::tuple{"E", "Caja", 200}}) {
        TCuenta c;
        c.Tipo = QLatin1String(tipo);
        c.Alias = QLatin1String(nombre);
        c.CapInicial = Money::DesdeUnidades(capital);
        almacen.GuardarCuenta(c);
    }
    QStringList origen, destino;
    // For each grid row: column 1 is the other account, columns 3 and 4 are money in and money
    // out, and column 5 is the balance.
    const auto filas = [](QAbstractItemModel* m) {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            for (int c : {1, 3, 4, 5})
                r << m->index(i, c).data().toString();
        return r;
    };
    // The callback runs when a window with this object name opens; the returned value, read after
    // the button is pressed, tells whether it ran.
    const auto abierta = prueba::AlAbrirse(QStringLiteral("FContabilidad"), [&](QWidget* w) {
        auto* f = dynamic_cast<TFContabilidad*>(w);
        ASSERT_NE(f, nullptr);
        f->findChild<QAction*>(QStringLiteral("OpcApuntes3"))->trigger();
        C<QComboBox>(f, "ListaTipoCuentasDestino")->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the signal is sent by hand to run the
        // window's handler for a chosen destination type.
        emit C<QComboBox>(f, "ListaTipoCuentasDestino")->activated(1);
        EXPECT_EQ(C<QComboBox>(f, "ListaCuentasOrigen")->currentText(), QStringLiteral("Banco"));
        EXPECT_EQ(C<QComboBox>(f, "ListaCuentasDestino")->currentText(), QStringLiteral("Caja"));
        // Creating the entry fills in a description naming both accounts.
        C<QPushButton>(f, "BotonApuntesCrear")->click();
        EXPECT_EQ(C<QLineEdit>(f, "DescripcionApunte")->text(),
                  QStringLiteral("Transferencia Banco -> Caja"));
        C<QLineEdit>(f, "ImporteApunte")->setText(QStringLiteral("150,5"));
        C<QPushButton>(f, "BotonApuntesAceptar")->click();
        origen = filas(C<QTableView>(f, "GridApuntes")->model());
        // The grid is read again after this option; its expected rows have Banco as the other
        // account, so it lists Caja's entries.
        f->findChild<QAction*>(QStringLiteral("OpcApuntes4"))->trigger();
        destino = filas(C<QTableView>(f, "GridApuntes")->model());
    });
    // Pressing the accounting button on the main window is what opens the window and fires the
    // callback.
    v.MenuPrincipalBotones(v.findChild<QWidget*>(QStringLiteral("BotonConta")));
    EXPECT_TRUE(*abierta);
    // 1000 − 150,50 = 849,50 for Banco, and 200 + 150,50 = 350,50 for Caja.
    EXPECT_EQ(origen, (QStringList{"Caja", "0,00", "150,50", "849,50"}));
    EXPECT_EQ(destino, (QStringList{"Banco", "150,50", "0,00", "350,50"}));
    EXPECT_TRUE(p.prompter->Mostrados.isEmpty()) << p.prompter->Mostrados.join('|').toStdString();
    // 350,50 in ten-thousandths is 3505000, read through a separate store over the same database.
    EXPECT_EQ(almacen.SaldoCuenta(QStringLiteral("Caja"), QStringLiteral("E")),
              Money::DesdeDiezmilesimas(3505000));
}

} // namespace
