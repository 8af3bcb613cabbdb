// The splash shown while the program starts.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TFInicio;
}

class TFInicio : public QWidget {
    Q_OBJECT
public:
    explicit TFInicio(QWidget* parent = nullptr);
    ~TFInicio() override;

private:
    std::unique_ptr<Ui::TFInicio> ui;
};

// The splash while it is shown; the main window closes it at the end of its creation.
extern std::unique_ptr<TFInicio> FInicio;
// Shows the splash at once; a failure only means no splash.
void MostrarInicio();
// Closes and frees the splash, when there is one.
void CerrarInicio();
