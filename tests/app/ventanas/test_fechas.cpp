// Every date box of every window takes a date as the user types it: over the whole box, digit
// by digit from its start, part by part while it holds a shorter month; a text that is no date
// is refused with a message and the box shows its date again. Never clamped section by section.
#include "EditFecha.h"
#include "entorno.h"
#include "prompter.h"
#include "recorrido_ventanas.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QWidget>

#include <set>

namespace {

struct TCasoFecha {
    const char* nombre;
    QDate antes; // what the box held
    int tecla;   // the key that starts the typing
    Qt::KeyboardModifiers mod;
    QStringList trozos; // typed one after the other
    QDate esperada;     // the date the box then holds; invalid: refused
};

const TCasoFecha kCasos[] = {
    {"toda la caja",
     QDate(2031, 6, 1),
     Qt::Key_A,
     Qt::ControlModifier,
     {"15/05/2032"},
     QDate(2032, 5, 15)},
    {"cifras desde el principio",
     QDate(2032, 1, 31),
     Qt::Key_Home,
     Qt::NoModifier,
     {"31122032"},
     QDate(2032, 12, 31)},
    {"por partes sobre un mes de 30",
     QDate(2032, 4, 30),
     Qt::Key_Home,
     Qt::NoModifier,
     {"31", "03", "2033"},
     QDate(2033, 3, 31)},
    {"día que no existe",
     QDate(2032, 4, 30),
     Qt::Key_A,
     Qt::ControlModifier,
     {"31/02/2033"},
     QDate()},
};

void ProbarCampo(const QString& nombre, QDateEdit* campo) {
    SCOPED_TRACE(nombre.toStdString());
    ASSERT_NE(dynamic_cast<TEditFecha*>(campo), nullptr) << "no es una caja de fecha del programa";
    auto* guion = dynamic_cast<TPrompterGuion*>(&Prompter());
    ASSERT_NE(guion, nullptr);
    const QDate original = campo->date();
    // A box the window keeps disabled until an edit starts (the entry's date) is typed into
    // as it is then.
    const bool activa = campo->isEnabled();
    campo->setEnabled(true);
    for (const TCasoFecha& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        campo->setDate(c.antes);
        const qsizetype mensajes = guion->Mostrados.size();
        prueba::PulsarTecla(campo, c.tecla, c.mod);
        for (const QString& t : c.trozos)
            prueba::Teclear(campo, t);
        if (c.esperada.isValid()) {
            EXPECT_EQ(campo->date(), c.esperada);
            EXPECT_EQ(campo->text(), c.esperada.toString(QStringLiteral("dd/MM/yyyy")));
            EXPECT_EQ(guion->Mostrados.size(), mensajes);
        } else {
            EXPECT_EQ(campo->date(), c.antes);
            prueba::PulsarTecla(campo, Qt::Key_Return);
            ASSERT_EQ(guion->Mostrados.size(), mensajes + 1);
            EXPECT_TRUE(guion->Mostrados.last().contains(QStringLiteral("no es válida")));
            EXPECT_EQ(campo->text(), c.antes.toString(QStringLiteral("dd/MM/yyyy")));
        }
    }
    campo->setDate(original);
    campo->setEnabled(activa);
}

TEST(FechasTecleadas, CadaCajaDeFechaTomaLaFechaComoSeTeclea) {
    std::set<QString> probados;
    prueba::RecorrerVentanas(QString(), [&](const QString&, QWidget* ventana) {
        for (QDateEdit* campo : ventana->findChildren<QDateEdit*>()) {
            const QString nombre = ventana->objectName() + QLatin1Char('/') + campo->objectName();
            if (probados.insert(nombre).second)
                ProbarCampo(nombre, campo);
        }
    });
    // Every date box the program has, reached in its window.
    for (const char* nombre :
         {"FContabilidad/FechaApunte", "FContabilidad/FechaInicialPlan", "FCitas/SelFecha",
          "FCitasPropiedades/FecFin", "FCitasInformes/Fecha", "FNotasRapidasPropiedades/FechaDesde",
          "FNotasRapidasPropiedades/FechaHasta"})
        EXPECT_TRUE(probados.count(QLatin1String(nombre))) << nombre;
}

} // namespace
