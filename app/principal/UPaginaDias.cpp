/*
 * Finds the international days, years and decades that fall on a date and shows them as link
 * labels. BuscarInternacionales reads four tables, each under a filter that a scoped guard removes
 * again, and appends rows up to each group's limit. Mostrar places the results in 17 fixed slots
 * and keeps each row's address at the same index in FDirecciones. The event filter turns a left
 * click on an enabled label into BotonClick, which opens only what AbrirDireccionWeb allows.
 */
#include "UPaginaDias.h"

#include "Constantes.h"
#include "TextoAcortado.h"
#include "UBaseDatos.h"
#include "UDiasInternacionales.h"
#include "UMenuPrincipal.h"
#include "legible.h"
#include "prompter.h"
#include "vdrenlace.h"

#include "ui_UPaginaDias.h"

#include <QEvent>
#include <QMouseEvent>
#include <optional>

namespace {

const QString kTexto = QStringLiteral("TEXTO");
const QString kPW = QStringLiteral("PW");

// Takes a filter off its table however the reading ends.
class TFiltroTemporal {
public:
    TFiltroTemporal(TVDBTable& tabla, const QVector<TCondicionVdr>& condiciones) : t_(tabla) {
        t_.SetFiltro(condiciones);
    }
    ~TFiltroTemporal() {
        // A destructor that threw during unwinding would end the program, so a failing removal is
        // dropped.
        try {
            t_.QuitarFiltro();
        } catch (...) {
        }
    }
    TFiltroTemporal(const TFiltroTemporal&) = delete;
    TFiltroTemporal& operator=(const TFiltroTemporal&) = delete;

private:
    TVDBTable& t_;
};

// Every row of the filtered table that cumple accepts, while fewer than max were taken.
template <typename F>
void Leer(TVDBTable& tabla, const QVector<TCondicionVdr>& filtro, int max,
          QVector<TEntradaInternacional>& destino, F&& cumple) {
    TFiltroTemporal f(tabla, filtro);
    // destino is shared between calls: the TSI read adds days only while fewer than 5 are already
    // there, so 4 fixed days leave room for one weekday rule.
    for (tabla.First(); !tabla.Eof() && destino.size() < max; tabla.Next())
        if (auto e = cumple(tabla))
            destino << *e;
}

TEntradaInternacional Entrada(TVDBTable& t, const QString& texto) {
    return {texto, t.FieldByName(kPW).AsString().trimmed()};
}

} // namespace

TInternacionales BuscarInternacionales(TVDBTable& tdi, TVDBTable& tsi, TVDBTable& tai,
                                       TVDBTable& tci, TDateTime fecha) {
    int y = 0, m = 0, d = 0;
    DecodeDate(fecha, y, m, d);
    // The DIA key is month * 100 + day, so 5 March looks for 305.
    TInternacionales r;
    // Fixed days first, then those of a weekday rule: they share the five day labels.
    Leer(tdi, {{QStringLiteral("DIA"), QStringLiteral("="), m * 100 + d}}, MaxDiasInternacionales,
         r.Dias,
         [](TVDBTable& t) { return std::optional(Entrada(t, t.FieldByName(kTexto).AsString())); });
    // Every rule of the month is read, but a row counts only when AplicaReglaTSI accepts its ORD
    // and DS for this date.
    Leer(tsi, {{QStringLiteral("MES"), QStringLiteral("="), m}}, MaxDiasInternacionales, r.Dias,
         [fecha](TVDBTable& t) -> std::optional<TEntradaInternacional> {
             if (!AplicaReglaTSI(t.FieldByName(QStringLiteral("ORD")).AsInteger(),
                                 t.FieldByName(QStringLiteral("DS")).AsInteger(), fecha))
                 return std::nullopt;
             return Entrada(t, t.FieldByName(kTexto).AsString());
         });
    Leer(tai, {{QStringLiteral("ANO"), QStringLiteral("="), y}}, MaxAnosInternacionales, r.Anos,
         [](TVDBTable& t) { return std::optional(Entrada(t, t.FieldByName(kTexto).AsString())); });
    // Both bounds are inclusive: a row from 2021 to 2030 matches 2027 and is shown as "2021-2030
    // " followed by its text.
    Leer(tci,
         {{QStringLiteral("DESDE"), QStringLiteral("<="), y},
          {QStringLiteral("HASTA"), QStringLiteral(">="), y}},
         MaxDeceniosInternacionales, r.Decenios, [](TVDBTable& t) {
             const QString texto = t.FieldByName(QStringLiteral("DESDE")).AsString() +
                                   QLatin1Char('-') +
                                   t.FieldByName(QStringLiteral("HASTA")).AsString() +
                                   QStringLiteral("  ") + t.FieldByName(kTexto).AsString();
             return std::optional(Entrada(t, texto));
         });
    return r;
}

