#include "recorrido_ventanas.h"

#include "AlmacenContras.h"
#include "AlmacenFechas.h"
#include "DatosGrandes.h"
#include "FondoEscritorio.h"
#include "ModeloContras.h"
#include "Modulos.h"
#include "MostrarControl.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "entorno.h"
#include "paginas_prueba.h"
#include "programa_prueba.h"
#include "vdrbsf.h"
#include "vdrfecha.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTabWidget>

namespace prueba {

namespace {

// One window: what is clicked in the main window (a button, picture or menu item), the window
// that opens, and the names worked in it, in order: an action triggered, a button clicked, or
// a page or control brought to the front. With sub, the last name opens the window sub, which
// is the one handed over (after the opening window itself).
struct TParada {
    const char* remitente;
    const char* ventana; // nullptr: a page of the main window
    QStringList pasos = {};
    const char* sub = nullptr;
};

// Small but of every kind: full grids and lists, long names, years of entries.
TTamanoDatos Tamano() {
    TTamanoDatos t;
    t.Anyos = 2;
    t.Contactos = 60;
    t.Citas = 300;
    t.Apuntes = 400;
    t.Tareas = 40;
    return t;
}

// Does what a name of a stop's steps says; false when the window has nothing of that name.
bool Paso(QWidget* ventana, const QString& nombre) {
    // "Lista=Texto": the row of that text in the item view named Lista, chosen as a click does.
    if (const int igual = nombre.indexOf(QLatin1Char('=')); igual > 0) {
        auto* vista = ventana->findChild<QAbstractItemView*>(nombre.left(igual));
        if (!vista || !vista->model())
            return false;
        const QModelIndexList filas =
            vista->model()->match(vista->model()->index(0, 0), Qt::DisplayRole,
                                  nombre.mid(igual + 1), 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (filas.isEmpty())
            return false;
        vista->setCurrentIndex(filas.first());
        return true;
    }
    if (auto* a = ventana->findChild<QAction*>(nombre)) {
        a->trigger();
        return true;
    }
    if (auto* b = ventana->findChild<QAbstractButton*>(nombre)) {
        b->click();
        return true;
    }
    if (auto* c = ventana->findChild<QWidget*>(nombre)) {
        MostrarControl(c);
        return true;
    }
    return false;
}

// The window as it is, then each page of each of its tab widgets that can be brought forward.
void Vistas(const QString& nombre, QWidget* ventana, const TAlVerVentana& alVer) {
    Asentar();
    alVer(nombre, ventana);
    for (QTabWidget* t : ventana->findChildren<QTabWidget*>()) {
        const int antes = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == antes && t->isVisible())
                continue;
            MostrarControl(t->widget(i));
            Asentar();
            if (t->widget(i)->isVisible())
                alVer(nombre + QLatin1Char('/') + t->widget(i)->objectName(), ventana);
        }
    }
}

const QList<TParada>& Paradas() {
    using L = QStringList;
    static const QList<TParada> paradas = {
        // The main window's notebook pages (the note's page is the one at start).
        {"ImagenDia", nullptr},
        {"Reloj", nullptr},
        {"EtiTemperatura", nullptr},
        {"BotonMenu", nullptr},
        {"Luna", nullptr},
        {"BotonAcerca", nullptr},
        // The year calendar and the windows it opens.
        {"BotonZentilo", "FZentiloAnual"},
        {"BotonZentilo", "FZentiloAnual", L{"BotonImprimir"}, "FImprimirAnual"},
        {"AccionFestivos", "FZentiloAnual"},
        {"AccionCumpleanos", "FZentiloAnual", L{"BtnAnadirCumple"}, "EditarFechas"},
        {"AccionCumpleanos", "FZentiloAnual", L{"BtnPrevisualizarCumple"}, "FFechasAviso"},
        {"AccionSumarFecha", "FZentiloAnual"},
        // Contacts: the card, its edit mode, the group mailing and its history.
        {"BotonAgenda", "FAgenda"},
        {"BotonAgenda", "FAgenda", L{"BL99", "BotonModificarRegistro"}},
        {"BotonAgenda", "FAgenda", L{"BotonMailing"}, "FListaCorreo"},
        // The vault and its edit mode.
        {"BotonContrasenas", "FContras"},
        {"BotonContrasenas", "FContras", L{"Arbol=Banca en línea", "BotonEditar"}},
        // The notes manager.
        {"BotonNotas", "FGestorNotas"},
        // Appointments: each view, a new appointment, the search.
        {"BotonCitas", "FCitas"},
        {"BotonCitas", "FCitas", L{"TVSemLabCom"}},
        {"BotonCitas", "FCitas", L{"TVMensual"}},
        {"BotonCitas", "FCitas", L{"NuevaCita"}, "FCitasPropiedades"},
        {"BotonCitas", "FCitas", L{"CitasBuscar"}, "FCitasBuscar"},
        // Tasks and a new task.
        {"BotonTareas", "FTareas"},
        {"BotonTareas", "FTareas", L{"BtnNuevaTarea"}, "FTareasPropiedades"},
        // The reduced window.
        {"BotonMinimo", "Minimo"},
        // Settings: every page (the tab widgets are walked).
        {"BotonConfiguracion", "FConfigurar"},
        // The data windows and the wallpaper calendar.
        {"BotonBackups", "FBackup"},
        {"BotonBaseDatos", "FBaseDatos"},
        {"BotonFondo", "FFondoPantalla"},
        {"BotonUSB", "FPenDrive"},
        // Accounting: its pages and the adding machine.
        {"BotonConta", "FContabilidad"},
        {"BotonConta", "FContabilidad", L{"OpcBancos"}},
        {"BotonConta", "FContabilidad", L{"OpcApuntes1"}},
        {"BotonConta", "FContabilidad", L{"MenuSituacion"}},
        {"BotonConta", "FContabilidad", L{"Gastos1"}},
        {"BotonConta", "FContabilidad", L{"Sumadora1"}, "FSumadora"},
        // The day note's menu and the saints.
        {"AccionEnviarCorreo", "FEnvioNotaCorreo"},
        {"AccionBusquedaSantoral", "FBusquedaSantoral"},
        {"AccionNuevaNotaBreve", "FNotasRapidasPropiedades"},
        {"AccionEnTodasLasNotas", "FBusquedaNotas"},
        {"AccionCopiarAOtraFecha", "FNotaFecha"},
    };
    return paradas;
}

QString NombreParada(const TParada& p) {
    QString n = QLatin1String(p.ventana ? p.ventana : p.remitente);
    if (p.ventana && !p.pasos.isEmpty())
        n += QLatin1Char('+') + p.pasos.join(QLatin1Char('+'));
    if (p.sub)
        n += QLatin1Char('>') + QLatin1String(p.sub);
    return n;
}

void Pulsar(TFZentilo& v, QObject* remitente) {
    // A quick-actions item and the saint's menu item carry no tag: they are triggered as their
    // menu does.
    auto* accion = qobject_cast<QAction*>(remitente);
    if (accion && !accion->property("Tag").isValid())
        accion->trigger();
    else
        v.MenuPrincipalBotones(remitente);
}

} // namespace

