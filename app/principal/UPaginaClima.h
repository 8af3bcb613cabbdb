// Page PClima of the main window's notebook: the last weather reading.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaClima;
}

class TPaginaClima : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaClima(QWidget* parent = nullptr);
    ~TPaginaClima() override;

private:
    std::unique_ptr<Ui::TPaginaClima> ui;
};
