// The program with the keyboard alone: the real main window and its modules, keys sent where a
// user's keys go (the focused control of the active window, shortcuts first). Tab and Ctrl+Tab
// move the focus on, Space and Enter press buttons, Alt+letter and F10 open menus, Delete asks
// before it deletes, Enter edits a row, Escape closes; nothing is typed where it should not be.
#include "AlmacenContras.h"
#include "AlmacenNotas.h"
#include "DatosGrandes.h"
#include "DocumentoNotas.h"
#include "EditorRico.h"
#include "ModeloContras.h"
#include "Modulos.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "controles_prueba.h"
#include "entorno.h"
#include "esperar.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "recorrido_ventanas.h"
#include "vdrbsf.h"
#include "vdrfecha.h"
#include "vdrsobre.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

#include <set>

namespace {

using prueba::Control;

// A key where the user's key goes: an open menu, else the focused control of the active window.
void Tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QWidget* destino = QApplication::activePopupWidget();
    if (!destino)
        destino = QApplication::focusWidget() ? QApplication::focusWidget()
                                              : QApplication::activeWindow();
    ASSERT_NE(destino, nullptr);
    QTest::keyClick(destino, Qt::Key(tecla), mod);
    QApplication::processEvents();
}

void Activar(QWidget* w) {
    QApplication::setActiveWindow(w);
    w->activateWindow();
    prueba::EsperarHasta([w] { return QApplication::activeWindow() == w; }, 2000);
}

// The title of the menu a key opened, without its mnemonic; empty when none opened.
QString MenuAbierto() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() ? menu->title().remove(QLatin1Char('&')).trimmed() : QString();
}

