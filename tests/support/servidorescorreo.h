// Real mail servers for the tests, on 127.0.0.1 and free ports: aiosmtpd for SMTP and dovecot
// for POP3, started from the scripts of scripts/ and stopped when the object goes.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

namespace prueba {

// A port nobody listens on now.
int PuertoLibre();

class TServidorPrueba {
public:
    ~TServidorPrueba();
    bool Arrancado() const { return arrancado_; }
    int Puerto() const { return puerto_; }
    QString Carpeta() const { return carpeta_; }
    QString Salida() const;

protected:
    // Runs the script with PORT FOLDER args... and waits for its "LISTO".
    bool Arrancar(const QString& script, const QString& carpeta, const QStringList& args);

private:
    std::unique_ptr<QProcess> proceso_;
    bool arrancado_ = false;
    int puerto_ = 0;
    QString carpeta_;
};

// With a user, the server refuses mail without that login. With utf8 it offers SMTPUTF8.
class TServidorSMTP : public TServidorPrueba {
public:
    explicit TServidorSMTP(const QString& usuario = {}, const QString& password = {},
                           bool utf8 = false);
    // The messages received so far, whole, in order of arrival.
    QList<QByteArray> Mensajes() const;
    // The envelope of message n (0-based): the sender, then the recipients.
    QStringList Sobre(int n) const;
    // How many connections clients opened so far.
    int Conexiones() const;
};

class TServidorPOP3 : public TServidorPrueba {
public:
    TServidorPOP3(const QString& usuario, const QString& password);
    // How many logins the server accepted so far.
    int LoginsCorrectos() const;
};

} // namespace prueba
