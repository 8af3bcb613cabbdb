/*
 * Builds and shows the reminder windows for anniversaries, expiries and birthdays. AvisosDelDia
 * collects a kind's due lines from the stored rows, using that kind's settings; for birthdays it
 * also collects which rows to greet. Comprobar sends those greetings through Felicitar and marks
 * the sent rows. It then sets the sound and the stay time, and fills the list. showEvent uses
 * those values, so Comprobar must run before the window is shown. MostrarAvisosInicio walks the
 * three kinds at start-up. It uses HayAvisos to avoid building a window for a kind with nothing
 * due, and stamps each kind with its shown date.
 */
#include "UFechasAviso.h"
#include "ui_UFechasAviso.h"

#include "AlmacenFechas.h"
#include "Constantes.h"
#include "EnvioFelicitacion.h"
#include "InformesFechas.h"
#include "UEnvioCorreoFelicitacion.h"
#include "UPrevisualizar.h"
#include "prompter.h"
#include "recursos.h"
#include "vdrlog.h"
#include "vdrsonido.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <algorithm>

QString TituloAviso(TTipoAviso tipo) {
    switch (tipo) {
    case TTipoAviso::Caducas:
        return QStringLiteral("Caduca / Vence ...");
    case TTipoAviso::Cumple:
        return QStringLiteral("Cumplen años ...");
    case TTipoAviso::Aniversarios:
        // Aniversarios, and any value outside the enum, reach the caption after the switch.
        break;
    }
    return QStringLiteral("Aniversarios ...");
}

