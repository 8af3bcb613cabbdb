#include "UBusquedaSantoral.h"
#include "entorno.h"
#include "vdbcatalogo.h"
#include "vdbdatabase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

TEST(BusquedaSantoral, LineasYClaves) {
    const std::pair<int, QString> casos[] = {
        {101, QStringLiteral("1 de enero")},
        {229, QStringLiteral("29 de febrero")},
        {1031, QStringLiteral("31 de octubre")},
        {1225, QStringLiteral("25 de diciembre")},
    };
    for (const auto& [clave, linea] : casos) {
        EXPECT_EQ(LineaSantoral(clave), linea);
        EXPECT_EQ(ClaveLineaSantoral(linea), clave) << linea.toStdString();
    }
    for (const QString& mala : {QString(), QStringLiteral("xx de enero"),
                                QStringLiteral("3 de brumario"), QStringLiteral("3 enero")})
        EXPECT_EQ(ClaveLineaSantoral(mala), 0) << mala.toStdString();
}

TEST(BusquedaSantoral, BuscaSinMirarMayusculas) {
    const QList<TFilaSantoral> filas = {
        {101, QStringLiteral("Santa María, Madre de Dios")},
        {319, QStringLiteral("San José")},
        {1208, QStringLiteral("Inmaculada Concepción de MARÍA")},
    };
    int pasos = 0;
    EXPECT_EQ(BuscarSantoral(filas, QStringLiteral("maría"), [&] { ++pasos; }),
              QStringList({QStringLiteral("1 de enero"), QStringLiteral("8 de diciembre")}));
    EXPECT_EQ(pasos, 3) << "one step per row";
    EXPECT_EQ(BuscarSantoral(filas, QString()).size(), 3) << "an empty text lists every day";
    EXPECT_TRUE(BuscarSantoral(filas, QStringLiteral("Pancracio")).isEmpty());
    // A text that looks like a pattern is only text.
    EXPECT_TRUE(BuscarSantoral(filas, QStringLiteral("%")).isEmpty());
}

TEST(BusquedaSantoral, Ventana) {
    TVDBDatabase bca;
    bca.Directorio = prueba::CarpetaNueva(QStringLiteral("santoral")) + QLatin1Char('/');
    bca.NombreBD = QStringLiteral("prueba.cdb");
    bca.Clave = "k";
    bca.Create();
    bca.CrearTabla({QStringLiteral("Santoral"),
                    {TColumnaDef{QStringLiteral("DIA"), TTipoCampo::Int32},
                     TColumnaDef{QStringLiteral("SANTO"), TTipoCampo::VarChar, 255}},
                    {}});
    for (const auto& [dia, santo] :
         {std::pair{319, "San José"}, std::pair{101, "Santa María"}, std::pair{1208, "María"}})
        bca.ExecSQL(QStringLiteral("INSERT INTO Santoral (DIA, SANTO) VALUES (?, ?)"),
                    {dia, QString::fromUtf8(santo)});

    TFBusquedaSantoral ventana(bca);
    ventana.show();
    EXPECT_EQ(ventana.windowTitle(), QStringLiteral("Busqueda en Santoral."));
    auto* panel = ventana.findChild<QLabel*>(QStringLiteral("Panel"));
    auto* nota = ventana.findChild<QTextEdit*>(QStringLiteral("Nota"));
    auto* lista = ventana.findChild<QListWidget*>(QStringLiteral("Lista"));
    ASSERT_TRUE(panel && nota && lista);
    EXPECT_EQ(panel->text(), QStringLiteral(" Total: 3."));
    EXPECT_FALSE(nota->isEnabled());

    auto* texto = ventana.findChild<QLineEdit*>(QStringLiteral("Texto"));
    texto->setText(QStringLiteral("MARÍA"));
    QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(texto, &intro); // Enter searches
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("1 de enero"));
    EXPECT_EQ(ventana.findChild<QLabel*>(QStringLiteral("PanelResultado"))->text(),
              QStringLiteral("2 Encontrados."));
    EXPECT_EQ(ventana.findChild<QProgressBar*>(QStringLiteral("Barra"))->value(), 3);
    EXPECT_TRUE(ventana.isVisible()) << "Enter does not close the window";

    ventana.ListaClick(lista->item(1)->text());
    EXPECT_EQ(nota->toPlainText(), QStringLiteral("María"));
    EXPECT_TRUE(nota->isVisible());
}
