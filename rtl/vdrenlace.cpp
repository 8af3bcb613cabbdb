/*
 * Sends every address through one replaceable opener, held under a mutex so it can be swapped
 * while other threads open addresses; with none set, the desktop's handler opens it. Llamar builds
 * a tel: address from the number. TEnlace turns its caption into an http, https, ftp or mailto
 * address and opens it on a left-button release inside the label.
 */
#include "vdrenlace.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <mutex>

namespace {
std::mutex mutexAbridor;
TAbridorUrl abridor;
} // namespace

void UsarAbridorUrl(TAbridorUrl nuevo) {
    std::lock_guard l(mutexAbridor);
    abridor = std::move(nuevo);
}

bool AbrirUrlExterna(const QUrl& url) {
    TAbridorUrl a;
    {
        std::lock_guard l(mutexAbridor);
        // The opener is copied under the lock and called outside it, so a slow desktop call never
        // holds the lock, and an opener that calls UsarAbridorUrl does not block on it.
        a = abridor;
    }
    return a ? a(url) : QDesktopServices::openUrl(url);
}

bool Llamar(const QString& numero) {
    // An international number keeps its leading "+"; anywhere else it would dial another number.
    QString digitos;
    for (const QChar c : numero)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*') ||
            c == QLatin1Char('#') || (c == QLatin1Char('+') && digitos.isEmpty()))
            digitos += c;
    if (!digitos.isEmpty())
        AbrirUrlExterna(QUrl(QStringLiteral("tel:") + digitos));
    return true;
}

TEnlace::TEnlace(QWidget* parent) : QLabel(parent) {
    QFont f = font();
    f.setPointSize(8);
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    setPalette(p);
    // A window's style sheet would paint over the palette: the label's own sheet wins. The
    // palette's link colour is blue, or the shade of it a skin's window needs.
    setStyleSheet(QStringLiteral("*:enabled { color: palette(link); }"));
    setCursor(Qt::PointingHandCursor);
}

QUrl TEnlace::Direccion() const {
    const QString texto = text().trimmed();
    if (texto.isEmpty())
        return QUrl();
    if (Tipo == EMAIL)
        return QUrl(QStringLiteral("mailto:") + texto);
    QUrl u(texto, QUrl::TolerantMode);
    if (u.scheme().isEmpty())
        u = QUrl(QStringLiteral("http://") + texto, QUrl::TolerantMode);
    const QString esquema = u.scheme().toLower();
    if (!u.isValid())
        return QUrl();
    if (esquema == QLatin1String("mailto"))
        return u;
    if ((esquema == QLatin1String("http") || esquema == QLatin1String("https") ||
         esquema == QLatin1String("ftp")) &&
        !u.host().isEmpty())
        return u;
    return QUrl();
}

void TEnlace::Click() {
    emit clicked();
    const QUrl u = Direccion();
    if (!u.isEmpty())
        AbrirUrlExterna(u);
}

void TEnlace::mouseReleaseEvent(QMouseEvent* e) {
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Click();
}
