// The portable copy: the program with the user's data on a removable drive or any folder,
// its removal, and the data of such a copy taken back into this computer's data folder.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TOperacionesDatos;

// The program files a copy carries, relative to the program folder, in copy order. The Qt
// and system libraries are the target computer's own, as on any Debian desktop.
const QStringList& FicherosPrograma();
// Where the database and the skins go inside the copy.
inline const QString SubdirBDPortatil = QStringLiteral("BD/");
inline const QString FicheroAutorun = QStringLiteral("AUTORUN.INF");

// The root of the file system that holds carpeta ("/media/usb/"), and carpeta from there on
// ("zentilo/"; empty at the root). Both end with "/" when not empty.
struct TUbicacionPortatil {
    QString Raiz;
    QString Relativa;
};
TUbicacionPortatil UbicacionPortatil(const QString& carpeta);
// The three lines of AUTORUN.INF for a copy at relativa.
QStringList LineasAutorun(const QString& relativa);
// The message of a copy that lacks a program file.
QString MsgFicheroUsbAusente(const QString& fichero);
// A copy would overwrite or delete what it is made from: the program folder, the data folder
// or the settings folder, one inside them or one that holds them.
extern const QString MsgUbicacionUsbNoValida;
// The copy could not be written; the target is left as it was.
QString MsgUsbNoCreado(const QString& motivo);
// The copy's database is damaged or not ours: nothing was imported.
QString MsgUsbNoImportado(const QString& origen);
// Whether a copy may live in destino (see MsgUbicacionUsbNoValida).
bool UbicacionUsbValida(const QString& destino);

class TCopiaPortatil {
public:
    // destino ends with "/"; the program, data and settings folders come from the settings unit.
    explicit TCopiaPortatil(const QString& destino);

    // The status text of each stage, and one step of the gauge (18 in all).
    std::function<void(const QString&)> Operacion;
    std::function<void()> Avanzar;

    // Writes the copy, replacing what is there all together or not at all. The message for
    // the user: the refused target, the copy that failed, or the first program file missing
    // afterwards; empty when the copy is complete. autorun: AUTORUN.INF at the drive's root.
    QString Exportar(bool autorun);
    // Removes the copy's files, and its BD and Skins7 folders when they are then empty
    // (nothing in a refused target).
    void Borrar();
    // The copy's database replaces this computer's one while the databases are closed;
    // false (and nothing changed) when the copy has none, it cannot be copied, or it is not
    // a Data.db this program works on (then *mensaje tells the user, MsgUsbNoImportado).
    bool Importar(TOperacionesDatos& op, QString* mensaje = nullptr);

private:
    void Paso(const QString& operacion = QString());
    QString FicheroSkin() const;
    QString destino_;
};
