// Skinned edits and the data-aware lookup list: digits and bounds, moving on, the edit bound
// to a text field of a real table, and the wheel paging through the list's dataset.
#include "entorno.h"
#include "vdbmotor.h"
#include "vdrbsfedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using prueba::Teclear;

// Sends only a key release; several edits act on release, such as moving focus or applying the
// bounds.
void Soltar(QWidget* w, int tecla) {
    QKeyEvent soltar(QEvent::KeyRelease, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &soltar);
}

// A window with three edits in tab order, the first one focused.
struct Ventana {
    // The layout owns the three edits, so w deletes them; showing the window and making it active
    // lets setFocus and focus changes take effect.
    Ventana() {
        auto* capa = new QVBoxLayout(&w);
        for (const char* nombre : {"EditA", "EditB", "EditC"}) {
            auto* e = new TVDRBSFEdit;
            e->setObjectName(QString::fromLatin1(nombre));
            capa->addWidget(e);
        }
        w.show();
        QApplication::setActiveWindow(&w);
        Edit("EditA")->setFocus();
    }
    // Finds an edit by the object name set in the constructor.
    TVDRBSFEdit* Edit(const char* nombre) {
        return w.findChild<TVDRBSFEdit*>(QString::fromLatin1(nombre));
    }
    QWidget w;
};

} // namespace

