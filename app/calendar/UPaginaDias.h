// Page PDias of the main window's notebook: international days, years and decades of a date.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class TPaginaDias;
}

class TPaginaDias : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaDias(QWidget* parent = nullptr);
    ~TPaginaDias() override;

    std::unique_ptr<Ui::TPaginaDias> ui;
};
