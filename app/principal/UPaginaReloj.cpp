/*
 * Shows the clock page and runs clock synchronisation against time servers on a worker.
 * LeerServidoresHora and AgruparServidores turn table TSH into a country-to-hosts tree, which
 * CargarServidores keeps in filas_ and draws, and ArbolClick copies a chosen host into
 * ConfigUsuario. SincronizarClick tries one host and EscanearClick walks filas_ in order; both run
 * Intentar through tarea_, bracketed by Empezar and Acabar, and a success ends in
 * MostrarResultado, which writes the settings. Anything that needs the form goes through Construir
 * or AlConstruir.
 */
#include "UPaginaReloj.h"

#include "SincroReloj.h"
#include "ui_UPaginaReloj.h"

#include "prompter.h"
#include "skin.h"
#include "vdbdatabase.h"
#include "vdbtable.h"
#include "vdrlog.h"
#include "vdrweb.h"

#include <QApplication>
#include <QIcon>
#include <QTreeWidgetItem>
#include <algorithm>
#include <optional>

const QString MsgErrorHora =
    QStringLiteral("Error al obtener Hora.\r\nPruebe de nuevo o cambie el Servidor.");

namespace {

// The pictures of ImgReloj the tree's items take.
constexpr int ImagenServidor = 0;
constexpr int ImagenPais = 1;
constexpr int ImagenPaisElegido = 2;

} // namespace

QList<TServidorHora> LeerServidoresHora(TVDBTable& tsh) {
    QList<TServidorHora> servidores;
    // One read of the file for the whole list: each row read alone took the file's lock and
    // looked for another program's journal again (a hundred times every start).
    std::optional<TTransaccionVdr> lectura;
    // A transaction is opened only on a connected database not already inside one, so a caller's
    // transaction is left alone; lectura outlives Close and ends when the function returns or
    // throws.
    if (TVDBDatabase* bd = tsh.Database(); bd && bd->Connected() && !bd->InTransaction())
        lectura.emplace(*bd);
    tsh.Open();
    try {
        for (tsh.First(); !tsh.Eof(); tsh.Next())
            servidores << TServidorHora{tsh.GetValue(QStringLiteral("PAIS")).toString(),
                                        tsh.GetValue(QStringLiteral("DIR")).toString(),
                                        tsh.GetValue(QStringLiteral("DESCRI")).toString()};
    } catch (...) {
        // On any exception the table is closed before the exception goes on, so it is not left
        // open.
        tsh.Close();
        throw;
    }
    tsh.Close();
    return servidores;
}

QList<TPaisServidores> AgruparServidores(const QList<TServidorHora>& filas) {
    QList<TPaisServidores> r;
    for (const TServidorHora& f : filas) {
        const QString pais = f.Pais.trimmed();
        const QString dir = f.Dir.trimmed();
        if (pais.isEmpty() || dir.isEmpty())
            continue;
        // Countries are found by a linear search, keeping first-appearance order: rows (ES, a),
        // (FR, b), (ES, c) give ES [a, c] then FR [b]; hosts are not deduplicated.
        auto it = std::find_if(r.begin(), r.end(),
                               [&pais](const TPaisServidores& p) { return p.Pais == pais; });
        if (it == r.end())
            it = r.insert(r.end(), TPaisServidores{pais, {}});
        it->Servidores << dir;
    }
    return r;
}

QString TextoUltimaSincronizacion(const QString& sincroFecha) {
    // Only texts of two characters or fewer are rejected; otherwise characters 7–8, 5–6 and 1–4 of
    // "yyyymmdd" become day, month and year.
    if (sincroFecha.size() <= 2)
        return QString();
    return QStringLiteral("Última sincronización: ") + sincroFecha.mid(6, 2) + QLatin1Char('/') +
           sincroFecha.mid(4, 2) + QLatin1Char('/') + sincroFecha.left(4);
}

TPaginaReloj::TPaginaReloj(QWidget* parent) : TPaginaDiferida("PReloj", parent) {}

void TPaginaReloj::CrearFormulario() {
    ui = std::make_unique<Ui::TPaginaReloj>();
    ui->setupUi(this);
    connect(ui->Arbol, &QTreeWidget::itemClicked, this, &TPaginaReloj::ArbolClick);
    connect(ui->bsSkinButton1, &QPushButton::clicked, this, &TPaginaReloj::SincronizarClick);
    connect(ui->BotonEscanear, &QPushButton::clicked, this, &TPaginaReloj::EscanearClick);
}

TPaginaReloj::~TPaginaReloj() {
    // A run cut short never hands back its end: the cursor is given back here.
    if (tarea_.Ocupada())
        QApplication::restoreOverrideCursor();
}

