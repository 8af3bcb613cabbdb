/*
 * Implements the helpers every test shares: folders under the private HOME, the source and build
 * trees (each taken from an environment variable, or else a default built in at compile time),
 * file reads and writes that throw on failure, key and mouse events sent straight to widgets, a
 * polling watch for modal windows, and child programs run with a bounded wait. AlAbrirse returns a
 * shared flag that its timer sets later, so a caller can read it only after the event loop has
 * run. EjecutarSinDialogos gets its result from EsperarFin.
 */
#include "entorno.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

namespace prueba {

QString Home() {
    return qEnvironmentVariable("HOME");
}

QString CarpetaNueva(const QString& nombre) {
    const QString ruta = Home() + QLatin1Char('/') + nombre;
    // Removing the folder first means a folder left by an earlier test of the same name starts out
    // empty.
    QDir(ruta).removeRecursively();
    QDir().mkpath(ruta);
    return ruta;
}

QString RaizFuentes() {
    const QString r = qEnvironmentVariable("ZENTILO_SOURCE_DIR");
    // An unset or empty variable falls back to the path fixed at build time.
    return r.isEmpty() ? QStringLiteral(ZENTILO_SOURCE_DIR_DEFECTO) : r;
}

QString Fixture(const QString& relativo) {
    const QString ruta = RaizFuentes() + QStringLiteral("/tests/fixtures/") + relativo;
    if (!QFileInfo::exists(ruta))
        throw std::runtime_error("falta el fichero de prueba " + ruta.toStdString());
    return ruta;
}

QString CarpetaProgramas() {
    const QString r = qEnvironmentVariable("ZENTILO_BIN_DIR");
    return r.isEmpty() ? QStringLiteral(ZENTILO_BIN_DIR_DEFECTO) : r;
}

QByteArray LeerFichero(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no se puede leer " + ruta.toStdString());
    return f.readAll();
}

void EscribirFichero(const QString& ruta, const QByteArray& datos) {
    // section(..., 0, -2) drops the last path segment, so "/h/recibido/m.eml" creates
    // "/h/recibido" first; a short write counts as a failure just like a failed open.
    QDir().mkpath(ruta.section(QLatin1Char('/'), 0, -2));
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size())
        throw std::runtime_error("no se puede escribir " + ruta.toStdString());
}

void CopiarDelPrograma(std::initializer_list<const char*> ficheros, const QString& destino) {
    for (const char* f : ficheros)
        if (!QFile::copy(QDir(CarpetaProgramas()).filePath(QLatin1String(f)),
                         QDir(destino).filePath(QLatin1String(f))))
            throw std::runtime_error(std::string("no se puede copiar del programa ") + f);
}

QStringList SkinsDelPrograma() {
    QStringList r;
    for (const QString& f :
         QDir(CarpetaProgramas() + QStringLiteral("/Skins7")).entryList({"*.skn"}, QDir::Files))
        r << f.chopped(4);
    return r;
}

QString ArchivoSkin(const QString& nombre) {
    return CarpetaProgramas() + QStringLiteral("/Skins7/") + nombre + QStringLiteral(".skn");
}

void Asentar() {
    // Repeated so that layout requests posted while earlier ones are handled also get handled.
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

void PulsarTecla(QWidget* w, int tecla, Qt::KeyboardModifiers mod) {
    QKeyEvent pulsar(QEvent::KeyPress, tecla, mod);
    QApplication::sendEvent(w, &pulsar);
    QKeyEvent soltar(QEvent::KeyRelease, tecla, mod);
    QApplication::sendEvent(w, &soltar);
}

void Teclear(QWidget* w, const QString& texto) {
    for (const QChar c : texto) {
        // Key code 0 with only the text set: a widget that reads the event text gets the
        // character, but anything that matches on key codes sees no key.
        QKeyEvent pulsar(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &pulsar);
        QKeyEvent soltar(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &soltar);
    }
}

void RatonIzquierdo(QWidget* w, int tipo, const QPoint& p) {
    const auto t = static_cast<QEvent::Type>(tipo);
    // A move has no changed button but keeps the left one held; a release names the left button as
    // the changed one while none remain held.
    const Qt::MouseButton boton = t == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons botones =
        t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(t, QPointF(p), QPointF(w->mapToGlobal(p)), boton, botones, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Clic(QWidget* w, const QPoint& p) {
    RatonIzquierdo(w, QEvent::MouseButtonPress, p);
    RatonIzquierdo(w, QEvent::MouseButtonRelease, p);
}

std::shared_ptr<bool> AlAbrirse(const QString& nombre, std::function<void(QWidget*)> accion,
                                int esperaMs) {
    auto encontrada = std::make_shared<bool>(false);
    // Owned by the application, so a watch that outlives its test is still freed at exit.
    auto reloj = new QTimer(qApp);
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    // Captured by value: the shared flag and start time, and the timer owned by qApp, all outlive
    // this call.
    QObject::connect(reloj, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != nombre || !w->isVisible())
                continue;
            reloj->stop();
            // Uses deleteLater because this runs inside the timer's own timeout signal.
            reloj->deleteLater();
            *encontrada = true;
            if (accion)
                accion(w);
            // The action may already have closed the window; otherwise closing it here lets the
            // modal call that opened it return.
            if (w->isVisible())
                w->close();
            return;
        }
        // Past the wait the watch stops and the flag stays false.
        if (inicio->elapsed() > esperaMs) {
            reloj->stop();
            reloj->deleteLater();
        }
    });
    reloj->start(20);
    return encontrada;
}

TEjecucion EjecutarSinDialogos(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the current environment, so the child keeps the test's HOME and every
    // other variable.
    env.insert(QStringLiteral("ZENTILO_AUTOEXIT"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(programa, argumentos);
    return EsperarFin(p, 60000);
}

TEjecucion EsperarFin(QProcess& p, int esperaMs) {
    TEjecucion r;
    // On timeout the process is killed and reaped, and a result with codigo -1 and empty outputs
    // is returned.
    if (!p.waitForFinished(esperaMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash leaves codigo at -1, though both outputs are still read.
    if (p.exitStatus() == QProcess::NormalExit)
        r.codigo = p.exitCode();
    r.salida = QString::fromUtf8(p.readAllStandardOutput());
    r.errores = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace prueba
