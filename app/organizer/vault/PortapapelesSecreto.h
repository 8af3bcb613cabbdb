// A password put on the clipboard for a short while: marked for clipboard managers so they keep
// no history of it (x-kde-passwordManagerHint), and taken off when the time is up or when the
// vault closes, but only while the clipboard still holds it (the user may have copied something
// else since).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

inline const QString TipoPistaGestorPasswords = QStringLiteral("x-kde-passwordManagerHint");

class TPortapapelesSecreto : public QObject {
    Q_OBJECT
public:
    // How long a password stays on the clipboard; tests shorten it.
    static inline int EsperaMs = 30000;

    explicit TPortapapelesSecreto(QObject* parent = nullptr);
    ~TPortapapelesSecreto() override;

    void Poner(const QString& texto);
    // Empties the clipboard when it still holds what Poner put there.
    void Retirar();

private:
    QByteArray huella_; // a hash of the text put, never the text
    QTimer temporizador_;
};
