// The contacts window on a Data.db filled by GenerarDatos (5,000 personal contacts in five
// groups): opening it with its name list filled, each switch of letter and of group, and the
// search page's walk over the whole book. It works on a copy of the Data.db. The rows are
// the same at every scale of the data (GenerarDatos --escala); the counts go to stderr.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_agenda <carpeta> [repeticiones]
#include "BusquedaAgenda.h"
#include "CopiaDatos.h"
#include "UAgenda.h"
#include "UBaseDatos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Maximo(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void Fila(const char* que, const std::vector<double>& ms, const char* meta, const char* meta10) {
    std::fprintf(stderr, "%s: mediana %.2f ms, máx %.2f ms, %zu veces\n", que, medida::Mediana(ms),
                 Maximo(ms), ms.size());
    medida::Fila(QString::fromUtf8(que), medida::Cifra(medida::Mediana(ms), "ms"), QString(),
                 medida::Objetivo(meta, meta10));
}

double Ms(QElapsedTimer& reloj) {
    return reloj.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    TCasaBench casa;
    QApplication app(argc, argv);
    const auto argumentos = medida::Argumentos(argc, argv, 10, 3);
    if (!argumentos)
        return 2;
    const int veces = argumentos->Veces;
    if (!casa.CopiarDatos(argumentos->Carpeta))
        return 1;
    TBasesDatos bases;
    bases.AbrirBDUS();
    try {
        bases.AbrirBCA();
    } catch (const std::exception&) {
        std::fprintf(stderr, "Sin Zentilo.cdb: la lista de países queda vacía.\n");
    }
    const int contactos =
        bases.BDUS.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM AGIndicePer")).toInt();
    std::fprintf(stderr, "%d contactos en el índice\n", contactos);

    QElapsedTimer reloj;
    std::vector<double> abrir, letras, grupos;
    for (int v = 0; v < veces; ++v) {
        reloj.restart();
        TFAgenda ventana(bases.BDUS, &bases.BCA);
        ventana.show();
        QCoreApplication::processEvents();
        abrir.push_back(Ms(reloj));

        auto* lista = ventana.findChild<QComboBox*>(QStringLiteral("ListaGrupos"));
        for (int g = 0; g < lista->count(); ++g) {
            reloj.restart();
            lista->setCurrentIndex(g);
            QCoreApplication::processEvents();
            grupos.push_back(Ms(reloj));
            for (int n = 1; n <= 27; ++n) {
                auto* b = ventana.findChild<QAbstractButton*>(
                    n == 27 ? QStringLiteral("BL99") : QStringLiteral("BL%1").arg(n));
                if (!b->isEnabled())
                    continue;
                reloj.restart();
                b->click();
                QCoreApplication::processEvents();
                letras.push_back(Ms(reloj));
            }
        }
        std::fprintf(stderr, "vuelta %d de %d\n", v + 1, veces);
    }
    // The same rows at every scale of the data: the counts go to stderr.
    Fila("Abrir la agenda y llenar la lista", abrir, "≤ 300 ms", "≤ 300 ms");
    Fila("Cambiar de letra en la agenda", letras, "< 30 ms", "≤ 300 ms");
    Fila("Cambiar de grupo en la agenda", grupos, "< 30 ms", "≤ 300 ms");

    // The search over every contact: the walk alone for three kinds of column, and the
    // search page's button with its result list.
    const struct {
        const char* que;
        int columna;
        const char* texto;
    } busquedas[] = {{"apellidos", 0, "ez"}, {"teléfono", 7, "91 5"}, {"notas", 8, "llamar"}};
    for (const auto& b : busquedas) {
        std::vector<double> ms;
        qsizetype hallados = 0;
        for (int v = 0; v < veces; ++v) {
            reloj.restart();
            hallados = BuscarContactos(bases.BDUS, {TLibro::Personal, b.columna,
                                                    QString::fromUtf8(b.texto), false})
                           .size();
            ms.push_back(Ms(reloj));
        }
        std::fprintf(stderr, "Buscar en %s: %lld de %d contactos\n", b.que,
                     static_cast<long long>(hallados), contactos);
        Fila(("Buscar en " + QByteArray(b.que) + " en toda la agenda").constData(), ms, "< 20 ms",
             "≤ 300 ms");
    }
    {
        TFAgenda ventana(bases.BDUS, &bases.BCA);
        ventana.findChild<QComboBox*>(QStringLiteral("TextoABuscar"))
            ->setCurrentText(QStringLiteral("ez"));
        auto* boton = ventana.findChild<QPushButton*>(QStringLiteral("BotonIniciarBusqueda"));
        std::vector<double> ms;
        for (int v = 0; v < veces; ++v) {
            reloj.restart();
            boton->click();
            ms.push_back(Ms(reloj));
        }
        Fila("Botón Buscar de la agenda con su lista", ms, "< 20 ms", "≤ 300 ms");
    }
    return 0;
}
