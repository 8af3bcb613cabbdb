// The photo viewer: a contact's picture at screen height on a dark grey ground, its name below.
// A click or Escape closes it.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <memory>

namespace Ui {
class TFVerImagen;
}

// The size the picture is shown at in an area: its own when it is smaller in both width and
// height, else scaled down keeping its proportions.
QSize TamanoImagenVisor(const QSize& imagen, const QSize& area);

class TFVerImagen : public QDialog {
    Q_OBJECT
public:
    explicit TFVerImagen(QWidget* padre = nullptr);
    ~TFVerImagen() override;

    void FormCreate();
    void MostrarImagen(const QPixmap& imagen, const QString& nombre);

    std::unique_ptr<Ui::TFVerImagen> ui;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Ajustar();
    QPixmap FImagen;
};

// Creates the viewer, shows the picture with the caption " " + nombre modally and frees it.
void AbrirVerImagen(QWidget* padre, const QPixmap& imagen, const QString& nombre);
