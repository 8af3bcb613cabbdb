// Page PAcerca of the main window's notebook: name, version and the maker's links.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaAcerca;
}

class TPaginaAcerca : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaAcerca(QWidget* parent = nullptr);
    ~TPaginaAcerca() override;

    std::unique_ptr<Ui::TPaginaAcerca> ui;
};
