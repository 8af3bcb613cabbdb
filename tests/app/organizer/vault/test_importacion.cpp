// The old vault: table TCO into the store, BCOS.MDB deciphered with the typed password, and the
// opener's password and import steps.
#include "CierreDatos.h"
#include "ImportacionContras.h"
#include "UAbrirContras.h"
#include "UContras.h"
#include "UPanelBaseDatos.h"
#include "boveda_prueba.h"
#include "vdbmotor.h"
#include "vdrcodif.h"
#include "vdrdec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <sys/stat.h>

namespace {

// The old vault file of the fixtures (a Jet file whose table TCO holds 7 rows).
QString FixtureBCO() {
    return prueba::RaizFuentes() + QStringLiteral("/tests/fixtures/vault/BCO.MDB");
}

// BCOS.MDB as an old release wrote it: the Jet file enciphered with the password.
void CrearBCOS(const QString& password) {
    const QByteArray claro = prueba::LeerFichero(FixtureBCO());
    prueba::EscribirFichero(DirDatos + FicheroBCOS,
                            TCifradoIdeaCts(ACp1252(password)).Cifrar(claro));
}

// What the store holds, as "name:password" of every entry.
QStringList Entradas(TAlmacenContras& a) {
    QStringList r;
    for (const TNodoContras& n : a.Nodos())
        if (n.Tipo == TipoElemento)
            r << n.Nombre + QLatin1Char(':') + a.Leer(n.ID).Pass;
    r.sort();
    return r;
}

// Files left in the data folder (the database and its journal aside).
QStringList Sobrantes() {
    QStringList r = QDir(DirDatos).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    r.removeIf([](const QString& f) { return f.startsWith(FicheroBDUS); });
    return r;
}

struct Opener : BovedaPrueba {
    Opener() { UsarLimitesContras(LimitesArgonMinimos()); }
    // Runs the opener; whether the window showed.
    bool Abrir() {
        auto vista = prueba::AlAbrirse(QStringLiteral("FContras"), {}, 500);
        AbrirContras(bd.BDUS, nullptr);
        // A watcher that found nothing must run out before the next call sets its own.
        if (!*vista) {
            QEventLoop espera;
            QTimer::singleShot(700, &espera, &QEventLoop::quit);
            espera.exec();
        }
        return *vista;
    }
    // The message boxes shown (the password dialogs' captions left out).
    QStringList Mensajes() {
        QStringList r = prompter->Mostrados;
        r.removeAll(QStringLiteral("Zentilo"));
        return r;
    }
    TAlmacenContras Nuevo() { return TAlmacenContras(bd.BDUS, LimitesArgonMinimos()); }
};

const QStringList Importadas = {"Caja Señorío:Ñandú#2004",
                                "Correo Telefónica:", "Router de casa:admin1234"};

} // namespace

TEST(ImportacionContras, LasFilasDeTCOEntranSelladasYElJetNoCambia) {
    BovedaPrueba b;
    const QString jet = DirDatos + FicheroBCO;
    QFile::copy(FixtureBCO(), jet);
    const QByteArray antes =
        QCryptographicHash::hash(prueba::LeerFichero(jet), QCryptographicHash::Sha256);
    EXPECT_EQ(ImportarContrasJet(jet, b.almacen, LogErrores.get()), 7);
    EXPECT_EQ(QCryptographicHash::hash(prueba::LeerFichero(jet), QCryptographicHash::Sha256),
              antes);
    EXPECT_EQ(Entradas(b.almacen), Importadas);
    TFilaContras caja;
    for (const TNodoContras& n : b.almacen.Nodos())
        if (n.Nombre == QStringLiteral("Caja Señorío"))
            caja = b.almacen.Leer(n.ID);
    EXPECT_EQ(caja.Superior, QStringLiteral("Bancos"));
    EXPECT_EQ(caja.Usuario, QStringLiteral("jperez"));
    EXPECT_EQ(caja.Web, QStringLiteral("https://www.cajasenorio.es"));
    ASSERT_TRUE(caja.XFecha && caja.XCaduca);
    EXPECT_EQ(FormatoFecha(*caja.XFecha), QStringLiteral("01/03/2004"));
    EXPECT_EQ(FormatoFecha(*caja.XCaduca), QStringLiteral("01/03/2006"));
    EXPECT_TRUE(caja.Nota.contains("PIN de la tarjeta")) << caja.Nota.toStdString();
    // The imported tree hangs from the vault's own root.
    TModeloContras m(b.almacen);
    m.Construir();
    EXPECT_GE(m.Buscar(QStringLiteral("Caja Señorío")), 0);
    EXPECT_EQ(QDir(DirDatos).entryList({QStringLiteral("BCO-*")}, QDir::AllEntries).size(), 0);
}