QStringList SkinsDelPrograma() {
    QStringList r;
    for (const QString& f :
         QDir(CarpetaProgramas() + QStringLiteral("/Skins7")).entryList({"*.skn"}, QDir::Files))
        r << f.chopped(4);
    return r;
}

void Asentar() {
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

void RecorrerVentanas(const QString& skin, const TAlVerVentana& alVer) {
    Programa p(true);
    // The program's pictures and skins beside it, as a copy of the program has them.
    for (const char* recurso : {"Zentilo.rcc", "vdrg.rcc", "vdr.rcc"})
        ASSERT_TRUE(QFile::copy(QDir(CarpetaProgramas()).filePath(QLatin1String(recurso)),
                                DirPrograma + QLatin1String(recurso)));
    QDir().mkpath(DirSkins);
    for (const QString& s : SkinsDelPrograma())
        ASSERT_TRUE(QFile::copy(CarpetaProgramas() + QStringLiteral("/Skins7/") + s + ".skn",
                                DirSkins + s + ".skn"));
    if (!skin.isEmpty())
        ConfigUsuario.TXSkin.Nombre = skin;
    {
        TBasesDatos bases;
        ASSERT_TRUE(bases.CrearBaseDatos());
        bases.AbrirBDUS();
        GenerarDatosGrandes(bases, Tamano(), Date());
        // A folder and an entry in the vault, whose edit mode is a view of its own.
        TAlmacenContras boveda(bases.BDUS, LimitesArgonMinimos());
        ASSERT_TRUE(boveda.Abrir());
        TFilaContras fila;
        fila.Tipo = TipoCarpeta;
        fila.Nombre = QStringLiteral("Bancos");
        fila.Superior = NombreArchivoContras;
        boveda.Anadir(fila);
        fila.Tipo = TipoElemento;
        fila.Nombre = QStringLiteral("Banca en línea");
        fila.Superior = QStringLiteral("Bancos");
        fila.Usuario = QStringLiteral("begona.nunez");
        fila.Pass = QStringLiteral("clave");
        fila.Web = QStringLiteral("https://banco.ejemplo.es/particulares/acceso");
        boveda.Anadir(fila);
        bases.CerrarBDUS();
    }
    // The backup dialog is offered when Backup lies beside the program.
    const QString backup = DirPrograma + QStringLiteral("Backup");
    EscribirFichero(backup, "#!/bin/sh\nexit 0\n");
    QFile(backup).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The wallpaper calendar needs a desktop that takes a picture: GNOME on this HOME's key
    // file, with a picture.
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    const QString fondo = CarpetaNueva(QStringLiteral("escritorio")) + "/mar.png";
    QImage mar(1024, 768, QImage::Format_RGB32);
    mar.fill(QColor(40, 90, 140));
    ASSERT_TRUE(mar.save(fondo));
    ASSERT_TRUE(TFondoEscritorio().Poner(fondo));
    // Nothing is backed up at the end of a walk.
    ConfigUsuario.TXBackup.Diarios = false;
    ConfigUsuario.TXBackup.Siempre = false;

    RegistrarModulos(AbridoresModulos());
    TFZentilo v({});
    ASSERT_FALSE(v.CierrePedido());
    v.ComprobarConexion = [] { return true; };
    // A birthday today, so the birthdays reminder has a line (written after the start-up,
    // which would remind of it).
    TFilaFecha cumple;
    int anyo = 0, mes = 0, dia = 0;
    DecodeDate(Date(), anyo, mes, dia);
    cumple.Fecha = EncodeDate(anyo - 41, mes, dia);
    cumple.Texto = FormatDateTime(QStringLiteral("mm/dd"), Date());
    cumple.Descri = QStringLiteral("Begoña Núñez de Arce y Villaseñor");
    cumple.Email = QStringLiteral("bego@ejemplo.es");
    TAlmacenFechas(v.BasesDatos()->BDUS).Guardar(TListaFechas::Cumple, cumple);
    v.show();
    Vistas(QStringLiteral("FZentilo"), &v, alVer);

    for (const TParada& parada : Paradas()) {
        const QString nombre = NombreParada(parada);
        SCOPED_TRACE(nombre.toStdString());
        ConstruirPaginas(&v);
        QObject* remitente = v.findChild<QObject*>(QLatin1String(parada.remitente));
        if (!remitente) {
            ADD_FAILURE() << "La ventana principal no tiene " << parada.remitente;
            continue;
        }
        if (!parada.ventana) {
            Pulsar(v, remitente);
            Vistas(QStringLiteral("FZentilo/") + QLatin1String(parada.remitente), &v, alVer);
            continue;
        }
        std::shared_ptr<bool> sub;
        auto abierta = AlAbrirse(QLatin1String(parada.ventana), [&](QWidget* w) {
            const QStringList pasos = parada.pasos;
            for (int i = 0; i < pasos.size(); ++i) {
                const bool ultimo = i == pasos.size() - 1;
                Asentar();
                if (ultimo && parada.sub)
                    sub = AlAbrirse(QLatin1String(parada.sub),
                                    [&](QWidget* s) { Vistas(nombre, s, alVer); });
                EXPECT_TRUE(Paso(w, pasos[i])) << "La ventana no tiene " << pasos[i].toStdString();
            }
            if (!parada.sub)
                Vistas(nombre, w, alVer);
        });
        Pulsar(v, remitente);
        EXPECT_TRUE(*abierta) << parada.ventana;
        if (sub) {
            EXPECT_TRUE(*sub) << parada.sub;
        }
        // The reduced window hands back to the main one.
        if (!v.isVisible())
            v.show();
    }
    v.Terminar(false);
}

} // namespace prueba
