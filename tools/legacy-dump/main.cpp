// legacy-dump FILE [TABLE]: prints what the legacy importer reads from a Jet file, in the form
// mdb-tables -1 (no TABLE) or mdb-export (with TABLE) prints it, so the two can be compared.
#include "jetimportador.h"
#include "vdbmotor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <cstring>

extern "C" {
#include <mdbtools.h>
}

namespace {

void Escribir(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}
void Escribir(const QString& texto) {
    Escribir(texto.toUtf8());
}

// libmdb formats currency from its page buffer only: the same "%.4f" form, exactly.
QString TextoMoneda(const Money& m) {
    const int64_t v = m.Diezmilesimas();
    const uint64_t a = v < 0 ? static_cast<uint64_t>(-(v + 1)) + 1 : static_cast<uint64_t>(v);
    return QStringLiteral("%1%2.%3")
        .arg(v < 0 ? QStringLiteral("-") : QString())
        .arg(a / 10000)
        .arg(a % 10000, 4, 10, QLatin1Char('0'));
}

// Numbers and dates through libmdb's own formatter, from the values the copy holds.
QString Formatear(MdbHandle* mdb, int tipo, const QVariant& v) {
    unsigned char buf[8] = {};
    int tam = 0;
    switch (tipo) {
    case MDB_BYTE:
        buf[0] = static_cast<unsigned char>(v.toInt());
        tam = 1;
        break;
    case MDB_INT: {
        const int16_t x = static_cast<int16_t>(v.toInt());
        std::memcpy(buf, &x, 2);
        tam = 2;
        break;
    }
    case MDB_LONGINT: {
        const int32_t x = v.toInt();
        std::memcpy(buf, &x, 4);
        tam = 4;
        break;
    }
    case MDB_MONEY:
        return TextoMoneda(v.value<Money>());
    case MDB_FLOAT: {
        const float x = static_cast<float>(v.toDouble());
        std::memcpy(buf, &x, 4);
        tam = 4;
        break;
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        const double x = v.toDouble();
        std::memcpy(buf, &x, 8);
        tam = 8;
        break;
    }
    default:
        return v.toString();
    }
    char* g = mdb_col_to_string(mdb, buf, 0, tipo, tam);
    const QString r = QString::fromUtf8(g);
    g_free(g);
    return r;
}

QString Comillas(const QString& t) {
    QString r = t;
    r.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // mdb-export formats numbers and dates in the C locale; the application object has just
    // taken the user's ("444,555" under es_ES).
    std::setlocale(LC_ALL, "C");
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "Uso: legacy-dump FICHERO [TABLA]\n");
        return 2;
    }
    try {
        QTemporaryDir dir;
        const QString copia = dir.path() + QStringLiteral("/copia.zdb");
        // A throwaway copy in a private folder: no cipher needed, which keeps each call quick.
        const QByteArray clave;
        ImportarJet(args[0], copia, clave);
        TVDBDatabase bd;
        bd.Directorio = dir.path();
        bd.NombreBD = QStringLiteral("copia.zdb");
        bd.Clave = clave;
        bd.SoloLectura = true;
        bd.Open();
        if (args.size() == 1) {
            TVDBQuery q(&bd, QStringLiteral("SELECT Nombre FROM JetTablas ORDER BY Posicion"));
            for (q.Open(); !q.Eof(); q.Next())
                Escribir(q.FieldByName(QStringLiteral("Nombre")).AsString() + QLatin1Char('\n'));
            return 0;
        }
        const QString tabla = args[1];
        QList<int> tipos;
        QStringList columnas;
        TVDBQuery c(
            &bd, QStringLiteral(
                     "SELECT Nombre, TipoJet FROM JetColumnas WHERE Tabla = ? ORDER BY Posicion"));
        c.Params = {tabla};
        for (c.Open(); !c.Eof(); c.Next()) {
            columnas << c.FieldByName(QStringLiteral("Nombre")).AsString();
            tipos << c.FieldByName(QStringLiteral("TipoJet")).AsInteger();
        }
        if (columnas.isEmpty()) {
            std::fprintf(stderr, "No existe la tabla %s.\n", tabla.toUtf8().constData());
            return 1;
        }
        MdbHandle* mdb = mdb_open(QFile::encodeName(args[0]).constData(), MDB_NOFLAGS);
        Escribir(columnas.join(QLatin1Char(',')) + QLatin1Char('\n'));
        TVDBTable t(&bd, tabla);
        for (t.Open(); !t.Eof(); t.Next()) {
            QList<QByteArray> linea;
            for (int i = 0; i < columnas.size(); ++i) {
                const QVariant v = t.GetValue(columnas[i]);
                const int tipo = tipos[i];
                if (tipo == MDB_BOOL) {
                    linea << (v.toBool() ? "1" : "0");
                } else if (v.isNull() ||
                           (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
                    linea << QByteArray();
                } else if (tipo == MDB_TEXT || tipo == MDB_MEMO || tipo == MDB_DATETIME) {
                    linea << Comillas(Formatear(mdb, tipo, v)).toUtf8();
                } else if (tipo == MDB_OLE || tipo == MDB_BINARY) {
                    // Objects go out as their raw bytes, as mdb-export prints them.
                    QByteArray b = v.toByteArray();
                    b.replace("\"", "\"\"");
                    linea << ("\"" + b + "\"");
                } else {
                    linea << Formatear(mdb, tipo, v).toUtf8();
                }
            }
            QByteArray salida;
            for (int i = 0; i < linea.size(); ++i)
                salida += (i ? "," : "") + linea[i];
            Escribir(salida + "\n");
        }
        mdb_close(mdb);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