// Dates kept as texts, as some releases did: a text that is no date is logged and left empty.
TEST(ImportacionContras, FechasDeTextoYFechasIlegibles) {
    BovedaPrueba b;
    TVDBDatabase copia;
    copia.Directorio = DirDatos;
    copia.NombreBD = QStringLiteral("copia.zdb");
    copia.Clave = "0123456789abcdef";
    copia.Create();
    copia.ExecSQL(QStringLiteral("CREATE TABLE TCO (Tipo TEXT, Nombre TEXT, Superior TEXT, "
                                 "Usuario TEXT, Password TEXT, Web TEXT, Fecha TEXT, "
                                 "Caducidad TEXT)"));
    copia.ExecSQL(QStringLiteral("INSERT INTO TCO VALUES ('E', ' Uno ', 'Raíz', ' u ', ' p ', "
                                 "'  ', '05/06/2007', 'mañana')"));
    const QList<TFilaContras> filas = LeerTCO(copia, LogErrores.get());
    ASSERT_EQ(filas.size(), 1);
    EXPECT_EQ(filas[0].Nombre, QStringLiteral("Uno"));
    EXPECT_EQ(filas[0].Usuario, QStringLiteral("u"));
    EXPECT_EQ(filas[0].Pass, QStringLiteral("p"));
    EXPECT_TRUE(filas[0].Web.isEmpty());
    ASSERT_TRUE(filas[0].XFecha);
    EXPECT_EQ(FormatoFecha(*filas[0].XFecha), QStringLiteral("05/06/2007"));
    EXPECT_FALSE(filas[0].XCaduca);
    EXPECT_TRUE(b.EnLog(QStringLiteral("Grabando XCaduca")));
    EXPECT_FALSE(b.EnLog(QStringLiteral("Grabando XFecha")));
    copia.ExecSQL(QStringLiteral("DROP TABLE TCO"));
    EXPECT_THROW(LeerTCO(copia, nullptr), std::exception);
}

TEST(ImportacionContras, DescifradoEnUnFicheroPrivado) {
    BovedaPrueba b;
    CrearBCOS(QStringLiteral("Año viejo"));
    auto copia = FicheroPrivado(DirDatos);
    ASSERT_TRUE(copia);
    struct stat modo {};
    ASSERT_EQ(stat(QFile::encodeName(copia->fileName()).constData(), &modo), 0);
    EXPECT_EQ(modo.st_mode & 0777, 0600u);
    EXPECT_FALSE(
        DescifrarBCOS(DirDatos + FicheroBCOS, copia->fileName(), QStringLiteral("año viejo")));
    EXPECT_TRUE(
        DescifrarBCOS(DirDatos + FicheroBCOS, copia->fileName(), QStringLiteral("Año viejo")));
    EXPECT_EQ(prueba::LeerFichero(copia->fileName()), prueba::LeerFichero(FixtureBCO()));
    const QString nombre = copia->fileName();
    copia.reset();
    EXPECT_FALSE(QFile::exists(nombre));
}

TEST(AbrirContras, SinFicherosNiPasswordAbreEnSeguida) {
    Opener o;
    EXPECT_TRUE(o.Abrir());
    EXPECT_TRUE(o.Mensajes().isEmpty());
}

