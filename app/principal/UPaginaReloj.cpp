#include "UPaginaReloj.h"

#include "SincroReloj.h"
#include "ui_UPaginaReloj.h"

#include "prompter.h"
#include "vdbtable.h"
#include "vdrlog.h"
#include "vdrweb.h"

#include <QApplication>
#include <QIcon>
#include <QTreeWidgetItem>
#include <algorithm>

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
    tsh.Open();
    try {
        for (tsh.First(); !tsh.Eof(); tsh.Next())
            servidores << TServidorHora{tsh.GetValue(QStringLiteral("PAIS")).toString(),
                                        tsh.GetValue(QStringLiteral("DIR")).toString(),
                                        tsh.GetValue(QStringLiteral("DESCRI")).toString()};
    } catch (...) {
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
        auto it = std::find_if(r.begin(), r.end(),
                               [&pais](const TPaisServidores& p) { return p.Pais == pais; });
        if (it == r.end())
            it = r.insert(r.end(), TPaisServidores{pais, {}});
        it->Servidores << dir;
    }
    return r;
}

QString TextoUltimaSincronizacion(const QString& sincroFecha) {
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

TPaginaReloj::~TPaginaReloj() = default;

void TPaginaReloj::Mostrar(const TXReloj& reloj) {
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
    filas_ = filas;
    AlConstruir([this, filas] { LlenarArbol(filas); });
}

void TPaginaReloj::LlenarArbol(const QList<TServidorHora>& filas) {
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
    auto Imagen = [this](int i) { return imagenes_.value(i); };
    QIcon pais(Imagen(ImagenPais));
    if (!Imagen(ImagenPaisElegido).isNull())
        pais.addPixmap(Imagen(ImagenPaisElegido), QIcon::Selected);
    const QIcon servidor(Imagen(ImagenServidor));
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

void TPaginaReloj::Sincronizar(const QString& host) {
    const auto puerto = static_cast<uint16_t>(ConfigUsuario.TXReloj.Puerto);
    ui->HoraSistema->setText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss")));
    const TResultadoSincro r = SincronizarReloj(host, puerto, true);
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
    if (!HayConexion()) {
        Prompter().Informar(MsgSinConexion, this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    try {
        Sincronizar(ui->ServidorHorario->text().trimmed());
    } catch (const EAjusteReloj& e) {
        error = MsgAjusteReloj(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Sincronizando el relój con ") + ui->ServidorHorario->text());
        error = MsgErrorHora;
    }
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
        Prompter().MostrarError(error, this);
}

void TPaginaReloj::EscanearClick() {
    Construir();
    if (!HayConexion()) {
        Prompter().Informar(MsgSinConexion, this);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ui->SG->setRange(0, static_cast<int>(filas_.size()));
    ui->SG->setValue(std::min<int>(1, static_cast<int>(filas_.size())));
    for (const TServidorHora& f : std::as_const(filas_)) {
        const QString host = f.Dir.trimmed();
        ui->Servidor->setText(host);
        try {
            Sincronizar(host);
            break;
        } catch (const EAjusteReloj& e) {
            // The server answered: the others would meet the same refusal.
            QApplication::restoreOverrideCursor();
            Prompter().MostrarError(MsgAjusteReloj(QString::fromUtf8(e.what())), this);
            return;
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("ERROR Sincronizando relój con el servidor: ") + host);
        }
        ui->SG->setValue(ui->SG->value() + 1);
    }
    QApplication::restoreOverrideCursor();
}
