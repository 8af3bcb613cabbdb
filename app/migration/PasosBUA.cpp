/*
 * Legacy upgrade steps 12 to 16, reached through PasoLegadoBUA by version number, move and reshape
 * data from the BUS tables into BUA.DB. They read rows with Filas and write them with InsertarFila
 * or plain SQL, wrapping most changes in t.Cambio with a context message. Progress is reported
 * through MostrarOperacion, FijarPasoMaximo and AvanzarPaso. Step 12 copies TCO into Contras,
 * along with the registry mail settings and the agenda addresses; 13 builds indexes, MRU, note and
 * accounting tables and loads the day-note files; 14 adds rich-text Nota columns; 15 reindexes; 16
 * sets note colours and drops notes not marked as existing. ComprobarNotasDelDia reads the same
 * day-note files the import reads.
 */
#include "PasosBUA.h"

#include "Constantes.h"
#include "EscritorRtf.h"
#include "FilasTraspaso.h"
#include "PasosLegado.h"
#include "Traspaso.h"
#include "vdrcodif.h"
#include "vdrdec.h"
#include "vdrfecha.h"
#include "vdrlog.h"
#include "vdrregistro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <stdexcept>

namespace {

// Creates a table of BUA.DB that is missing; true when it was created.
bool CrearEnBUASiFalta(TTraspaso& t, const char* tabla, const char* columnas) {
    // An existing table is returned untouched, and its columns are never compared with the list
    // given, so running a step again leaves it as it was.
    if (t.BUA().ExisteTabla(QString::fromLatin1(tabla)))
        return false;
    t.BUA().CrearTabla(QString::fromLatin1(tabla), QString::fromLatin1(columnas));
    return true;
}

// The index of one address book in BUA.DB, made again from its contacts.
void Indexar(TTraspaso& t, const QString& agenda, const QString& nombre, const QString& indice,
             const QString& mensaje, int inicio) {
    t.MostrarOperacion(mensaje);
    // The name column is aliased to Nombre so that one loop serves both agendas. ORDER BY rowid
    // keeps the index rows in the contacts' stored order.
    const QList<QVariantHash> contactos =
        Filas(t.BUS().BD(), QStringLiteral("SELECT IDx, GRUPO, IDXLetra, %1 AS Nombre FROM %2 "
                                           "ORDER BY rowid")
                                .arg(IdentificadorSql(nombre), IdentificadorSql(agenda)));
    t.FijarPasoMaximo(static_cast<int>(contactos.size()));
    // Paso is set after FijarPasoMaximo. Step 13 passes 0 here and step 15 passes 1.
    t.Progreso.Paso = inicio;
    TVDBDatabase& bua = t.BUA().BD();
    // The index is emptied before it is refilled, so a second run gives the same rows instead of
    // duplicates.
    bua.ExecSQL(QStringLiteral("DELETE FROM %1").arg(IdentificadorSql(indice)));
    for (const QVariantHash& c : contactos) {
        // A contact whose name is blank or only spaces gets no index row, and AvanzarPaso is not
        // called for it.
        if (c.value(QStringLiteral("Nombre")).toString().trimmed().isEmpty())
            continue;
        InsertarFila(bua, indice,
                     {{QStringLiteral("IDAgenda"), c.value(QStringLiteral("IDx"))},
                      {QStringLiteral("Grupo"), c.value(QStringLiteral("GRUPO"))},
                      {QStringLiteral("Letra"), c.value(QStringLiteral("IDXLetra"))},
                      {QStringLiteral("Indice"), c.value(QStringLiteral("Nombre"))}});
        t.AvanzarPaso();
    }
}

// Personal contacts are indexed first, then companies. Each sets its own progress maximum, but
// both start at the same inicio.
void IndexarAgendas(TTraspaso& t, int inicio) {
    Indexar(t, QStringLiteral("TAGPersonal"), QStringLiteral("NOMAPEL"),
            QStringLiteral("AGIndicePer"), QStringLiteral("Indexando Agenda Personal."), inicio);
    Indexar(t, QStringLiteral("TAGEmpresa"), QStringLiteral("ORGANIZACION"),
            QStringLiteral("AGIndiceEmp"), QStringLiteral("Indexando Agenda Empresas."), inicio);
}

// The mail settings older releases kept in the registry; only read.
void CorreoDelRegistro(TXCorreo& c) {
    // Every value comes from the "Correo" section under the current user. Server, user, password
    // and POP address are read through ReadPassword. Absent values fall back to empty text, with
    // authentication off and IncluirNombre on. The ports are not read, so PuertoSMTP and
    // PuertoPOP3 keep what ConfigUsuario already held.
    TRegistro r;
    r.SetRootKey(CURRENT_USER);
    r.Path = QStringLiteral("SOFTWARE\\VELDROM\\Zentilo");
    const QString s = QStringLiteral("Correo");
    c.ServidorSMTP = r.ReadPassword(s, QStringLiteral("SS"), QString());
    c.SMTPAutenticacion = r.ReadBool(s, QStringLiteral("SA"), false);
    c.UsuarioSMTP = r.ReadPassword(s, QStringLiteral("SU"), QString());
    c.PasswordSMTP = r.ReadPassword(s, QStringLiteral("SP"), QString());
    c.IncluirNombre = r.ReadBool(s, QStringLiteral("IncluirNombre"), true);
    c.ServidorPOP3 = r.ReadPassword(s, QStringLiteral("PS"), QString());
    c.UsuarioPOP3 = r.ReadPassword(s, QStringLiteral("PU"), QString());
    c.PasswordPOP3 = r.ReadPassword(s, QStringLiteral("PP"), QString());
    c.EmailPOP3 = r.ReadPassword(s, QStringLiteral("PE"), QString());
}

// Adds to AGEmail every address it does not hold yet, whatever the case of its letters.
void AnadirCorreos(TVDBDatabase& bus, const QString& tabla, const QStringList& columnas) {
    QSet<QString> conocidas;
    for (const QVariantHash& f : Filas(bus, QStringLiteral("SELECT Email FROM AGEmail")))
        conocidas.insert(f.value(QStringLiteral("Email")).toString().toLower());
    for (const QVariantHash& f :
         Filas(bus, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(IdentificadorSql(tabla))))
        for (const QString& columna : columnas) {
            // A column the row lacks reads as an empty string and goes through the same check as
            // any other address.
            const QString correo = ValorColumna(f, columna).toString();
            if (conocidas.contains(correo.toLower()))
                continue;
            conocidas.insert(correo.toLower());
            bus.ExecSQL(QStringLiteral("INSERT INTO AGEmail (Email) VALUES (?)"), {correo});
        }
}

// The memo column of a table as a rich-text document in another column.
void MemosARtf(TVDBDatabase& bd, const QString& tabla, const QString& memo, const QString& rtf,
               TTraspaso& t) {
    // The rowid is fetched as Fila so that each update targets the row it was read from, whatever
    // key the table has.
    const QList<QVariantHash> filas =
        Filas(bd, QStringLiteral("SELECT rowid AS Fila, %1 AS Memo FROM %2 ORDER BY rowid")
                      .arg(IdentificadorSql(memo), IdentificadorSql(tabla)));
    t.FijarPasoMaximo(static_cast<int>(filas.size()));
    // Only the rich-text column is written, one statement per row, and the memo column keeps its
    // text.
    for (const QVariantHash& f : filas) {
        bd.ExecSQL(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?")
                       .arg(IdentificadorSql(tabla), IdentificadorSql(rtf)),
                   {MemoARtf(f.value(QStringLiteral("Memo")).toString()),
                    f.value(QStringLiteral("Fila"))});
        t.AvanzarPaso();
    }
}

// The extension-less files of the day-note folder, in name order.
QStringList FicherosNotas(const QDir& carpeta) {
    // Only the names are returned, sorted by name, and any name with a dot is left out: "12345678"
    // stays while "notas.txt" does not.
    QStringList nombres;
    for (const QString& n : carpeta.entryList(QDir::Files, QDir::Name))
        if (!n.contains(QLatin1Char('.')))
            nombres << n;
    return nombres;
}

void NotasDelDia(TTraspaso& t) {
    TVDBDatabase& bua = t.BUA().BD();
    // Files are imported only into an empty Notas table, so once notes are loaded a rerun adds
    // nothing.
    if (bua.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM Notas")).toInt() > 0)
        return;
    // Old day notes are the extension-less files of "Notas", in name order.
    // Older releases on Windows wrote the folder's name in any letter case.
    const QDir carpeta(BuscarSinCaso(t.DirDatos(), QStringLiteral("Notas")));
    const QStringList nombres = FicherosNotas(carpeta);
    // Keys from TNE are indexed by FICHERO in lower case. The lookup below builds "notas\" plus
    // the lower-cased file name, so only FICHERO values written in that form ever match.
    QHash<QString, QString> claves;
    if (t.BUS().ExisteTabla(QStringLiteral("TNE")))
        for (const QVariantHash& f :
             Filas(t.BUS().BD(), QStringLiteral("SELECT FICHERO, CLAVE FROM TNE")))
            claves.insert(f.value(QStringLiteral("FICHERO")).toString().toLower(),
                          f.value(QStringLiteral("CLAVE")).toString());
    t.FijarPasoMaximo(static_cast<int>(nombres.size()));
    t.MostrarOperacion(
        QStringLiteral("Cargando Notas en la Base de Datos. (%1)").arg(nombres.size()));
    for (const QString& nombre : nombres) {
        // A file whose name is no date is not a day note: it stays, noted in the log.
        const bool fecha =
            nombre.size() == 8 && std::all_of(nombre.cbegin(), nombre.cend(),
                                              [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!fecha && LogErrores)
            LogErrores->X(QStringLiteral("El fichero %1 de la carpeta de notas no es una nota del "
                                         "día: no se traspasa.")
                              .arg(nombre));
        // Each file goes through its own Cambio, so files are handled one by one.
        if (fecha)
            t.Cambio(QStringLiteral("Al cargar nota en traspaso de datos."), [&] {
                QFile f(carpeta.filePath(nombre));
                // A file that has gone since the folder was listed is skipped without a log entry.
                if (!f.exists())
                    return;
                const std::optional<double> fecha = FechaFicheroNota(nombre);
                // Eight digits that make no calendar date, such as "12345678", are skipped here.
                if (!fecha)
                    return;
                // When the file cannot be read, LeerNotaDelDia throws ETraspasoDetenido out of
                // this lambda.
                QByteArray nota = LeerNotaDelDia(f.fileName());
                // A protected note is deciphered in memory: no clear copy is ever written.
                const auto clave = claves.constFind(QStringLiteral("notas\\") + nombre.toLower());
                if (clave != claves.cend())
                    nota = TCifradoIdeaCts(ACp1252(*clave)).Descifrar(nota);
                // Fecha is stored as the TDateTime double and Existe as true; the row carries no
                // Crypt value.
                InsertarFila(bua, QStringLiteral("Notas"),
                             {{QStringLiteral("Fecha"), *fecha},
                              {QStringLiteral("Existe"), true},
                              {QStringLiteral("Nota"), nota}});
            });
        // Progress advances for every listed file, dated or not, so it reaches the maximum set
        // from nombres.size().
        t.AvanzarPaso();
    }
}

} // namespace

// When open fails, f.error() is set, so control falls through to the throw. An empty readable file
// returns an empty array.
QByteArray LeerNotaDelDia(const QString& ruta) {
    QFile f(ruta);
    QByteArray nota;
    if (f.open(QIODevice::ReadOnly))
        nota = f.readAll();
    if (f.error() == QFileDevice::NoError)
        return nota;
    // A day's note that cannot be read would be lost if the run went on.
    TFalloTraspaso fallo;
    fallo.Fichero = ruta;
    fallo.Detalle = QStringLiteral("No se puede leer la nota %1: %2").arg(ruta, f.errorString());
    // A file that still reports as readable points to a disk error. Anything else, including a
    // file that no longer exists, is reported as a lack of permission.
    fallo.Causa = QFileInfo(ruta).isReadable() ? TCausaFallo::ErrorDisco : TCausaFallo::SinPermiso;
    throw ETraspasoDetenido(fallo);
}

// Only the length is checked, not the digits, so an eight-letter name such as "abcdefgh" is also
// read, though NotasDelDia would not import it.
void ComprobarNotasDelDia(const QString& dirDatos) {
    const QDir carpeta(BuscarSinCaso(dirDatos, QStringLiteral("Notas")));
    for (const QString& n : FicherosNotas(carpeta))
        if (n.size() == 8)
            LeerNotaDelDia(carpeta.filePath(n));
}

// The year is taken from the first four characters, the month from the next two and the day from
// the last two. For "12345678" that gives year 1234, month 56 and day 78; TryEncodeDate fails, and
// nullopt is returned.
std::optional<double> FechaFicheroNota(const QString& nombre) {
    bool ok = nombre.size() == 8;
    for (const QChar c : nombre)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!ok)
        throw std::invalid_argument("El nombre de la nota no es una fecha: " +
                                    nombre.toStdString());
    TDateTime fecha = 0;
    if (!TryEncodeDate(nombre.left(4).toInt(), nombre.mid(4, 2).toInt(), nombre.mid(6, 2).toInt(),
                       fecha))
        return std::nullopt;
    return fecha;
}

QByteArray MemoARtf(const QString& memo) {
    // Text that already begins as RTF is returned as its Latin-1 bytes; everything else is wrapped
    // by TextoARtf.
    if (memo.startsWith(QLatin1String("{\\rtf")))
        return memo.toLatin1();
    return TextoARtf(memo);
}

void ConvertirVersion12(TTraspaso& t) {
    TBUS& b = t.BUS();
    // These three tables are created in BUS, not BUA, and only when missing.
    if (!b.ExisteTabla(QStringLiteral("Notas"))) {
        b.CrearTabla(QStringLiteral("Notas"), QStringLiteral("ID COUNTER; Nota MEMO"));
        t.MostrarOperacion(QStringLiteral("Creada tabla de Notas simples."));
    }
    if (!b.ExisteTabla(QStringLiteral("NotasIDX"))) {
        b.CrearTabla(QStringLiteral("NotasIDX"),
                     QStringLiteral("ID COUNTER; Fecha DATETIME; IDNota INTEGER; Activa BIT"));
        t.MostrarOperacion(QStringLiteral("Creada tabla."));
    }
    if (!b.ExisteTabla(QStringLiteral("CONTABancos"))) {
        b.CrearTabla(QStringLiteral("ContaBancos"),
                     QStringLiteral("ID COUNTER; Entidad TEXT(30); EntiCod TEXT(4); Oficina "
                                    "TEXT(4); DigControl TEXT(2); Cuenta TEXT(10); Nombre "
                                    "TEXT(30); SWIFT TEXT(10); Notas MEMO"));
        t.MostrarOperacion(QStringLiteral("Creada tabla."));
    }

    t.Cambio(QStringLiteral("Modificando tabla contraseñas. 651"), [&] {
        if (b.ExisteTabla(QStringLiteral("TCO"))) {
            const QStringList columnas{
                QStringLiteral("Tipo"),    QStringLiteral("Nombre"),  QStringLiteral("Superior"),
                QStringLiteral("Usuario"), QStringLiteral("PASS"),    QStringLiteral("Web"),
                QStringLiteral("XFecha"),  QStringLiteral("XCaduca"), QStringLiteral("Notas"),
                QStringLiteral("FICNOM"),  QStringLiteral("FIC")};
            // Every TCO row is copied into Contras in BUA, taking only the listed columns in any
            // letter case. Nulls and an empty FIC blob are left out, so the target's defaults
            // apply. A row with nothing left still inserts a row of defaults.
            for (const QVariantHash& f :
                 Filas(b.BD(), QStringLiteral("SELECT * FROM TCO ORDER BY rowid"))) {
                QVariantHash fila;
                for (const QString& c : columnas) {
                    const QVariant v = ValorColumna(f, c);
                    if (!v.isNull() && !(c == QLatin1String("FIC") && v.toByteArray().isEmpty()))
                        fila.insert(c, v);
                }
                InsertarFila(t.BUA().BD(), QStringLiteral("Contras"), fila);
            }
        }
        t.MostrarOperacion(QStringLiteral("Modificada tabla Archivo de Contraseñas."));
    });

    // The next Cambio writes what this one stored in ConfigUsuario.TXCorreo, so the two must stay
    // in this order.
    t.Cambio(QStringLiteral("Traspasando datos de correo. 651"),
             [&] { CorreoDelRegistro(ConfigUsuario.TXCorreo); });
    t.Cambio(QStringLiteral("Cargando datos de correo. 651"), [&] {
        const TXCorreo& c = ConfigUsuario.TXCorreo;
        // SMTP and POP settings each overwrite the first row of their table, or create it when the
        // table is empty.
        EscribirPrimeraFila(t.BUA().BD(), QStringLiteral("EmailServidorSMTP"),
                            {{QStringLiteral("Servidor"), c.ServidorSMTP},
                             {QStringLiteral("Puerto"), c.PuertoSMTP},
                             {QStringLiteral("Autenticacion"), c.SMTPAutenticacion},
                             {QStringLiteral("Usuario"), c.UsuarioSMTP},
                             {QStringLiteral("Pass"), c.PasswordSMTP},
                             {QStringLiteral("IncluirNombre"), c.IncluirNombre}});
        t.MostrarOperacion(QStringLiteral("Creada tabla servidores de correo SMTP."));
        EscribirPrimeraFila(t.BUA().BD(), QStringLiteral("EmailCuentasPOP"),
                            {{QStringLiteral("Servidor"), c.ServidorPOP3},
                             {QStringLiteral("Puerto"), c.PuertoPOP3},
                             {QStringLiteral("Usuario"), c.UsuarioPOP3},
                             {QStringLiteral("Pass"), c.PasswordPOP3},
                             {QStringLiteral("Email"), c.EmailPOP3}});
        t.MostrarOperacion(QStringLiteral("Creada tabla clientes de correo POP."));
    });

    // All three sources feed AGEmail. Each call reloads the known addresses, so those inserted by
    // the call before are seen.
    t.Cambio(QStringLiteral("Cargando correos de agenda personal. 651"), [&] {
        AnadirCorreos(
            b.BD(), QStringLiteral("TAGPersonal"),
            {QStringLiteral("EMAIL"), QStringLiteral("EMAIL2"), QStringLiteral("EMAILTRABAJO")});
    });
    t.Cambio(QStringLiteral("Cargando correos de agenda empresas. 651"), [&] {
        AnadirCorreos(b.BD(), QStringLiteral("TAGEmpresa"), {QStringLiteral("EMAIL")});
    });
    t.Cambio(QStringLiteral("Cargando correos de cumpleaños. 651"),
             [&] { AnadirCorreos(b.BD(), QStringLiteral("TC"), {QStringLiteral("EMAIL")}); });
    t.MostrarOperacion(QStringLiteral("Traspasados datos de correo."));

    // This runs after every read this step makes from BUS tables.
    BorrarTablasDescartadas(t);
}

void ConvertirVersion13(TTraspaso& t) {
    CrearEnBUASiFalta(t, "AGIndicePer",
                      "ID COUNTER; IDAgenda INTEGER; Grupo TEXT(25); Letra TEXT(1); Indice "
                      "TEXT(100)");
    CrearEnBUASiFalta(t, "AGIndiceEmp",
                      "ID COUNTER; IDAgenda INTEGER; Grupo TEXT(25); Letra TEXT(1); Indice "
                      "TEXT(100)");
    // Indexar skips blank names, so the contacts the two deletes below remove never got index
    // rows.
    IndexarAgendas(t, 0);

    // Only a contact with no name at all is taken for an empty one: a contact known by its
    // first name or display name alone keeps its data.
    t.Cambio(QStringLiteral("Comprobando agenda personal. 660"), [&] {
        t.BUS().BD().ExecSQL(
            QStringLiteral("DELETE FROM TAGPersonal WHERE TRIM(COALESCE(APELLIDOS, '')) = '' AND "
                           "TRIM(COALESCE(NOMBRE, '')) = '' AND TRIM(COALESCE(NOMAPEL, '')) = ''"));
    });
    t.Cambio(QStringLiteral("Comprobanco agenda empersas. 660"), [&] {
        t.BUS().BD().ExecSQL(
            QStringLiteral("DELETE FROM TAGEmpresa WHERE TRIM(COALESCE(ORGANIZACION, '')) = ''"));
    });

    t.MostrarOperacion(QStringLiteral("Creando tablas MRU."));
    CrearEnBUASiFalta(t, "AGMruPer", "ID COUNTER; Texto TEXT(100)");
    CrearEnBUASiFalta(t, "AGMruEmp", "ID COUNTER; Texto TEXT(100)");
    // The check here only decides whether the message is shown; CrearEnBUASiFalta would skip an
    // existing table on its own.
    if (!t.BUA().ExisteTabla(QStringLiteral("Notas"))) {
        t.MostrarOperacion(QStringLiteral("Creando tabla de Notas Simples."));
        CrearEnBUASiFalta(t, "Notas",
                          "ID COUNTER; Fecha DATETIME; Existe BIT; Nota IMAGE; Crypt BIT");
    }
    // This must come after Notas exists, because NotasDelDia counts and inserts into it.
    NotasDelDia(t);

    t.MostrarOperacion(QStringLiteral("Creando Tablas para Contabilidad Personal."));
    // This CONTABancos lives in BUA, with columns that differ from the BUS table of the same name
    // made in step 12.
    CrearEnBUASiFalta(t, "CONTABancos",
                      "ID COUNTER; CODBanco TEXT(4); CODSucursal TEXT(4); DC TEXT(2); Numero "
                      "TEXT(10); Alias TEXT(50); Entidad TEXT(100)");
    CrearEnBUASiFalta(t, "CONTATarjetas",
                      "ID COUNTER; IDBanco INTEGER; Tipo TEXT(50); Numero TEXT(20); FormaPago "
                      "INTEGER; SaldoLimite CURRENCY; Caduca DATE");
    CrearEnBUASiFalta(t, "CONTACuentas",
                      "ID COUNTER; Tipo TEXT(3); Alias TEXT(25); AliasCat TEXT(25); AliasTot "
                      "TEXT(50); IDx INTEGER; Notas MEMO; Fecha DATETIME; SICobros BIT; SIPagos "
                      "BIT; CapInicial CURRENCY; Saldo CURRENCY");
    CrearEnBUASiFalta(t, "CONTAMovimientos",
                      "ID COUNTER; Fecha DATETIME; CuentaTipo TEXT(3); Cuenta TEXT(25); CuentaCat "
                      "TEXT(25); CuentaTot TEXT(50); Descripcion TEXT(255); AliasTipo TEXT(3); "
                      "Alias TEXT(25); AliasCat TEXT(25); AliasTot TEXT(50); Cobro CURRENCY; "
                      "Pago CURRENCY; Saldo CURRENCY; PartiNum FLOAT; PartiSaldo FLOAT; "
                      "FecApunte DATETIME; Apuntado BIT");
    CrearEnBUASiFalta(t, "CONTAFondos", "ID COUNTER; IDBanco INTEGER; CuentaNum TEXT(30)");
    CrearEnBUASiFalta(t, "CONTAPlanes",
                      "ID COUNTER; IDBanco INTEGER; FecInicial DATETIME; Aportacion CURRENCY; "
                      "Automaticos BIT");
    CrearEnBUASiFalta(t, "CONTAApuntesTarjetas",
                      "ID COUNTER; Cuenta TEXT(25); tarjeta TEXT(25); Fecha DATETIME; "
                      "FechaApunte DATETIME; Concepto TEXT(25); ConceptoCat TEXT(25); "
                      "ConceptoTot TEXT(50); Descripcion TEXT(255); Pago CURRENCY");
}

void ConvertirVersion14(TTraspaso& t) {
    TBUS& b = t.BUS();
    // Each entry names an agenda table, its memo column and the messages and Cambio contexts its
    // two changes use.
    struct TAgenda {
        const char *Tabla, *Memo, *Creando, *CtxColumna, *Modificando, *CtxFilas;
    };
    for (const TAgenda& a :
         {TAgenda{"TAGPersonal", "COMENTARIO", "Creando campo Nota en la Agenda Personal.",
                  "Creando campo nota en agenda personal.700",
                  "Modificando estructura de agenda personal.",
                  "Modificando estructura de agenda personal. 700"},
          TAgenda{"TAGEmpresa", "OBSERVA", "Creando campo Nota en la Agenda Empresas.",
                  "Creando campo nota en agenda empresas. 700",
                  "Modificando estructura en agenda empresas.",
                  "Modificando estructura de agenda empresas. 700"}}) {
        const QString tabla = QString::fromLatin1(a.Tabla);
        // The column is added only when missing, but the memo conversion below runs in any case. A
        // rerun therefore rebuilds Nota from the memo again.
        if (!b.ExisteColumna(tabla, QStringLiteral("Nota")))
            t.Cambio(QString::fromUtf8(a.CtxColumna), [&] {
                t.MostrarOperacion(QString::fromUtf8(a.Creando));
                b.AgregarColumna(tabla, {QStringLiteral("Nota"), QStringLiteral("IMAGE")});
            });
        t.Cambio(QString::fromUtf8(a.CtxFilas), [&] {
            t.MostrarOperacion(QString::fromUtf8(a.Modificando));
            // A table without the memo column keeps whatever Nota holds.
            if (b.ExisteColumna(tabla, QString::fromLatin1(a.Memo)))
                MemosARtf(b.BD(), tabla, QString::fromLatin1(a.Memo), QStringLiteral("Nota"), t);
        });
    }

    TBUA& u = t.BUA();
    // In Contras the memo column is Notas and the rich-text copy goes to Nota, both in BUA.
    t.Cambio(QStringLiteral("Creando campo nota en archivo de contraseñas. 700"), [&] {
        if (!u.ExisteColumna(QStringLiteral("Contras"), QStringLiteral("Nota"))) {
            t.MostrarOperacion(QStringLiteral("Creando campo Nota en la archivo contraseñas."));
            u.AgregarColumna(QStringLiteral("Contras"),
                             {QStringLiteral("Nota"), QStringLiteral("IMAGE")});
        }
        // The old releases went through the clipboard; the document is made in memory here.
        t.MostrarOperacion(QStringLiteral("Modificando estructura archivo de contraseñas."));
        MemosARtf(u.BD(), QStringLiteral("Contras"), QStringLiteral("Notas"),
                  QStringLiteral("Nota"), t);
    });

    // Each missing column is added in its own Cambio with an empty context. The bindings are
    // captured through explicit init-captures, since structured bindings cannot be captured by
    // name before C++20.
    for (const auto& [columna, tipo] :
         {qMakePair(QStringLiteral("Concepto"), QStringLiteral("TEXT(25)")),
          qMakePair(QStringLiteral("ConceptoCat"), QStringLiteral("TEXT(25)")),
          qMakePair(QStringLiteral("ConceptoTot"), QStringLiteral("TEXT(50)")),
          qMakePair(QStringLiteral("Descripcion"), QStringLiteral("TEXT(255)"))})
        if (!u.ExisteColumna(QStringLiteral("CONTAApuntesTarjetas"), columna))
            t.Cambio(QString(), [&, &columna = columna, &tipo = tipo] {
                u.AgregarColumna(QStringLiteral("CONTAApuntesTarjetas"), {columna, tipo});
            });
}

void ConvertirVersion15(TTraspaso& t) {
    // Indexing restarts with Paso at 1.
    t.Cambio(QStringLiteral("Indexando agenda. 701"), [&] { IndexarAgendas(t, 1); });
}

void ConvertirVersion16(TTraspaso& t) {
    TBUA& u = t.BUA();
    // The column is added only when missing; the colour update below needs it.
    if (!u.ExisteColumna(QStringLiteral("Notas"), QStringLiteral("Color")))
        t.Cambio(QStringLiteral("Creando campo color en notas. 704"), [&] {
            t.MostrarOperacion(QStringLiteral("Creando campo Color en la tabla de Notas."));
            u.AgregarColumna(QStringLiteral("Notas"),
                             {QStringLiteral("Color"), QStringLiteral("INTEGER")});
        });
    t.Cambio(QStringLiteral("Reorganizanco tabla notas. 704"), [&] {
        t.MostrarOperacion(QStringLiteral("Reorganizando la tabla de notas."));
        // 1FFFFFFF is read as "no colour".
        u.BD().ExecSQL(QStringLiteral("UPDATE Notas SET Color = ? WHERE Existe <> 0"),
                       {0x1FFFFFFF});
        // Colours are set before the delete, and only for notes with a nonzero Existe. A NULL
        // Existe fails "<> 0" and its row is deleted next.
        u.BD().ExecSQL(QStringLiteral("DELETE FROM Notas WHERE Existe IS NULL OR Existe = 0"));
    });
}

// Versions 12 to 16 map to their steps; any other number gives an empty function, which tests
// false.
std::function<void(TTraspaso&)> PasoLegadoBUA(int paso) {
    switch (paso) {
    case 12:
        return ConvertirVersion12;
    case 13:
        return ConvertirVersion13;
    case 14:
        return ConvertirVersion14;
    case 15:
        return ConvertirVersion15;
    case 16:
        return ConvertirVersion16;
    default:
        return {};
    }
}
