// The address-book import dialog: reads the chosen address book (a vCard file here), tells
// how many entries it holds and, on "Iniciar", copies them into the personal group
// "IMPORTADOS" and shows the import's summary. The copy itself is ImportarLibreta. When the
// address book cannot be read the dialog closes itself a second after it shows.
#pragma once

#include "AlmacenAgenda.h"
#include "WindowsAddressBook.h"

#include <QDialog>
#include <QTimer>
#include <memory>

namespace Ui {
class TFImportar;
}

class TFImportar : public QDialog {
    Q_OBJECT
public:
    // fichero: the address book to read; empty asks for one (the user's default first).
    TFImportar(TAlmacenAgenda& almacen, const QString& fichero = QString(),
               std::unique_ptr<TFuenteLibreta> fuente = nullptr, QWidget* padre = nullptr);
    ~TFImportar() override;

    void FormCreate(const QString& fichero);
    void BotonImportarClick();
    void SalirTimer();

    TWinAddressBook Address;
    QTimer Salir;
    int Importados = 0;
    std::unique_ptr<Ui::TFImportar> ui;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    TAlmacenAgenda& FAlmacen;
    bool FLeida = false;
};

// The message shown when the address book cannot be read.
extern const QString MsgErrorLibreta;
