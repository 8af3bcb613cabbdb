// Page PNota of the main window's notebook: the day note editor, its toolbars and the quick notes.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaNota;
}

class TPaginaNota : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaNota(QWidget* parent = nullptr);
    ~TPaginaNota() override;

    std::unique_ptr<Ui::TPaginaNota> ui;
};
