/*
 * Collects a new quick note: its text, a picture chosen from ImagenMenu and a date range. The
 * constructor fills the picture menu and the fields from NotaRapidaInicial while cargando_ is
 * true, which keeps Cambio from enabling BotonAceptar during setup. An enabled BotonAceptar thus
 * marks a user edit; BotonAceptarClick stores Nota through GrabarNotaRapida.
 * GuardarAlTerminarSesion is the session-end path for a pending edit.
 */
#include "UNotasRapidasPropiedades.h"
#include "ui_UNotasRapidasPropiedades.h"

#include "EditFecha.h"
#include "prompter.h"
#include "recursos.h"
#include "vdrlog.h"
#include "vdrvdb.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QMenu>

TFNotasRapidasPropiedades::TFNotasRapidasPropiedades(TvdrDBNotasBreves& tabla,
                                                     const QList<QPixmap>& imagenes, TDateTime hoy,
                                                     QWidget* padre)
    : QDialog(padre), ui(std::make_unique<Ui::TFNotasRapidasPropiedades>()), tabla_(tabla),
      imagenes_(imagenes) {
    ui->setupUi(this);
    Guardado(QStringLiteral("Gráficos de la nota breve."), [&] {
        const TBibliotecaRecursos vdrg(QStringLiteral("vdrg.rcc"), DirPrograma);
        ui->Ayuda->setPixmap(QPixmap::fromImage(vdrg.PNG(2616)));
    });
    // The Ayuda picture becomes clickable through eventFilter.
    ui->Ayuda->installEventFilter(this);
    ImagenMenu = new QMenu(ui->Imagen);
    ImagenMenu->setObjectName(QStringLiteral("ImagenMenu"));
    for (int i = 0; i < imagenes_.size(); ++i) {
        QAction* a = ImagenMenu->addAction(QIcon(imagenes_[i]), QString::number(i + 1));
        // Each action captures its zero-based index; the menu text shows it one-based, e.g. index
        // 0 appears as "1".
        connect(a, &QAction::triggered, this, [this, i] { ElegirImagen(i); });
    }
    ui->Imagen->setMenu(ImagenMenu);

    Nota = NotaRapidaInicial(hoy);
    // The fields are filled before their signals are connected below, so these calls do not run
    // FechaChange.
    ui->FechaDesde->setDate(AQDate(Nota.Desde));
    ui->FechaHasta->setDate(AQDate(Nota.Hasta));
    // ElegirImagen calls Cambio, which does nothing while cargando_ is still true.
    ElegirImagen(0);
    ui->BotonAceptar->setEnabled(false);
    cargando_ = false;

    connect(ui->Texto, &QLineEdit::textChanged, this, [this] { Cambio(); });
    connect(ui->FechaDesde, &QDateEdit::dateChanged, this, [this] { FechaChange(); });
    connect(ui->FechaHasta, &QDateEdit::dateChanged, this, [this] { FechaChange(); });
    connect(ui->BotonAceptar, &QPushButton::clicked, this,
            &TFNotasRapidasPropiedades::BotonAceptarClick);
    connect(ui->BotonCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TFNotasRapidasPropiedades::~TFNotasRapidasPropiedades() = default;

void TFNotasRapidasPropiedades::Cambio() {
    if (!cargando_)
        ui->BotonAceptar->setEnabled(true);
}

void TFNotasRapidasPropiedades::ElegirImagen(int imagen) {
    Nota.Imagen = imagen;
    // The icon is set only for a valid index; with no pictures, ElegirImagen(0) still shows "1"
    // without an icon.
    if (imagen >= 0 && imagen < imagenes_.size())
        ui->Imagen->setIcon(QIcon(imagenes_[imagen]));
    ui->Imagen->setText(QString::number(imagen + 1));
    Cambio();
}

void TFNotasRapidasPropiedades::FechaChange() {
    const TDateTime desde = DeQDate(ui->FechaDesde->date());
    // The end field is written only when HastaAjustada changes it; that write re-enters
    // FechaChange once, finds the dates already agree, and stops.
    const TDateTime hasta = HastaAjustada(desde, DeQDate(ui->FechaHasta->date()));
    if (hasta != DeQDate(ui->FechaHasta->date()))
        ui->FechaHasta->setDate(AQDate(hasta));
    Cambio();
}

void TFNotasRapidasPropiedades::BotonAceptarClick() {
    // When ComprobarFechas refuses, the dialog stays open with nothing stored.
    if (!TEditFecha::ComprobarFechas(this))
        return;
    Nota.Texto = ui->Texto->text();
    Nota.Desde = DeQDate(ui->FechaDesde->date());
    Nota.Hasta = DeQDate(ui->FechaHasta->date());
    // "hasta" before "desde" takes "desde"'s date.
    Nota.Hasta = HastaAjustada(Nota.Desde, Nota.Hasta);
    bool ok = false;
    // ok starts false, so a lambda that does not finish leaves the save counted as failed.
    Guardado(QStringLiteral("Nueva nota breve."), [&] { ok = GrabarNotaRapida(tabla_, Nota); });
    if (!ok) {
        Prompter().MostrarError(QStringLiteral("No se ha podido guardar la nota breve."), this);
        return;
    }
    accept();
}

void TFNotasRapidasPropiedades::GuardarAlTerminarSesion() {
    // A disabled Aceptar means nothing was edited since opening: nothing is saved or logged.
    if (!ui->BotonAceptar->isEnabled())
        return;
    if (!ui->Texto->text().trimmed().isEmpty()) {
        BotonAceptarClick();
        // result() is Accepted only if BotonAceptarClick reached accept; otherwise the edit is
        // logged as discarded.
        if (result() == QDialog::Accepted)
            return;
    }
    // The logged field is Texto when the text is empty, else the focused widget; with no focus its
    // name is empty.
    const QWidget* campo = ui->Texto->text().trimmed().isEmpty() ? ui->Texto : focusWidget();
    RegistrarEdicionDescartada(QStringLiteral("Nota breve"),
                               campo ? campo->objectName() : QString());
}

bool TFNotasRapidasPropiedades::eventFilter(QObject* objeto, QEvent* evento) {
    // Releasing the mouse on Ayuda opens the help page.
    if (objeto == ui->Ayuda && evento->type() == QEvent::MouseButtonRelease) {
        MostrarAyuda(QStringLiteral("NotasRapidas.htm"));
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}