// Escape closes the open menu, and leaves the menu bar when the focus stayed there.
void CerrarMenu(QWidget* w) {
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(MenuAbierto(), QString());
    if (qobject_cast<QMenuBar*>(QApplication::focusWidget()))
        Tecla(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    Activar(w);
}

// Alt+letter opens that menu, F10 the first one, Escape closes each.
void MenusPorTeclado(QWidget* w, const QList<std::pair<int, QString>>& atajos,
                     const QString& primero) {
    for (const auto& [letra, titulo] : atajos) {
        Tecla(letra, Qt::AltModifier);
        EXPECT_EQ(MenuAbierto(), titulo) << w->objectName().toStdString();
        CerrarMenu(w);
    }
    Tecla(Qt::Key_F10);
    EXPECT_EQ(MenuAbierto(), primero) << w->objectName().toStdString();
    CerrarMenu(w);
}

// Ctrl+Tab and Ctrl+Shift+Tab leave a text field where Tab types, and type nothing into it.
void SaleConCtrlTab(QWidget* campo) {
    campo->setFocus();
    ASSERT_TRUE(campo->hasFocus());
    const auto texto = [campo] {
        if (auto* e = qobject_cast<QTextEdit*>(campo))
            return e->toPlainText();
        return static_cast<QPlainTextEdit*>(campo)->toPlainText();
    };
    const QString antes = texto();
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(campo->hasFocus()) << campo->objectName().toStdString();
    campo->setFocus();
    Tecla(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(campo->hasFocus()) << campo->objectName().toStdString();
    EXPECT_EQ(texto(), antes);
}

// Escape closes a module window.
void CierraConEscape(QWidget* w) {
    Activar(w);
    w->setFocus();
    Tecla(Qt::Key_Escape);
    prueba::EsperarHasta([w] { return !w->isVisible(); }, 2000);
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

int Preguntas(const TPrompterGuion& p, const QString& inicio) {
    int n = 0;
    for (const QString& m : p.Mostrados)
        n += m.startsWith(inicio);
    return n;
}

constexpr TTamanoDatos kTamano{
    .Anyos = 1, .Contactos = 20, .Citas = 40, .Apuntes = 40, .Tareas = 10};

} // namespace

TEST(Teclado, ElProgramaSeUsaSoloConElTeclado) {
    Programa p(true);
    prueba::CopiarDelPrograma({"Zentilo.rcc", "vdrg.rcc", "vdr.rcc"}, DirPrograma);
    prueba::EscribirDatosDelRecorrido(kTamano);
    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_FALSE(v.CierrePedido());
    v.show();
    Activar(&v);
    TBasesDatos& bd = *v.BasesDatos();
    const auto contar = [&bd](const char* sql, const QVariantList& valores = {}) {
        return bd.BDUS.ValorSQL(QLatin1String(sql), valores).toInt();
    };

    // A day without a note: Tab three times in its note types tabs, which are no note; then
    // another day is chosen.
    auto* mensual = Control<TVDRMes>(&v, "Mensual");
    const TDateTime dia = Date() + 900;
    ASSERT_FALSE(bd.Notas.ExisteNotaFecha(dia));
    mensual->SetFecha(dia);
    emit mensual->OnClick();
    auto* nota = Control<TEditorRico>(&v, "Nota");
    ASSERT_NE(nota, nullptr);
    nota->setFocus();
    for (int i = 0; i < 3; ++i)
        Tecla(Qt::Key_Tab);
    mensual->SetFecha(dia + 1);
    emit mensual->OnClick();
    EXPECT_FALSE(bd.Notas.ExisteNotaFecha(dia));
    mensual->SetFecha(dia);
    emit mensual->OnClick();

    // Ctrl+Tab leaves the note; Tab then reaches every button of the main window.
    SaleConCtrlTab(nota);
    nota->setFocus();
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    std::set<QString> alcanzados;
    for (int i = 0; i < 80; ++i) {
        if (QWidget* f = QApplication::focusWidget())
            alcanzados.insert(f->objectName());
        Tecla(Qt::Key_Tab);
    }
    for (const char* boton : {"BotonZentilo", "BotonAgenda", "BotonContrasenas", "BotonNotas",
                              "BotonCitas", "BotonTareas", "BotonConta"})
        EXPECT_TRUE(alcanzados.count(QLatin1String(boton))) << boton;
    EXPECT_FALSE(nota->toPlainText().contains(QLatin1Char('\t')) && bd.Notas.ExisteNotaFecha(dia));

    // The tools page, opened by Space on its button: Tab reaches each of its buttons.
    {
        auto* menu = Control<QAbstractButton>(&v, "BotonMenu");
        ASSERT_NE(menu, nullptr);
        menu->setFocus();
        Tecla(Qt::Key_Space);
        ASSERT_TRUE(prueba::EsperarHasta(
            [&] {
                return Control<QWidget>(&v, "BotonSoporte") &&
                       Control<QWidget>(&v, "BotonSoporte")->isVisible();
            },
            2000));
        std::set<QString> herramientas;
        for (int i = 0; i < 80; ++i) {
            if (QWidget* f = QApplication::focusWidget())
                herramientas.insert(f->objectName());
            Tecla(Qt::Key_Tab);
        }
        for (const char* boton :
             {"BotonConfiguracion", "BotonBackups", "BotonBaseDatos", "BotonFondo", "BotonUSB",
              "BotonAcerca", "BotonAyuda", "BotonSoporte"})
            EXPECT_TRUE(herramientas.count(QLatin1String(boton))) << boton;
    }

    // Space and Enter press a focused button: each opens its module, closed with Escape.
    const auto pulsar = [&](const char* boton, int tecla, const char* ventana,
                            std::function<void(QWidget*)> accion = {}) {
        SCOPED_TRACE(boton);
        auto* b = Control<QAbstractButton>(&v, boton);
        ASSERT_NE(b, nullptr);
        Activar(&v);
        b->setFocus();
        ASSERT_TRUE(b->hasFocus());
        auto abierta = prueba::AlAbrirse(QLatin1String(ventana), [&](QWidget* w) {
            Activar(w);
            if (accion)
                accion(w);
            CierraConEscape(w);
        });
        Tecla(tecla);
        EXPECT_TRUE(prueba::EsperarHasta([&] { return *abierta; }, 10000)) << ventana;
    };

    pulsar("BotonAgenda", Qt::Key_Space, "FAgenda");

    // The notes manager: its menus by Alt+letter and F10, Ctrl+Tab out of the editor, Delete
    // on a note asks first and keeps it on No.
    pulsar("BotonNotas", Qt::Key_Return, "FGestorNotas", [&](QWidget* w) {
        MenusPorTeclado(w,
                        {{Qt::Key_C, "Carpetas"},
                         {Qt::Key_N, "Notas"},
                         {Qt::Key_E, "Edición"},
                         {Qt::Key_F, "Formato"},
                         {Qt::Key_I, "Insertar"}},
                        QStringLiteral("Carpetas"));
        auto* arbol = Control<QTreeWidget>(w, "Arbol");
        ASSERT_NE(arbol, nullptr);
        const auto encontrados =
            arbol->findItems(QStringLiteral("Lista de la compra"), Qt::MatchRecursive);
        ASSERT_EQ(encontrados.size(), 1);
        arbol->setCurrentItem(encontrados.first());
        SaleConCtrlTab(Control<QWidget>(w, "EditorNotas"));
        arbol->setFocus();
        const int antes = Preguntas(*p.prompter, QStringLiteral("¿Desea borrar la nota"));
        Tecla(Qt::Key_Delete);
        EXPECT_EQ(Preguntas(*p.prompter, QStringLiteral("¿Desea borrar la nota")), antes + 1);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM GestorNotas WHERE Nombre = ?",
                         {QStringLiteral("Lista de la compra")}),
                  1);
    });

    // The vault: Delete asks its own question.
    pulsar("BotonContrasenas", Qt::Key_Return, "FContras", [&](QWidget* w) {
        auto* arbol = Control<QTreeWidget>(w, "Arbol");
        ASSERT_NE(arbol, nullptr);
        const auto encontrados =
            arbol->findItems(QStringLiteral("Banca en línea"), Qt::MatchRecursive);
        ASSERT_EQ(encontrados.size(), 1);
        arbol->setCurrentItem(encontrados.first());
        arbol->setFocus();
        const int antes = Preguntas(*p.prompter, QStringLiteral("¿Desea borrar el elemento"));
        Tecla(Qt::Key_Delete);
        EXPECT_EQ(Preguntas(*p.prompter, QStringLiteral("¿Desea borrar el elemento")), antes + 1);
        EXPECT_EQ(arbol->findItems(QStringLiteral("Banca en línea"), Qt::MatchRecursive).size(), 1);
    });

    // The tasks: a new task's dialog takes the typing in its description; Ctrl+Tab leaves it.
    pulsar("BotonTareas", Qt::Key_Return, "FTareas", [&](QWidget* w) {
        QString escrito;
        auto propiedades = prueba::AlAbrirse(QStringLiteral("FTareasPropiedades"), [&](QWidget* d) {
            Activar(d);
            for (const QChar c : QStringLiteral("Comprar pan"))
                Tecla(c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.toUpper().unicode() - 'A'),
                      c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
            auto* texto = Control<QPlainTextEdit>(d, "Texto");
            escrito = texto->toPlainText();
            SaleConCtrlTab(texto);
            CierraConEscape(d);
        });
        Control<QAction>(w, "OpcCrearNuevaTarea")->trigger();
        EXPECT_TRUE(*propiedades);
        EXPECT_EQ(escrito.toLower(), QStringLiteral("comprar pan"));
    });

    // The accounting: its menus by Alt+letter and F10.
    pulsar("BotonConta", Qt::Key_Space, "FContabilidad", [&](QWidget* w) {
        MenusPorTeclado(w,
                        {{Qt::Key_C, "Cuentas"},
                         {Qt::Key_A, "Apuntes"},
                         {Qt::Key_I, "Informes"},
                         {Qt::Key_G, "Gráficos"},
                         {Qt::Key_H, "Herramientas"},
                         {Qt::Key_Y, "Ayuda"}},
                        QStringLiteral("Cuentas"));
    });

    // The holidays: Enter on a row edits it, Delete asks before deleting it.
    prueba::ConstruirPaginas(&v);
    auto festivos = prueba::AlAbrirse(QStringLiteral("FZentiloAnual"), [&](QWidget* w) {
        Activar(w);
        QTableWidget* rejilla = nullptr;
        for (auto* t : Control(w, "PFestivos")->findChildren<QTableWidget*>())
            if (t->rowCount() > 0)
                rejilla = t;
        ASSERT_NE(rejilla, nullptr);
        const int filas = rejilla->rowCount();
        rejilla->setCurrentCell(0, 1);
        rejilla->setFocus();
        auto editar = prueba::AlAbrirse(QStringLiteral("EditarFechas"));
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(*editar);
        EXPECT_TRUE(w->isVisible());
        const int antes = Preguntas(*p.prompter, QStringLiteral("¿Desea borrar "));
        Activar(w);
        rejilla->setFocus();
        Tecla(Qt::Key_Delete);
        EXPECT_EQ(Preguntas(*p.prompter, QStringLiteral("¿Desea borrar ")), antes + 1);
        EXPECT_EQ(rejilla->rowCount(), filas);
        CierraConEscape(w);
    });
    prueba::PulsarEnPrincipal(v, v.findChild<QObject*>(QStringLiteral("AccionFestivos")));
    EXPECT_TRUE(*festivos);

    // Nothing typed on the way reached the day's note.
    EXPECT_FALSE(bd.Notas.ExisteNotaFecha(dia));
    EXPECT_FALSE(v.CierrePedido());
}
