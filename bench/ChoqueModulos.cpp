// The crash driver of the modules that write: numbered save actions of one module's store on
// a Data.db, each printed once it returned, so that bench/choque-modulos.sh can kill it with
// SIGKILL at any moment and then check that the data holds exactly the actions printed, plus
// at most the one under way, each one whole. The same numbers always do the same things, so a
// clean replay of n actions gives what the killed data must equal.
//
//   ChoqueModulos <carpeta> <modulo> [n]       actions 1..n (endlessly without n; 0 only
//                                              creates the Data.db and the module's set-up)
//   ChoqueModulos <carpeta> <modulo> --volcar  the module's tables, one row a line
//
// Modules: agenda, citas, tareas, contras, notas, contabilidad. Data.db's key comes from
// ZENTILO_DB_KEY as in the program.
#include "AlmacenAgenda.h"
#include "AlmacenCitas.h"
#include "AlmacenContable.h"
#include "AlmacenContras.h"
#include "AlmacenNotas.h"
#include "AlmacenTareas.h"
#include "Constantes.h"
#include "Esquema.h"
#include "UBaseDatos.h"
#include "vdbsentencia.h"
#include "vdrfecha.h"
#include "vdrlog.h"
#include "vdrsobre.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <functional>
#include <map>

namespace {

const TDateTime Base = EncodeDate(2026, 6, 1);

// A note of some size, the same for the same number.
QByteArray Documento(qint64 k) {
    QByteArray rtf = "{\\rtf1\\ansi documento " + QByteArray::number(k);
    for (int i = 0; i < 200; ++i)
        rtf += " linea " + QByteArray::number(k * 1000 + i) + "\\par";
    return rtf + "}";
}

struct TModulo {
    // Columns stamped with the time of the save, left out of the comparison.
    QStringList Sellos;
    std::function<void(TVDBDatabase&)> Preparar;
    std::function<void(TVDBDatabase&, qint64)> Accion;
};

TModulo Agenda() {
    return {
        {QStringLiteral("FECHAreg"), QStringLiteral("MODIFreg")},
        [](TVDBDatabase&) {},
        [](TVDBDatabase& bd, qint64 k) {
            TAlmacenAgenda a(bd);
            const TFicha f{{QStringLiteral("APELLIDOS"), QStringLiteral("Choque %1").arg(k)},
                           {QStringLiteral("NOMBRE"), QStringLiteral("Ana")},
                           {QStringLiteral("EMAIL"), QStringLiteral("ana%1@ejemplo.es").arg(k)},
                           {QStringLiteral("FNAC"), Base - 10000 - k}};
            // Every third action edits the contact before it instead of adding one.
            const qint64 idx =
                k % 3 == 0
                    ? bd.ValorSQL(QStringLiteral("SELECT MAX(IDx) FROM AGPersonal")).toLongLong()
                    : 0;
            a.Guardar(TLibro::Personal, idx, f, GrupoTodos, true);
        }};
}

TModulo Citas() {
    return {{QStringLiteral("CODIGO")},
            [](TVDBDatabase&) {},
            [](TVDBDatabase& bd, qint64 k) {
                TAlmacenCitas a(bd);
                TItemPlanificador c;
                c.Texto = QStringLiteral("Cita %1").arg(k);
                c.Comienzo = Base + double(k % 60) + 0.375;
                c.Fin = c.Comienzo + 1.0 / 24;
                TExtrasCita extras;
                extras.Recurrente = k % 2 == 0;
                if (k % 4 == 0) {
                    // Moves the one before.
                    c.Tag = bd.ValorSQL(QStringLiteral("SELECT MAX(ID) FROM Citas")).toLongLong();
                    c.Texto += QStringLiteral(" (movida)");
                }
                a.Guardar(c, true, &extras);
            }};
}

TModulo Tareas() {
    return {{},
            [](TVDBDatabase&) {},
            [](TVDBDatabase& bd, qint64 k) {
                TAlmacenTareas a(bd);
                // A project every five actions; its tasks; the fifth archives it whole.
                const QString proyecto = QStringLiteral("Proyecto %1").arg((k - 1) / 5);
                switch (k % 5) {
                case 1:
                    a.CrearProyecto(proyecto);
                    break;
                case 0:
                    a.ArchivarProyecto(proyecto);
                    break;
                default: {
                    TTarea t;
                    t.PROYECTO = proyecto;
                    t.NOTAS = QStringLiteral("Tarea %1").arg(k);
                    t.FECHA = Base;
                    t.FECHADUE = Base + double(k % 30);
                    t.COMPLETADO = int(k % 10) * 10;
                    a.GuardarTarea(t);
                }
                }
            }};
}

TModulo Contras() {
    return {{},
            [](TVDBDatabase& bd) {
                TAlmacenContras a(bd, LimitesArgonMinimos());
                a.Abrir();
                a.CrearRaiz();
            },
            [](TVDBDatabase& bd, qint64 k) {
                TAlmacenContras a(bd, LimitesArgonMinimos());
                a.Abrir();
                TFilaContras f;
                f.Tipo = QStringLiteral("E");
                f.Nombre = QStringLiteral("Elemento %1").arg(k);
                f.Superior = NombreArchivoContras;
                f.Usuario = QStringLiteral("usuario%1").arg(k);
                f.Pass = QStringLiteral("clave-%1").arg(k * 7919);
                f.Nota = Documento(k);
                if (k % 3 == 0) {
                    // Rewrites the one before.
                    f.ID = bd.ValorSQL(QStringLiteral("SELECT MAX(ID) FROM Contras")).toLongLong();
                    f.Nombre += QStringLiteral(" (cambiado)");
                    a.Grabar(f);
                } else {
                    a.Anadir(f);
                }
            }};
}

TModulo Notas() {
    return {{},
            [](TVDBDatabase&) {},
            [](TVDBDatabase& bd, qint64 k) {
                TAlmacenNotas a(bd);
                // A new document, then its text.
                if (k % 2 == 1)
                    a.Nuevo(NombreRaizNotas, false);
                else {
                    TFilaNotas ultima;
                    for (const TFilaNotas& f : a.Filas())
                        if (f.Id > ultima.Id)
                            ultima = f;
                    a.GuardarDocumento(ultima.Nombre, Documento(k));
                }
            }};
}

TModulo Contabilidad() {
    const QString b = QStringLiteral("B"), e = QStringLiteral("E");
    return {{},
            [b, e](TVDBDatabase& bd) {
                TAlmacenContable a(bd);
                for (const auto& [tipo, nombre, capital] :
                     {std::tuple{b, "Banco", 1000}, std::tuple{e, "Caja", 100},
                      std::tuple{QStringLiteral("I"), "Nomina", 0},
                      std::tuple{QStringLiteral("G"), "Luz", 0}}) {
                    TCuenta c;
                    c.Tipo = tipo;
                    c.Alias = QString::fromLatin1(nombre);
                    c.CapInicial = Money::DesdeUnidades(capital);
                    a.GuardarCuenta(c);
                }
            },
            [b, e](TVDBDatabase& bd, qint64 k) {
                TAlmacenContable a(bd);
                // Back-dated entries: each moves the running balances of the later ones.
                TApunte p;
                p.TipoOrigen = b;
                p.Origen = QStringLiteral("Banco");
                p.Descripcion = QStringLiteral("apunte %1").arg(k);
                p.Fecha = Base - double((k * 37) % 200);
                p.Importe = Money::DesdeUnidades(k % 90 + 1);
                switch (k % 3) {
                case 0:
                    p.Clase = TClaseApunte::Ingreso;
                    p.Concepto = QStringLiteral("Nomina");
                    break;
                case 1:
                    p.Clase = TClaseApunte::Pago;
                    p.Concepto = QStringLiteral("Luz");
                    break;
                default:
                    p.Clase = TClaseApunte::Transferencia;
                    p.TipoDestino = e;
                    p.Destino = QStringLiteral("Caja");
                }
                a.Apuntar(p);
            }};
}

const std::map<QString, std::function<TModulo()>> Modulos = {
    {QStringLiteral("agenda"), Agenda}, {QStringLiteral("citas"), Citas},
    {QStringLiteral("tareas"), Tareas}, {QStringLiteral("contras"), Contras},
    {QStringLiteral("notas"), Notas},   {QStringLiteral("contabilidad"), Contabilidad}};

QString Texto(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex());
    return v.toString();
}

