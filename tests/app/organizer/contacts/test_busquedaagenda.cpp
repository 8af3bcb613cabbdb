// The contacts search: what each choice compares, the walk over a book, the result lines and
// the remembered texts.
#include "BusquedaAgenda.h"
#include "EscritorRtf.h"
#include "datos_agenda.h"

#include <gtest/gtest.h>

namespace {

struct Busqueda : ::testing::Test, TDataDBPrueba {
    Busqueda() {
        TFicha jose = Persona(QStringLiteral("Márquez Núñez"), QStringLiteral("José"));
        jose[QStringLiteral("POBLACION")] = QStringLiteral("Málaga");
        jose[QStringLiteral("TELEFONO1")] = QStringLiteral("91 555-12");
        jose[QStringLiteral("MOVIL")] = QStringLiteral("34 600");
        jose[QStringLiteral("BUSCAPER")] = QStringLiteral("7-7");
        jose[QStringLiteral("TELTRABAJO1")] = QStringLiteral("88");
        jose[QStringLiteral("EMAIL")] = QStringLiteral("jose@ejemplo.es");
        jose[QStringLiteral("EMAIL2")] = QStringLiteral("pepe@casa.es");
        jose[QStringLiteral("Nota")] = TextoARtf(QStringLiteral("Le gusta el café."));
        almacen.Guardar(TLibro::Personal, 0, jose, QStringLiteral("_TODOS"));
        TFicha ana = Persona(QStringLiteral("Ruiz"), QStringLiteral("Ana"));
        ana[QStringLiteral("TELEFONO2")] = QStringLiteral("(93) 444 55 66");
        almacen.Guardar(TLibro::Personal, 0, ana, QStringLiteral("_TODOS"));
        almacen.AnadirGrupo(TLibro::Empresas, QStringLiteral("Clientes"));
        TFicha acme{{QStringLiteral("ORGANIZACION"), QStringLiteral("Acme Ibérica")},
                    {QStringLiteral("TELEFONO1"), QStringLiteral("91 555")},
                    {QStringLiteral("MOVIL"), QStringLiteral("12 34")},
                    {QStringLiteral("CONTACTO"), QStringLiteral("Señora Peña")}};
        almacen.Guardar(TLibro::Empresas, 0, acme, QStringLiteral("Clientes"));
    }
    QStringList Buscar(TLibro libro, int columna, const QString& texto, bool detener = false) {
        return BuscarContactos(bd, {libro, columna, texto, detener});
    }
};

const QString kJose = QStringLiteral("Márquez Núñez, José   (_VARIOS)");
const QString kAna = QStringLiteral("Ruiz, Ana   (_VARIOS)");
const QString kAcme = QStringLiteral("Acme Ibérica   (Clientes)");

TEST_F(Busqueda, CadaColumnaSinMayusculasNiEspacios) {
    const struct {
        TLibro libro;
        int columna;
        const char* texto;
        QStringList esperado;
    } casos[] = {
        // Case folds on accented letters too; accents themselves still count.
        {TLibro::Personal, 0, "márquez", {kJose}},
        {TLibro::Personal, 0, "  NÚÑEZ  ", {kJose}},
        {TLibro::Personal, 0, "marquez", {}},
        {TLibro::Personal, 1, "josé", {kJose}},
        {TLibro::Personal, 3, "MÁL", {kJose}},
        // Both addresses are one text.
        {TLibro::Personal, 6, "ESpepe", {kJose}},
        // Phones: the digits of what was typed, in the digits of every number.
        {TLibro::Personal, 7, "555 - 12", {kJose}},
        {TLibro::Personal, 7, "934-44", {kAna}},
        // The personal numbers are joined without separator: a needle may span two.
        {TLibro::Personal, 7, "1234600", {kJose}},
        // ... in the choice's column order, whatever the table's: mobile, pager, work phone.
        {TLibro::Personal, 7, "600778", {kJose}},
        {TLibro::Personal, 7, "887", {}},
        {TLibro::Personal, 7, "abc", {}},
        {TLibro::Personal, 8, "CAFÉ", {kJose}},
        {TLibro::Personal, 0, "   ", {}},
        {TLibro::Empresas, 0, "ibérica", {kAcme}},
        {TLibro::Empresas, 5, "peña", {kAcme}},
        {TLibro::Empresas, 6, "91-555", {kAcme}},
        // The company numbers keep a "-" between them: no hit across two.
        {TLibro::Empresas, 6, "5551234", {}},
        // The company page does not trim: blanks are searched as typed.
        {TLibro::Empresas, 0, " ", {kAcme}},
        {TLibro::Empresas, 0, "  ", {}},
    };
    for (const auto& c : casos) {
        QStringList r = Buscar(c.libro, c.columna, QString::fromUtf8(c.texto));
        r.sort();
        EXPECT_EQ(r, c.esperado) << c.columna << " «" << c.texto << "»";
    }
}

TEST_F(Busqueda, DetenerseEnLaPrimera) {
    EXPECT_EQ(Buscar(TLibro::Personal, 7, "5", false).size(), 2);
    EXPECT_EQ(Buscar(TLibro::Personal, 7, "5", true), QStringList{kJose});
}

TEST_F(Busqueda, LineaYVuelta) {
    QString nombre, grupo;
    LeerLineaEncontrada(kJose, nombre, grupo);
    EXPECT_EQ(nombre, QStringLiteral("Márquez Núñez, José"));
    EXPECT_EQ(grupo, QStringLiteral("_VARIOS"));
    // Parentheses of the name or of the group stay theirs.
    LeerLineaEncontrada(LineaEncontrada(QStringLiteral("Bar (Centro)"), QStringLiteral(" G ")),
                        nombre, grupo);
    EXPECT_EQ(nombre, QStringLiteral("Bar (Centro)"));
    EXPECT_EQ(grupo, QStringLiteral("G"));
    LeerLineaEncontrada(LineaEncontrada(QStringLiteral("Ana"), QStringLiteral("Club (2)")), nombre,
                        grupo);
    EXPECT_EQ(nombre, QStringLiteral("Ana"));
    EXPECT_EQ(grupo, QStringLiteral("Club (2)"));
}

TEST_F(Busqueda, HistorialPorLibro) {
    EXPECT_TRUE(RecordarBusquedaAgenda(bd, TLibro::Personal, QStringLiteral(" Martínez ")));
    // A text that a stored one begins with, in any case, is not stored again.
    EXPECT_FALSE(RecordarBusquedaAgenda(bd, TLibro::Personal, QStringLiteral("MARTÍ")));
    EXPECT_TRUE(RecordarBusquedaAgenda(bd, TLibro::Personal, QStringLiteral("Martínez Soria")));
    EXPECT_FALSE(RecordarBusquedaAgenda(bd, TLibro::Personal, QStringLiteral("  ")));
    EXPECT_EQ(BusquedasAgenda(bd, TLibro::Personal),
              (QStringList{QStringLiteral("Martínez"), QStringLiteral("Martínez Soria")}));
    EXPECT_TRUE(BusquedasAgenda(bd, TLibro::Empresas).isEmpty());
}

} // namespace
