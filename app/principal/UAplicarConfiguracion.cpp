#include "UAplicarConfiguracion.h"

#include "PaginaDiferida.h"
#include "UDisposicion.h"
#include "recursos.h"
#include "vdraparte.h"
#include "vdrbsf.h"
#include "vdrdigit.h"
#include "vdrfichero.h"
#include "vdrlog.h"
#include "vdrzip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <future>
#include <mutex>
#include <utility>

namespace {

constexpr int EntradaFondo = 2;
constexpr int EntradaDisposicion = 4;
constexpr int RecursoFondo = 400;
const char* const BibliotecaPrograma = "Zentilo.rcc";

QImage LeerPNG(const QByteArray& datos) {
    QImage i = LeerImagenPNG(datos);
    if (i.isNull())
        throw std::runtime_error("La imagen no es un PNG válido.");
    return i;
}

// The backgrounds a worker decoded ahead for the skin archive Archivo.
struct TFondosAdelantados {
    QString Archivo;
    QString DirPrograma;
    QImage DelArchivo; // null when the archive holds none that could be read, or it was kept
    QImage PorDefecto; // decoded only when the archive cannot be opened
    QImage Escalado;   // the archive's at the window's size (scaled below 1000 wide)
};

// The archive's background at the window's size is kept decoded from one start to the next
// (decoding and scaling it took most of a core's start-up): the pixels as the image holds
// them, after this header. The key is a hash of the archive's picture and the window's size,
// so another skin, an edited archive or another size never takes it.
struct TCabeceraFondo {
    char Magia[8];
    char Clave[20];
    qint32 Ancho, Alto, Formato, BytesLinea, PuntosX, PuntosY;
};
constexpr char kMagiaFondo[8] = {'Z', 'F', 'O', 'N', 'D', 'O', '1', '\n'};

// Where it is kept: the user's cache folder; nowhere in portable mode, which leaves nothing
// on the computer it runs on.
QString FicheroFondoGuardado() {
    if (ModoPortable)
        return {};
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/Fondo.cache");
}

QByteArray ClaveFondo(const QByteArray& png, const QSize& tamano) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(png);
    const qint32 lados[2] = {tamano.width(), tamano.height()};
    h.addData(QByteArrayView(reinterpret_cast<const char*>(lados), sizeof lados));
    return h.result();
}