// Every row of every table of Data.db; the vault's through its store, since its cipher text
// changes with every write.
void Volcar(TVDBDatabase& bd, const TModulo& m, bool boveda) {
    if (boveda) {
        TAlmacenContras a(bd, LimitesArgonMinimos());
        a.Abrir();
        for (const TNodoContras& n : a.Nodos()) {
            const TFilaContras f = a.Leer(n.ID);
            std::printf("%lld|%s|%s|%s|%s|%s|%s\n", static_cast<long long>(f.ID),
                        qPrintable(f.Tipo), qPrintable(f.Nombre), qPrintable(f.Superior),
                        qPrintable(f.Usuario), qPrintable(f.Pass), f.Nota.toHex().constData());
        }
    }
    QStringList tablas = bd.TableNames();
    tablas.sort();
    for (const QString& tabla : tablas) {
        const TTablaEsquema* esquema = TablaEsquemaDataDB(tabla);
        if (!esquema || (boveda && tabla == QLatin1String("Contras")))
            continue;
        bd.RecorrerSQL(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(esquema->def.nombre),
                       {}, [&](const TSentenciaVdr& s) {
                           QStringList fila{tabla};
                           for (int i = 0; i < s.Columnas(); ++i)
                               if (!m.Sellos.contains(s.NombreColumna(i)))
                                   fila << Texto(s.ValorCrudo(i));
                           std::printf("%s\n", qPrintable(fila.join(u'|')));
                       });
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2 || !Modulos.count(args[1])) {
        std::fprintf(stderr, "Uso: ChoqueModulos <carpeta> "
                             "<agenda|citas|tareas|contras|notas|contabilidad> [n|--volcar]\n");
        return 2;
    }
    const TModulo m = Modulos.at(args[1])();
    DirDatos = QDir(args[0]).absolutePath() + QLatin1Char('/');
    DirPrograma = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
    QDir().mkpath(DirDatos);
    LogErrores = std::make_unique<TErrorLog>();
    TBasesDatos bases;
    const bool nueva = !bases.ExisteBaseDatos();
    if (nueva && !bases.CrearBaseDatos()) {
        std::fprintf(stderr, "%s\n", qPrintable(LogErrores->Lineas().join(u'\n')));
        return 1;
    }
    bases.AbrirBDUS();
    try {
        if (args.value(2) == QLatin1String("--volcar")) {
            Volcar(bases.BDUS, m, args[1] == QLatin1String("contras"));
            return 0;
        }
        if (nueva)
            m.Preparar(bases.BDUS);
        bool ok = true;
        const qint64 n = args.size() > 2 ? args[2].toLongLong(&ok) : -1;
        if (!ok)
            return 2;
        // Ready: the harness counts the time to the kill from here.
        std::printf("0\n");
        std::fflush(stdout);
        for (qint64 k = 1; n < 0 || k <= n; ++k) {
            m.Accion(bases.BDUS, k);
            std::printf("%lld\n", static_cast<long long>(k));
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
