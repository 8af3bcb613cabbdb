// Every skin the program ships, on a window with one control of each kind: texts read on what
// they are drawn on, a disabled control and a pressed-in button look it, a disabled menu item
// is told from an enabled one, and spin boxes draw arrows.
#include "aspecto_prueba.h"
#include "entorno.h"
#include "skin.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A dialog with each kind of control twice, the second one disabled.
struct Muestrario {
    QDialog ventana;
    QList<QAbstractSpinBox*> giratorios; // the enabled ones

    Muestrario() {
        auto* capa = new QVBoxLayout(&ventana);
        auto* grupo = new QGroupBox(QStringLiteral("Datos del grupo"));
        auto* dentro = new QVBoxLayout(grupo);
        auto* pestanas = new QTabWidget;
        auto* pagina = new QWidget;
        auto* enPagina = new QVBoxLayout(pagina);
        pestanas->addTab(pagina, QStringLiteral("Página"));
        pestanas->addTab(new QWidget, QStringLiteral("Otra"));
        for (const bool activo : {true, false}) {
            QList<QWidget*> ws;
            ws << new QLabel(QStringLiteral("Etiqueta de prueba"))
               << new QPushButton(QStringLiteral("Aceptar"));
            auto* alternable = new QToolButton;
            alternable->setText(QStringLiteral("B"));
            alternable->setCheckable(true);
            alternable->setChecked(!activo);
            auto* pulsable = new QPushButton(QStringLiteral("Editar"));
            pulsable->setCheckable(true);
            ws << alternable << pulsable << new QCheckBox(QStringLiteral("Sábados hábiles"))
               << new QRadioButton(QStringLiteral("Ingreso")) << new QLineEdit(QStringLiteral("12"))
               << new QLineEdit;
            auto* combo = new QComboBox;
            combo->addItems({QStringLiteral("Bancos"), QStringLiteral("Efectivo")});
            auto* giratorio = new QSpinBox;
            giratorio->setValue(5);
            auto* fecha = new QDateEdit(QDate(2026, 12, 14));
            if (activo)
                giratorios << giratorio << fecha;
            ws << combo << giratorio << fecha;
            for (QWidget* w : ws) {
                w->setEnabled(activo);
                (w == ws.first() ? dentro : enPagina)->addWidget(w);
            }
        }
        capa->addWidget(grupo);
        capa->addWidget(pestanas);
        AplicarSkin(&ventana);
        ventana.show();
    }
};

QColor ColorMasComun(const QImage& img) {
    QHash<QRgb, int> cuenta;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ++cuenta[img.pixel(x, y)];
    QRgb comun = 0;
    for (auto i = cuenta.cbegin(); i != cuenta.cend(); ++i)
        if (i.value() > cuenta.value(comun))
            comun = i.key();
    return QColor(comun);
}

// The pixels of a spin box's arrow that stand out from its button: how many in each row, top
// to bottom.
QList<int> FilasDeFlecha(QAbstractSpinBox* g, QStyle::SubControl boton) {
    QStyleOptionSpinBox o;
    o.initFrom(g);
    o.subControls = QStyle::SC_All;
    o.frame = true;
    o.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect r = g->style()->subControlRect(QStyle::CC_SpinBox, &o, boton, g) & g->rect();
    const QImage img = g->grab(r).toImage();
    const QColor fondo = ColorMasComun(img);
    QList<int> filas;
    // Two pixels in from each side: the button's frame is no arrow.
    for (int y = 2; y < img.height() - 2; ++y) {
        int n = 0;
        for (int x = 2; x < img.width() - 2; ++x)
            n += Contraste(QColor(img.pixel(x, y)), fondo) >= 2;
        if (n > 0)
            filas << n;
    }
    return filas;
}

} // namespace

TEST(SkinsDelPrograma, CadaControlSeLeeYMuestraSuEstado) {
    ASSERT_GE(prueba::SkinsDelPrograma().size(), 3);
    for (const QString& nombre : prueba::SkinsDelPrograma()) {
        SCOPED_TRACE(nombre.toStdString());
        TSkinData skin;
        ASSERT_TRUE(CargarSkin(prueba::ArchivoSkin(nombre), QString(), skin));
        EstablecerSkin(skin);
        Muestrario m;
        EXPECT_EQ(prueba::FallosAspecto(&m.ventana), QStringList());
        // A disabled button still shows whether it is pressed in (the chosen letter of the
        // contacts while a record is edited).
        for (QAbstractButton* b : m.ventana.findChildren<QAbstractButton*>())
            if (b->isCheckable() && !b->isEnabled()) {
                EXPECT_TRUE(prueba::MarcadoSeVe(b)) << b->metaObject()->className();
            }

        // Up arrows widen downwards, down arrows narrow: a few rows of ink, the first and the
        // last of different widths.
        for (QAbstractSpinBox* g : m.giratorios) {
            for (const auto& [boton, arriba] :
                 {std::pair{QStyle::SC_SpinBoxUp, true}, {QStyle::SC_SpinBoxDown, false}}) {
                const QList<int> filas = FilasDeFlecha(g, boton);
                ASSERT_GE(filas.size(), 2) << g->metaObject()->className() << arriba;
                EXPECT_LE(filas.size(), 8) << g->metaObject()->className() << arriba;
                EXPECT_TRUE(arriba ? filas.first() < filas.last() : filas.first() > filas.last())
                    << g->metaObject()->className() << arriba;
            }
        }

        // A menu with the same item enabled and disabled: the two rows are told apart, and
        // the enabled item's text stands out from the menu's ground.
        QMenu menu(&m.ventana);
        QAction* activa = menu.addAction(QStringLiteral("Borrar Nota"));
        QAction* inactiva = menu.addAction(QStringLiteral("Borrar Nota"));
        inactiva->setEnabled(false);
        menu.popup(QPoint(0, 0));
        const QImage dibujo = menu.grab().toImage();
        const QImage fila = dibujo.copy(menu.actionGeometry(activa));
        EXPECT_TRUE(prueba::SeVeDistinto(fila, dibujo.copy(menu.actionGeometry(inactiva))));
        const QColor suelo = ColorMasComun(fila);
        double tinta = 1;
        for (int y = 0; y < fila.height(); ++y)
            for (int x = 0; x < fila.width(); ++x)
                tinta = std::max(tinta, Contraste(QColor(fila.pixel(x, y)), suelo));
        EXPECT_GE(tinta, ContrasteLegible);
        menu.close();

        // A disabled list (the names while a record is edited) still shows which row is
        // chosen and its text: faded, but read on the faded selection.
        QListWidget lista;
        lista.addItems({QStringLiteral("Martínez Fernández, Íñigo"), QStringLiteral("Núñez")});
        lista.setCurrentRow(0);
        lista.setEnabled(false);
        AplicarSkin(&lista);
        lista.show();
        QListWidgetItem* elegido = lista.item(0);
        const auto [con, sin] = prueba::DibujarConYSin(
            lista.viewport(), [elegido] { elegido->setText(QString()); },
            [elegido] { elegido->setText(QStringLiteral("Martínez Fernández, Íñigo")); }, 3);
        const QRect r = lista.visualItemRect(elegido);
        const QRect trozo(r.topLeft() * 3, r.size() * 3);
        EXPECT_GE(prueba::MedirTinta(con.copy(trozo), sin.copy(trozo)).contraste, 3.0);
    }
}
