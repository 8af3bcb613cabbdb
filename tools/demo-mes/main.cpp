// demo-mes SALIDA.png [dd/mm/yyyy]: paints the month of the date (today by default) with
// sample holidays, note markers and a special event, as the main window shows it.
#include "vdrbsf.h"
#include "vdrfecha.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2 || args.size() > 3) {
        err << "Uso: demo-mes SALIDA.png [dd/mm/yyyy]\n";
        return 2;
    }
    TDateTime fecha = Date();
    if (args.size() == 3 && !LeerFecha(args[2], fecha)) {
        err << "Fecha no válida: " << args[2] << "\n";
        return 2;
    }
    int anyo = 0, mes = 0, dia = 0;
    DecodeDate(fecha, anyo, mes, dia);
    const auto enMes = [&](int d) {
        TDateTime f = 0;
        return TryEncodeDate(anyo, mes, d, f) ? FormatoFecha(f) : QString();
    };

    TVDRMes m;
    m.setObjectName(QStringLiteral("Mensual"));
    m.resize(320, 217);
    m.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    m.ColorFuente = clBlack;
    m.ColorInicial = 9737364;
    m.ColorFinal = 15132390;
    m.ColorDiaActual = clYellow;
    m.Eventos.ColorEventos = clWhite;
    m.Festivos.Fijos = {QStringLiteral("01/01,Año Nuevo"),
                        QStringLiteral("01/06,Reyes"),
                        QStringLiteral("05/01,Fiesta del Trabajo"),
                        QStringLiteral("08/15,Asunción"),
                        QStringLiteral("10/12,Fiesta Nacional"),
                        QStringLiteral("11/01,Todos los Santos"),
                        QStringLiteral("12/06,Constitución"),
                        QStringLiteral("12/08,Inmaculada"),
                        QStringLiteral("12/25,Navidad")};
    m.Festivos.Variables = {enMes(12) + QStringLiteral("  Fiesta local")};
    m.Eventos.Lista = {enMes(5), enMes(9), enMes(20)};
    m.Eventos.ListaColor = {QString::number(ColorEventoPorDefecto), QString::number(0x0080FF),
                            QString::number(0xE0A060)};
    m.EventosEspeciales.Lista = {enMes(17) + QStringLiteral("Reunión de todo el día")};
    m.show();
    m.SetFecha(fecha);
    m.DiaPulsado = true;
    m.Refrescar();
    if (!m.grab().save(args[1], "PNG")) {
        err << "No se pudo guardar " << args[1] << "\n";
        return 1;
    }
    return 0;
}
