// Backup: writes or restores the backup archive of the user's data; started by Zentilo only.
#include "BackupComandos.h"
#include "UBackup.h"
#include "conducta.h"
#include "idioma.h"
#include "prompter.h"
#include "traducciones.h"
#include "vdrcarpetas.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <cstdio>

int main(int argc, char** argv) {
    FijarIdiomaEspanol();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Backup"));
    CargarTraduccionesQt(app);
    InstalarConductaVentanas();
    // mid(1) drops the program's own path, so the product code is the first argument read.
    const TComandoBackup comando = LeerComando(app.arguments().mid(1));
    if (!comando.Valido) {
        std::fputs(TextoUso.toLocal8Bit().constData(), stderr);
        Prompter().Avisar(QStringLiteral("Esta utilidad debe ser abierta desde Zentilo 7."));
        // The window is never created, so nothing is read or written.
        return SalidaLlamada;
    }
    const TEntornoBackup entorno =
        LeerEntorno(GetDirApplication(), GetDirUserData(), GetDirDocuments());
    TFBackup ventana(comando, entorno);
    // With no primary screen, the window keeps its default position.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen())
        ventana.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, ventana.size(),
                                                pantalla->availableGeometry()));
    ventana.show();
    const int r = app.exec();
    // A nonzero status from the event loop wins. Otherwise the window's code is returned, which is
    // SalidaFallo if the window was closed before any job succeeded.
    return r != 0 ? r : ventana.CodigoSalida();
}
