// A user who leaves every question with Escape: the real message box on the screen, its text
// and its default button noted, then the Escape key.
#pragma once

#include "entorno.h"
#include "prompter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

namespace prueba {

// The questions seen: each one's text and the objectName of its default button.
struct TPreguntasVistas {
    QStringList Textos;
    QStringList PorDefecto;
};

// From its creation to its end every message box is the real one, and each that opens is
// left with Escape.
class TEscapeEnCadaPregunta {
public:
    TEscapeEnCadaPregunta() : anterior_(EstablecerPrompter(std::make_unique<TPrompterDialogos>())) {
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            for (QWidget* m : QApplication::topLevelWidgets())
                if (m->objectName() == QLatin1String("M") && m->isVisible())
                    Escape(m);
        });
        reloj_.start(20);
    }
    ~TEscapeEnCadaPregunta() { EstablecerPrompter(std::move(anterior_)); }
    TPreguntasVistas Vistas;

private:
    void Escape(QWidget* m) {
        if (auto* texto = m->findChild<QLabel*>(QStringLiteral("Texto")))
            Vistas.Textos << texto->text();
        for (QPushButton* b : m->findChildren<QPushButton*>())
            if (b->isDefault())
                Vistas.PorDefecto << b->objectName();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(m, &escape);
    }
    QTimer reloj_;
    std::unique_ptr<TPrompter> anterior_;
};

} // namespace prueba
