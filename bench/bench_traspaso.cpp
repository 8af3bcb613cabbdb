// The upgrade of an older release's data folder with 10,000 day-note files and 5,000 contacts,
// from data version 12 to a version-21 Data.db, and how steadily its gauges move. The folder
// holds a real Jet BUS.MDB (the upgrade tests' legacy file, written by a Jet 4 writer) and
// its working copy, made by the program's own importer and then given the 5,000 contacts: the
// upgrade accepts the folder as one an older release left, and the one-time import of the Jet
// file is not measured. A run the upgrade stops writes no row and fails the bench.
//
//   build-rel/bench/bench_traspaso <carpeta> [repeticiones]
#include "Traspaso.h"
#include "medida.h"
#include "vdrfecha.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

const QByteArray kClave = QByteArray::fromHex("00112233445566778899AABBCCDDEEFF");

bool Generar(const QString& dir) {
    QDir(dir).removeRecursively();
    QDir().mkpath(dir + QStringLiteral("/Notas"));
    const QString jet = dir + QStringLiteral("/BUS.MDB");
    if (!QFile::copy(QStringLiteral(ZENTILO_BUS_LEGADO), jet) ||
        !QFile(jet).setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "No se puede copiar %s\n", ZENTILO_BUS_LEGADO);
        return false;
    }
    TBUS bus(dir, kClave);
    bus.AbrirBaseDatos();
    TVDBDatabase& bd = bus.BD();
    bd.StartTransaction();
    for (int i = 0; i < 5000; ++i)
        bd.ExecSQL(QStringLiteral("INSERT INTO TAGPersonal (GRUPO, NOMBRE, APELLIDOS, NOMAPEL, "
                                  "EMAIL, IDXLetra, COMENTARIO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("Amigos"), QStringLiteral("Nombre %1").arg(i),
                    QStringLiteral("Apellido %1").arg(i),
                    QStringLiteral("Apellido %1, Nombre %1").arg(i),
                    QStringLiteral("persona%1@correo.es").arg(i), QStringLiteral("A"),
                    QStringLiteral("Comentario de la ficha %1: teléfono de casa y del trabajo.\r\n"
                                   "Segunda línea con ñ y acentos.")
                        .arg(i)});
    bd.Commit();
    bus.CerrarBaseDatos();
    const TDateTime inicio = EncodeDate(1995, 1, 1);
    for (int i = 0; i < 10000; ++i) {
        const QString nombre = FormatDateTime(QStringLiteral("yyyymmdd"), inicio + i);
        QFile f(dir + QStringLiteral("/Notas/") + nombre);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("{\\rtf1\\ansi Nota del día %1.\\par}").arg(nombre).toLatin1());
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const auto args = medida::Argumentos(argc, argv, 3);
    if (!args)
        return 2;
    const QString dir = QString::fromLocal8Bit(args->Carpeta) + QStringLiteral("/traspaso");
    std::vector<double> totales, huecos;
    int repintados = 0;
    for (int vez = 0; vez < args->Veces; ++vez) {
        medida::Progreso(QStringLiteral("Generando la carpeta (%1)...").arg(vez + 1));
        if (!Generar(dir))
            return 1;
        TTraspaso t(dir, QString(), kClave);
        t.Pausa = {};
        QElapsedTimer reloj, hueco;
        double mayorHueco = 0;
        // Where the longest gap fell: the gauges as they were before it and after it.
        TProgresoTraspaso antesHueco, trasHueco, ultimo;
        repintados = 0;
        t.Repintar = [&] {
            if (const double ms = hueco.nsecsElapsed() / 1e6; ms > mayorHueco) {
                mayorHueco = ms;
                antesHueco = ultimo;
                trasHueco = t.Progreso;
            }
            ultimo = t.Progreso;
            hueco.restart();
            ++repintados;
        };
        medida::Progreso(QStringLiteral("Convirtiendo..."));
        reloj.start();
        hueco.start();
        const bool completo = t.Ejecutar(QStringLiteral("12"));
        totales.push_back(reloj.nsecsElapsed() / 1e9);
        huecos.push_back(mayorHueco);
        medida::Progreso(QStringLiteral("%1 en %2 s, %3 repintados")
                             .arg(completo ? "completa" : "INCOMPLETA")
                             .arg(totales.back())
                             .arg(repintados));
        const auto barras = [](const TProgresoTraspaso& p) {
            return QStringLiteral("\"%1\" (%2/%3, paso %4/%5)")
                .arg(p.Operacion)
                .arg(p.Barra)
                .arg(p.BarraMaximo)
                .arg(p.Paso)
                .arg(p.PasoMaximo);
        };
        medida::Progreso(QStringLiteral("Mayor hueco, %1 ms: de %2 a %3")
                             .arg(mayorHueco, 0, 'f', 1)
                             .arg(barras(antesHueco), barras(trasHueco)));
        // A run that stopped measured nothing: no row, and the bench fails.
        if (!completo) {
            std::fprintf(stderr, "La conversión se detuvo: %s\n",
                         qPrintable(t.Fallo.Fichero + QStringLiteral(" ") + t.Fallo.Detalle));
            QDir(dir).removeRecursively();
            return 1;
        }
    }
    medida::Fila(QStringLiteral("Conversión de datos: 10.000 notas y 5.000 contactos (v12 a v21)"),
                 medida::Cifra(medida::Mediana(totales), "s"), QString(), QStringLiteral("< 30 s"));
    medida::Fila(QStringLiteral("Conversión de datos: mayor tiempo sin mover las barras"),
                 medida::Cifra(medida::Mediana(huecos), "ms"), QString(),
                 QStringLiteral("< 1000 ms"));
    QDir(dir).removeRecursively();
    return 0;
}
