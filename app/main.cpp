// Zentilo: the main program.
#include "ArranqueRapido.h"
#include "CambioUbicacion.h"
#include "Constantes.h"
#include "ManejadorErrores.h"
#include "Modulos.h"
#include "UAplicarConfiguracion.h"
#include "UArranque.h"
#include "UBaseDatos.h"
#include "UInicio.h"
#include "UZentilo.h"
#include "autosalida.h"
#include "conducta.h"
#include "idioma.h"
#include "prompter.h"
#include "traducciones.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QThread>

namespace {

// Refusals before the main window exists end the program with this code.
constexpr int kArranqueRechazado = 1;

int BloquePrincipal(QApplication& app, TFuentesAdelantadas& fuentes) {
    const QStringList argumentos = app.arguments().mid(1);
    const bool reinicio = argumentos.value(0) == ArgumentoReinicio;

    bool otraInstancia = false;
    try {
        otraInstancia = !TomarInstanciaUnica(reinicio);
    } catch (...) {
        // A failing check must not keep the program from starting.
    }
    if (otraInstancia) {
        Prompter().Avisar(MsgYaEjecutando);
        return kArranqueRechazado;
    }

    const QScreen* pantalla = QGuiApplication::primaryScreen();
    if (pantalla && !PantallaSuficiente(pantalla->size())) {
        Prompter().Avisar(MsgResolucionPantalla);
        return kArranqueRechazado;
    }

    if (!ModoPortable) {
        // A move of the data folder killed half-way is finished before either folder is used.
        TerminarTrasladoInterrumpido();
        const QString datos = CarpetaDatosUtilizable(DirDatos);
        if (datos != DirDatos) {
            // A folder on a disk not connected keeps its place in the settings unless the
            // user takes the default one for good.
            if (CarpetaDatosAusente(DirDatos) &&
                !Prompter().Preguntar(MsgCarpetaDatosAusente(DirDatos, datos), false))
                DirDatosAusente = DirDatos;
            // Backups that went beside the data follow it: nothing is written where the
            // missing disk should be.
            QString& copias = ConfigUsuario.TXBackup.Directorio;
            if (copias == DirDatos + QStringLiteral("Backups/"))
                copias = datos + QStringLiteral("Backups/");
            DirDatos = datos;
            DirBackups = DirDatos + QStringLiteral("Backups/");
            DirAnterior = DirDatos + QStringLiteral("Anterior/");
        }
    }
    // An existing data folder asks nothing as it is prepared: the databases then begin to
    // open on other cores while the start-up picture is drawn. A new one may ask whether to
    // import an older version, which is asked over the picture.
    const bool carpetaExistente = QFileInfo::exists(DirDatos);
    const QString ausente = FicheroEsencialAusente(DirPrograma);
    if (carpetaExistente) {
        PrepararCarpetaDatos();
        if (ausente.isEmpty())
            AdelantarApertura();
    }
    // The skin's background decodes (tens of milliseconds) while the picture and the forms
    // are built; the first image read also loads Qt's image plug-ins there.
    AdelantarFondo(DirSkins, DirPrograma, ConfigUsuario.TXSkin);
    fuentes.Esperar();
    MostrarInicio();
    if (!carpetaExistente)
        PrepararCarpetaDatos();

    if (!ausente.isEmpty()) {
        CerrarInicio();
        Prompter().Avisar(MsgFicheroEsencialAusente(DirPrograma, ausente));
        return kArranqueRechazado;
    }

    Terminando = false;
    RegistrarModulos(AbridoresModulos());
    TFZentilo ventana(argumentos);
    if (reinicio)
        QThread::msleep(PausaReinicioMs);
    if (ventana.CierrePedido())
        return 0;
    ventana.MostrarInicial();
    AplicarAutoSalida(&ventana);
    AvisarListo(&ventana);
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    TFuentesAdelantadas fuentes;
    // Data.db's key, known from the settings, is derived on other cores while Qt starts.
    AdelantarClaveDatos();
    FijarIdiomaEspanol();
    TAplicacionZentilo app(argc, argv);
    QApplication::setApplicationName(NombrePrograma);
    CargarTraduccionesQt(app);
    InstalarConductaVentanas();
    InicializarConstantes();
    int resultado = 0;
    try {
        resultado = BloquePrincipal(app, fuentes);
    } catch (const std::exception& e) {
        LogErrores->X(e, QStringLiteral("Iniciando Zentilo."));
        resultado = 1;
    }
    // An early opening the window never took (a start that ended before it) is waited for
    // here, while the application exists, not during static destruction.
    DescartarAperturaAdelantada();
    DescartarClavesAdelantadas();
    DescartarFondoAdelantado();
    CerrarInicio();
    FinalizarConstantes();
    return resultado;
}
