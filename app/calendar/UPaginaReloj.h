// Page PReloj of the main window's notebook: clock synchronisation and its time-server tree.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaReloj;
}

class TPaginaReloj : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaReloj(QWidget* parent = nullptr);
    ~TPaginaReloj() override;

    std::unique_ptr<Ui::TPaginaReloj> ui;
};