TEST(BSFEdit, NumericoAceptaSoloDigitosYAjustaALosLimites) {
    struct Caso {
        bool numerico;
        int minimo, maximo;
        const char* tecleado;
        const char* queda;
    };
    // minimo and maximo of 0 mean no bound on that side: {true, 5, 0, "3", "5"} raises 3 to the
    // minimum with no maximum, {true, 0, 30, "45", "30"} caps 45, and in numeric mode the letters,
    // minus sign and dot of "a1-b 2." are dropped, leaving "12".
    const Caso casos[] = {
        {false, 0, 0, "a1-b 2", "a1-b 2"}, {true, 0, 0, "a1-b 2.", "12"}, {true, 0, 0, "0", "0"},
        {true, 0, 0, "987654", "987654"},  {true, 1, 12, "0", "1"},       {true, 1, 12, "15", "12"},
        {true, 1, 12, "7", "7"},           {true, 5, 0, "3", "5"},        {true, 0, 30, "45", "30"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        TVDRBSFEdit e;
        e.SetNumerico(c.numerico);
        e.ValorMinimo = c.minimo;
        e.ValorMaximo = c.maximo;
        Teclear(&e, QString::fromLatin1(c.tecleado));
        EXPECT_EQ(e.text(), QString::fromLatin1(c.queda));
    }
}

TEST(BSFEdit, PegarEnNumericoNoMeteLetrasYUnNumeroEnormeCumpleElMaximo) {
    TVDRBSFEdit e;
    e.SetNumerico(true);
    e.ValorMaximo = 12;
    // A paste that holds any non-digit is rejected whole in numeric mode, not filtered down to
    // "42".
    QGuiApplication::clipboard()->setText(QStringLiteral("4a2"));
    e.paste();
    EXPECT_EQ(e.text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("99999999999999999999999"));
    e.paste();
    // The maximum is applied when a key is released, so the pasted 23-digit number is cut to 12
    // only then.
    Soltar(&e, Qt::Key_Shift);
    EXPECT_EQ(e.text(), QStringLiteral("12"));
    // Without bounds a long number stays as typed (and nothing breaks).
    TVDRBSFEdit libre;
    libre.SetNumerico(true);
    // Pastes the long number still on the clipboard; with no bounds it stays whole even though it
    // overflows any integer.
    libre.paste();
    Soltar(&libre, Qt::Key_Shift);
    EXPECT_EQ(libre.text(), QStringLiteral("99999999999999999999999"));
}

TEST(BSFEdit, OnKeyPressVaPrimeroYPuedeCambiarODescartarLaTecla) {
    TVDRBSFEdit e;
    e.SetNumerico(true);
    // The handler gets the character by reference before the numeric filter: a null character
    // discards the key, and 'o' turned into '0' then passes as a digit, so "1xo" leaves "10".
    e.OnKeyPress = [](QObject*, QChar& c) {
        if (c == QLatin1Char('x'))
            c = QChar();
        else if (c == QLatin1Char('o'))
            c = QLatin1Char('0');
    };
    Teclear(&e, QStringLiteral("1xo"));
    EXPECT_EQ(e.text(), QStringLiteral("10"));
}

TEST(BSFEdit, IntroPasaAlSiguienteYLaCajaLlenaTambien) {
    Ventana v;
    TVDRBSFEdit* a = v.Edit("EditA");
    ASSERT_TRUE(a->hasFocus());
    int vista = 0;
    // OnKeyUp sees the released key before the edit moves focus.
    a->OnKeyUp = [&](QObject*, int& k, Qt::KeyboardModifiers) { vista = k; };
    Soltar(a, Qt::Key_Return);
    EXPECT_EQ(vista, Qt::Key_Return);
    TVDRBSFEdit* b = v.Edit("EditB");
    EXPECT_TRUE(b->hasFocus());
    // With AutoCompletar on, typing the character that fills maxLength moves focus to the next
    // edit; "ab" leaves one place free, so focus stays.
    b->AutoCompletar = true;
    b->setMaxLength(3);
    Teclear(b, QStringLiteral("ab"));
    EXPECT_TRUE(b->hasFocus());
    Teclear(b, QStringLiteral("c"));
    EXPECT_TRUE(v.Edit("EditC")->hasFocus());
}

TEST(BSFEdit, LlegarConTabAUnaCajaLlenaNoLaSalta) {
    Ventana v;
    TVDRBSFEdit* b = v.Edit("EditB");
    b->AutoCompletar = true;
    b->setMaxLength(2);
    b->setText(QStringLiteral("ab"));
    // The Tab is pressed in the box before and released in the full one; so are cursor keys.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(v.Edit("EditA"), &tab);
    ASSERT_TRUE(b->hasFocus());
    Soltar(b, Qt::Key_Tab);
    Soltar(b, Qt::Key_Left);
    EXPECT_TRUE(b->hasFocus());
}

namespace {

// Encryption key given to every test database through bd.Clave.
const QByteArray ClavePrueba = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");

// A table of contacts with a text, a number and an unlimited text column.
class Datos : public ::testing::Test {
protected:
    // Creates a new database in a fresh folder for each test and opens the Contactos table; Notas
    // is declared with length 0, which means no limit.
    void SetUp() override {
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("bd"));
        bd.NombreBD = QStringLiteral("prueba.db");
        bd.Clave = ClavePrueba;
        bd.Create();
        TTablaDef t;
        t.nombre = QStringLiteral("Contactos");
        t.columnas = {{QStringLiteral("ID"), TTipoCampo::Int64, 0, true},
                      {QStringLiteral("Nombre"), TTipoCampo::VarChar, 20},
                      {QStringLiteral("Edad"), TTipoCampo::Int32},
                      {QStringLiteral("Notas"), TTipoCampo::VarChar, 0}};
        bd.CrearTabla(t);
        tabla = std::make_unique<TVDBTable>(&bd, QStringLiteral("Contactos"));
        tabla->Open();
    }
    // Adds n rows named N1..Nn with Edad equal to the row number, then returns to the first row,
    // so later checks can tie names to positions.
    void Anadir(int n) {
        for (int i = 1; i <= n; ++i) {
            tabla->Append();
            tabla->FieldByName(QStringLiteral("Nombre")).Set(QStringLiteral("N%1").arg(i));
            tabla->FieldByName(QStringLiteral("Edad")).Set(i);
            tabla->FieldByName(QStringLiteral("Notas")).Set(QStringLiteral("nota"));
            tabla->Post();
        }
        tabla->First();
    }
    // An edit bound to `campo` through `fuente`.
    TVDRBSFDBEdit* Edit(const QString& campo) {
        // The window owns the edit, so tests do not delete it.
        auto* e = new TVDRBSFDBEdit(&ventana);
        e->setObjectName(QStringLiteral("Edit") + campo);
        e->SetDataSource(&fuente);
        e->SetDataField(campo);
        return e;
    }
    // Members are destroyed in reverse order: the window and its edits before fuente, and the
    // table before the database it uses.
    TVDBDatabase bd;
    std::unique_ptr<TVDBTable> tabla;
    TDataSourceVdr fuente;
    QWidget ventana;
};

} // namespace

