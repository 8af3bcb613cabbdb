// Address books written the way the exporters people use write them, imported through the
// contacts window as the user does it: what lands in Data.db and what the summary says.
#include "LectorRtf.h"
#include "UAgenda.h"
#include "datos_agenda.h"
#include "programa_prueba.h"
#include "prompter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QLabel>

namespace {

struct VentanaImportar {
    VentanaImportar() : v(d.bd, nullptr) {}

    // The menu item, the file, "Iniciar": the summary shown at the end (empty when none).
    QString Importar(const QString& fixture) {
        auto* accion = v.findChild<QAction*>("OpcImportarWAB");
        EXPECT_NE(accion, nullptr);
        p.prompter->Textos = {prueba::Fixture(QStringLiteral("vcard/") + fixture)};
        p.prompter->Mostrados.clear();
        auto abierta = prueba::AlAbrirse("FImportar", [&](QWidget* w) {
            Cantidad = w->findChild<QLabel*>("Cantidad")->text();
            w->findChild<QAbstractButton*>("BotonImportar")->click();
        });
        accion->trigger();
        EXPECT_TRUE(*abierta);
        return p.prompter->Mostrados.size() > 1 ? p.prompter->Mostrados.last() : QString();
    }
    // Every personal contact, by display name, then by the order they were stored in.
    QList<TFicha> Contactos() {
        QList<TFicha> r;
        TVDBQuery q(&d.bd, "SELECT IDx FROM AGPersonal ORDER BY NOMAPEL, IDx");
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            r << d.almacen.Leer(TLibro::Personal, q.FieldByName("IDx").AsInt64());
        return r;
    }
    QString Nota(const TFicha& f) { return TextoPlanoRtf(f.value("Nota").toByteArray()); }

    Programa p;
    TDataDBPrueba d;
    TFAgenda v;
    QString Cantidad;
};

// Two people who share a name are both kept; one file imported twice adds nothing.
TEST(ImportarLibretaVentana, HomonimosSonPersonasDistintas) {
    VentanaImportar w;
    EXPECT_EQ(w.Importar("homonimos.vcf"),
              "Leídos: 6\r\nImportados: 6\r\nYa existentes: 0\r\nOmitidos: 0");
    QStringList filas;
    for (const TFicha& f : w.Contactos())
        filas << f.value("NOMAPEL").toString() + "|" + f.value("EMAIL").toString() + "|" +
                     f.value("MOVIL").toString() + f.value("TELTRABAJO1").toString();
    EXPECT_EQ(filas.join("\n").toStdString(),
              QStringList({"Fontanero||91 555 10 10",
                           "García, Juan|juan.garcia@correo.example|600 100 200",
                           "García, Juan|jgarcia@taller.example|611 300 400", "X||622 000 001",
                           "X||622 000 002", "fontanero||91 555 20 20"})
                  .join("\n")
                  .toStdString());
    EXPECT_EQ(w.Importar("homonimos.vcf"),
              "Leídos: 6\r\nImportados: 0\r\nYa existentes: 6\r\nOmitidos: 0");
    EXPECT_EQ(w.d.Filas("AGPersonal"), 6);
    EXPECT_EQ(FallosInvariantes(w.d.bd), QStringList());
}

} // namespace