QUrl DireccionWebPermitida(const QString& direccion) {
    const QUrl u(direccion.trimmed(), QUrl::StrictMode);
    const QString esquema = u.scheme().toLower();
    // The scheme is compared in lower case, so HTTPS is accepted. An address without a host, or
    // with any other scheme, yields an empty URL.
    if (!u.isValid() || u.host().isEmpty() ||
        (esquema != QLatin1String("http") && esquema != QLatin1String("https")))
        return QUrl();
    return u;
}

bool AbrirDireccionWeb(const QString& direccion, QWidget* padre) {
    const QUrl u = DireccionWebPermitida(direccion);
    if (u.isEmpty())
        return false;
    // Returns true once the address is allowed, whichever of the two ways opens it.
    if (const auto& web = AbridoresModulos().Web)
        web(padre, u.toString(QUrl::FullyEncoded));
    else
        AbrirUrlExterna(u);
    return true;
}

TPaginaDias::TPaginaDias(QWidget* parent) : TPaginaDiferida("PDias", parent) {}

void TPaginaDias::CrearFormulario() {
    ui = std::make_unique<Ui::TPaginaDias>();
    ui->setupUi(this);
    // The order fixes the slots: 0-4 days, 5-8 years and 9-16 decades, the offsets that Mostrar
    // and Direccion use.
    FEtiquetas = {ui->D1, ui->D2, ui->D3, ui->D4, ui->D5, ui->A1, ui->A2, ui->A3, ui->A4,
                  ui->C1, ui->C2, ui->C3, ui->C4, ui->C5, ui->C6, ui->C7, ui->C8};
    for (QLabel* e : FEtiquetas) {
        // Links look like links; a disabled one keeps the grey text of a disabled label.
        PonerColorTexto(e, Qt::blue);
        // Labels have no click signal, so eventFilter catches their mouse releases.
        e->installEventFilter(this);
    }
    connect(ui->Image1, &QToolButton::clicked, this, &TPaginaDias::Image1Click);
}

TPaginaDias::~TPaginaDias() = default;

void TPaginaDias::Mostrar(TBasesDatos& bd, TDateTime fecha) {
    try {
        Mostrar(BuscarInternacionales(bd.TDI, bd.TSI, bd.TAI, bd.TCI, fecha));
    } catch (const std::exception& e) {
        // On a read error the previous date's entries are cleared rather than left showing.
        Construir();
        Vaciar();
        Registrar(e, QStringLiteral("Cargando días internacionales."));
    }
}

void TPaginaDias::Mostrar(const TInternacionales& datos) {
    // Built at once, not deferred, because the labels are written right away. Emptying first hides
    // any slots the new data does not reach.
    Construir();
    Vaciar();
    Rellenar(0, MaxDiasInternacionales, datos.Dias);
    Rellenar(MaxDiasInternacionales, MaxAnosInternacionales, datos.Anos);
    Rellenar(MaxDiasInternacionales + MaxAnosInternacionales, MaxDeceniosInternacionales,
             datos.Decenios);
    // Capped at 5 because Rellenar drops any further days.
    FDiasMostrados = std::min<int>(datos.Dias.size(), MaxDiasInternacionales);
}

void TPaginaDias::Vaciar() {
    for (int i = 0; i < NumEtiquetas; ++i) {
        MostrarAcortado(FEtiquetas[i], QString());
        FEtiquetas[i]->hide();
        FDirecciones[i].clear();
    }
    FDiasMostrados = 0;
}

void TPaginaDias::Rellenar(int primera, int cuantas, const QVector<TEntradaInternacional>& filas) {
    for (int i = 0; i < cuantas && i < filas.size(); ++i) {
        QLabel* e = FEtiquetas[primera + i];
        // A text longer than the page is shortened with "…"; the whole text is its hint.
        MostrarAcortado(e, filas[i].Texto);
        FDirecciones[primera + i] = filas[i].Direccion;
        // A blank or whitespace-only address makes a plain label: disabled, not underlined, and
        // ignored by eventFilter.
        const bool enlace = !filas[i].Direccion.trimmed().isEmpty();
        e->setEnabled(enlace);
        QFont letra = e->font();
        letra.setUnderline(enlace);
        e->setFont(letra);
        e->show();
    }
}

void TPaginaDias::BotonClick(int i) {
    const QString& direccion = FDirecciones.at(i);
    // A blank address does nothing; a non-blank one that is not http or https gets a warning.
    if (direccion.trimmed().isEmpty())
        return;
    if (!AbrirDireccionWeb(direccion, this))
        Prompter().Avisar(
            QStringLiteral("La dirección \"%1\" no es una dirección web válida.").arg(direccion),
            this);
}

void TPaginaDias::Image1Click() {
    MostrarAyuda(TemasAyuda::DIInformacion);
}

bool TPaginaDias::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
        for (int i = 0; i < NumEtiquetas; ++i)
            if (objeto == FEtiquetas[i] && FEtiquetas[i]->isEnabled()) {
                BotonClick(i);
                // The click is consumed here; other labels, other buttons and other events go on
                // to the base filter.
                return true;
            }
    }
    return QWidget::eventFilter(objeto, evento);
}
