#include "UPaginaReloj.h"

#include "ui_UPaginaReloj.h"

#include <QIcon>
#include <QTreeWidgetItem>

namespace {

// The pictures of ImgReloj the tree's items take.
constexpr int ImagenServidor = 0;
constexpr int ImagenPais = 1;
constexpr int ImagenPaisElegido = 2;

} // namespace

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

TPaginaReloj::TPaginaReloj(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TPaginaReloj>()) {
    ui->setupUi(this);
}

TPaginaReloj::~TPaginaReloj() = default;

void TPaginaReloj::Mostrar(const TXReloj& reloj) {
    ui->ServidorHorario->setText(reloj.Servidor);
    ui->ServidorDescripcion->setText(reloj.ServidorDes);
    ui->SincroAutomatica->setChecked(reloj.SincroAuto);
    const QString ultima = TextoUltimaSincronizacion(reloj.SincroFecha);
    if (!ultima.isEmpty())
        ui->EtiSincro->setText(ultima);
}

void TPaginaReloj::CargarServidores(const QList<TServidorHora>& filas) {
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
    PonerImagenes(imagenes_);
}

void TPaginaReloj::PonerImagenes(const QList<QPixmap>& imagenes) {
    imagenes_ = imagenes;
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
    return ui->SincroAutomatica->isChecked();
}
