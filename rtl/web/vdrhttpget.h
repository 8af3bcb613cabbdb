// THTTPGet: one HTTP request at a time on a worker thread, to a file or to a string, with its
// progress and its end reported on the main thread.
#pragma once

#include <QObject>
#include <QString>

#include "vdrcorte.h"
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The copies of the settings a request runs with.
struct TPeticionHTTP {
    QString AcceptTypes;
    QString Agent;
    QString URL;
    QString FileName;
    QString UserName;
    QString Password;
    QString PostQuery;
    QString Referer;
    bool BinaryData = false;
    bool UseCache = false;
    bool AFichero = false;
    qint64 TamanoMaximo = 0; // bytes; 0: no limit
};

// The worker of one request. It starts at once; both callbacks run on the worker thread.
class THTTPGetThread {
public:
    using TProgreso = std::function<void(qint64 TotalSize, qint64 Readed)>;

    THTTPGetThread(TPeticionHTTP peticion, TProgreso progreso, std::function<void()> fin);
    // Waits for the worker: call Terminate first to make that short.
    ~THTTPGetThread();
    THTTPGetThread(const THTTPGetThread&) = delete;
    THTTPGetThread& operator=(const THTTPGetThread&) = delete;

    // The transfer stops at once: its socket is shut down.
    void Terminate() {
        terminado_ = true;
        corte_.Cancelar();
    }
    bool Terminated() const { return terminado_; }
    const TPeticionHTTP& Peticion() const { return peticion_; }

    // Read once the end callback has run.
    bool Resultado = false;
    qint64 TotalSize = 0;
    qint64 Readed = 0;
    QString ResultString;
    bool Excedido = false; // the answer was, or announced, more than TamanoMaximo

private:
    void Execute();

    const TPeticionHTTP peticion_;
    const TProgreso progreso_;
    const std::function<void()> fin_;
    std::atomic<bool> terminado_{false};
    TCorteRed corte_;
    std::thread hilo_;
};

class THTTPGet : public QObject {
    Q_OBJECT
public:
    explicit THTTPGet(QObject* Owner = nullptr);
    // Aborts a running request and waits for its worker.
    ~THTTPGet() override;

    QString AcceptTypes = QStringLiteral("*/*");
    QString Agent = QStringLiteral("HTTPGet");
    bool BinaryData = false;
    QString URL;
    bool UseCache = false;
    QString FileName;
    QString UserName;
    QString Password;
    QString PostQuery; // a POST with this form body when not empty
    QString Referer;
    // GetFile and GetString return only once the request has ended, processing the
    // application's events meanwhile.
    bool WaitThread = false;
    // A request whose answer announces or reaches more bytes than this fails at once
    // (Excedido()); 0: no limit.
    qint64 TamanoMaximo = 0;

    // Both do nothing while a request runs. The file is replaced only by a complete download.
    void GetFile();
    void GetString();
    void Abort();

    bool Ocupado() const { return hilo_ != nullptr; }
    // Whether the last request that ended succeeded.
    bool Resultado() const { return resultado_; }
    // Whether the last request that ended was stopped by TamanoMaximo.
    bool Excedido() const { return excedido_; }

signals:
    void OnProgress(qint64 TotalSize, qint64 Readed);
    void OnDoneFile(const QString& FileName, qint64 FileSize);
    void OnDoneString(const QString& Result);
    void OnError();

private:
    void Iniciar(bool aFichero);
    void ThreadDone();

    std::unique_ptr<THTTPGetThread> hilo_;
    bool resultado_ = false;
    bool abortado_ = false;
    bool excedido_ = false;
};
