// How the task grids paint a task: fonts and colours by priority, the bar, the cut description.
#include "RejillaTareas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTableView>

namespace {

// In the pending grid, priority 0 or below is bold red, 1 is plain red, 2 takes the column colour
// passed in, and 3 or above is blue. A finished task is struck through in grey, a darker grey in
// the completed grid, and the history grid never uses red.
TEST(RejillaTareas, EstiloPorPrioridadYEstado) {
    // This colour matches no fixed one, so the cases that fall back to the caller's column colour
    // can be told apart.
    const QColor columna(1, 2, 3);
    const QColor rojo(Qt::red), azul(28, 139, 196), gris(128, 128, 128), gris85(85, 85, 85);
    const struct {
        TRejilla rejilla;
        int prioridad;
        bool terminada;
        bool negrita, tachada;
        QColor color;
    } casos[] = {
        {TRejilla::Pendientes, -1, false, true, false, rojo},
        {TRejilla::Pendientes, 0, false, true, false, rojo},
        {TRejilla::Pendientes, 1, false, false, false, rojo},
        {TRejilla::Pendientes, 2, false, false, false, columna},
        {TRejilla::Pendientes, 3, false, false, false, azul},
        {TRejilla::Pendientes, 9, false, false, false, azul},
        {TRejilla::Pendientes, 0, true, false, true, gris},
        {TRejilla::Completadas, 0, true, false, true, gris85},
        {TRejilla::Historico, 1, false, false, false, columna},
        {TRejilla::Historico, 0, false, true, false, columna},
    };
    for (const auto& c : casos) {
        TTarea t;
        t.PRIORIDAD = c.prioridad;
        t.TERMINADO = c.terminada;
        const TEstiloTarea e = EstiloTarea(t, c.rejilla, columna);
        // The trace names the failing case by grid number, priority and finished flag, as the loop
        // covers every row of the table.
        SCOPED_TRACE(testing::Message() << int(c.rejilla) << "/" << c.prioridad << c.terminada);
        EXPECT_EQ(e.Negrita, c.negrita);
        EXPECT_EQ(e.Tachada, c.tachada);
        EXPECT_EQ(e.Color, c.color);
    }
    // The selection background depends on the grid: a lighter grey in history than in the pending
    // grid.
    EXPECT_EQ(FondoSeleccion(TRejilla::Pendientes), QColor(208, 208, 208));
    EXPECT_EQ(FondoSeleccion(TRejilla::Historico), QColor(218, 218, 218));
    // The bar shows the task's own percentage until the task is finished, then 100 whatever
    // COMPLETADO holds.
    TTarea t;
    t.COMPLETADO = 40;
    EXPECT_EQ(ValorBarra(t), 40);
    t.TERMINADO = true;
    EXPECT_EQ(ValorBarra(t), 100);
}

// DescripcionCortada takes a width measure and the cell width. Text that fits comes back as it is.
// Otherwise it is cut back to a space, comma or semicolon and "...." is added. For example, "uno
// dos" plus "...." is 11 wide, which fits in 12. Each line break, CRLF or a lone LF, becomes two
// spaces. Text is capped at 180 characters even when the cell is wide enough.
TEST(RejillaTareas, DescripcionCortadaAlAnchoDeLaCelda) {
    // One unit of width per character, so the cuts are easy to read.
    const auto largo = [](const QString& s) { return int(s.size()); };
    const struct {
        QString notas;
        int ancho;
        QString esperado;
    } casos[] = {
        {"corta", 10, "corta"},
        {"uno dos tres cuatro", 12, "uno dos...."},
        {"uno,dos;tres cuatro", 13, "uno,dos...."},
        {"línea uno\r\nlínea dos", 100, "línea uno  línea dos"},
        {"línea uno\nlínea dos", 100, "línea uno  línea dos"},
        {QString(200, u'x'), 1000, QString(180, u'x')},
        // Nothing left to cut at: the text gives way to the dots and stays there.
        {"sinespacios", 5, "...."},
    };
    // A failure prints the input notes, since several cases share the same width function.
    for (const auto& c : casos)
        EXPECT_EQ(DescripcionCortada(c.notas, largo, c.ancho), c.esperado) << c.notas.toStdString();
}

// The pending grid has six columns and the completed grid five; some titles carry trailing spaces.
// A loaded task shows its dates as text, carries its ID in column 0, and paints red text with a
// partly filled bar.
TEST(RejillaTareas, ColumnasYPinturaDeCadaRejilla) {
    EXPECT_EQ(ColumnasRejilla(TRejilla::Pendientes).size(), 6);
    TModeloTareas pendientes(TRejilla::Pendientes), completadas(TRejilla::Completadas);
    QStringList titulos;
    for (int c = 0; c < pendientes.columnCount(); ++c)
        titulos << pendientes.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, (QStringList{"", "Fecha ", " ", "Completado ", "Estimado", "Descripción"}));
    titulos.clear();
    for (int c = 0; c < completadas.columnCount(); ++c)
        titulos << completadas.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titulos, (QStringList{"", "Fecha ", "Estimado", "Terminado", "Descripción"}));

    TTarea t;
    t.ID = 7;
    t.NOTAS = QStringLiteral("Revisar el presupuesto de la obra");
    t.FECHA = 46000.75; // the time part is not shown
    t.FECHADUE = 46010;
    t.PRIORIDAD = 0;
    t.COMPLETADO = 60;
    pendientes.Cargar({t});
    // Column 1 is the start date; the fractional part of 46000.75 is dropped and only 09/12/2025
    // is shown.
    EXPECT_EQ(pendientes.data(pendientes.index(0, 1)).toString(), QStringLiteral("09/12/2025"));
    EXPECT_EQ(pendientes.data(pendientes.index(0, 4)).toString(), QStringLiteral("19/12/2025"));
    // Column 0 holds the task ID under Qt::UserRole, and FilaDe maps an ID back to its row, or to
    // -1 when no row has it.
    EXPECT_EQ(pendientes.data(pendientes.index(0, 0), Qt::UserRole).toLongLong(), 7);
    EXPECT_EQ(pendientes.FilaDe(7), 0);
    EXPECT_EQ(pendientes.FilaDe(8), -1);

    // Painted into a picture: a red text cell and a bar filled to 60 per cent.
    QList<QPixmap> iconos;
    QTableView vista;
    vista.setModel(&pendientes);
    // The delegate gets the view as its Qt parent, so it is deleted with the view. The icon list
    // stays empty here.
    vista.setItemDelegate(new TPintorTareas(&iconos, &vista));
    vista.resize(700, 120);
    // Column 3 holds the bar; 100 px leaves room for both sample points used below.
    vista.setColumnWidth(3, 100);
    vista.show();
    // grab() only renders a shown widget, so show() must come first.
    const QImage imagen = vista.viewport()->grab().toImage();
    const QRect barra = vista.visualRect(pendientes.index(0, 3));
    const QRect texto = vista.visualRect(pendientes.index(0, 5));
    bool rojo = false;
    // The whole description cell is scanned and the scan stops at the first pure red pixel.
    for (int x = texto.left(); x < texto.right() && !rojo; ++x)
        for (int y = texto.top(); y < texto.bottom() && !rojo; ++y)
            rojo = imagen.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(rojo) << "priority 0 is painted red";
    const int y = barra.center().y();
    // Both samples lie on the bar's middle row, 10 px from its left edge and 5 px from its right.
    // At 60 per cent they fall on the filled and unfilled parts.
    EXPECT_NE(imagen.pixelColor(barra.left() + 10, y), imagen.pixelColor(barra.right() - 5, y))
        << "the bar is filled on the left only";
}

} // namespace