TEST_F(Datos, MuestraElCampoDeTextoYSuLongitud) {
    Anadir(2);
    tabla->Append();
    // Posting with nothing set leaves Nombre null in this row.
    tabla->Post(); // a row whose name is null
    tabla->First();
    fuente.SetDataSet(tabla.get());
    TVDRBSFDBEdit* nombre = Edit(QStringLiteral("Nombre"));
    TVDRBSFDBEdit* notas = Edit(QStringLiteral("Notas"));
    EXPECT_EQ(ventana.findChild<TVDRBSFDBEdit*>(QStringLiteral("EditNombre")), nombre);
    EXPECT_EQ(nombre->text(), QStringLiteral("N1"));
    EXPECT_EQ(nombre->maxLength(), 20);
    // A column without a declared length does not lock the box.
    EXPECT_EQ(notas->maxLength(), 32767);
    tabla->Next();
    // The edit only reloads after the source announces the change; moving the table alone does not
    // update it.
    fuente.AvisarCambioDatos();
    EXPECT_EQ(nombre->text(), QStringLiteral("N2"));
    tabla->Last();
    fuente.AvisarCambioDatos();
    EXPECT_EQ(nombre->text(), QString());
    // Showing a null name does not put the table into edit.
    EXPECT_EQ(tabla->State(), TEstadoDataSet::dsBrowse);
}

TEST_F(Datos, UnCampoQueNoEsTextoNoSeMuestraNiSeEscribe) {
    Anadir(1);
    fuente.SetDataSet(tabla.get());
    TVDRBSFDBEdit* edad = Edit(QStringLiteral("Edad"));
    TVDRBSFDBEdit* falta = Edit(QStringLiteral("NoExiste"));
    // Only text columns are shown, so the Int32 Edad and an unknown field both leave the box
    // empty.
    EXPECT_EQ(edad->text(), QString());
    EXPECT_EQ(falta->text(), QString());
    Teclear(edad, QStringLiteral("7"));
    Teclear(falta, QStringLiteral("7"));
    EXPECT_EQ(tabla->State(), TEstadoDataSet::dsBrowse);
    // Typing into them starts no edit and writes nothing.
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("Edad")).AsInteger(), 1);
}

TEST_F(Datos, TeclearEditaElRegistroYCadaTeclaLlegaAlCampo) {
    Anadir(2);
    fuente.SetDataSet(tabla.get());
    TVDRBSFDBEdit* nombre = Edit(QStringLiteral("Nombre"));
    // The first key starts editing and each key reaches the field at once, not only on Post.
    Teclear(nombre, QStringLiteral("x"));
    EXPECT_EQ(tabla->State(), TEstadoDataSet::dsEdit);
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("N1x"));
    // Emptying the box clears the field.
    nombre->clear();
    // An empty box writes null, not an empty string.
    EXPECT_TRUE(tabla->FieldByName(QStringLiteral("Nombre")).IsNull());
    Teclear(nombre, QStringLiteral("Ana"));
    tabla->Post();
    fuente.AvisarCambioEstado();
    // Moving away and back rereads the row, which proves the posted value is stored.
    tabla->Last();
    tabla->First();
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("Ana"));
}

