/*
 * Opens the vault from the main window. If an old enciphered file exists, it is first deciphered
 * into a private temporary copy with a typed password. That copy, or failing it an old plain file,
 * is imported into the store, and the old files are set aside. The store is then opened, asking
 * its password when it has one, and the vault window runs modally. The Argon limits live in one
 * function-local static, read by every store built here and changed only by UsarLimitesContras.
 */
#include "UAbrirContras.h"

#include "Constantes.h"
#include "ImportacionContras.h"
#include "UBaseDatos.h"
#include "UContras.h"
#include "UMenuPrincipal.h"
#include "UZentilo.h"
#include "jetalmacen.h"
#include "prompter.h"
#include "vdrfichero.h"

#include <QFile>

const QString MsgErrorDecodificacion = QStringLiteral(
    "Existe un error en la contraseña, la decodificación puede no ser correcta.\r\n Antes de "
    "continuar sería conveniente realizar una copia de seguridad.\r\n Si continua la base de "
    "datos será borrada.\r\n\n¿Desea continuar de todas formas?.");
const QString MsgControlAcceso = QStringLiteral(
    "Se va a modificar el control de acceso, puede volver a solicitar que introduzca de nuevo "
    "la contraseña.");

namespace {

TLimitesArgon& Limites() {
    static TLimitesArgon limites = LimitesArgonModerados();
    return limites;
}

// Step of the old enciphered file: false when the opening ends here. fuente gets the
// deciphered copy when it opened; password the typed text when it did.
bool DescifrarAntiguo(const QString& bcos, std::unique_ptr<QTemporaryFile>& copia,
                      QString& password, QStringList& aMover, QWidget* padre) {
    bool respondido = false;
    try {
        respondido = Prompter().PedirTexto(QStringLiteral("Zentilo"), QStringLiteral("Password:"),
                                           password, true, padre);
    } catch (const std::exception& e) {
        Registrar(e, QStringLiteral("Archivo Contraseñas. FZentilo(550)"));
        return false;
    }
    // A cancelled prompt and an empty password both end the opening with the same warning.
    if (!respondido || password.isEmpty()) {
        Prompter().Avisar(MsgPasswordIncorrecto, padre);
        return false;
    }
    // A copy that could not be created is handled like a failed deciphering.
    copia = FicheroPrivado(DirDatos);
    if (copia && DescifrarBCOS(bcos, copia->fileName(), password)) {
        // The old file is only listed here; it is set aside later, after the import succeeds.
        aMover << bcos;
    } else {
        // On failure the copy and the typed password are dropped. If the user agrees to go on, the
        // opening continues without a copy and falls back to an old plain file if there is one.
        copia.reset();
        password.fill(QChar(0));
        password.clear();
        if (!Prompter().Preguntar(MsgErrorDecodificacion, false, padre))
            return false;
        // Set aside, never deleted: another password may still decipher it.
        ApartarFichero(bcos, DirAnterior);
    }
    // Reached both after a successful deciphering and after agreeing to continue.
    Prompter().Informar(MsgControlAcceso, padre);
    return true;
}

} // namespace

void UsarLimitesContras(const TLimitesArgon& limites) {
    Limites() = limites;
}

bool PedirPasswordContras(TAlmacenContras& almacen, QWidget* padre) {
    QString escrito;
    if (!Prompter().PedirTexto(QStringLiteral("Zentilo"), QStringLiteral("Password:"), escrito,
                               true, padre))
        return false;
    bool abierto = false;
    try {
        abierto = almacen.Abrir(escrito);
    } catch (const EContrasError& e) {
        Prompter().MostrarError(e.Mensaje(), padre);
        return false;
    } catch (const std::exception& e) {
        // The vault stays closed when its password cannot be checked.
        Registrar(e, QStringLiteral("Pass Contras FZentilo(1179)"));
        return false;
    }
    // An empty answer that fails to open the store gives no warning.
    if (!abierto && !escrito.isEmpty())
        Prompter().Avisar(MsgPasswordIncorrecto, padre);
    escrito.fill(QChar(0));
    return abierto;
}

namespace {

// The store opened with the vault password when one is set; false when it stays closed.
bool AbrirAlmacen(TAlmacenContras& almacen, QWidget* padre) {
    if (almacen.TienePassword())
        return PedirPasswordContras(almacen, padre);
    try {
        return almacen.Abrir();
    } catch (const EContrasError& e) {
        Prompter().MostrarError(e.Mensaje(), padre);
        return false;
    }
}

} // namespace

void AbrirContras(TVDBDatabase& bd, QWidget* padre) {
    TAlmacenContras almacen(bd, Limites());
    QString password;
    std::unique_ptr<QTemporaryFile> copia;
    QStringList aMover;
    const QString bcos = BuscarSinCaso(DirDatos, FicheroBCOS);
    if (QFile::exists(bcos) && !DescifrarAntiguo(bcos, copia, password, aMover, padre))
        return;
    QString fuente = copia ? copia->fileName() : QString();
    const QString bco = BuscarSinCaso(DirDatos, FicheroBCO);
    if (fuente.isEmpty() && QFile::exists(bco)) {
        fuente = bco;
        aMover << bco;
    }

    if (!fuente.isEmpty()) {
        // Importing needs the vault's key, so an existing vault password is asked first.
        const bool conPassword = almacen.TienePassword();
        if (!AbrirAlmacen(almacen, padre))
            return;
        bool importado = false;
        try {
            ImportarContrasJet(fuente, almacen, LogErrores.get());
            importado = true;
            // The old files are set aside only after a successful import; on failure they are kept
            // for another try.
            for (const QString& f : aMover)
                ApartarFichero(f, DirAnterior);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Importando el archivo de contraseñas anterior."));
            Prompter().MostrarError(
                QStringLiteral("No se pudo importar el archivo de contraseñas anterior; se "
                               "conserva para otro intento.\r\n%1")
                    .arg(QString::fromUtf8(e.what())),
                padre);
        }
        // The temporary deciphered copy is dropped whether or not the import worked.
        copia.reset();
        // The old file's password guards the vault from now on, unless one already did.
        if (importado && !password.isEmpty() && !conPassword) {
            try {
                almacen.PonerPassword(password);
            } catch (const std::exception& e) {
                Registrar(e, QStringLiteral("Pass Contras FZentilo(664)"));
            }
            password.fill(QChar(0));
            TAlmacenContras nuevo(bd, Limites());
            if (!PedirPasswordContras(nuevo, padre))
                return;
            TFContras ventana(nuevo, bd, padre);
            ventana.exec();
            return;
        }
    } else if (!AbrirAlmacen(almacen, padre)) {
        return;
    }
    TFContras ventana(almacen, bd, padre);
    ventana.exec();
}

void RegistrarContras(TAbridorModulos& abridores) {
    abridores.Contras = [](QWidget* padre) {
        // Nothing happens unless the parent is the main window and it has databases.
        auto* principal = qobject_cast<TFZentilo*>(padre);
        if (principal && principal->BasesDatos())
            AbrirContras(principal->BasesDatos()->BDUS, padre);
    };
}
