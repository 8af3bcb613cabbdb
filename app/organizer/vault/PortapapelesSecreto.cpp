/*
 * Puts a text on the clipboard and later takes it off, but only if the clipboard still holds that
 * same text. The text is remembered only as a SHA-256 hash. Poner sets the text and the hint for
 * clipboard managers, then starts the single-shot timer. Retirar runs on the timer's timeout, on
 * an explicit call and from the destructor.
 */
#include "PortapapelesSecreto.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QMimeData>

namespace {

QByteArray Huella(const QString& texto) {
    QByteArray claro = texto.toUtf8();
    const QByteArray h = QCryptographicHash::hash(claro, QCryptographicHash::Sha256);
    // The UTF-8 copy of the text is wiped once it has been hashed.
    claro.fill('\0');
    return h;
}

} // namespace

TPortapapelesSecreto::TPortapapelesSecreto(QObject* parent) : QObject(parent) {
    temporizador_.setSingleShot(true);
    connect(&temporizador_, &QTimer::timeout, this, &TPortapapelesSecreto::Retirar);
}

TPortapapelesSecreto::~TPortapapelesSecreto() {
    Retirar();
}

void TPortapapelesSecreto::Poner(const QString& texto) {
    auto* datos = new QMimeData;
    datos->setText(texto);
    datos->setData(TipoPistaGestorPasswords, QByteArrayLiteral("secret"));
    QApplication::clipboard()->setMimeData(datos);
    huella_ = Huella(texto);
    temporizador_.start(EsperaMs);
}

void TPortapapelesSecreto::Retirar() {
    temporizador_.stop();
    // An empty hash means nothing was put, or it was already taken off, so repeated calls do
    // nothing.
    if (huella_.isEmpty())
        return;
    QClipboard* portapapeles = QApplication::clipboard();
    if (Huella(portapapeles->text()) == huella_)
        portapapeles->clear();
    huella_.clear();
}
