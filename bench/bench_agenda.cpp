// The contacts window on a Data.db filled by GenerarDatos (5,000 personal contacts in five
// groups): opening it with its name list filled, and each switch of letter and of group. It
// works on a copy of the Data.db.
//   QT_QPA_PLATFORM=offscreen build/bench/bench_agenda <carpeta> [repeticiones]
#include "CopiaDatos.h"
#include "UAgenda.h"
#include "UBaseDatos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double Maximo(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void Fila(const char* que, const std::vector<double>& ms, const char* meta) {
    std::fprintf(stderr, "%s: mediana %.2f ms, máx %.2f ms, %zu veces\n", que, medida::Mediana(ms),
                 Maximo(ms), ms.size());
    medida::Fila(
        QString::fromUtf8(que),
        QStringLiteral("%1 (máx %2)")
            .arg(medida::Cifra(medida::Mediana(ms), "ms"), medida::Cifra(Maximo(ms), "ms")),
        QString(), QString::fromUtf8(meta));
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
    const QByteArray n = QByteArray::number(contactos);
    Fila(("Abrir la agenda y llenar la lista (" + n + " contactos)").constData(), abrir, "-");
    Fila("Cambiar de letra en la agenda", letras, "< 30 ms");
    Fila("Cambiar de grupo en la agenda", grupos, "< 30 ms");
    return 0;
}
