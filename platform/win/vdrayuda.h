// The help window: one window, captioned "Ayuda.", that shows the HTML pages of the program's
// help folder. Links between pages stay in it; web and mail links go to the desktop.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;

class TFAyuda : public QWidget {
    Q_OBJECT
public:
    explicit TFAyuda(const QString& carpeta, QWidget* parent = nullptr);
    // Shows a page of the folder; false when it is missing.
    bool Mostrar(const QString& tema);
    QString Carpeta() const { return carpeta_; }
    QTextBrowser* Navegador() const { return navegador_; }

private:
    void Enlace(const QUrl& url);

    QString carpeta_;
    QTextBrowser* navegador_;
};

// Shows page tema ("Citas.htm", optionally with "#anchor"; empty: "Indice.htm") of the help
// folder in the help window, opening it or reusing the open one. False, and nothing shown,
// when the page does not exist or tema is not a plain page name of the folder.
bool MostrarPaginaAyuda(const QString& carpetaAyuda, const QString& tema);
// The library's help call: helpFile is the help folder.
void Ayuda(const QString& helpFile, const QString& topic);
// The open help window, or null.
TFAyuda* VentanaAyuda();
