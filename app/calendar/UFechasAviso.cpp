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
    Felicitar = [this](const QString& nombre, const QString& email) {
        return EnviarCorreoFelicitacion(nombre, email, this);
    };
    try {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        ui->Imagen->setPixmap(QPixmap::fromImage(vdrg.PNG(4716)));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Cargando imágenes de la ventana de avisos."));
    }
}

TFFechasAviso::~TFFechasAviso() = default;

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

bool TFFechasAviso::Comprobar(TTipoAviso tipo) {
    tipo_ = tipo;
    TAlmacenFechas almacen(bd_);
    const TDateTime hoy = DateOf(Hoy);
    QStringList lineas;
    // The sound and the time the window stays come from the kind's own section.
    auto ajustes = [&](const auto& c) {
        PrepararSonido(c.Sonido, c.FicSonido);
        permanecer_ = c.Permanecer;
    };
    switch (tipo) {
    case TTipoAviso::Aniversarios: {
        const TXAniversarios& c = ConfigUsuario.TXAniversarios;
        lineas = LineasAniversarios(almacen.Filas(TListaFechas::Aniversarios), hoy, c.Dias,
                                    c.AvisosContinuos);
        ajustes(c);
        break;
    }
    case TTipoAviso::Caducas: {
        const TXCaducas& c = ConfigUsuario.TXCaducas;
        lineas =
            LineasCaducas(almacen.Filas(TListaFechas::Caducas), hoy, c.Dias, c.AvisosContinuos);
        ajustes(c);
        break;
    }
    case TTipoAviso::Cumple: {
        const TXCumple& c = ConfigUsuario.TXCumple;
        QList<TFilaFecha> filas = almacen.Filas(TListaFechas::Cumple);
        QList<int> felicitar;
        lineas = LineasCumpleanos(filas, hoy, c.Dias, c.AvisosContinuos, &felicitar);
        if (c.Felicitar && !felicitar.isEmpty()) {
            const QList<int> enviados =
                FelicitarCumpleanos(filas, felicitar, hoy, Felicitar,
                                    [this](const QString& m) { Prompter().Avisar(m, this); });
            for (int i : enviados)
                almacen.MarcarEnviado(filas[i].ID, YearOf(hoy));
        }
        ajustes(c);
        break;
    }
    }
    ui->Lista->clear();
    ui->Lista->addItems(lineas);
    if (lineas.isEmpty())
        sonar_ = false;
    return !lineas.isEmpty();
}

void TFFechasAviso::PrepararSonido(bool sonido, const QString& fichero) {
    sonar_ = sonido;
    if (!sonido || fichero.isEmpty() || !QFile::exists(fichero))
        return;
    if (!Sonido)
        Sonido = new TSonido(this);
    Sonido->setObjectName(QStringLiteral("Sonido"));
    Sonido->Abrir(fichero);
}

void TFFechasAviso::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setWindowTitle(TituloAviso(tipo_));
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
    Timer1->stop();
    TInformePreparado informe;
    try {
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
        if (r.UnaVez && DateOf(hoy) <= DateOf(r.Mostrado))
            continue;
        try {
            TFFechasAviso ventana(bd, padre);
            ventana.Hoy = hoy;
            if (ventana.Comprobar(r.Tipo))
                ventana.exec();
            r.Mostrado = DateOf(hoy);
        } catch (const std::exception& e) {
            Registrar(e, r.Error);
        }
    }
}