TEST(AbrirContras, BCOSConSuPasswordSeImportaYPasaAGuardarLaBoveda) {
    Opener o;
    CrearBCOS(QStringLiteral("vieja"));
    o.prompter->Textos = {QStringLiteral("vieja"), QStringLiteral("vieja")};
    EXPECT_TRUE(o.Abrir());
    EXPECT_TRUE(o.prompter->Mostrados.contains(MsgControlAcceso));
    EXPECT_EQ(Sobrantes(), QStringList{QStringLiteral("Anterior")});
    EXPECT_TRUE(QFile::exists(DirAnterior + FicheroBCOS));
    TAlmacenContras a = o.Nuevo();
    EXPECT_TRUE(a.TienePassword());
    EXPECT_FALSE(a.Abrir(QString()));
    ASSERT_TRUE(a.Abrir(QStringLiteral("vieja")));
    EXPECT_EQ(Entradas(a), Importadas);
    // The import never runs twice.
    o.prompter->Textos = {QStringLiteral("vieja")};
    EXPECT_TRUE(o.Abrir());
    EXPECT_EQ(Entradas(a), Importadas);
}

// A wrong password for BCOS.MDB: "no" keeps it for another try, "yes" sets it aside and opens
// the vault without taking that password.
static void PasswordEquivocado(bool seguir) {
    {
        Opener o;
        CrearBCOS(QStringLiteral("vieja"));
        o.prompter->Textos = {QStringLiteral("otra")};
        o.prompter->Respuestas = {seguir ? TRespuesta::Si : TRespuesta::No};
        EXPECT_EQ(o.Abrir(), seguir);
        EXPECT_TRUE(o.prompter->Mostrados.contains(MsgErrorDecodificacion));
        EXPECT_EQ(QFile::exists(DirDatos + FicheroBCOS), !seguir);
        EXPECT_EQ(QFile::exists(DirAnterior + FicheroBCOS), seguir);
        EXPECT_EQ(Sobrantes(),
                  seguir ? QStringList{QStringLiteral("Anterior")} : QStringList{FicheroBCOS});
        TAlmacenContras a = o.Nuevo();
        EXPECT_FALSE(a.TienePassword()) << seguir;
        ASSERT_TRUE(a.Abrir());
        EXPECT_TRUE(Entradas(a).isEmpty());
    }
}

TEST(AbrirContras, BCOSConPasswordEquivocadoYNo) {
    PasswordEquivocado(false);
}

TEST(AbrirContras, BCOSConPasswordEquivocadoYSi) {
    PasswordEquivocado(true);
}

TEST(AbrirContras, BCOSSinPasswordNoHaceNada) {
    Opener o;
    CrearBCOS(QStringLiteral("vieja"));
    o.prompter->Textos = {QString()};
    EXPECT_FALSE(o.Abrir());
    EXPECT_EQ(o.Mensajes(), QStringList{MsgPasswordIncorrecto});
    EXPECT_EQ(Sobrantes(), QStringList{FicheroBCOS});
}

// An existing vault password is asked before an import and is never replaced by it.
TEST(AbrirContras, ElPasswordDeLaBovedaSeConservaAlImportar) {
    Opener o;
    o.almacen.PonerPassword(QStringLiteral("actual"));
    QFile::copy(FixtureBCO(), DirDatos + FicheroBCO);
    o.prompter->Textos = {QStringLiteral("mala")};
    EXPECT_FALSE(o.Abrir());
    EXPECT_EQ(o.Mensajes(), QStringList{MsgPasswordIncorrecto});
    EXPECT_TRUE(QFile::exists(DirDatos + FicheroBCO));

    o.prompter->Textos = {QStringLiteral("actual")};
    EXPECT_TRUE(o.Abrir());
    EXPECT_FALSE(QFile::exists(DirDatos + FicheroBCO));
    EXPECT_TRUE(QFile::exists(DirAnterior + FicheroBCO));
    TAlmacenContras a = o.Nuevo();
    ASSERT_TRUE(a.Abrir(QStringLiteral("actual")));
    EXPECT_EQ(Entradas(a), Importadas);
}

TEST(AbrirContras, PasswordEquivocadoOCanceladoNoAbre) {
    Opener o;
    o.almacen.PonerPassword(QStringLiteral("buena"));
    o.prompter->Textos = {QStringLiteral("Buena")};
    EXPECT_FALSE(o.Abrir());
    EXPECT_EQ(o.Mensajes(), QStringList{MsgPasswordIncorrecto});
    o.prompter->Mostrados.clear();
    EXPECT_FALSE(o.Abrir()); // no scripted answer: cancelled
    EXPECT_TRUE(o.Mensajes().isEmpty());
    o.prompter->Textos = {QStringLiteral("buena")};
    EXPECT_TRUE(o.Abrir());
}