TEST_F(Datos, SinAutoEditOSoloLecturaNoSeEscribe) {
    Anadir(1);
    fuente.SetDataSet(tabla.get());
    TVDRBSFDBEdit* nombre = Edit(QStringLiteral("Nombre"));
    // With AutoEdit off, a changed box does not start an edit.
    fuente.AutoEdit = false;
    nombre->setText(QStringLiteral("otro"));
    EXPECT_EQ(tabla->State(), TEstadoDataSet::dsBrowse);
    fuente.AutoEdit = true;
    // Making the link read-only also makes the widget read-only and keeps the shown value.
    nombre->Enlace().SetReadOnly(true);
    EXPECT_TRUE(nombre->isReadOnly());
    EXPECT_EQ(nombre->text(), QStringLiteral("N1"));
    nombre->setText(QStringLiteral("otro"));
    EXPECT_EQ(tabla->State(), TEstadoDataSet::dsBrowse);
    EXPECT_EQ(tabla->FieldByName(QStringLiteral("Nombre")).AsString(), QStringLiteral("N1"));
}

TEST_F(Datos, InsertarVaciaYCerrarOQuitarLaFuenteTambien) {
    Anadir(1);
    fuente.SetDataSet(tabla.get());
    TVDRBSFDBEdit* nombre = Edit(QStringLiteral("Nombre"));
    tabla->Append();
    // In insert state the box shows the new, empty row.
    fuente.AvisarCambioEstado();
    EXPECT_EQ(nombre->text(), QString());
    tabla->Cancel();
    fuente.AvisarCambioEstado();
    EXPECT_EQ(nombre->text(), QStringLiteral("N1"));
    tabla->Close();
    fuente.AvisarCambioEstado();
    EXPECT_EQ(nombre->text(), QString());
    tabla->Open();
    fuente.AvisarCambioEstado();
    EXPECT_EQ(nombre->text(), QStringLiteral("N1"));
    {
        TDataSourceVdr otra;
        otra.SetDataSet(tabla.get());
        nombre->SetDataSource(&otra);
    }
    // The edit drops its pointer when the source is destroyed, so it holds no dangling pointer.
    EXPECT_EQ(nombre->DataSource(), nullptr);
    EXPECT_EQ(nombre->text(), QString());
    nombre->setText(QStringLiteral("sin fuente"));
    // With no source, typing edits no table.
    EXPECT_EQ(tabla->State(), TEstadoDataSet::dsBrowse);
}