// The kept background for clave; null when there is none or it is not whole.
QImage LeerFondoGuardado(const QString& ruta, const QByteArray& clave) {
    QFile f(ruta);
    if (ruta.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    TCabeceraFondo c;
    if (f.read(reinterpret_cast<char*>(&c), sizeof c) != sizeof c ||
        std::memcmp(c.Magia, kMagiaFondo, sizeof c.Magia) != 0 || clave.size() != sizeof c.Clave ||
        std::memcmp(c.Clave, clave.constData(), sizeof c.Clave) != 0)
        return {};
    const bool formato = c.Formato == QImage::Format_RGB32 || c.Formato == QImage::Format_ARGB32 ||
                         c.Formato == QImage::Format_ARGB32_Premultiplied;
    if (!formato || c.Ancho < 1 || c.Alto < 1 || c.Ancho > 16384 || c.Alto > 16384)
        return {};
    QImage i = ImagenGrande(QSize(c.Ancho, c.Alto), static_cast<QImage::Format>(c.Formato));
    if (i.isNull() || i.bytesPerLine() != c.BytesLinea ||
        f.size() != qint64(sizeof c) + i.sizeInBytes() ||
        f.read(reinterpret_cast<char*>(i.bits()), i.sizeInBytes()) != i.sizeInBytes())
        return {};
    i.setDotsPerMeterX(c.PuntosX);
    i.setDotsPerMeterY(c.PuntosY);
    return i;
}

// Quietly: without it the next start decodes the archive again.
void GuardarFondo(const QString& ruta, const QByteArray& clave, const QImage& fondo) {
    const bool formato = fondo.format() == QImage::Format_RGB32 ||
                         fondo.format() == QImage::Format_ARGB32 ||
                         fondo.format() == QImage::Format_ARGB32_Premultiplied;
    if (ruta.isEmpty() || !formato || clave.size() != sizeof(TCabeceraFondo::Clave) ||
        !CrearCarpetaPrivada(QFileInfo(ruta).path()))
        return;
    TCabeceraFondo c{};
    std::memcpy(c.Magia, kMagiaFondo, sizeof c.Magia);
    std::memcpy(c.Clave, clave.constData(), sizeof c.Clave);
    c.Ancho = fondo.width();
    c.Alto = fondo.height();
    c.Formato = fondo.format();
    c.BytesLinea = static_cast<qint32>(fondo.bytesPerLine());
    c.PuntosX = fondo.dotsPerMeterX();
    c.PuntosY = fondo.dotsPerMeterY();
    QSaveFile f(ruta);
    if (f.open(QIODevice::WriteOnly) && f.setPermissions(PermisosPrivados) &&
        f.write(reinterpret_cast<const char*>(&c), sizeof c) == sizeof c &&
        f.write(reinterpret_cast<const char*>(fondo.constBits()), fondo.sizeInBytes()) ==
            fondo.sizeInBytes())
        f.commit();
}

std::mutex mutexAdelanto;
std::future<TFondosAdelantados> adelanto;
TTareaAparte escritura;

// The kept copy is written while the window goes on: the disk's sync need not hold it up. With
// no thread to be had, the next start decodes it again.
void GuardarDespues(const QString& ruta, const QByteArray& clave, const QImage& fondo) {
    if (!ruta.isEmpty())
        escritura.Empezar([ruta, clave, fondo] { GuardarFondo(ruta, clave, fondo); },
                          TTareaAparte::TSinHilo::Omitir);
}

QImage FondoPorDefecto(const QString& dirPrograma) {
    TBibliotecaRecursos res(QString::fromLatin1(BibliotecaPrograma), dirPrograma);
    return res.PNG(RecursoFondo);
}

// What the worker decoded for archivo, or nothing; either way the decoding is used up.
TFondosAdelantados TomarAdelanto(const QString& archivo, const QString& dirPrograma) {
    std::future<TFondosAdelantados> f;
    {
        const std::lock_guard<std::mutex> cierre(mutexAdelanto);
        f = std::move(adelanto);
    }
    if (!f.valid())
        return {};
    TFondosAdelantados a = f.get();
    if (a.Archivo != archivo || a.DirPrograma != dirPrograma)
        return {};
    return a;
}

// Elements placed by their left and top.
struct TElemento {
    const char* nombre;
    int palabra;
};
const TElemento Elementos[] = {
    {"BotonZentilo", dvBotonZentilo},
    {"BotonAgenda", dvBotonAgenda},
    {"BotonContrasenas", dvBotonContrasenas},
    {"BotonNotas", dvBotonNotas},
    {"BotonCitas", dvBotonCitas},
    {"BotonTareas", dvBotonTareas},
    {"BotonConta", dvBotonConta},
    {"BotonMinimo", dvBotonMinimo},
    {"BotonSalir", dvBotonSalir},
    {"BotonMinimizar", dvBotonMinimizar},
    {"BotonMenu", dvBotonMenu},
    {"HoyDia", dvHoyDia},
    {"HoyDiaSemana", dvHoyDiaSemana},
    {"HoyHoroscopo", dvHoyHoroscopo},
    {"ImagenDia", dvImagenDia},
    {"Luna", dvLuna},
    {"DiasQueFaltan", dvDiasQueFaltan},
    {"Semana", dvSemana},
    {"EtiTemperatura", dvEtiTemperatura},
};
// Elements placed with their size.
const TElemento Rectangulos[] = {{"Reloj", dvReloj},
                                 {"Mensual", dvMensual},
                                 {"SantoDia", dvSantoDia},
                                 {"PanelNotas", dvPanelNotas}};

// The window's size for the skin's width setting on a screen: the preset, or 800x600 when it
// does not fit.
QSize TamanoVentana(const TXSkin& config, const QSize& pantalla) {
    const int W = 800 + 50 * config.Ancho;
    const int H = AltoDeAncho(W);
    if (pantalla.width() < W || pantalla.height() < H)
        return {800, 600};
    return {W, H};
}

// The background drawn at a window below 1000 wide is scaled to it.
QImage FondoAEscala(const QImage& fondo, const QSize& ventana) {
    return ventana.width() < 1000
               ? fondo.scaled(ventana, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
               : fondo;
}

// The tools buttons in two columns across the notes panel, side by side in rows (the form
// stacks them in one column).
void ColocarHerramientas(QWidget* raiz, int anchoNotas) {
    auto Hijo = [raiz](const char* nombre) {
        return raiz->findChild<QWidget*>(QLatin1String(nombre));
    };
    QWidget* config1 = Hijo("BotonConfiguracion");
    if (!config1)
        return;
    const int g = config1->width();
    const int q = (anchoNotas - 2 * g) / 3;
    const char* const izquierda[] = {"BotonConfiguracion", "BotonBaseDatos", "BotonUSB",
                                     "BotonAcerca"};
    const char* const derecha[] = {"BotonBackups", "BotonFondo", "BotonSoporte", "BotonAyuda"};
    const int y0 = config1->y();
    const int paso = Hijo("BotonBackups") ? Hijo("BotonBackups")->y() - y0 : config1->height();
    for (int fila = 0; fila < 4; ++fila) {
        if (QWidget* w = Hijo(izquierda[fila]))
            w->move(q, y0 + fila * paso);
        if (QWidget* w = Hijo(derecha[fila]))
            w->move(2 * q + g, y0 + fila * paso);
    }
}

} // namespace

TResultadoConfiguracion AplicarConfiguracion(QWidget* ventana, const TXSkin& config,
                                             const TEntornoConfiguracion& entorno) {
    TResultadoConfiguracion r;
    auto Hijo = [ventana](const char* nombre) {
        return ventana->findChild<QWidget*>(QLatin1String(nombre));
    };
    const bool eventosNota = entorno.EventosNotaActivos && *entorno.EventosNotaActivos;
    QSize pantalla = entorno.Pantalla;
    if (pantalla.isEmpty() && QGuiApplication::primaryScreen())
        pantalla = QGuiApplication::primaryScreen()->size();

    // 1-3. Defaults, the archive's record, the preset of the width.
    DisposicionPorDefecto();
    const QSize tamano = TamanoVentana(config, pantalla);
    const int W = tamano.width();
    const int H = tamano.height();
    TZipFile zip;
    const QString archivo = ArchivoSkin(entorno.DirSkins, config.Nombre);
    if (QFile::exists(archivo)) {
        try {
            zip.LoadFromFile(archivo);
            r.ArchivoLeido = true;
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Abriendo el archivo de Skin."), entorno.Log);
        }
    }
    if (r.ArchivoLeido) {
        try {
            LeerDisposicion(zip.GetUncompressed(EntradaDisposicion));
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Leyendo la disposición del Skin."), entorno.Log);
        }
    }
    UsarDisposicion(BloqueDeAncho(W));
    r.Ancho = W;
    r.Alto = H;

    // 4. The skin; without it the built-in skin. Its style sheet goes on while the worker may
    // still be decoding the background.
    TSkinData skin = SkinActual();
    skin.BordesSkinables = config.BordesSkinables;
    CargarSkin(r.ArchivoLeido ? archivo : QString(), entorno.DirPrograma, skin, entorno.Log,
               &r.SkinDelArchivo);
    skin.BordesSkinables = config.BordesSkinables;
    EstablecerSkin(skin);
    AplicarSkin(ventana);
    // 5. The main background (only while the note events are off).
    const TFondosAdelantados previo = TomarAdelanto(archivo, entorno.DirPrograma);
    auto* imagenFondo = qobject_cast<QLabel*>(Hijo("ImagenFondo"));
    if (imagenFondo && !imagenFondo->pixmap().isNull())
        r.Fondo = imagenFondo->pixmap().toImage();
    if (!eventosNota && r.ArchivoLeido) {
        try {
            if (!previo.Escalado.isNull() && previo.Escalado.size() == tamano)
                r.Fondo = previo.Escalado;
            else
                r.Fondo = FondoAEscala(!previo.DelArchivo.isNull()
                                           ? previo.DelArchivo
                                           : LeerPNG(zip.GetUncompressed(EntradaFondo)),
                                       tamano);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando el fondo del Skin."), entorno.Log);
        }
    }

    // Without the skin of the archive, the built-in background; without any, a plain one.
    if (!r.SkinDelArchivo) {
        try {
            r.Fondo = !previo.PorDefecto.isNull() ? previo.PorDefecto
                                                  : FondoPorDefecto(entorno.DirPrograma);
        } catch (const std::exception& e) {
            Registrar(e, QStringLiteral("Cargando el fondo por defecto."), entorno.Log);
        }
    }
    if (r.Fondo.isNull()) {
        r.Fondo = QImage(W, H, QImage::Format_RGB32);
        r.Fondo.fill(ColorAQColor(skin.ColorVentana));
    }
    if (imagenFondo)
        imagenFondo->setPixmap(QPixmap::fromImage(r.Fondo));

    // A damaged record may hold any number: positions and sizes are kept to 16-bit window
    // coordinates (X11's), so that no sum with them overflows and no element is made enormous.
    std::array<int, PalabrasBloque> b;
    for (int i = 0; i < PalabrasBloque; ++i)
        b[i] = std::clamp<int>(DisposicionVentana.Bloques[0][i], -32768, 32767);
    const int32_t* colores = DisposicionVentana.Colores;

    // 6. The clock.
    auto* reloj = dynamic_cast<TVDRDigit*>(Hijo("Reloj"));
    if (reloj) {
        reloj->SetSegmentWidth(W <= 900 ? 2 : 3);
        reloj->SetColor(colores[dcFondoReloj]);
        reloj->SetFontColor(colores[dcDigitosReloj]);
    }

    // 7. Window size from the background, centred; the notebook fills it.
    const QSize cliente = r.Fondo.size();
    ventana->resize(cliente);
    ventana->move((pantalla.width() - cliente.width()) / 2,
                  (pantalla.height() - cliente.height()) / 2);
    if (QWidget* n = Hijo("NotebookPrincipal"))
        n->setGeometry(0, 0, cliente.width(), cliente.height());
    if (imagenFondo)
        imagenFondo->setGeometry(0, 0, cliente.width(), cliente.height());

    // 8. Every element of the block.
    for (const TElemento& e : Elementos)
        if (QWidget* w = Hijo(e.nombre))
            w->move(b[e.palabra], b[e.palabra + 1]);
    for (const TElemento& e : Rectangulos)
        if (QWidget* w = Hijo(e.nombre))
            w->setGeometry(b[e.palabra], b[e.palabra + 1], b[e.palabra + 2], b[e.palabra + 3]);
    const int puntos = int(std::trunc(b[dvTamanoHoyDia] * 96.0 / entorno.PuntosPorPulgada));
    for (const char* nombre : {"HoyDia", "HoyDia2"})
        if (QWidget* w = Hijo(nombre)) {
            QFont f = w->font();
            f.setPointSize(std::max(1, puntos));
            w->setFont(f);
            w->adjustSize();
        }
    if (QWidget* w = Hijo("HoyDia2"))
        w->move(b[dvHoyDia] + 3, b[dvHoyDia + 1] + 3);
    const int notasIzq = b[dvPanelNotas], notasArriba = b[dvPanelNotas + 1];
    if (QWidget* w = Hijo("BotonVolverANota"))
        w->move(notasIzq - 18, notasArriba);
    if (QWidget* w = Hijo("BtnVolverHerramientas"))
        w->move(notasIzq - 18, notasArriba + 25);
    if (QWidget* w = Hijo("IMGAutoguardar"))
        w->move(cliente.width() - 16, notasArriba);
    if (QWidget* w = Hijo("USBIndicador"))
        w->move(cliente.width() - 20, cliente.height() - 22);
    // A layout that puts the weather picture over the day number must not hide it under the
    // number, where no click reaches it.
    if (QWidget* w = Hijo("EtiTemperatura"))
        w->raise();

    // 9-10. The month control's colours and the piece of background under it.
    const TColor inicial = config.ColorUsuario ? config.ColorInicial : colores[dcInicial];
    const TColor final_ = config.ColorUsuario ? config.ColorFinal : colores[dcFinal];
    const TColor eventos = config.ColorUsuario ? config.ColorEventos : colores[dcEventos];
    const TColor festivos = config.ColorUsuario ? config.ColorFestivos : colores[dcFestivos];
    // A damaged record can make the control far larger than the window: no more background
    // than the window's can ever show under it.
    const auto PiezaFondo = [&r](const QWidget* w) {
        const QRect g = w->geometry();
        return r.Fondo.copy(QRect(g.topLeft(), g.size().boundedTo(r.Fondo.size())));
    };
    if (auto* mes = dynamic_cast<TVDRMes*>(Hijo("Mensual"))) {
        mes->ColorDiaActual = colores[dcDiaActual];
        mes->ColorInicial = inicial;
        mes->ColorFinal = final_;
        mes->Eventos.ColorEventos = eventos;
        mes->Festivos.ColorFestivos = festivos;
        mes->SetBackZent(PiezaFondo(mes));
    } else if (QWidget* m = Hijo("Mensual")) {
        // Any other month widget gets the same values as properties.
        m->setProperty("ColorDiaActual", colores[dcDiaActual]);
        m->setProperty("ColorInicial", inicial);
        m->setProperty("ColorFinal", final_);
        m->setProperty("ColorEventos", eventos);
        m->setProperty("ColorFestivos", festivos);
        m->setProperty("BackZent", PiezaFondo(m));
    }

    // 11. The tools page; a page not built yet is placed when it is.
    const int anchoNotas = Hijo("PanelNotas") ? Hijo("PanelNotas")->width() : b[dvPanelNotas + 2];
    if (Hijo("BotonConfiguracion"))
        ColocarHerramientas(ventana, anchoNotas);
    else
        for (TPaginaDiferida* p : ventana->findChildren<TPaginaDiferida*>())
            if (!p->Construida())
                p->AlConstruir([p, anchoNotas] { ColocarHerramientas(p, anchoNotas); },
                               "herramientas");

    // 12. The day, the month control, the formatting bar, and the note events back on.
    if (entorno.MostrarDia)
        entorno.MostrarDia();
    if (auto* mes = dynamic_cast<TVDRMes*>(Hijo("Mensual")))
        mes->Refrescar();
    else if (QWidget* m = Hijo("Mensual"))
        m->update();
    if (QWidget* barra = Hijo("BarraNota")) {
        int alto = 0;
        for (QToolBar* t : barra->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            alto += t->height();
        if (alto > 0)
            barra->setFixedHeight(alto + 4);
    }
    if (entorno.EventosNotaActivos)
        *entorno.EventosNotaActivos = true;
    return r;
}

void AdelantarSkin(QWidget* ventana, const QString& dirSkins, const QString& dirPrograma,
                   const TXSkin& config) {
    TSkinData skin = SkinActual();
    bool delArchivo = false;
    // Quietly: AplicarConfiguracion reads the archive again and logs what fails.
    CargarSkin(ArchivoSkin(dirSkins, config.Nombre), dirPrograma, skin, nullptr, &delArchivo);
    if (delArchivo)
        ventana->setStyleSheet(skin.HojaEstilo);
}

void AdelantarFondo(const QString& dirSkins, const QString& dirPrograma, const TXSkin& config) {
    {
        // Begun before the start-up picture: the window's own call keeps that one.
        const std::lock_guard<std::mutex> cierre(mutexAdelanto);
        if (adelanto.valid())
            return;
    }
    const QString archivo = ArchivoSkin(dirSkins, config.Nombre);
    QSize pantalla;
    if (QGuiApplication::primaryScreen())
        pantalla = QGuiApplication::primaryScreen()->size();
    const QSize tamano = TamanoVentana(config, pantalla);
    const QString guardado = FicheroFondoGuardado();
    auto f = std::async(std::launch::async, [archivo, dirPrograma, tamano, guardado] {
        TFondosAdelantados a{archivo, dirPrograma, {}, {}, {}};
        // Failures are left to the main thread, which reads again and logs them.
        bool abierto = false;
        try {
            if (QFile::exists(archivo)) {
                TZipFile zip;
                zip.LoadFromFile(archivo);
                abierto = true;
                const QByteArray png = zip.GetUncompressed(EntradaFondo);
                const QByteArray clave = ClaveFondo(png, tamano);
                a.Escalado = LeerFondoGuardado(guardado, clave);
                if (a.Escalado.isNull()) {
                    a.DelArchivo = LeerPNG(png);
                    // Scaling is the longest part of drawing it; the main thread checks the
                    // size.
                    a.Escalado = FondoAEscala(a.DelArchivo, tamano);
                    // Kept from here, as soon as it is scaled: a first start's window need
                    // not wait for the disk at its end.
                    if (a.Escalado.size() == tamano)
                        GuardarDespues(guardado, clave, a.Escalado);
                }
            }
        } catch (const std::exception&) {
        }
        try {
            if (!abierto)
                a.PorDefecto = FondoPorDefecto(dirPrograma);
        } catch (const std::exception&) {
        }
        return a;
    });
    const std::lock_guard<std::mutex> cierre(mutexAdelanto);
    adelanto = std::move(f);
}

void DescartarFondoAdelantado() {
    std::future<TFondosAdelantados> f;
    {
        const std::lock_guard<std::mutex> cierre(mutexAdelanto);
        f = std::move(adelanto);
    }
    if (f.valid())
        f.wait();
    // After the decoding, which starts the writing itself.
    escritura.Esperar();
}

TResultadoConfiguracion AplicarConfiguracion(QWidget* ventana, bool& eventosNotaActivos,
                                             std::function<void()> mostrarDia) {
    TEntornoConfiguracion e;
    e.DirSkins = DirSkins;
    e.DirPrograma = DirPrograma;
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        e.Pantalla = pantalla->size();
        e.PuntosPorPulgada = pantalla->logicalDotsPerInch();
    }
    e.EventosNotaActivos = &eventosNotaActivos;
    e.Log = LogErrores.get();
    e.MostrarDia = std::move(mostrarDia);
    return AplicarConfiguracion(ventana, ConfigUsuario.TXSkin, e);
}