void TPaginaReloj::Mostrar(const TXReloj& reloj) {
    // Kept at once so SincroAutomatica answers before the form exists; EtiSincro keeps its text
    // when no date is stored.
    sincroAuto_ = reloj.SincroAuto;
    AlConstruir(
        [this, reloj] {
            ui->ServidorHorario->setText(reloj.Servidor);
            ui->ServidorDescripcion->setText(reloj.ServidorDes);
            ui->SincroAutomatica->setChecked(reloj.SincroAuto);
            const QString ultima = TextoUltimaSincronizacion(reloj.SincroFecha);
            if (!ultima.isEmpty())
                ui->EtiSincro->setText(ultima);
        },
        "mostrar");
}

void TPaginaReloj::CargarServidores(const QList<TServidorHora>& filas) {
    // filas_ keeps the rows untrimmed and in table order for ArbolClick and the scan.
    filas_ = filas;
    AlConstruir([this, filas] { LlenarArbol(filas); });
}

void TPaginaReloj::LlenarArbol(const QList<TServidorHora>& filas) {
    // A country already at the top of the tree is reused by its text, so a second load adds hosts
    // under the same node; the hosts themselves are appended each time.
    for (const TPaisServidores& p : AgruparServidores(filas)) {
        QTreeWidgetItem* pais = nullptr;
        for (int i = 0; i < ui->Arbol->topLevelItemCount() && !pais; ++i)
            if (ui->Arbol->topLevelItem(i)->text(0) == p.Pais)
                pais = ui->Arbol->topLevelItem(i);
        if (!pais)
            pais = new QTreeWidgetItem(ui->Arbol, {p.Pais});
        for (const QString& dir : p.Servidores)
            new QTreeWidgetItem(pais, {dir});
    }
    IconosArbol();
}

void TPaginaReloj::PonerImagenes(const QList<QPixmap>& imagenes) {
    imagenes_ = imagenes;
    AlConstruir([this] { IconosArbol(); }, "iconos");
}

void TPaginaReloj::IconosArbol() {
    // value() gives an empty pixmap for a missing index, so fewer than three pictures never index
    // out of range.
    auto Imagen = [this](int i) { return imagenes_.value(i); };
    // A chosen line lies on the title colour: its picture is drawn to be seen there.
    const QIcon pais = IconoSkin(Imagen(ImagenPais), Imagen(ImagenPaisElegido));
    const QIcon servidor = IconoSkin(Imagen(ImagenServidor));
    for (int i = 0; i < ui->Arbol->topLevelItemCount(); ++i) {
        QTreeWidgetItem* p = ui->Arbol->topLevelItem(i);
        p->setIcon(0, pais);
        for (int j = 0; j < p->childCount(); ++j)
            p->child(j)->setIcon(0, servidor);
    }
}

bool TPaginaReloj::SincroAutomatica() const {
    return Construida() ? ui->SincroAutomatica->isChecked() : sincroAuto_;
}

void TPaginaReloj::MostrarSincronizado(const QDate& dia) {
    AlConstruir(
        [this, dia] { ui->EtiSincro->setText(TextoUltimaSincronizacion(TextoSincroFecha(dia))); },
        "sincronizado");
}

void TPaginaReloj::ArbolClick(QTreeWidgetItem* item) {
    Construir();
    if (!item)
        return;
    const QString texto = item->text(0);
    // The clicked text is compared with each row's Dir; the first match wins and a country line
    // normally matches none, so nothing changes. The choice goes into ConfigUsuario.TXReloj and
    // the labels, and is not written to disk here.
    for (const TServidorHora& f : std::as_const(filas_)) {
        if (f.Dir != texto)
            continue;
        TXReloj& reloj = ConfigUsuario.TXReloj;
        reloj.ServidorDes = f.Descri.trimmed();
        reloj.Servidor = f.Dir.trimmed();
        ui->ServidorDescripcion->setText(reloj.ServidorDes);
        ui->ServidorHorario->setText(reloj.Servidor);
        return;
    }
}

bool TPaginaReloj::HayConexion() const {
    return Conectado ? Conectado() : ConexionInternet();
}

TPaginaReloj::TIntento TPaginaReloj::Intentar(const QString& host, uint16_t puerto,
                                              const QDate& ultima, TParadaTarea& parada) {
    TIntento i;
    i.Host = host;
    // Runs on the worker and touches no widget; EAjusteReloj is caught before std::exception so a
    // clock that could not be set is told apart from a server that failed.
    try {
        i.Resultado = SincronizarReloj(host, puerto, true, &parada.Corte, ultima);
        i.Ok = true;
    } catch (const EAjusteReloj& e) {
        i.Ajuste = true;
        i.Error = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        i.Error = QString::fromUtf8(e.what());
    }
    return i;
}

