#include "UPaginaClima.h"

#include "ReglasClima.h"
#include "UArranque.h"
#include "ui_UPaginaClima.h"

#include "legible.h"
#include "recursos.h"

TPaginaClima::TPaginaClima(QWidget* parent) : TPaginaDiferida("PClima", parent) {}

void TPaginaClima::CrearFormulario() {
    ui = std::make_unique<Ui::TPaginaClima>();
    ui->setupUi(this);
}

TPaginaClima::~TPaginaClima() = default;

void TPaginaClima::Mostrar(const TXClima& c, int hora) {
    const int caracter = caracterViento_ = CaracterViento(c.DirViento, caracterViento_);
    AlConstruir([this, c, hora, caracter] { Rellenar(c, hora, caracter); }, "mostrar");
}

void TPaginaClima::Rellenar(const TXClima& c, int hora, int caracter) {
    PonerTextosClima(this, c);

    ui->DirViento->setProperty("Caracter", caracter);
    ui->DirViento->setText(FlechaViento(caracter));
    QFont letra = ui->DirViento->font();
    letra.setPointSize(TamanoFlechaViento(c.vv));
    ui->DirViento->setFont(letra);

    // Blue, the page's text colour or red, in a shade that reads on the window's picture
    // behind the label.
    QColor color = ColorAQColor(ColorTemperatura(c.Grados));
    QWidget* ventana = window();
    auto* fondo = ventana->findChild<QLabel*>(QStringLiteral("ImagenFondo"));
    if (fondo && !fondo->pixmap().isNull()) {
        const QPoint enFondo =
            fondo->mapFrom(ventana, ui->Temperatura->mapTo(ventana, QPoint(0, 0)));
        // Only the part behind the label is converted, not the whole picture.
        const QRect zona = QRect(enFondo, ui->Temperatura->size()) & fondo->pixmap().rect();
        if (!zona.isEmpty())
            color = ColorLegible(color, ColorMedio(fondo->pixmap().copy(zona).toImage(),
                                                   QRect(QPoint(0, 0), zona.size())));
    }
    PonerColorTexto(ui->Temperatura, color);

    try {
        const TBibliotecaRecursos zentilo(FicheroRecursos, DirPrograma);
        ui->EtiTiempo->setPixmap(
            QPixmap::fromImage(zentilo.PNG(NumeroGraficoClima(c.Grafico, hora))));
    } catch (const std::exception&) {
        // The page shows without the picture (none for "Sin datos"), not with the last one.
        ui->EtiTiempo->clear();
    }
}
