// The update window: a wizard that applies a ".Update" file chosen on disk, or, started with
// "0" by the main program's update offer, the download of the update the support site lists.
#pragma once

#include "vdrlistaactualizacion.h"
#include "vdrtarea.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace Ui {
class TUpdateForm;
}
class QFileSystemModel;
class TProgresoActualizacion;
class THTTPGet;

class TUpdateForm : public QWidget {
    Q_OBJECT
public:
    // argumentos: the command line without the program's name. carpetaPrograma holds the
    // publisher's key and the built-in pictures (by default the updater's own folder).
    explicit TUpdateForm(const QStringList& argumentos, const QString& carpetaPrograma = {},
                         QWidget* padre = nullptr);
    ~TUpdateForm() override;

    // How long reading the list and its description may take in all.
    std::chrono::milliseconds LimiteLectura = kLimiteLecturaRed;

    // Never handles anything: the window does the work.
    bool RunCommandLine() const { return false; }
    bool ModoDescarga() const { return Modo_ == QLatin1String("0"); }

    // Handlers, public for the tests as the buttons call them.
    void BotonSiguienteClick();
    void BotonAnteriorClick();
    // The chosen folder of the first tree; a file chosen in the list.
    void bsSkinDirTreeView1Change(const QString& carpeta);
    void bsSkinFileListView1Click(const QString& fichero);

    // Download mode: reads the list and its description on a worker, then shows the
    // description page.
    void FormShow();

    std::unique_ptr<Ui::TUpdateForm> ui;
    TProgresoActualizacion* PagProgreso = nullptr;

signals:
    // The program is to end (the exit button, or a started program that asks for it).
    void Terminar();
    // Download mode: the list has been read (or could not be) and its page is shown.
    void ListaLeida();

protected:
    void showEvent(QShowEvent* e) override;
    // Cuts the reading of the list and the download.
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void Mostrar(QWidget* pagina);
    void Aplicar(const QString& paquete);
    void Descargar();
    void ActualizaProgress(qint64 TotalSize, qint64 Readed);
    void ActualizaError();
    // Starts a downloaded program once its signature verifies; false when it does not.
    bool EjecutarPrograma(const QString& fichero);

    QString Modo_, Producto_, DireccionLista_;
    QString Programa_;
    QString Destino_;
    QString Paquete_;
    bool HayLista_ = false;
    TListaActualizacion Lista_;
    bool Mostrado_ = false;
    // The download's private folder: nothing the list names is written anywhere else.
    QTemporaryDir Descargas_;
    THTTPGet* Actualiza_ = nullptr;
    QFileSystemModel* Carpetas1_ = nullptr;
    QFileSystemModel* Carpetas2_ = nullptr;
    QFileSystemModel* Ficheros_ = nullptr;
    // Last: it goes first, cutting a read that still runs.
    TTareaRed lectura_;
};

// "Operación abortada.": a download that failed.
extern const QString MsgOperacionAbortada;
// The warning before a downloaded program is started.
extern const QString MsgEjecutarActualizacion;

// A download takes the size the list gives (in KB) and a margin, and never more than the cap,
// whatever the list or the server announce: a server that keeps sending must not fill the disk.
inline constexpr qint64 MaxDescargaActualizacion = 256LL * 1024 * 1024;
qint64 TamanoMaximoDescarga(const QString& kilobytesLista);
