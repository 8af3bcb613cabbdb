/*
 * Runs one HTTP GET or POST on a worker thread and reports back to the THTTPGet's thread. THTTPGet
 * copies its properties into a TPeticionHTTP and starts a THTTPGetThread, whose Execute drives
 * libcurl. Escribir stores the body in a QSaveFile or a byte buffer, and the progress and end
 * callbacks are posted as queued calls. ThreadDone then copies the worker's results, destroys it
 * and emits OnError, OnDoneFile or OnDoneString.
 */
#include "vdrhttpget.h"

#include "vdrcurl.h"
#include "vdrweb.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSaveFile>

THTTPGetThread::THTTPGetThread(TPeticionHTTP peticion, TProgreso progreso,
                               std::function<void()> fin)
    : peticion_(std::move(peticion)), progreso_(std::move(progreso)), fin_(std::move(fin)) {
    // Execute and then fin_ run on the new thread; fin_ is the worker's last act.
    hilo_ = std::thread([this] {
        Execute();
        if (fin_)
            fin_();
    });
}

THTTPGetThread::~THTTPGetThread() {
    // Waits for Execute to return; THTTPGet calls Terminate first so the callbacks stop the
    // transfer soon.
    if (hilo_.joinable())
        hilo_.join();
}

namespace {

// State of one transfer, seen by the libcurl callbacks.
struct Transferencia {
    THTTPGetThread* hilo;
    const TPeticionHTTP* peticion;
    const THTTPGetThread::TProgreso* progreso;
    CURL* curl;
    QSaveFile* fichero;
    QByteArray datos;
    bool longitudVista = false;
    bool fallo = false;

    // The body is read only when its length is known or the data is text.
    bool VerLongitud() {
        // Decided once and cached in fallo. For example, binary data with no Content-Length sets
        // fallo, so the first Escribir returns 0 and the transfer ends.
        if (longitudVista)
            return !fallo;
        longitudVista = true;
        // Stays -1 when the answer gives no length, which Excede never counts as too large.
        curl_off_t longitud = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &longitud);
        if (longitud >= 0)
            hilo->TotalSize = longitud;
        else if (peticion->BinaryData)
            fallo = true;
        if (Excede(longitud))
            fallo = true;
        return !fallo;
    }
    // Whether this many bytes are more than the request takes; noted for the caller.
    bool Excede(qint64 bytes) {
        // A TamanoMaximo of 0 or less means no limit.
        if (peticion->TamanoMaximo <= 0 || bytes <= peticion->TamanoMaximo)
            return false;
        hilo->Excedido = true;
        return true;
    }
};

size_t Escribir(char* p, size_t tam, size_t n, void* usuario) {
    auto* t = static_cast<Transferencia*>(usuario);
    const size_t total = tam * n;
    // Returning fewer bytes than given makes libcurl abort with a write error. The running total
    // is checked: with a limit of 1000, Readed 900 plus a 200-byte chunk stops here.
    if (t->hilo->Terminated() || !t->VerLongitud() ||
        t->Excede(t->hilo->Readed + static_cast<qint64>(total)))
        return 0;
    if (t->fichero) {
        if (t->fichero->write(p, static_cast<qint64>(total)) != static_cast<qint64>(total))
            return 0;
    } else {
        t->datos.append(p, static_cast<qsizetype>(total));
    }
    // Readed counts only stored bytes; Execute compares it with TotalSize.
    t->hilo->Readed += static_cast<qint64>(total);
    if (*t->progreso)
        (*t->progreso)(t->hilo->TotalSize, t->hilo->Readed);
    return total;
}

int Progreso(void* usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A stop request ends the transfer even while nothing arrives.
    return static_cast<Transferencia*>(usuario)->hilo->Terminated() ? 1 : 0;
}

} // namespace

