// Opening addresses on the desktop: the telephone call, and TEnlace, a label that opens its
// text as a web or e-mail address when clicked. Only web (http, https, ftp) and mail
// addresses are ever opened from a label, never a local file or program.
#pragma once

#include <QLabel>
#include <QUrl>
#include <functional>

// How addresses reach the desktop; tests put their own (nullptr: the desktop's).
using TAbridorUrl = std::function<bool(const QUrl&)>;
void UsarAbridorUrl(TAbridorUrl abridor);
bool AbrirUrlExterna(const QUrl& url);

// Asks the desktop to dial the number, as a tel: address of its digits and "+", "*", "#".
// Always true.
bool Llamar(const QString& numero);

enum TipoEnlace { URL, EMAIL };

class TEnlace : public QLabel {
    Q_OBJECT
public:
    explicit TEnlace(QWidget* parent = nullptr);

    TipoEnlace Tipo = URL;

    // The address a click opens for the caption: the caption itself (http:// added when it has
    // no scheme) or "mailto:" + caption; an empty address for a blank caption or a scheme
    // other than http, https, ftp and mailto.
    QUrl Direccion() const;
    // The label's click: emits clicked(), then opens Direccion() when not empty.
    void Click();

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
