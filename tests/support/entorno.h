// Helpers every test shares: the private HOME the test main made, and the source tree.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

class QPoint;
class QProcess;
class QWidget;

namespace prueba {

// The Data.db key every test uses (ZENTILO_DB_KEY).
inline constexpr const char* ClaveDataDb = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

// The temporary HOME of this test process (XDG folders inside it).
QString Home();
// A fresh empty folder inside Home(), removed with it.
QString CarpetaNueva(const QString& nombre);
// Root of the source tree.
QString RaizFuentes();
// A file or folder of tests/fixtures (relativo: "jet/testV2003.mdb"). Every test data file is
// found here, inside the checkout; a missing one throws, so the test fails with its name
// instead of passing without its data.
QString Fixture(const QString& relativo);
// The program folder of the build (build/bin).
QString CarpetaProgramas();
QByteArray LeerFichero(const QString& ruta);
void EscribirFichero(const QString& ruta, const QByteArray& datos);
// Copies files of the built program folder (CarpetaProgramas) into the folder destino, as a
// copy of the program has them beside it; a file that cannot be copied throws.
void CopiarDelPrograma(std::initializer_list<const char*> ficheros, const QString& destino);
// Every shipped skin, by name (Skins7/NOMBRE.skn of the program folder).
QStringList SkinsDelPrograma();
// The shipped archive of the skin named.
QString ArchivoSkin(const QString& nombre);
// The pending layout and paint work done, so geometry and pixels are final.
void Asentar();

// What a program run without dialogs left: its exit code (-1 when it crashed or had to be
// killed) and its two outputs.
struct TEjecucion {
    int codigo = -1;
    QString salida;
    QString errores;
};
// Types a text into a widget, one key press and release per character (text only, no key code).
void Teclear(QWidget* w, const QString& texto);
// One key pressed and released on a widget, with its modifiers (Qt::Key_Home, Ctrl+A...).
void PulsarTecla(QWidget* w, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier);
// The left mouse button as a user works it on a widget, delivered at once: a press, a move
// with the button held, a release (type: MouseButtonPress, MouseMove, MouseButtonRelease).
void RatonIzquierdo(QWidget* w, int tipo, const QPoint& p);
// A press and release of the left button at p.
void Clic(QWidget* w, const QPoint& p);
// For a window that a click will open modally: once a visible top-level widget named nombre
// shows (within espera ms), runs accion on it and then closes it, so the click returns.
// The flag tells afterwards whether it was found.
std::shared_ptr<bool> AlAbrirse(const QString& nombre, std::function<void(QWidget*)> accion = {},
                                int esperaMs = 10000);
// Runs a program with ZENTILO_AUTOEXIT=1 and waits, at most a minute, for its end.
TEjecucion EjecutarSinDialogos(const QString& programa, const QStringList& argumentos = {});
// Waits at most esperaMs for a started program to end (killed when it does not) and takes
// what it left.
TEjecucion EsperarFin(QProcess& p, int esperaMs);

} // namespace prueba
