#include "UVerImagen.h"

#include "ui_UVerImagen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

namespace {
// What a window manager adds around a window: a title bar and two borders.
constexpr int kBordeVentana = 4;
constexpr int kMarcoVentana = 25 + 2 * kBordeVentana;
} // namespace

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
    // As tall as the screen lets a window be: its free area (panels aside) less the title bar
    // and borders a window manager adds, so the name under the photo stays in sight.
    const QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect libre = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1024, 768);
    const int alto = libre.height() - kMarcoVentana;
    resize(static_cast<int>(alto / 1.4285714), alto);
    move(libre.x() + (libre.width() - width()) / 2, libre.y() + kMarcoVentana - kBordeVentana);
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
