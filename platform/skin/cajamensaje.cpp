/*
 * Builds the skinned message box and its helpers. The constructor stacks an optional title label
 * (used only with skinned borders), an icon, the text and a right-aligned row of buttons taken
 * from the TBotones set. Each button stores its answer and accepts the dialog. respuesta_ starts
 * as the escape answer, so a box closed any other way still returns a defined value. Ejecutar runs
 * the dialog modally and returns that answer. The two mouse handlers let the user drag a frameless
 * box by its title label.
 */
#include "cajamensaje.h"

#include "skin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

// Example: SiNo has no Cancelar, so Escape answers No. The return after the switch covers values
// outside the enum.
TRespuesta RespuestaEscape(TBotones b) {
    switch (b) {
    case TBotones::Aceptar:
        return TRespuesta::Aceptar;
    case TBotones::SiNo:
        return TRespuesta::No;
    case TBotones::AceptarCancelar:
    case TBotones::SiNoCancelar:
        return TRespuesta::Cancelar;
    }
    return TRespuesta::Cancelar;
}

QString TextoBoton(TRespuesta r) {
    switch (r) {
    case TRespuesta::Aceptar:
        return QStringLiteral("Aceptar");
    case TRespuesta::Cancelar:
        return QStringLiteral("Cancelar");
    case TRespuesta::Si:
        return QStringLiteral("Sí");
    case TRespuesta::No:
        return QStringLiteral("No");
    }
    return {};
}

namespace {
QString NombreBoton(TRespuesta r) {
    switch (r) {
    case TRespuesta::Aceptar:
        return QStringLiteral("BotonAceptar");
    case TRespuesta::Cancelar:
        return QStringLiteral("BotonCancelar");
    case TRespuesta::Si:
        return QStringLiteral("BotonSi");
    case TRespuesta::No:
        return QStringLiteral("BotonNo");
    }
    return {};
}

// The list order is the left-to-right button order, for example Sí, No, Cancelar.
QList<TRespuesta> Respuestas(TBotones b) {
    switch (b) {
    case TBotones::Aceptar:
        return {TRespuesta::Aceptar};
    case TBotones::AceptarCancelar:
        return {TRespuesta::Aceptar, TRespuesta::Cancelar};
    case TBotones::SiNo:
        return {TRespuesta::Si, TRespuesta::No};
    case TBotones::SiNoCancelar:
        return {TRespuesta::Si, TRespuesta::No, TRespuesta::Cancelar};
    }
    return {};
}

QStyle::StandardPixmap Icono(TTipoMensaje t) {
    switch (t) {
    case TTipoMensaje::Informacion:
        return QStyle::SP_MessageBoxInformation;
    case TTipoMensaje::Aviso:
        return QStyle::SP_MessageBoxWarning;
    case TTipoMensaje::Error:
        return QStyle::SP_MessageBoxCritical;
    case TTipoMensaje::Pregunta:
        return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxInformation;
}

// Icon, margins and frame included, the box still fits an 800x600 screen.
constexpr int kAnchoMaximoTexto = 600;

QString Css(TColor c) {
    return ColorAQColor(c).name();
}
} // namespace

TCajaMensaje::TCajaMensaje(const QString& texto, TTipoMensaje tipo, TBotones botones,
                           TRespuesta porDefecto, QWidget* padre)
    : QDialog(padre), respuesta_(RespuestaEscape(botones)) {
    // The name "M" is what the background rule appended at the end matches with QDialog#M.
    setObjectName(QStringLiteral("M"));
    setWindowTitle(QStringLiteral("Zentilo"));
    const TSkinData& skin = SkinActual();
    AplicarSkin(this);
    auto* raiz = new QVBoxLayout(this);
    if (skin.BordesSkinables) {
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
        auto* t = new QLabel(QStringLiteral("Zentilo"), this);
        t->setObjectName(QStringLiteral("Titulo"));
        t->setStyleSheet(QStringLiteral("background:%1;color:%2;font-weight:bold;padding:3px;")
                             .arg(Css(skin.ColorTitulo), Css(skin.ColorTextoTitulo)));
        raiz->addWidget(t);
        // mousePressEvent checks presses against this label's geometry; without skinned borders it
        // stays null and dragging never starts.
        titulo_ = t;
    }
    auto* cuerpo = new QHBoxLayout;
    auto* icono = new QLabel(this);
    icono->setObjectName(QStringLiteral("Icono"));
    icono->setPixmap(style()->standardIcon(Icono(tipo)).pixmap(32, 32));
    cuerpo->addWidget(icono, 0, Qt::AlignTop);
    auto* etiqueta = new QLabel(texto, this);
    etiqueta->setObjectName(QStringLiteral("Texto"));
    etiqueta->setWordWrap(true);
    etiqueta->setTextFormat(Qt::PlainText);
    // The box is as wide as the text's own longest line, up to what an 800x600 screen holds:
    // a wrapped label alone is narrow, and breaks lines the program already broke.
    etiqueta->ensurePolished();
    // ensurePolished above applies the skin's style sheet first, so fontMetrics measure the font
    // that will actually be drawn.
    int ancho = 0;
    for (const QString& linea : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        ancho = std::max(ancho, etiqueta->fontMetrics().horizontalAdvance(linea));
    // Example: if the longest line measures 150 px, the minimum width is 152; a 900 px line is
    // capped at 600 and word wrap breaks it.
    etiqueta->setMinimumWidth(std::min(ancho + 2, kAnchoMaximoTexto));
    cuerpo->addWidget(etiqueta, 1);
    raiz->addLayout(cuerpo);
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    for (TRespuesta r : Respuestas(botones)) {
        auto* b = new QPushButton(TextoBoton(r), this);
        b->setObjectName(NombreBoton(r));
        // r is captured by value, so each button records its own answer before accept() returns
        // control to exec().
        connect(b, &QPushButton::clicked, this, [this, r] {
            respuesta_ = r;
            accept();
        });
        // If porDefecto matches none of the buttons, none of them is made the default here.
        if (r == porDefecto) {
            b->setDefault(true);
            b->setFocus();
        }
        fila->addWidget(b);
        botones_.append({r, b});
    }
    raiz->addLayout(fila);
    // The rule is appended to the style sheet set by AplicarSkin, so the skin's other rules are
    // kept.
    setStyleSheet(
        styleSheet() +
        QStringLiteral("\nTCajaMensaje, QDialog#M { background:%1; }").arg(Css(skin.ColorVentana)));
}

QPushButton* TCajaMensaje::Boton(TRespuesta r) const {
    for (const auto& [respuesta, boton] : botones_)
        if (respuesta == r)
            return boton;
    return nullptr;
}

TRespuesta TCajaMensaje::Ejecutar() {
    exec();
    return respuesta_;
}

// Without the system frame the title bar moves the box.
void TCajaMensaje::mousePressEvent(QMouseEvent* e) {
    // Stores the offset of the press from the frame's top-left corner; a press outside the title
    // resets it to a null point, which mouseMoveEvent treats as no drag.
    if (titulo_ && titulo_->geometry().contains(e->position().toPoint()))
        arrastre_ = e->globalPosition().toPoint() - frameGeometry().topLeft();
    else
        arrastre_ = {};
    QDialog::mousePressEvent(e);
}

void TCajaMensaje::mouseMoveEvent(QMouseEvent* e) {
    // Moving to the cursor minus the stored offset keeps the same point of the box under the
    // pointer while the left button is held.
    if (!arrastre_.isNull() && (e->buttons() & Qt::LeftButton))
        move(e->globalPosition().toPoint() - arrastre_);
    QDialog::mouseMoveEvent(e);
}
