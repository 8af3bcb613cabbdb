// The saints search (FBusquedaSantoral): the days of Santoral whose saints contain a text.
#pragma once

#include "BusquedaSantoral.h"

#include <QDialog>
#include <memory>

class TVDBDatabase;
namespace Ui {
class TFBusquedaSantoral;
}

class TFBusquedaSantoral : public QDialog {
    Q_OBJECT
public:
    // bca: Zentilo.cdb, read once here.
    explicit TFBusquedaSantoral(TVDBDatabase& bca, QWidget* padre = nullptr);
    ~TFBusquedaSantoral() override;

    void BotonBuscarClick();
    void ListaClick(const QString& linea);

private:
    std::unique_ptr<Ui::TFBusquedaSantoral> ui;
    QList<TFilaSantoral> filas_;
};

void AbrirBusquedaSantoral(QWidget* padre, TVDBDatabase& bca);
