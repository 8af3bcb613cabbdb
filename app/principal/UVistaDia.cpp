#include "UVistaDia.h"

#include "UBaseDatos.h"
#include "UDiasInternacionales.h"
#include "vdbsentencia.h"

#include <algorithm>
#include <vector>

namespace {

// Month x 100 + day: the key of Santoral and TDI.
int ClaveDia(TDateTime fecha) {
    int a, m, d;
    DecodeDate(fecha, a, m, d);
    return m * 100 + d;
}

// One part of the panel read on its own; a failure leaves that part empty.
template <typename F> void Leer(const QString& contexto, F f) {
    try {
        f();
    } catch (const std::exception& e) {
        Registrar(e, contexto);
    }
}

} // namespace

THechosDia CalcularHechosDia(TDateTime fecha, bool comenzarDomingo, const TDatosDia& datos) {
    THechosDia h;
    h.Dia = GetDayInfo(fecha, comenzarDomingo);
    h.NumeroDia = QString::number(h.Dia.Dia);
    h.DiaSemana = h.Dia.NombreDia;
    h.Horoscopo = h.Dia.Zodiaco;
    h.Semana = QStringLiteral("Sem. ") + QString::number(h.Dia.Semana);
    h.DiasQueFaltan = QString::number(h.Dia.DiasPasados) + QLatin1Char('/') +
                      QString::number(h.Dia.DiasQueFaltan);
    h.Santo = datos.Santo;
    for (const TReglaDiaInternacional& r : datos.ReglasMes)
        if (AplicaReglaTSI(r.Ord, r.Ds, fecha)) {
            h.ImagenDia = true;
            h.HintImagenDia = r.Texto;
        }
    // A day on a fixed date wins over one given by a rule.
    if (datos.DiaFijo) {
        h.ImagenDia = true;
        h.HintImagenDia = *datos.DiaFijo;
    }
    h.NotasBreves = datos.NotasBreves.mid(0, MaxNotasBreves);
    h.AltoPanelNotas = h.NotasBreves.isEmpty() ? 0 : h.NotasBreves.size() * 20 + 10;
    return h;
}

TDatosDia LeerDatosDia(TBasesDatos& bd, TDateTime fecha) {
    TDatosDia d;
    const int clave = ClaveDia(fecha);
    // Without Zentilo.cdb (its opening failure was logged at start-up) the panel shows no
    // saint and no picture.
    if (bd.BCA.Connected()) {
        Leer(QStringLiteral("Leyendo Santoral."), [&] {
            d.Santo =
                bd.BCA.ValorSQL(QStringLiteral("SELECT SANTO FROM Santoral WHERE DIA = ?"), {clave})
                    .toString();
        });
        Leer(QStringLiteral("Leyendo Días Internacionales."), [&] {
            TVDBQuery q(&bd.BCA, QStringLiteral("SELECT ORD, DS, TEXTO FROM TSI WHERE MES = ?"));
            q.Params << clave / 100;
            q.Open();
            for (; !q.Eof(); q.Next())
                d.ReglasMes << TReglaDiaInternacional{
                    q.FieldByName(QStringLiteral("ORD")).AsInteger(),
                    q.FieldByName(QStringLiteral("DS")).AsInteger(),
                    q.FieldByName(QStringLiteral("TEXTO")).AsString()};
            const QVariant fijo =
                bd.BCA.ValorSQL(QStringLiteral("SELECT TEXTO FROM TDI WHERE DIA = ?"), {clave});
            if (!fijo.isNull())
                d.DiaFijo = fijo.toString();
        });
    }
    if (bd.BDUS.Connected())
        Leer(QStringLiteral("Leyendo notas rápidas."),
             [&] { d.NotasBreves = bd.NotasRapidas.NotasDelDia(fecha, MaxNotasBreves); });
    return d;
}

