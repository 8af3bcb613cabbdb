/*
 * Runs the mail servers the tests talk to as outside scripts and reads back what they leave on
 * disk. Arrancar picks a free loopback port, starts the script with that port, a fresh folder and
 * any extra arguments, and waits for it to print LISTO. The SMTP and POP3 subclasses then read
 * that folder: numbered .eml and .env files, a connections file, or the dovecot log. The
 * destructor stops the process, first politely, then by force.
 */
#include "servidorescorreo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "entorno.h"

namespace prueba {

namespace {
// Numbers the folders "smtp-1", "pop3-2", …: one counter shared by both kinds, so no two servers
// of the process share a folder.
int servidores = 0; // each server of the process gets a folder of its own
}

// Binding to port 0 lets the kernel choose a free loopback port, which getsockname then reads back
// before the socket is closed. The result is 0 when bind or getsockname fails.
int PuertoLibre() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int puerto = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        puerto = ntohs(a.sin_port);
    ::close(s);
    return puerto;
}

// terminate gives the script up to 5 s to stop on its own; only then is it killed, with a further
// 2 s wait.
TServidorPrueba::~TServidorPrueba() {
    if (proceso_ && proceso_->state() != QProcess::NotRunning) {
        proceso_->terminate();
        if (!proceso_->waitForFinished(5000)) {
            proceso_->kill();
            proceso_->waitForFinished(2000);
        }
    }
}

// Only standard error is returned, because Arrancar has already consumed standard output while
// looking for LISTO.
QString TServidorPrueba::Salida() const {
    return proceso_ ? QString::fromUtf8(proceso_->readAllStandardError()) : QString();
}

// Output is gathered across reads, so a LISTO split over two reads is still found. The result is
// false, and arrancado_ stays false, when the script exits or 20 s pass without LISTO.
bool TServidorPrueba::Arrancar(const QString& script, const QString& carpeta,
                               const QStringList& args) {
    carpeta_ = carpeta;
    QDir().mkpath(carpeta);
    puerto_ = PuertoLibre();
    proceso_ = std::make_unique<QProcess>();
    proceso_->start(RaizFuentes() + "/scripts/" + script,
                    QStringList{QString::number(puerto_), carpeta} + args);
    QElapsedTimer t;
    t.start();
    QByteArray salida;
    while (t.elapsed() < 20000 && proceso_->state() != QProcess::NotRunning) {
        proceso_->waitForReadyRead(100);
        salida += proceso_->readAllStandardOutput();
        if (salida.contains("LISTO"))
            return arrancado_ = true;
    }
    return false;
}

TServidorSMTP::TServidorSMTP(const QString& usuario, const QString& password, bool utf8) {
    QStringList args;
    if (!usuario.isEmpty())
        args << usuario << password;
    if (utf8)
        args << "--utf8";
    Arrancar("smtp-prueba.py", CarpetaNueva(QString("smtp-%1").arg(++servidores)), args);
}

QList<QByteArray> TServidorSMTP::Mensajes() const {
    QList<QByteArray> r;
    // Counting stops at the first missing number: with 1.eml, 2.eml and 4.eml, two messages are
    // returned.
    for (int n = 1; QFile::exists(Carpeta() + QString("/%1.eml").arg(n)); ++n)
        r << LeerFichero(Carpeta() + QString("/%1.eml").arg(n));
    return r;
}

// n is 0-based and the files are 1-based, so Sobre(0) reads 1.env. Blank lines are dropped.
QStringList TServidorSMTP::Sobre(int n) const {
    return QString::fromUtf8(LeerFichero(Carpeta() + QString("/%1.env").arg(n + 1)))
        .split(u'\n', Qt::SkipEmptyParts);
}

int TServidorSMTP::Conexiones() const {
    const QString ruta = Carpeta() + "/conexiones";
    // One line of the file per connection; no file means none yet.
    return QFile::exists(ruta) ? int(LeerFichero(ruta).count('\n')) : 0;
}

TServidorPOP3::TServidorPOP3(const QString& usuario, const QString& password) {
    Arrancar("pop3-prueba.sh", CarpetaNueva(QString("pop3-%1").arg(++servidores)),
             {usuario, password});
}

int TServidorPOP3::LoginsCorrectos() const {
    // dovecot writes its log a moment after the session ends.
    QThread::msleep(300);
    // Each session that ended with a logout counts as one accepted login.
    return int(LeerFichero(Carpeta() + "/dovecot.log").count(": Info: Disconnected: Logged out"));
}

} // namespace prueba
