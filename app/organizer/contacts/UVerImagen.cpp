#include "UVerImagen.h"

#include "ui_UVerImagen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

QSize TamanoImagenVisor(const QSize& imagen, const QSize& area) {
    if (imagen.isEmpty() || area.isEmpty())
        return {};
    if (imagen.width() < area.width() && imagen.height() < area.height())
        return imagen;
    return imagen.scaled(area, Qt::KeepAspectRatio);
}

TFVerImagen::TFVerImagen(QWidget* padre) : QDialog(padre), ui(std::make_unique<Ui::TFVerImagen>()) {
    ui->setupUi(this);
    ui->IMG->installEventFilter(this);
    FormCreate();
}

TFVerImagen::~TFVerImagen() = default;

void TFVerImagen::FormCreate() {
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const int alto = pantalla ? pantalla->geometry().height() : 768;
    resize(static_cast<int>(alto / 1.4285714), alto);
}

void TFVerImagen::MostrarImagen(const QPixmap& imagen, const QString& nombre) {
    FImagen = imagen;
    ui->Nombre->setText(nombre);
    Ajustar();
}

void TFVerImagen::Ajustar() {
    const QSize tam = TamanoImagenVisor(FImagen.size(), ui->IMG->size());
    ui->IMG->setPixmap(tam.isEmpty() || tam == FImagen.size()
                           ? FImagen
                           : FImagen.scaled(tam, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFVerImagen::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Ajustar();
}

void TFVerImagen::keyReleaseEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        close();
    else
        QDialog::keyReleaseEvent(e);
}

bool TFVerImagen::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->IMG && e->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void AbrirVerImagen(QWidget* padre, const QPixmap& imagen, const QString& nombre) {
    TFVerImagen v(padre);
    v.MostrarImagen(imagen, QStringLiteral(" ") + nombre);
    v.exec();
}