void TPaginaReloj::Empezar() {
    // Each run pushes the override cursor once here and pops it once in Acabar; the destructor
    // pops it for a run that never finished.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->bsSkinButton1->setEnabled(false);
    ui->BotonEscanear->setEnabled(false);
}

void TPaginaReloj::Acabar() {
    ui->bsSkinButton1->setEnabled(true);
    ui->BotonEscanear->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TPaginaReloj::MostrarResultado(const TResultadoSincro& r) {
    const QDateTime servidor = r.HoraServidor.toLocalTime();
    ui->HoraSistema->setText(r.HoraPC.toString(QStringLiteral("HH:mm:ss")));
    ui->HoraServidor->setText(servidor.toString(QStringLiteral("HH:mm:ss")));
    ui->Diferencia->setText(TextoDiferenciaSegundos(DiferenciaSegundos(r.HoraPC, servidor)));
    for (QWidget* w : {ui->HoraSistema, ui->HoraServidor, ui->Diferencia})
        w->setEnabled(true);
    ConfigUsuario.TXReloj.SincroFecha = TextoSincroFecha(QDate::currentDate());
    GrabarConfiguracion();
}

void TPaginaReloj::SincronizarClick() {
    Construir();
    if (tarea_.Ocupada())
        return;
    if (!HayConexion()) {
        Prompter().Informar(MsgSinConexion, this);
        return;
    }
    // Host, port and last date are read on the GUI thread and copied into the worker lambda, which
    // needs no this because Intentar is static.
    const QString host = ui->ServidorHorario->text().trimmed();
    const auto puerto = static_cast<uint16_t>(ConfigUsuario.TXReloj.Puerto);
    const QDate ultima = FechaSincro(ConfigUsuario.TXReloj.SincroFecha);
    ui->HoraSistema->setText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));
    Empezar();
    tarea_.Lanzar<TIntento>(
        this,
        [host, puerto, ultima](TParadaTarea& parada) {
            return Intentar(host, puerto, ultima, parada);
        },
        [this](TIntento i) {
            // Acabar runs before any dialog so the buttons and cursor come back while the message
            // is open; only a failure to reach the server is logged, an adjustment failure is only
            // shown.
            Acabar();
            if (i.Ok) {
                MostrarResultado(i.Resultado);
            } else if (i.Ajuste) {
                Prompter().MostrarError(MsgAjusteReloj(i.Error), this);
            } else {
                Registrar(QStringLiteral("Sincronizando el relój con ") + i.Host, i.Error);
                Prompter().MostrarError(MsgErrorHora, this);
            }
        });
}

void TPaginaReloj::EscanearClick() {
    Construir();
    if (tarea_.Ocupada())
        return;
    if (!HayConexion()) {
        Prompter().Informar(MsgSinConexion, this);
        return;
    }
    QStringList hosts;
    for (const TServidorHora& f : std::as_const(filas_))
        hosts << f.Dir.trimmed();
    const auto puerto = static_cast<uint16_t>(ConfigUsuario.TXReloj.Puerto);
    const QDate ultima = FechaSincro(ConfigUsuario.TXReloj.SincroFecha);
    // With five hosts the bar runs 0..5 and starts at 1, and each failing host adds one; with no
    // hosts both are 0.
    ui->SG->setRange(0, static_cast<int>(hosts.size()));
    ui->SG->setValue(std::min<int>(1, static_cast<int>(hosts.size())));
    Empezar();
    tarea_.Lanzar<TIntento>(
        this,
        [this, hosts, puerto, ultima](TParadaTarea& parada) {
            TIntento i;
            for (const QString& host : hosts) {
                if (parada.Cancelar)
                    break;
                // The worker reaches widgets only through queued calls that run later on the GUI
                // thread; parada.Cancelar is checked before each host.
                QMetaObject::invokeMethod(
                    this, [this, host] { ui->Servidor->setText(host); }, Qt::QueuedConnection);
                i = Intentar(host, puerto, ultima, parada);
                // The server answered: the others would meet the same refusal.
                if (i.Ok || i.Ajuste)
                    break;
                QMetaObject::invokeMethod(
                    this,
                    [this, i] {
                        Registrar(QStringLiteral("ERROR Sincronizando relój con el servidor: ") +
                                      i.Host,
                                  i.Error);
                        ui->SG->setValue(ui->SG->value() + 1);
                    },
                    Qt::QueuedConnection);
            }
            // The last attempt is returned: when every host failed, or there were none, neither Ok
            // nor Ajuste is set and the end shows nothing beyond the logged errors.
            return i;
        },
        [this](TIntento i) {
            Acabar();
            if (i.Ok)
                MostrarResultado(i.Resultado);
            else if (i.Ajuste)
                Prompter().MostrarError(MsgAjusteReloj(i.Error), this);
        });
}
