// A fresh Data.db for the contacts tests, and the checker of what the two address books must
// keep true: one index row per contact with its group, name and letter; each group's letter
// flags exactly the letters of its index rows ("_TODOS": of every row); no index row without
// its contact; no address twice in AGEmail, no name twice in Cumple.
#pragma once

#include "AlmacenAgenda.h"
#include "UBaseDatos.h"
#include "entorno.h"

#include <QBuffer>
#include <QImage>
#include <QSet>

// A plain JPEG picture of that size.
inline QByteArray Jpeg(int ancho, int alto) {
    // The picture is one solid colour, encoded as JPEG into an in-memory buffer that writes into
    // datos, so the bytes returned are exactly what QImage::save produced.
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(qRgb(200, 120, 40));
    QByteArray datos;
    QBuffer b(&datos);
    b.open(QIODevice::WriteOnly);
    imagen.save(&b, "JPG");
    return datos;
}

// Each instance gets a new folder with a new Data.db and the full schema, so no test sees
// another's rows. Members are initialised before the constructor body runs, so almacen receives bd
// before the file and schema exist; that works only while TAlmacenAgenda does not use the database
// while it is being built.
struct TDataDBPrueba {
    TDataDBPrueba() {
        bd.Directorio = prueba::CarpetaNueva(QStringLiteral("datos"));
        bd.NombreBD = QStringLiteral("Data.db");
        bd.Create();
        CrearEsquemaDataDB(bd, nullptr);
    }
    // A table name cannot be a bound parameter, so it is quoted through IdentificadorSql and
    // appended to the SQL text.
    int Filas(const QString& tabla) {
        return bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM ") + IdentificadorSql(tabla))
            .toInt();
    }
    // Holds only surnames and given name, which is enough for the personal book to accept a card.
    TFicha Persona(const QString& apellidos, const QString& nombre) {
        return {{QStringLiteral("APELLIDOS"), apellidos}, {QStringLiteral("NOMBRE"), nombre}};
    }
    TVDBDatabase bd;
    TAlmacenAgenda almacen{bd};
};

// Returns one readable message per broken rule and an empty list when all hold. Tests compare it
// with an empty QStringList so that any messages show in the failure output. Both books are
// checked, then the two shared tables.
inline QStringList FallosInvariantes(TVDBDatabase& bd) {
    QStringList fallos;
    for (TLibro libro : {TLibro::Personal, TLibro::Empresas}) {
        const TTablasLibro& tl = TablasLibro(libro);
        struct TFilaIndice {
            QString grupo, letra, indice;
        };
        // indice keeps every index row of a contact, so a missing row and a duplicate row can both
        // be detected. letras records each row's letter under its own group and also under
        // GrupoTodos, which is what the _TODOS group row must flag.
        QHash<qint64, QList<TFilaIndice>> indice;
        QHash<QString, QSet<QString>> letras;
        TVDBTable i(&bd, tl.Indice);
        i.Open();
        for (i.First(); !i.Eof(); i.Next()) {
            TFilaIndice f{i.FieldByName("Grupo").AsString(), i.FieldByName("Letra").AsString(),
                          i.FieldByName("Indice").AsString()};
            indice[i.FieldByName("IDAgenda").AsInt64()] << f;
            letras[f.grupo] << f.letra;
            letras[GrupoTodos] << f.letra;
        }
        TVDBTable c(&bd, tl.Contactos);
        c.Open();
        QSet<qint64> contactos;
        for (c.First(); !c.Eof(); c.Next()) {
            const qint64 id = c.FieldByName("IDx").AsInt64();
            contactos << id;
            const QString nombre = c.FieldByName(tl.CampoNombre).AsString();
            const auto filas = indice.value(id);
            // Zero rows and several rows are both reported. The continue skips the field
            // comparison, because there is no single row to compare against.
            if (filas.size() != 1) {
                fallos << QStringLiteral("%1 %2: %3 filas de índice")
                              .arg(tl.Contactos)
                              .arg(id)
                              .arg(filas.size());
                continue;
            }
            const TFilaIndice& f = filas.first();
            // The row must agree with the contact's group and name. Its letter must equal both
            // what LetraIndice gives for the name and the letter stored on the contact in
            // IDXLetra.
            if (f.grupo != c.FieldByName("GRUPO").AsString() || f.indice != nombre ||
                f.letra != QString(LetraIndice(nombre)) ||
                f.letra != c.FieldByName("IDXLetra").AsString())
                fallos << QStringLiteral("%1 %2: índice distinto (%3/%4/%5)")
                              .arg(tl.Contactos)
                              .arg(id)
                              .arg(f.grupo, f.letra, f.indice);
        }
        // Any id seen in the index but never among the contacts is an orphan index row.
        for (auto it = indice.cbegin(); it != indice.cend(); ++it)
            if (!contactos.contains(it.key()))
                fallos << QStringLiteral("%1: fila de índice sin contacto %2")
                              .arg(tl.Indice)
                              .arg(it.key());
        TVDBTable g(&bd, tl.Grupos);
        g.Open();
        QSet<QString> grupos;
        for (g.First(); !g.Eof(); g.Next()) {
            const QString grupo = g.FieldByName("GRUPO").AsString();
            grupos << grupo;
            // Groups carry 26 boolean columns named A to Z. Each must be true exactly when some
            // index row of that group has that letter. Example: rows with letters L and P in
            // "Amigos" need columns L and P true and the other 24 false.
            for (int n = 0; n < 26; ++n) {
                const QString l(QChar(u'A' + n));
                if (g.FieldByName(l).AsBoolean() != letras.value(grupo).contains(l))
                    fallos << QStringLiteral("%1 %2: letra %3").arg(tl.Grupos, grupo, l);
            }
        }
        // _TODOS and _VARIOS must have rows in every book, even when they have no contacts.
        for (const QString& fijo : {GrupoTodos, GrupoVarios})
            if (!grupos.contains(fijo))
                fallos << QStringLiteral("%1 sin %2").arg(tl.Grupos, fijo);
        // A group that appears in index rows but has no row of its own in Grupos is reported.
        for (auto it = letras.cbegin(); it != letras.cend(); ++it)
            if (!grupos.contains(it.key()))
                fallos << QStringLiteral("%1: el grupo %2 no tiene fila").arg(tl.Grupos, it.key());
    }
    for (const auto& [tabla, campo] :
         {std::pair{"AGEmail", "Email"}, std::pair{"Cumple", "DESCRI"}}) {
        TVDBTable t(&bd, QLatin1String(tabla));
        t.Open();
        QSet<QString> vistos;
        for (t.First(); !t.Eof(); t.Next()) {
            const QString v = t.FieldByName(QLatin1String(campo)).AsString().toLower();
            if (vistos.contains(v))
                fallos << QStringLiteral("%1: %2 repetido").arg(QLatin1String(tabla), v);
            vistos << v;
        }
    }
    return fallos;
}
