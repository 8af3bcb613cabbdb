// TFSoporte: the support tool's one window. A bar of five items shows the pages of the
// notebook N: the error log, the configuration report, the support web, Data.db and the
// information on the tool. The work itself lives in InformeSoporte.
#pragma once

#include "vdrcorreo.h"

#include <QUrl>
#include <QWidget>
#include <memory>

namespace Ui {
class TFSoporte;
}
class QPlainTextEdit;

class TFSoporte : public QWidget {
    Q_OBJECT
public:
    // Page names of N, in the order of the bar's items.
    static const QStringList NombresPaginas;

    explicit TFSoporte(QWidget* parent = nullptr);
    ~TFSoporte() override;

    std::unique_ptr<Ui::TFSoporte> ui;
    TMapiControl MAPI;

    QString PaginaActiva() const;
    // The support page's address; empty when the setting is not a web address.
    QUrl DireccionWeb() const { return direccionWeb_; }
    // The pack's wait for another program's lock (tests shorten it).
    int EsperaBloqueoMs = 2000;

public slots:
    void FormCreate();
    void BarraPrincipalSections0Items0Click();
    void BarraPrincipalSections0Items1Click();
    void BarraPrincipalSections0Items2Click();
    void BarraPrincipalSections0Items3Click();
    void BarraPrincipalSections0Items4Click();
    void BotonCopiarPortapapelesClick();
    void BotonCopiarConfiguracionClick();
    void BotonEnviarErrorCorreoClick();
    void BotonCompactarClick();

private:
    void MostrarPagina(int indice);
    void CargarImagenes();
    void MostrarTamanoBD();
    static void CopiarMemo(QPlainTextEdit* memo);

    QUrl direccionWeb_;
};
