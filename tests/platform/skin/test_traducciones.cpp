// Qt's own dialogs speak Spanish once the programs load Qt's translations at start-up.
#include "traducciones.h"

#include "entorno.h"
#include "esperar.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Takes the translators out again, so the other tests see Qt as it was.
void QuitarTraducciones() {
    // Finds only the translators parented directly to the application. A translator installed
    // without that parent would stay installed. Each one is removed before it is deleted, so the
    // application never holds a dangling pointer.
    for (QTranslator* t : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

} // namespace

TEST(TraduccionesQt, LosDialogosDeQtHablanEspanol) {
    // The test loads the catalogues from the default place and fails at once if none load.
    ASSERT_TRUE(CargarTraduccionesQt(*qApp));
    QDialogButtonBox botones(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                             QDialogButtonBox::Save | QDialogButtonBox::Open);
    const struct {
        QDialogButtonBox::StandardButton boton;
        const char* texto;
    } casos[] = {{QDialogButtonBox::Ok, "Aceptar"},
                 {QDialogButtonBox::Cancel, "Cancelar"},
                 {QDialogButtonBox::Save, "Guardar"},
                 {QDialogButtonBox::Open, "Abrir"}};
    for (const auto& c : casos)
        EXPECT_EQ(botones.button(c.boton)->text(), QString::fromUtf8(c.texto));
    // Qt's colour dialog takes its title from the translation catalogue, so the test checks the
    // title is Spanish.
    QColorDialog color;
    EXPECT_EQ(color.windowTitle(), QStringLiteral("Selecciona color"));
    QuitarTraducciones();
}

TEST(TraduccionesQt, SinCatalogosSigueEnInglesSinFallar) {
    // An empty folder holds no catalogues. The load reports false, and the buttons keep Qt's
    // English texts.
    EXPECT_FALSE(CargarTraduccionesQt(*qApp, prueba::CarpetaNueva(QStringLiteral("sin-qm"))));
    QDialogButtonBox botones(QDialogButtonBox::Cancel);
    EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    // Run even after a failed load, in case a translator was installed before the failure was
    // found.
    QuitarTraducciones();
}

// Qt's file dialog, as the program opens it under any system language: the type and date
// columns in Spanish.
TEST(TraduccionesQt, ElDialogoDeFicherosMuestraTiposYFechasEnEspanol) {
    ASSERT_TRUE(CargarTraduccionesQt(*qApp));
    const QString carpeta = prueba::CarpetaNueva(QStringLiteral("dialogo"));
    ASSERT_TRUE(QDir(carpeta).mkdir(QStringLiteral("sub")));
    QFile f(carpeta + QStringLiteral("/a.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Flushed before the time is set. A buffered write reaching the disk at close would otherwise
    // stamp a new modification time.
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 3, 5), QTime(9, 7)),
                              QFileDevice::FileModificationTime));
    f.close();

    QFileDialog dialogo(nullptr, QStringLiteral("Abrir"), carpeta);
    // Qt's own dialog is used, not the platform's, so its tree view and texts can be found and
    // read.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setViewMode(QFileDialog::Detail);
    dialogo.show();
    auto* vista = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(vista, nullptr);
    // Finds the row named nombre in column 0 under the view's root. It returns that row's text in
    // column, or an empty string while the row is not listed yet.
    const auto celda = [&](const QString& nombre, int columna) {
        const QAbstractItemModel* m = vista->model();
        for (int i = 0; i < m->rowCount(vista->rootIndex()); ++i)
            if (m->index(i, 0, vista->rootIndex()).data().toString() == nombre)
                return m->index(i, columna, vista->rootIndex()).data().toString();
        return QString();
    };
    // The dialog's file model fills in asynchronously. The test waits up to ten seconds for the
    // date column of a.txt to appear.
    ASSERT_TRUE(
        prueba::EsperarHasta([&] { return !celda(QStringLiteral("a.txt"), 3).isEmpty(); }, 10000));
    // Column 2 is the type column, where a folder must read "Carpeta".
    EXPECT_EQ(celda(QStringLiteral("sub"), 2), QStringLiteral("Carpeta"));
    // Column 3 holds the date. The expected text puts the day before the month, with no leading
    // zeros and a two-digit year.
    EXPECT_EQ(celda(QStringLiteral("a.txt"), 3), QStringLiteral("5/3/25 9:07"));
    QuitarTraducciones();
}
