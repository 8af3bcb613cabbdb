// The report between two dates of anniversaries, birthdays or expiries: proposes the last 25
// years (expiries: the next 10) and prints the rows dated between both days.
#pragma once

#include "AlmacenFechas.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFFechasInformes;
}

class TFFechasInformes : public QDialog {
    Q_OBJECT
public:
    TFFechasInformes(TAlmacenFechas& almacen, TListaFechas lista, TDateTime hoy,
                     QWidget* padre = nullptr);
    ~TFFechasInformes() override;

private:
    void BtnImprimirClick();

    std::unique_ptr<Ui::TFFechasInformes> ui;
    TAlmacenFechas& almacen_;
    TListaFechas lista_;
};
