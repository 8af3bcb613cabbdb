// A picture of the main window showing a day note and quick notes, drawn offscreen on a fresh
// Data.db (for the docs):
//   QT_QPA_PLATFORM=offscreen build/bench/CapturarVentanaNota docs/ventana-nota.png
#include "ControladorNotaDia.h"
#include "EscritorRtf.h"
#include "UAplicarConfiguracion.h"
#include "UBaseDatos.h"
#include "UZentilo.h"
#include "vdrbsf.h"

#include "EditorRico.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>
#include <cstdio>

int main(int argc, char** argv) {
    // The offscreen platform is set only when the caller chose none, and before QApplication
    // exists, since the platform is read when it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The temporary folder holds the settings and, below, the data, so the user's own are never
    // touched; it lives until main returns and is then deleted with everything in it.
    QTemporaryDir casa;
    qputenv("XDG_CONFIG_HOME", casa.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Uso: CapturarVentanaNota <fichero.png>\n");
        return 2;
    }
    const QString salida = QString::fromLocal8Bit(argv[1]);
    InicializarConstantes(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/"));
    // A fresh, empty data folder inside the temporary one, so the window opens on a new Data.db.
    DirDatos = casa.filePath(QStringLiteral("datos")) + QLatin1Char('/');
    QDir().mkpath(DirDatos);
    // Set before the main window is built below.
    ConfigUsuario.TXNotas.MenuActivo = true;

    auto v = std::make_unique<TFZentilo>(QStringList());
    TBasesDatos& bd = *v->BasesDatos();
    const TDateTime dia = EncodeDate(2026, 12, 14);
    // Notes on four other days of the month: with dia on 14 December 2026 they fall on 5, 10, 17
    // and 24 December, so the month view shows several markers.
    for (TDateTime otro : {dia - 9, dia - 4, dia + 3, dia + 10}) {
        bd.Notas.CrearNotaFecha(otro);
        bd.Notas.ExisteNotaFecha(otro);
        bd.Notas.Edit();
        bd.Notas.FieldByName(QStringLiteral("Nota")).Set(TextoARtf(QStringLiteral("Otra nota")));
        bd.Notas.Post();
    }
    // Only the note of 17 December gets a colour.
    bd.Notas.NotaSetColor(dia + 3, 0x0080FF);
    // One quick note spans five days (12 to 16 December); the other covers only the shown day.
    bd.NotasRapidas.NuevoRegistro(dia - 2, dia + 2, 1, QStringLiteral("Renovar el pasaporte"));
    bd.NotasRapidas.NuevoRegistro(dia, dia, 6, QStringLiteral("Llamar a Pilar"));

    v->show();
    v->findChild<TVDRMes*>(QStringLiteral("Mensual"))->SetFecha(dia);
    v->CargarFestivos();
    v->CargarFechasNotas();
    v->CargarCitasDiaCompleto();
    // The callback shows again the day the month control is on.
    AplicarConfiguracion(v.get(), v->EventosNotaActivos, [&] {
        v->MostrarDia(v->findChild<TVDRMes*>(QStringLiteral("Mensual"))->Fecha());
    });
    v->MostrarDia(dia);
    v->NotaDia().BarraFormatoClick();

    // Typed as a user would: the auto-save writes it.
    TEditorRico& nota = *v->findChild<TEditorRico*>(QStringLiteral("Nota"));
    nota.insertPlainText(QStringLiteral("Reunión con el equipo a las 10:00.\n"));
    // Bold is switched on over the whole first line, then off at its end, so the text typed after
    // it stays plain.
    nota.selectAll();
    QToolButton* negrita = v->findChild<QToolButton*>(QStringLiteral("BotonNegrita"));
    negrita->click();
    QTextCursor c = nota.textCursor();
    c.movePosition(QTextCursor::End);
    nota.setTextCursor(c);
    negrita->click();
    nota.insertPlainText(QStringLiteral("Comprar pan, fruta y leche.\nRevisar el presupuesto del "
                                        "año próximo."));
    QElapsedTimer t;
    t.start();
    // Events are pumped in 20 ms slices until the auto-save clears the modified flag; after 3000
    // ms the picture is taken even if it has not.
    while (v->NotaModificada() && t.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Reloading the day shows the note as it was saved.
    v->MostrarDia(dia);
    QApplication::processEvents();

    // Exit code 0 only when the PNG could be written, else 1.
    const bool ok = v->grab().save(salida, "PNG");
    std::printf("%s %s\n", ok ? "Guardada" : "No se pudo guardar", qPrintable(salida));
    // The window is destroyed before FinalizarConstantes runs.
    v.reset();
    FinalizarConstantes();
    return ok ? 0 : 1;
}