namespace {

TMarcasNotas MarcasDe(TVDBDatabase& bd, const QString& sql, const QVariantList& valores) {
    // Color is stored after the note in each row: read from the table it would read every
    // note's pages. Without ORDER BY the index on (Fecha, Color) answers alone, and the rows
    // are put back in ID order here. Each row is read as it comes, with no copy of the rows
    // kept, and converted as a query's fields convert them.
    struct TMarca {
        qint64 Id;
        TDateTime Fecha;
        int Color;
    };
    std::vector<TMarca> marcas;
    bd.RecorrerSQL(sql, valores, [&marcas](const TSentenciaVdr& st) {
        // A colour stored as text is read as its number, as AsInteger reads it.
        const QVariant color = st.ValorCrudo(2);
        qint64 c = 0;
        if (color.typeId() == QMetaType::QString)
            c = color.toString().trimmed().toLongLong();
        else if (color.typeId() == QMetaType::QByteArray)
            c = color.toLongLong();
        else
            c = st.Entero(2);
        marcas.push_back({st.Entero(0), st.Real(1), static_cast<int>(c)});
    });
    std::sort(marcas.begin(), marcas.end(),
              [](const TMarca& a, const TMarca& b) { return a.Id < b.Id; });
    TMarcasNotas m;
    m.Lista.reserve(static_cast<qsizetype>(marcas.size()));
    m.ListaColor.reserve(static_cast<qsizetype>(marcas.size()));
    // Most notes share a few colours: each run of one colour shares its text.
    int color = 0;
    QString textoColor = QStringLiteral("0");
    for (const TMarca& n : marcas) {
        m.Lista << FormatoFecha(n.Fecha);
        if (n.Color != color) {
            color = n.Color;
            textoColor = QString::number(color);
        }
        m.ListaColor << textoColor;
    }
    return m;
}

} // namespace

TMarcasNotas LeerMarcasNotas(TVDBDatabase& bd) {
    return MarcasDe(bd, QStringLiteral("SELECT ID, Fecha, Color FROM Notas"), {});
}

TMarcasNotas LeerMarcasNotas(TVDBDatabase& bd, TDateTime desde, TDateTime hasta) {
    return MarcasDe(
        bd, QStringLiteral("SELECT ID, Fecha, Color FROM Notas WHERE Fecha >= ? AND Fecha < ?"),
        {desde, hasta});
}

std::pair<TDateTime, TDateTime> RangoMarcasMes(TDateTime fecha) {
    int anyo = 0, mes = 0, dia = 0;
    DecodeDate(fecha, anyo, mes, dia);
    const TDateTime primero = EncodeDate(anyo, mes, 1);
    // Six weeks from the week of the 1st at most: a week before it to two weeks past the end.
    const TDateTime siguiente =
        mes == 12 ? EncodeDate(anyo + 1, 1, 1) : EncodeDate(anyo, mes + 1, 1);
    return {primero - 7, siguiente + 14};
}

void LeerFestivos(TVDBDatabase& bd, QStringList& variables, QStringList& fijos) {
    variables.clear();
    fijos.clear();
    TVDBQuery q(&bd, QStringLiteral("SELECT FECHA, DESCRI FROM FESVariables ORDER BY ID"));
    q.Open();
    for (; !q.Eof(); q.Next())
        variables << FormatoFecha(q.FieldByName(QStringLiteral("FECHA")).AsDateTime()) +
                         QStringLiteral("  ") + q.FieldByName(QStringLiteral("DESCRI")).AsString();
    q.Close();
    q.SetSQL(QStringLiteral("SELECT FECHA, DESCRI FROM FESFijos ORDER BY ID"));
    q.Open();
    for (; !q.Eof(); q.Next())
        fijos << q.FieldByName(QStringLiteral("FECHA")).AsString() + QLatin1Char(',') +
                     q.FieldByName(QStringLiteral("DESCRI")).AsString();
}

QStringList LeerCitasDiaCompleto(TVDBDatabase& bd) {
    QStringList lista;
    TVDBQuery q(&bd, QStringLiteral("SELECT COMIENZO, NOTAS FROM Citas WHERE DIACOMPLETO = ? "
                                    "ORDER BY ID"));
    q.Params << true;
    q.Open();
    for (; !q.Eof(); q.Next()) {
        // An appointment without a start cannot be placed: it is left out.
        if (q.FieldByName(QStringLiteral("COMIENZO")).IsNull())
            continue;
        lista << FormatoFecha(q.FieldByName(QStringLiteral("COMIENZO")).AsDateTime()) +
                     q.FieldByName(QStringLiteral("NOTAS")).AsString().left(100);
    }
    return lista;
}