// A key record that fails its check keeps the vault closed, with or without a password.
TEST(AbrirContras, ClaveDanadaNoAbre) {
    Opener o;
    o.bd.BDUS.ExecSQL(QStringLiteral("UPDATE Contras SET PASS = ? WHERE Tipo = 'K'"),
                      {QByteArray("\x01\x00corta", 7)});
    EXPECT_FALSE(o.Abrir());
    ASSERT_EQ(o.Mensajes().size(), 1);
    EXPECT_TRUE(o.Mensajes()[0].contains(QStringLiteral("dañada")));
}

namespace {
struct SinOperaciones : TOperacionesDatos {
    void PararAvisos() override {}
    void ActivarAvisos() override {}
    void CerrarBCA() override {}
    void CerrarBDUS() override {}
    void AbrirBCA() override {}
    void AbrirBDUS() override {}
    void Recargar() override {}
};
} // namespace

// The old file's own root folder is the vault's root, not a second one; neither it nor the
// vault's key row counts as an entry of the user's, in the vault or in the database panel.
// Every folder and entry shows in the tree, also a second top-level folder ("Antiguas"), whose
// old parent mark used to hide it and its entry.
TEST(AbrirContras, ElArchivoAntiguoCuelgaDeLaRaizDeLaBovedaYLasCuentasCuadran) {
    Opener o;
    QFile::copy(FixtureBCO(), DirDatos + FicheroBCO);
    QString cuentas;
    QStringList arbol;
    auto vista = prueba::AlAbrirse(QStringLiteral("FContras"), [&](QWidget* w) {
        cuentas = Ctl<QLabel>(*w, "EtiElementos")->text();
        const std::function<void(QTreeWidgetItem*, const QString&)> recorrer =
            [&](QTreeWidgetItem* i, const QString& camino) {
                arbol << camino + i->text(0);
                for (int k = 0; k < i->childCount(); ++k)
                    recorrer(i->child(k), camino + i->text(0) + QLatin1Char('/'));
            };
        auto* t = Ctl<QTreeWidget>(*w, "Arbol");
        for (int k = 0; k < t->topLevelItemCount(); ++k)
            recorrer(t->topLevelItem(k), QString());
    });
    AbrirContras(o.bd.BDUS, nullptr);
    ASSERT_TRUE(*vista);
    // Bancos, Correo e Internet and Antiguas; three entries.
    EXPECT_EQ(cuentas, QStringLiteral("3 Carpeta(s)  3 Elemento(s)"));
    const QString raiz = NombreArchivoContras + QLatin1Char('/');
    for (const QString& nombre :
         {QStringLiteral("Bancos"), QStringLiteral("Bancos/Caja Señorío"),
          QStringLiteral("Correo e Internet"),
          QStringLiteral("Correo e Internet/Correo Telefónica"), QStringLiteral("Antiguas"),
          QStringLiteral("Antiguas/Router de casa")})
        EXPECT_TRUE(arbol.contains(raiz + nombre))
            << nombre.toStdString() << " | " << arbol.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(o.bd.BDUS
                  .ValorSQL(QStringLiteral("SELECT count(*) FROM Contras WHERE Nombre = ?"),
                            {NombreArchivoContras})
                  .toInt(),
              1);
    SinOperaciones op;
    TFBaseDatos panel(o.bd, op);
    EXPECT_EQ(Ctl<QLabel>(panel, "RegArchContras")->text(), QStringLiteral("6"));
}

// The old vault file kept in the folder of previous data holds passwords: after the import only
// its owner can read it, whatever it allowed before.
TEST(AbrirContras, ElArchivoAntiguoQuedaSoloParaSuDueno) {
    Opener o;
    QFile::copy(FixtureBCO(), DirDatos + FicheroBCO);
    QFile::setPermissions(DirDatos + FicheroBCO, QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(o.Abrir());
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(DirAnterior + FicheroBCO).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    TAlmacenContras a = o.Nuevo();
    ASSERT_TRUE(a.Abrir());
    EXPECT_EQ(Entradas(a), Importadas);
}
