/*
 * Adapts the main window to the settings dialog's interface. A private class holds references to
 * the main window and to its month control, which is found by object name when the class is built.
 * It turns each rule number into changes on those two objects. Most rules set a flag or colour on
 * the month control and then share one refresh at the end; an unknown rule returns without
 * refreshing. The factory returns null while the global main window does not exist, so callers
 * must check the result before building the dialog.
 */
#include "PrincipalConfigurar.h"

#include "Constantes.h"
#include "UAplicarConfiguracion.h"
#include "UZentilo.h"
#include "vdrbsf.h"

#include <QTextEdit>

namespace {

class TPrincipalZentilo : public TPrincipalConfigurar {
public:
    explicit TPrincipalZentilo(TFZentilo& v)
        : v_(v), m_(*v.findChild<TVDRMes*>(QStringLiteral("Mensual"))) {}

    void Aplicar(int regla, const QVariantList& x) override {
        TVDRMes& m = m_;
        // For the on/off rules, the first value read as a bool is the tick. An empty list gives
        // false, so rules 15 and 20, which pass no values or other values, never index out of
        // range here.
        const bool b = !x.isEmpty() && x[0].toBool();
        switch (regla) {
        case 1:
            m.DibujarLineas = b;
            break;
        case 3:
            m.Festivos.Sabados = b;
            // A Saturday-holiday change alters which days count as holidays, so the day data is
            // recalculated before the shared refresh below.
            m.RecalcularDia();
            break;
        case 4:
            m.MostrarSemanas = b;
            break;
        case 5:
            Mostrar(QStringLiteral("HoyHoroscopo"), b);
            break;
        case 6:
            m.ComenzarDomingo = b;
            break;
        case 7:
            Mostrar(QStringLiteral("SantoDia"), b);
            break;
        case 8:
            Mostrar(QStringLiteral("Reloj"), b);
            break;
        case 12: {
            QFont f = m.font();
            f.setFamily(x.value(0).toString());
            // A missing size or a size of zero or less keeps the control's current point size. For
            // example, {"Arial", 0, c} changes only the family and the colour.
            if (x.value(1).toInt() > 0)
                f.setPointSize(x.value(1).toInt());
            m.setFont(f);
            // Colours travel as qlonglong inside the QVariant and are cast back to TColor.
            m.ColorFuente = static_cast<TColor>(x.value(2).toLongLong());
            break;
        }
        case 15:
            // Reapplies the configuration to the main window and passes its note-events flag. The
            // callback shows again the date the month control is on.
            AplicarConfiguracion(&v_, v_.EventosNotaActivos, [this] { v_.MostrarDia(Fecha()); });
            break;
        case 20:
            m.ColorInicial = static_cast<TColor>(x.value(0).toLongLong());
            m.ColorFinal = static_cast<TColor>(x.value(1).toLongLong());
            m.Eventos.ColorEventos = static_cast<TColor>(x.value(2).toLongLong());
            m.Festivos.ColorFestivos = static_cast<TColor>(x.value(3).toLongLong());
            break;
        case 23:
            // The dialog's box means "draw borders", so its tick is stored inverted in Flat.
            m.Flat = !b;
            break;
        case 28:
            m.Transparent = b;
            break;
        case 38:
            Mostrar(QStringLiteral("EtiTemperatura"), b);
            break;
        case 39:
            m.Eventos.Dibujar = b;
            break;
        case 40:
            m.Eventos.Borde = b;
            break;
        case 41:
            // Index 0 of the dialog's list selects circular indicators and any other index selects
            // rectangular ones.
            m.Eventos.TipoIndicador = x.value(0).toInt() == 0 ? ieCircular : ieRectangular;
            break;
        default:
            // Unknown rules leave the window untouched and also skip the refresh.
            return;
        }
        // One refresh serves every rule handled above.
        m.Refrescar();
    }

    void CitasDiaCompleto(bool mostrar) override {
        TVDRMes& m = m_;
        m.EventosEspeciales.Dibujar = mostrar;
        // Showing loads the all-day appointments through the main window. Hiding empties the list
        // so old entries are not drawn later.
        if (mostrar)
            v_.CargarCitasDiaCompleto();
        else
            m.EventosEspeciales.Lista.clear();
        m.Refrescar();
    }

    void FestivosPascua(bool jueves, bool viernes, bool lunes) override {
        TVDRMes& m = m_;
        m.Festivos.ShowJuevesSanto = jueves;
        m.Festivos.ShowViernesSanto = viernes;
        m.Festivos.ShowLunesPascua = lunes;
        // The holiday days change, so the day data is recalculated before the redraw.
        m.RecalcularDia();
        m.Refrescar();
    }

    QSize AplicarSkin() override {
        // The whole skin at once, its background too, which is read only while the note events
        // are off: the pending note is saved first.
        v_.GuardarNotaPendiente();
        v_.EventosNotaActivos = false;
        // The note editor takes no typing while the window is laid out again.
        auto* nota = v_.findChild<QTextEdit*>(QStringLiteral("Nota"));
        if (nota)
            nota->setReadOnly(true);
        // This is the same configuration pass as rule 15, run here with note events switched off.
        AplicarConfiguracion(&v_, v_.EventosNotaActivos, [this] { v_.MostrarDia(Fecha()); });
        if (nota)
            nota->setReadOnly(false);
        // The size is read after the relayout, so the dialog can show the window's new resolution.
        return v_.size();
    }

    QSize Tamano() const override { return v_.size(); }

    void Terminar() override { v_.Terminar(true); }

private:
    // This is the date the month control is showing, used to redraw the same day after a
    // reconfiguration.
    TDateTime Fecha() const { return m_.Fecha(); }
    void Mostrar(const QString& nombre, bool visible) {
        // A child with that name that does not exist is ignored.
        if (QWidget* w = v_.findChild<QWidget*>(nombre))
            w->setVisible(visible);
    }
    TFZentilo& v_;
    TVDRMes& m_;
};

} // namespace

std::unique_ptr<TPrincipalConfigurar> PrincipalZentilo() {
    // With no main window there is nothing to drive, and the opener gives up.
    if (!FZentilo)
        return nullptr;
    return std::make_unique<TPrincipalZentilo>(*FZentilo);
}
