// What the group mailing tests share: contacts written straight into a book, and the test
// servers with a run's settings for them.
#pragma once

#include "ListaCorreo.h"
#include "correo_prueba.h"
#include "servidorescorreo.h"
#include "vdrvdb.h"

struct TContactoPrueba {
    QString grupo, nombre, email, email2;
};

// Appends the contacts to the book's table in one go (only what the mailing reads).
inline void EscribirContactos(TVDBDatabase& bd, TLibro libro,
                              const QList<TContactoPrueba>& contactos) {
    TTransaccionVdr tr(bd);
    TVDBTable t(&bd, TablasLibro(libro).Contactos);
    t.Open();
    for (const TContactoPrueba& c : contactos) {
        t.Append();
        t.SetValue("GRUPO", c.grupo);
        t.SetValue(TablasLibro(libro).CampoNombre, c.nombre);
        t.SetValue("EMAIL", c.email);
        if (libro == TLibro::Personal)
            t.SetValue("EMAIL2", c.email2);
        t.Post();
    }
    tr.Commit();
}

// n people of the group, "Persona 1" at p1@ejemplo.es and so on.
inline QList<TContactoPrueba> Personas(int n, const QString& grupo) {
    QList<TContactoPrueba> r;
    for (int i = 1; i <= n; ++i)
        r << TContactoPrueba{grupo,
                             QStringLiteral("Persona %1").arg(i),
                             QStringLiteral("p%1@ejemplo.es").arg(i),
                             {}};
    return r;
}

// Both servers with the test account, and a run's settings for them.
struct TServidores {
    // utf8: the SMTP server offers SMTPUTF8.
    explicit TServidores(bool utf8 = false) : smtp("yo@ejemplo.es", "clave", utf8) {}

    prueba::TServidorSMTP smtp;
    prueba::TServidorPOP3 pop{"yo@ejemplo.es", "clave"};

    TAjustesEnvio Ajustes() const {
        TAjustesEnvio a = AjustesEnvio(CorreoDePrueba(smtp.Puerto(), pop.Puerto()), "Zoë");
        a.Mensa.Asunto = "Boletín de invierno";
        a.Mensa.Cuerpo = "<p>Hola</p>";
        return a;
    }
};