namespace {

// Turns the wheel one notch over the list's rows; whether the list took it.
bool Rueda(QAbstractScrollArea* lista, bool abajo, Qt::KeyboardModifiers mods) {
    // The list handles the wheel on its viewport, so the event is sent there.
    QWidget* w = lista->viewport();
    const QPointF p(5, 5);
    // One notch is 120 units of angle; a negative y turns the wheel down.
    QWheelEvent e(p, w->mapToGlobal(p), QPoint(), QPoint(0, abajo ? -120 : 120), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
    // Tells whether the list took the wheel or left it to its parent.
    return e.isAccepted();
}

} // namespace

TEST_F(Datos, LaRuedaPaginaElConjuntoDeLaLista) {
    struct Caso {
        int filas; // rows in the table
        int desde; // current row when the list is first shown
        bool abajo;
        Qt::KeyboardModifiers mods;
        int hasta;   // current row afterwards
        bool tomada; // the wheel counted as handled
    };
    const Qt::KeyboardModifiers nada = Qt::NoModifier;
    const Caso casos[] = {
        // 10 rows shown, row 0 active.
        {100, 1, true, nada, 15, true},
        {100, 1, true, Qt::ShiftModifier, 11, true},
        {100, 1, true, Qt::ControlModifier, 11, true},
        {100, 1, false, nada, 1, false},
        // Row 15 shows rows 6 to 15: active 9.
        {100, 15, true, nada, 20, true},
        {100, 15, true, Qt::ShiftModifier, 16, true},
        {100, 15, false, Qt::ShiftModifier, 5, true},
        {100, 15, false, nada, 1, true},
        // At the end the move stops at the last row, or is not taken at all.
        {100, 95, true, nada, 100, true},
        {100, 100, true, Qt::ShiftModifier, 100, false},
        {3, 1, true, nada, 3, true},
    };
    // Each case starts from a new table and a new list, so the page position of one case cannot
    // leak into the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message()
                     << c.filas << " " << c.desde << " " << c.abajo << " " << c.mods.toInt());
        tabla->EmptyTable();
        Anadir(c.filas);
        // RecNo counts from 1, so desde 1 is the first row.
        while (tabla->RecNo() < c.desde)
            tabla->Next();
        TVDRSkinDBLookupListBox lista(&ventana);
        lista.setObjectName(QStringLiteral("ListaGrupos"));
        lista.SetRowCount(10);
        lista.SetListField(QStringLiteral("Nombre"));
        fuente.SetDataSet(tabla.get());
        lista.SetListSource(&fuente);
        EXPECT_EQ(lista.RowCount(), 10);
        EXPECT_EQ(Rueda(&lista, c.abajo, c.mods), c.tomada);
        EXPECT_EQ(tabla->RecNo(), c.hasta);
        // Names are N plus the row number, so the current item proves the list follows the table's
        // cursor.
        EXPECT_EQ(lista.currentItem()->text(), QStringLiteral("N%1").arg(c.hasta));
        // Detaches the source before the list is destroyed at the end of the iteration.
        fuente.SetDataSet(nullptr);
    }
}

TEST_F(Datos, LaListaMuestraSusFilasYUnClicMueveElConjunto) {
    Anadir(12);
    fuente.SetDataSet(tabla.get());
    TVDRBSFDBEdit* nombre = Edit(QStringLiteral("Nombre"));
    TVDRSkinDBLookupListBox lista(&ventana);
    lista.SetRowCount(5);
    lista.SetListField(QStringLiteral("Nombre"));
    lista.SetKeyField(QStringLiteral("ID"));
    lista.SetListSource(&fuente);
    // The list shows only as many rows as SetRowCount, here N1 to N5.
    ASSERT_EQ(lista.count(), 5);
    EXPECT_EQ(lista.item(4)->text(), QStringLiteral("N5"));
    // The item at index 3 is the fourth row, so the table moves to RecNo 4, whose ID is 4, and the
    // bound edit shows N4.
    emit lista.itemClicked(lista.item(3));
    EXPECT_EQ(tabla->RecNo(), 4);
    EXPECT_EQ(lista.ActiveRow(), 3);
    EXPECT_EQ(lista.KeyValue().toLongLong(), 4);
    EXPECT_EQ(nombre->text(), QStringLiteral("N4"));
    // A typed filter narrows what the list shows; no text reaches SQL.
    tabla->SetFiltro({{QStringLiteral("Nombre"), QStringLiteral("LIKE"), QStringLiteral("N1%")}});
    fuente.AvisarCambioDatos();
    // "N1%" matches N1, N10, N11 and N12, kept in table order.
    ASSERT_EQ(lista.count(), 4);
    EXPECT_EQ(lista.item(0)->text(), QStringLiteral("N1"));
    EXPECT_EQ(lista.item(3)->text(), QStringLiteral("N12"));
    // While a row is being edited the list does not move the cursor (that would post it).
    Teclear(nombre, QStringLiteral("z"));
    fuente.AvisarCambioDatos();
    EXPECT_EQ(tabla->State(), TEstadoDataSet::dsEdit);
    // The refresh leaves the cursor on row 1, and the row stays in edit without being posted.
    EXPECT_EQ(tabla->RecNo(), 1);
}
