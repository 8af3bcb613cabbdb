/*
 * Shows the mailing history as a modal dialog. FormCreate adds a clear button to the toolbar,
 * takes its icon from vdrg.rcc, fills the tree with one line per THistorialCorreo row and shows
 * the count. Read failures are only logged and leave the list empty; clearing asks first and keeps
 * the list as it was when the delete fails. FalloCorreoGrupo is the shared log-and-show path for
 * mailing data errors, also used by the mailing window.
 */
#include "UListaCorreoHistorial.h"
#include "ui_UListaCorreoHistorial.h"

#include "Constantes.h"
#include "ListaCorreo.h"
#include "prompter.h"
#include "recursos.h"
#include "skin.h"
#include "vdrlog.h"

#include <QToolButton>

TFListaCorreoHistorial::TFListaCorreoHistorial(TVDBDatabase& bdus, QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFListaCorreoHistorial>()), FBDUS(bdus) {
    ui->setupUi(this);
    FormCreate();
}

TFListaCorreoHistorial::~TFListaCorreoHistorial() = default;

void TFListaCorreoHistorial::FormCreate() {
    AplicarSkin(this);
    // Created here rather than in the form and parented to the toolbar, which owns it.
    auto* borrar = new QToolButton(ui->BarraBotones);
    borrar->setObjectName(QStringLiteral("BotonBorrarHistorial"));
    borrar->setText(QStringLiteral("Borrar historial"));
    borrar->setToolTip(QStringLiteral("Borrar el historial de envíos."));
    borrar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ui->BarraBotones->addWidget(borrar);
    connect(borrar, &QToolButton::clicked, this,
            &TFListaCorreoHistorial::BotonBorrarHistorialClick);
    try {
        // When the icon cannot be loaded the failure is only logged and the button keeps its text
        // alone.
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        borrar->setIcon(QPixmap::fromImage(vdrg.PNG(216)));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes de Correo Historial 16."));
    }
    // Stays empty when the read fails, so the tree is empty and the count shows 0.
    QList<TLineaHistorialCorreo> lineas;
    try {
        lineas = THistorialCorreo(FBDUS).Lineas();
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Leyendo historial de Mailings."));
    }
    for (const TLineaHistorialCorreo& l : lineas)
        new QTreeWidgetItem(ui->Lista, {FormatoFecha(l.Fecha), l.AGT, l.ENT, l.Sujeto});
    // Every column but the last, the subject, is sized to its contents.
    for (int c = 0; c < ui->Lista->columnCount() - 1; ++c)
        ui->Lista->resizeColumnToContents(c);
    Contador(int(lineas.size()));
}

void TFListaCorreoHistorial::Contador(int envios) {
    ui->EtiContador->setText(QStringLiteral(" ") + QString::number(envios) +
                             QStringLiteral(" Envíos."));
}

void TFListaCorreoHistorial::BotonBorrarHistorialClick() {
    // The question defaults to no; declining leaves everything as it was.
    if (!Prompter().Preguntar(QStringLiteral("¿Desea borrar el Historial de envíos?"), false, this))
        return;
    try {
        THistorialCorreo(FBDUS).Borrar();
    } catch (const std::exception& e) {
        FalloCorreoGrupo(
            e, QStringLiteral("Borrando historial de Mailings."),
            QStringLiteral("No se ha podido borrar el historial. Los datos no han cambiado."),
            this);
        return;
    }
    // The tree and the count are cleared only after the delete succeeded.
    ui->Lista->clear();
    Contador(0);
}

void FalloCorreoGrupo(const std::exception& e, const QString& contexto, const QString& mensaje,
                      QWidget* padre) {
    Registrar(e, contexto);
    // The message, a CRLF, then the exception's text read as UTF-8.
    Prompter().MostrarError(mensaje + QStringLiteral("\r\n") + QString::fromUtf8(e.what()), padre);
}

void MostrarHistorialCorreo(TVDBDatabase& bdus, QWidget* padre) {
    // Lives on the stack: exec blocks until the window closes, and it is freed on return.
    TFListaCorreoHistorial ventana(bdus, padre);
    ventana.exec();
}
