// Page PAcerca of the main window's notebook: name, version and the maker's links.
#pragma once

#include <QString>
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

    // The program's name and version.
    void Mostrar(const QString& nombre, const QString& version);

    std::unique_ptr<Ui::TPaginaAcerca> ui;
};