TFFechasAviso::TFFechasAviso(TVDBDatabase& bd, QWidget* padre)
    : QDialog(padre), Timer1(new QTimer(this)), ui(std::make_unique<Ui::TFFechasAviso>()), bd_(bd) {
    ui->setupUi(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    connect(ui->BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    // Once Terminando is set, the default sender refuses, so no progress window opens during
    // session end; callers may replace Felicitar.
    Felicitar = [this](const QString& nombre, const QString& email) {
        return !Terminando && EnviarCorreoFelicitacion(nombre, email, this);
    };
    try {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        // A missing picture is only logged.
        ui->Imagen->setPixmap(QPixmap::fromImage(vdrg.PNG(4716)));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes de la ventana de avisos."));
    }
}

TFFechasAviso::~TFFechasAviso() = default;

// The lines are read back from the list widget, as the printout shows them.
QStringList TFFechasAviso::Lineas() const {
    QStringList r;
    for (int i = 0; i < ui->Lista->count(); ++i)
        r << ui->Lista->item(i)->text();
    return r;
}

bool TFFechasAviso::ComprobarAniversarios() {
    return Comprobar(TTipoAviso::Aniversarios);
}
bool TFFechasAviso::ComprobarCaducas() {
    return Comprobar(TTipoAviso::Caducas);
}
bool TFFechasAviso::ComprobarCumpleanos() {
    return Comprobar(TTipoAviso::Cumple);
}

namespace {

// What one kind has due on hoy: its lines and, for birthdays, the rows and today's greetings
// to send (when greetings are on).
struct TAvisosDelDia {
    QStringList Lineas;
    QList<TFilaFecha> Filas;
    QList<int> Felicitar;
};

// Only birthdays fill Filas; the indices in Felicitar point into it.
TAvisosDelDia AvisosDelDia(TAlmacenFechas& almacen, TTipoAviso tipo, TDateTime hoy) {
    TAvisosDelDia a;
    switch (tipo) {
    case TTipoAviso::Aniversarios: {
        const TXAniversarios& c = ConfigUsuario.TXAniversarios;
        a.Lineas = LineasAniversarios(almacen.Filas(TListaFechas::Aniversarios), hoy, c.Dias,
                                      c.AvisosContinuos);
        break;
    }
    case TTipoAviso::Caducas: {
        const TXCaducas& c = ConfigUsuario.TXCaducas;
        a.Lineas =
            LineasCaducas(almacen.Filas(TListaFechas::Caducas), hoy, c.Dias, c.AvisosContinuos);
        break;
    }
    case TTipoAviso::Cumple: {
        const TXCumple& c = ConfigUsuario.TXCumple;
        a.Filas = almacen.Filas(TListaFechas::Cumple);
        a.Lineas = LineasCumpleanos(a.Filas, hoy, c.Dias, c.AvisosContinuos, &a.Felicitar);
        // With greetings off, the birthday lines still show but nothing is sent.
        if (!c.Felicitar)
            a.Felicitar.clear();
        break;
    }
    }
    return a;
}

// Whether a kind has anything due: lines to show or greetings to send.
bool HayAvisos(TVDBDatabase& bd, TTipoAviso tipo, TDateTime hoy) {
    // HayAvisos is also true when only greetings are due. The window is then built, Comprobar
    // sends the greetings and returns false, and nothing is shown.
    TAlmacenFechas almacen(bd);
    const TAvisosDelDia a = AvisosDelDia(almacen, tipo, DateOf(hoy));
    return !a.Lineas.isEmpty() || !a.Felicitar.isEmpty();
}

} // namespace

bool TFFechasAviso::Comprobar(TTipoAviso tipo) {
    tipo_ = tipo;
    TAlmacenFechas almacen(bd_);
    // Hoy is set by the caller before this call; DateOf drops its time.
    const TDateTime hoy = DateOf(Hoy);
    TAvisosDelDia a = AvisosDelDia(almacen, tipo, hoy);
    const QStringList& lineas = a.Lineas;
    if (!a.Felicitar.isEmpty()) {
        const QList<int> enviados =
            FelicitarCumpleanos(a.Filas, a.Felicitar, hoy, Felicitar,
                                [this](const QString& m) { Prompter().Avisar(m, this); });
        // Each index returned as sent is marked on its row's ID with this year.
        for (int i : enviados)
            almacen.MarcarEnviado(a.Filas[i].ID, YearOf(hoy));
    }
    // The sound and the time the window stays come from the kind's own section.
    auto ajustes = [&](const auto& c) {
        PrepararSonido(c.Sonido, c.FicSonido);
        permanecer_ = c.Permanecer;
    };
    switch (tipo) {
    case TTipoAviso::Aniversarios:
        ajustes(ConfigUsuario.TXAniversarios);
        break;
    case TTipoAviso::Caducas:
        ajustes(ConfigUsuario.TXCaducas);
        break;
    case TTipoAviso::Cumple:
        ajustes(ConfigUsuario.TXCumple);
        break;
    }
    ui->Lista->clear();
    ui->Lista->addItems(lineas);
    if (lineas.isEmpty())
        sonar_ = false;
    return !lineas.isEmpty();
}

void TFFechasAviso::PrepararSonido(bool sonido, const QString& fichero) {
    sonar_ = sonido;
    // sonar_ stays true even when the file is missing, so Sonido may stay null; showEvent then
    // beeps.
    if (!sonido || fichero.isEmpty() || !QFile::exists(fichero))
        return;
    // The player is created once and reused by later calls.
    if (!Sonido)
        Sonido = new TSonido(this);
    Sonido->setObjectName(QStringLiteral("Sonido"));
    Sonido->Abrir(fichero);
}

void TFFechasAviso::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setWindowTitle(TituloAviso(tipo_));
    // The window stays permanecer_ seconds, at least one: 30 gives 30000 ms, while 0 or less gives
    // 1000 ms. Until Comprobar runs, the default is 100 seconds.
    Timer1->start(std::max(1, permanecer_) * 1000);
    if (!SonidoActivo)
        return;
    // A sound that cannot be played beeps, as having none does.
    if (sonar_ && Sonido && !Sonido->Error())
        Sonido->Reproducir();
    else
        QApplication::beep();
}

void TFFechasAviso::BtnImprimirClick() {
    // Stopping the timer keeps the window from closing itself while the preview is open.
    Timer1->stop();
    TInformePreparado informe;
    try {
        // The report title is the caption that showEvent set.
        informe = PrepararInformeAviso(windowTitle(), Lineas(), DirDatos);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Imprimiendo ventana de avisos."));
        Prompter().MostrarError(MsgFalloFechas, this);
        return;
    }
    PrevisualizarInforme(informe, this);
}

void MostrarAvisosInicio(TVDBDatabase& bd, QWidget* padre, TDateTime hoy) {
    struct TRonda {
        TTipoAviso Tipo;
        bool UnaVez;
        // Mostrado is a reference, so the stamp below writes straight into ConfigUsuario.
        TDateTime& Mostrado;
        const QString& Error;
    };
    TUsuario& c = ConfigUsuario;
    const TRonda rondas[] = {
        {TTipoAviso::Aniversarios, c.TXAniversarios.MostrarUnaVez, c.TXAniversarios.MostradoFecha,
         MsgErrorAniversarios},
        {TTipoAviso::Caducas, c.TXCaducas.MostrarUnaVez, c.TXCaducas.MostradoFecha,
         MsgErrorCaducidades},
        {TTipoAviso::Cumple, c.TXCumple.MostrarUnaVez, c.TXCumple.MostradoFecha,
         MsgErrorCumpleanos},
    };
    for (const TRonda& r : rondas) {
        // A show-once kind is skipped when its last shown day is today or later.
        if (r.UnaVez && DateOf(hoy) <= DateOf(r.Mostrado))
            continue;
        try {
            // A kind with nothing due makes no window: its form and picture cost a start-up
            // milliseconds.
            // After the session's end nothing more is sent nor shown.
            if (Terminando)
                return;
            if (HayAvisos(bd, r.Tipo, hoy)) {
                TFFechasAviso ventana(bd, padre);
                ventana.Hoy = hoy;
                // Terminando is checked again because sending greetings can take a while.
                if (ventana.Comprobar(r.Tipo) && !Terminando)
                    ventana.exec();
            }
            // The stamp is set even when nothing was due or shown, but not when an exception was
            // thrown.
            r.Mostrado = DateOf(hoy);
        } catch (const std::exception& e) {
            Registrar(e, r.Error);
        }
    }
}