void THTTPGetThread::Execute() {
    Resultado = false;
    try {
        if (Terminated())
            return;
        const TPeticionHTTP& p = peticion_;
        // An update of some megabytes on a slow line, and no more.
        constexpr long kSegundosDescarga = 1800;
        vdrcurl::Curl h = vdrcurl::Nuevo(p.URL, kSegundosDescarga);
        if (!h)
            return;
        CURL* c = h.get();
        const QByteArray agente = p.Agent.toUtf8();
        const QByteArray usuario = p.UserName.toUtf8();
        const QByteArray clave = p.Password.toUtf8();
        const QByteArray referente = p.Referer.toUtf8();
        const QByteArray cuerpo = p.PostQuery.toUtf8();
        if (!agente.isEmpty())
            curl_easy_setopt(c, CURLOPT_USERAGENT, agente.constData());
        if (!usuario.isEmpty()) {
            // Given only when the server asks, and never to another host after a redirect.
            curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, clave.constData());
            curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        }
        curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
        if (!referente.isEmpty())
            curl_easy_setopt(c, CURLOPT_REFERER, referente.constData());
        vdrcurl::Cabeceras cab;
        vdrcurl::Anadir(cab, "Accept: " + p.AcceptTypes.toUtf8());
        if (!p.UseCache) {
            vdrcurl::Anadir(cab, "Cache-Control: no-cache");
            vdrcurl::Anadir(cab, "Pragma: no-cache");
        }
        if (!cuerpo.isEmpty()) {
            vdrcurl::Anadir(cab, "Content-Type: application/x-www-form-urlencoded");
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(cuerpo.size()));
            // libcurl does not copy POSTFIELDS, so cuerpo must outlive curl_easy_perform; it is a
            // local of this function.
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, cuerpo.constData());
        }
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab.get());

        std::unique_ptr<QSaveFile> fichero;
        if (p.AFichero) {
            // QSaveFile replaces FileName only on commit, so a failed download leaves any previous
            // file whole.
            fichero = std::make_unique<QSaveFile>(p.FileName);
            if (p.FileName.isEmpty() || !fichero->open(QIODevice::WriteOnly))
                return;
        }
        // The callbacks get t's address, so t must stay alive until curl_easy_perform returns.
        Transferencia t{this, &p, &progreso_, c, fichero.get(), {}};
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Escribir);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progreso);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        // A Cancelar on corte_ shuts these sockets down at once.
        vdrcurl::Vincular(c, &corte_);

        const CURLcode res = curl_easy_perform(c);
        // VerLongitud is called again for an answer with no body, where Escribir never ran.
        if (res != CURLE_OK || vdrcurl::Estado(c) >= 400 || Terminated() || !t.VerLongitud()) {
            if (fichero)
                fichero->cancelWriting();
            return;
        }
        if (fichero) {
            // A file must hold exactly the announced number of bytes before it is committed.
            Resultado = Readed == TotalSize && fichero->commit();
        } else {
            // A text result needs at least one byte.
            Resultado = Readed > 0;
            ResultString = TextoDeBytesWeb(t.datos);
        }
    } catch (...) {
        Resultado = false;
    }
}

THTTPGet::THTTPGet(QObject* Owner) : QObject(Owner) {}

THTTPGet::~THTTPGet() {
    if (hilo_) {
        // Stops the transfer soon; the reset then waits for the worker to finish.
        hilo_->Terminate();
        hilo_.reset();
    }
}

void THTTPGet::GetFile() {
    Iniciar(true);
}

void THTTPGet::GetString() {
    Iniciar(false);
}

void THTTPGet::Abort() {
    if (hilo_)
        hilo_->Terminate();
    // A worker that finishes anyway is still reported as failed.
    abortado_ = true;
    resultado_ = false;
}

void THTTPGet::Iniciar(bool aFichero) {
    // Only one transfer at a time; a call made while one runs is ignored.
    if (hilo_)
        return;
    TPeticionHTTP p{AcceptTypes, Agent,   URL,        FileName, UserName, Password,
                    PostQuery,   Referer, BinaryData, UseCache, aFichero, TamanoMaximo};
    abortado_ = false;
    excedido_ = false;
    // Runs on the worker thread; the queued call with this as context delivers the signal on
    // THTTPGet's own thread.
    auto progreso = [this](qint64 total, qint64 leidos) {
        QMetaObject::invokeMethod(
            this, [this, total, leidos] { emit OnProgress(total, leidos); }, Qt::QueuedConnection);
    };
    auto fin = [this] {
        QMetaObject::invokeMethod(
            this, [this] { ThreadDone(); }, Qt::QueuedConnection);
    };
    hilo_ = std::make_unique<THTTPGetThread>(std::move(p), std::move(progreso), std::move(fin));
    if (WaitThread) {
        // Spins the event loop until ThreadDone clears hilo_; the QPointer stops the loop if a
        // handler deletes this object meanwhile.
        QPointer<THTTPGet> yo(this);
        while (yo && yo->hilo_)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

void THTTPGet::ThreadDone() {
    if (!hilo_)
        return;
    // The worker posted this as its last act: joining it is immediate.
    std::unique_ptr<THTTPGetThread> hilo = std::move(hilo_);
    // Copied before the reset destroys the worker.
    const TPeticionHTTP p = hilo->Peticion();
    const qint64 total = hilo->TotalSize;
    const QString texto = hilo->ResultString;
    resultado_ = hilo->Resultado && !abortado_;
    excedido_ = hilo->Excedido;
    hilo.reset();
    if (!resultado_)
        emit OnError();
    else if (p.AFichero)
        emit OnDoneFile(p.FileName, total);
    else
        emit OnDoneString(texto);
}
