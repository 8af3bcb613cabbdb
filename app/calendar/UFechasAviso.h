// The reminder window: the lines of one kind of special date (anniversaries, expiries or
// birthdays) that fall due now, with a sound or a beep, closing by itself after the kind's
// "Permanecer" seconds; " Imprimir" prints them. The birthday check also sends today's
// greetings. MostrarAvisosInicio is the start-up's round over the three kinds.
#pragma once

#include "vdrfecha.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class TSonido;
class QTimer;
class TVDBDatabase;

namespace Ui {
class TFFechasAviso;
}

enum class TTipoAviso { Aniversarios, Caducas, Cumple };

class TFFechasAviso : public QDialog {
    Q_OBJECT
public:
    explicit TFFechasAviso(TVDBDatabase& bd, QWidget* padre = nullptr);
    ~TFFechasAviso() override;

    // Each fills the list with one kind; true when it has lines.
    bool ComprobarAniversarios();
    bool ComprobarCaducas();
    bool ComprobarCumpleanos();
    bool Comprobar(TTipoAviso tipo);

    QStringList Lineas() const;
    TTipoAviso Tipo() const { return tipo_; }

    // The year calendar's previews switch the sound off.
    bool SonidoActivo = true;
    // The day the lists are made for.
    TDateTime Hoy = Date();
    // Sends one greeting; true when sent. By default the greeting's progress window.
    std::function<bool(const QString& nombre, const QString& email)> Felicitar;

    QTimer* Timer1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void BtnImprimirClick();
    void PrepararSonido(bool sonido, const QString& fichero);

    std::unique_ptr<Ui::TFFechasAviso> ui;
    TVDBDatabase& bd_;
    TTipoAviso tipo_ = TTipoAviso::Aniversarios;
    int permanecer_ = 100;
    bool sonar_ = false;
    TSonido* Sonido = nullptr;
};

// The caption of a kind's window: "Aniversarios ...", "Caduca / Vence ..." or "Cumplen años ...".
QString TituloAviso(TTipoAviso tipo);

// At start-up: the three lists in turn, each (unless set to show once and shown today) checked,
// shown modally when it has lines and stamped as shown today. A failure is logged with the
// kind's message and the next list follows.
void MostrarAvisosInicio(TVDBDatabase& bd, QWidget* padre, TDateTime hoy);
