/*
 * Fills the user database that bases holds open with a reproducible history: one rich-text note
 * per day, contacts with their group index rows and letter flags, appointments, bank entries with
 * their account rows, tasks and holidays. Every random value comes from one generator with a fixed
 * seed, drawn in a fixed order (notes, then appointments, then entries), so changing one section's
 * draws shifts every later row. Each kind of rows is written inside its own TTransaccionVdr and
 * committed at the end of its block, before the optional callback reports the count. Dates are
 * TDateTime day numbers; hours are added through DiaYHora.
 */
#include "DatosGrandes.h"

#include "UBaseDatos.h"

#include <QRandomGenerator>

namespace {

// Sample sentences shared by notes, appointments, entries and tasks; the notes pick them at
// random, the others by index modulo their count of eight.
const QStringList Frases = {
    QStringLiteral("Hoy he ido al mercado a primera hora y había mucha gente."),
    QStringLiteral("Reunión con el equipo para revisar el presupuesto del año próximo."),
    QStringLiteral("Llamar a la gestoría por la declaración de la renta."),
    QStringLiteral("Paseo por el parque con los niños; hacía un día estupendo."),
    QStringLiteral("Pendiente: renovar el pasaporte antes del verano."),
    QStringLiteral("Cena en casa de Pilar y Andrés, muy agradable."),
    QStringLiteral("El coche ha pasado la ITV sin problemas."),
    QStringLiteral("Leído un capítulo más de la novela; la trama se complica."),
};

// Each of the n paragraphs takes four random sentences, each followed by a space, and ends with
// the RTF \par control word and a newline, so a call draws 4·n values from azar.
QString Parrafos(QRandomGenerator& azar, int n) {
    QString s;
    for (int p = 0; p < n; ++p) {
        for (int f = 0; f < 4; ++f)
            s += Frases[azar.bounded(Frases.size())] + QLatin1Char(' ');
        s += QStringLiteral("\\par\n");
    }
    return s;
}

// A day and an hour of it. Before 1899-12-30 the day is negative and its time still counts
// forwards, as the absolute fraction: adding the hours there would go back into the day before.
TDateTime DiaYHora(TDateTime dia, double horas) {
    // Example: dia −10 and horas 6 give −10.25, whose fraction 0.25 still reads as six hours into
    // day −10.
    return dia < 0 ? dia - horas / 24 : dia + horas / 24;
}

QByteArray Rtf(const QString& texto) {
    QString escapado;
    for (const QChar c : texto)
        escapado += c.unicode() < 128 ? QString(c) : QStringLiteral("\\u%1?").arg(c.unicode());
    return ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 " + escapado + "}").toUtf8();
}

} // namespace

void GenerarDatosGrandes(TBasesDatos& bases, const TTamanoDatos& tamano, TDateTime hoy,
                         const TPasoDatos& paso) {
    TVDBDatabase& bd = bases.BDUS;
    // The notes run from the day after hoy's date of tamano.Anyos years ago up to hoy.
    int anyo, mes, dia;
    DecodeDate(hoy, anyo, mes, dia);
    // Day 1 of the month plus dia avoids asking EncodeDate for a day the earlier year may lack:
    // hoy on 29 February with a non-leap start year gives February's day 1 + 29, which is 2 March.
    const TDateTime inicio = EncodeDate(anyo - tamano.Anyos, mes, 1) + dia;
    // Counts both ends: with inicio three days before hoy, dias is 4; it bounds each appointment's
    // random day and spreads the entries.
    const int dias = static_cast<int>(hoy - inicio) + 1;
    // Fixed seed: the same size and hoy always yield the same rows, as long as the order of draws
    // below is kept.
    QRandomGenerator azar(20261213);
    // paso may be empty; calling an empty std::function would throw, so it is tested first.
    const auto avisar = [&paso](const char* que, int filas) {
        if (paso)
            paso(que, filas);
    };

    {
        TTransaccionVdr tr(bd);
        int n = 0;
        // One note per day from inicio through hoy's day; d moves in whole days, so n ends equal
        // to dias.
        for (TDateTime d = inicio; d <= hoy; d += 1, ++n) {
            bases.Notas.CrearNotaFecha(d);
            bases.Notas.Edit();
            // The note length cycles through 2, 3, 4 and 5 paragraphs: n = 6 gives 2 + 6 % 4 = 4
            // paragraphs, 16 random sentences.
            bases.Notas.FieldByName(QStringLiteral("Nota")).Set(Rtf(Parrafos(azar, 2 + n % 4)));
            bases.Notas.FieldByName(QStringLiteral("Existe")).Set(true);
            // Every 17th note, beginning with the first (n = 0, 17, 34, …), also gets a Color
            // value.
            if (n % 17 == 0)
                bases.Notas.FieldByName(QStringLiteral("Color")).Set(0x0000FF);
            bases.Notas.Post();
        }
        tr.Commit();
        avisar("Notas", n);
    }
    {
        TTransaccionVdr tr(bd);
        // Contacts are appended through the table object because each index row needs the IDx of
        // the contact just posted.
        TVDBTable t(&bd, QStringLiteral("AGPersonal"));
        t.Open();
        // Each contact has its index row, spread over five groups of the personal book.
        TVDBTable indice(&bd, QStringLiteral("AGIndicePer"));
        indice.Open();
        const QStringList grupos = {QStringLiteral("_VARIOS"), QStringLiteral("Familia"),
                                    QStringLiteral("Trabajo"), QStringLiteral("Amigos"),
                                    QStringLiteral("Club")};
        // mid(1) leaves out "_VARIOS", the first group: only the other four are inserted into
        // AGtpg here.
        for (const QString& g : grupos.mid(1))
            bd.ExecSQL(QStringLiteral("INSERT INTO AGtpg (GRUPO) VALUES (?)"), {g});
        const QStringList nombres = {"Ana", "Luis", "María", "José", "Carmen", "Íñigo", "Begoña"};
        const QStringList apellidos = {"García", "Fernández", "López", "Martínez", "Sánchez",
                                       "Pérez",  "Gómez",     "Muñoz", "Ibáñez"};
        for (int i = 0; i < tamano.Contactos; ++i) {
            // Names and surnames rotate by index: i = 10 gives nombres[3] "José" with apellidos[1]
            // and apellidos[(10 / 7) % 9 = 1], so "Fernández Fernández".
            const QString nombre = nombres[i % nombres.size()];
            const QString apellido = apellidos[i % apellidos.size()] + QLatin1Char(' ') +
                                     apellidos[(i / 7) % apellidos.size()];
            t.Append();
            t.FieldByName(QStringLiteral("ID"))
                .Set(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
            // Groups rotate through all five, "_VARIOS" included: i = 10 lands in "_VARIOS", i =
            // 11 in "Familia".
            const QString grupo = grupos[i % grupos.size()];
            t.FieldByName(QStringLiteral("GRUPO")).Set(grupo);
            t.FieldByName(QStringLiteral("NOMBRE")).Set(nombre);
            t.FieldByName(QStringLiteral("APELLIDOS")).Set(apellido);
            t.FieldByName(QStringLiteral("NOMAPEL")).Set(apellido + QStringLiteral(", ") + nombre);
            t.FieldByName(QStringLiteral("EMAIL"))
                .Set(QStringLiteral("contacto%1@ejemplo.es").arg(i));
            // Nine digits: i = 5 gives "610000005".
            t.FieldByName(QStringLiteral("TELEFONO1")).Set(QStringLiteral("6%1").arg(10000000 + i));
            t.FieldByName(QStringLiteral("POBLACION")).Set(QStringLiteral("Valladolid"));
            // Every surname in the list starts with an ASCII capital, so the letter always falls
            // in the A–Z loop that sets the group flags.
            t.FieldByName(QStringLiteral("IDXLetra")).Set(apellido.left(1).toUpper());
            t.FieldByName(QStringLiteral("FNAC"))
                .Set(EncodeDate(1940 + i % 70, 1 + i % 12, 1 + i % 28));
            t.FieldByName(QStringLiteral("FECHAreg")).Set(hoy - i);
            t.Post();
            indice.Append();
            indice.FieldByName(QStringLiteral("IDAgenda"))
                .Set(t.FieldByName(QStringLiteral("IDx")).AsInt64());
            indice.FieldByName(QStringLiteral("Grupo")).Set(grupo);
            indice.FieldByName(QStringLiteral("Letra")).Set(apellido.left(1).toUpper());
            indice.FieldByName(QStringLiteral("Indice"))
                .Set(apellido + QStringLiteral(", ") + nombre);
            indice.Post();
        }
        // A group's letter flag: some index row of the group ("_TODOS": of any group) has it.
        for (char l = 'A'; l <= 'Z'; ++l)
            bd.ExecSQL(QStringLiteral("UPDATE AGtpg SET %1 = EXISTS (SELECT 1 FROM AGIndicePer i "
                                      "WHERE i.Letra = ? AND (AGtpg.GRUPO = '_TODOS' OR "
                                      "i.Grupo = AGtpg.GRUPO))")
                           .arg(QLatin1Char(l)),
                       {QString(QLatin1Char(l))});
        // Committed only after the letter flags, whose queries read the index rows inserted in
        // this same transaction.
        tr.Commit();
        avisar("Contactos", tamano.Contactos);
    }
    {
        TTransaccionVdr tr(bd);
        TVDBTable t(&bd, QStringLiteral("Citas"));
        t.Open();
        for (int i = 0; i < tamano.Citas; ++i) {
            // Two draws per appointment: a day in [inicio, inicio + dias) and a start hour from 8
            // to 19, so the one-hour slot ends at 20:00 at the latest.
            const TDateTime dia = inicio + azar.bounded(dias);
            const int hora = 8 + azar.bounded(12);
            t.Append();
            t.FieldByName(QStringLiteral("CODIGO")).Set(QStringLiteral("C%1").arg(i));
            t.FieldByName(QStringLiteral("COMIENZO")).Set(DiaYHora(dia, hora));
            t.FieldByName(QStringLiteral("FIN")).Set(DiaYHora(dia, hora + 1));
            t.FieldByName(QStringLiteral("DIACOMPLETO")).Set(false);
            t.FieldByName(QStringLiteral("NOTAS")).Set(Frases[i % Frases.size()]);
            t.FieldByName(QStringLiteral("COLOR")).Set(0x00C0C0);
            t.FieldByName(QStringLiteral("AVISADO")).Set(true);
            t.Post();
        }
        tr.Commit();
        avisar("Citas", tamano.Citas);
    }
    {
        // One bank account with every entry, a cash account and one concept of each kind,
        // as the accounting window books them: whole days, running balances in order.
        TTransaccionVdr tr(bd);
        // inicial is both the bank account's starting capital and the base of the running balance.
        const Money inicial = Money::DesdeUnidades(3000);
        TVDBTable t(&bd, QStringLiteral("CONTAMovimientos"));
        t.Open();
        Money saldo = inicial;
        for (int i = 0; i < tamano.Apuntes; ++i) {
            // One entry in five (i = 0, 5, 10, …) is an income on "Sueldo"; the rest are payments
            // on "Compras".
            const bool cobro = i % 5 == 0;
            const Money importe = Money::DesdeDiezmilesimas(100 + azar.bounded(5000000));
            // saldo is the balance after this entry, stored in Saldo, so the rows read in order
            // show a running balance.
            saldo += cobro ? importe : -importe;
            t.Append();
            // Entry i falls on inicio + floor(i · dias / Apuntes), so days never go back: with
            // dias 10958 and 60000 entries, entries 0–5 share inicio and entry 6 lands on the next
            // day. With Apuntes 0 the loop never runs, so the division is never reached.
            const TDateTime dia = inicio + static_cast<int>(i * double(dias) / tamano.Apuntes);
            t.FieldByName(QStringLiteral("Fecha")).Set(dia);
            t.FieldByName(QStringLiteral("FecApunte")).Set(dia);
            t.FieldByName(QStringLiteral("CuentaTipo")).Set(QStringLiteral("B"));
            t.FieldByName(QStringLiteral("Cuenta")).Set(QStringLiteral("Nómina"));
            t.FieldByName(QStringLiteral("CuentaTot")).Set(QStringLiteral("Nómina"));
            t.FieldByName(QStringLiteral("Descripcion")).Set(Frases[i % Frases.size()]);
            t.FieldByName(QStringLiteral("AliasTipo"))
                .Set(cobro ? QStringLiteral("I") : QStringLiteral("G"));
            t.FieldByName(QStringLiteral("Alias"))
                .Set(cobro ? QStringLiteral("Sueldo") : QStringLiteral("Compras"));
            t.FieldByName(QStringLiteral("AliasTot"))
                .Set(cobro ? QStringLiteral("Sueldo") : QStringLiteral("Compras"));
            // The amount goes into Cobro or Pago by kind; the other column is left unset.
            t.FieldByName(cobro ? QStringLiteral("Cobro") : QStringLiteral("Pago")).Set(importe);
            t.FieldByName(QStringLiteral("Saldo")).Set(saldo);
            t.FieldByName(QStringLiteral("Apuntado")).Set(true);
            t.Post();
        }
        // The bank account takes the final running balance as its Saldo; the cash account starts
        // and stays at 200, and the two concept accounts carry default Money.
        const struct {
            const char* tipo;
            const char* nombre;
            Money capital;
            Money saldo;
        } cuentas[] = {{"B", "Nómina", inicial, saldo},
                       {"E", "Cartera", Money::DesdeUnidades(200), Money::DesdeUnidades(200)},
                       {"I", "Sueldo", Money(), Money()},
                       {"G", "Compras", Money(), Money()}};
        for (const auto& c : cuentas) {
            qint64 idx = 0;
            // Only the bank account gets a CONTABancos row, whose new id from UltimoId becomes its
            // IDx; the other accounts store 0.
            if (QLatin1String(c.tipo) == QLatin1String("B")) {
                bd.ExecSQL(QStringLiteral("INSERT INTO CONTABancos (CODBanco, CODSucursal, DC, "
                                          "Numero, Alias, Entidad) VALUES (?, ?, ?, ?, ?, ?)"),
                           {QStringLiteral("2100"), QStringLiteral("0001"), QStringLiteral("12"),
                            QStringLiteral("0123456789"), QString::fromUtf8(c.nombre),
                            QStringLiteral("Caja de Ahorros")});
                idx = bd.UltimoId();
            }
            // SICobros is false only for the "I" account, SIPagos is true for all four, and every
            // account's Fecha is inicio.
            bd.ExecSQL(QStringLiteral("INSERT INTO CONTACuentas (Tipo, Alias, AliasCat, AliasTot, "
                                      "IDx, Fecha, SICobros, SIPagos, CapInicial, Saldo) VALUES "
                                      "(?, ?, '', ?, ?, ?, ?, ?, ?, ?)"),
                       {QLatin1String(c.tipo), QString::fromUtf8(c.nombre),
                        QString::fromUtf8(c.nombre), idx, inicio,
                        QLatin1String(c.tipo) != QLatin1String("I"), true,
                        QVariant::fromValue(c.capital), QVariant::fromValue(c.saldo)});
        }
        tr.Commit();
        avisar("Apuntes contables", tamano.Apuntes);
    }
    {
        TTransaccionVdr tr(bd);
        TVDBTable t(&bd, QStringLiteral("Tareas"));
        t.Open();
        for (int i = 0; i < tamano.Tareas; ++i) {
            t.Append();
            // Every task goes to "_VARIOS"; one in three (i = 0, 3, …) is finished, priorities
            // cycle 0, 1, 2, and the due date is seven days after the task's date, which goes back
            // one day per task.
            t.FieldByName(QStringLiteral("PROYECTO")).Set(QStringLiteral("_VARIOS"));
            t.FieldByName(QStringLiteral("NOTAS")).Set(Frases[i % Frases.size()]);
            t.FieldByName(QStringLiteral("TERMINADO")).Set(i % 3 == 0);
            t.FieldByName(QStringLiteral("FECHA")).Set(hoy - i);
            t.FieldByName(QStringLiteral("FECHADUE")).Set(hoy - i + 7);
            t.FieldByName(QStringLiteral("PRIORIDAD")).Set(i % 3);
            t.Post();
        }
        tr.Commit();
        avisar("Tareas", tamano.Tareas);
    }
    {
        TTransaccionVdr tr(bd);
        // Nine fixed holidays as "dd/mm" text, with no year.
        const char* fijos[][2] = {{"01/01", "Año Nuevo"},
                                  {"06/01", "Reyes"},
                                  {"01/05", "Fiesta del Trabajo"},
                                  {"15/08", "Asunción"},
                                  {"12/10", "Fiesta Nacional"},
                                  {"01/11", "Todos los Santos"},
                                  {"06/12", "Constitución"},
                                  {"08/12", "Inmaculada"},
                                  {"25/12", "Navidad"}};
        for (const auto& f : fijos)
            bd.ExecSQL(QStringLiteral("INSERT INTO FESFijos (FECHA, DESCRI) VALUES (?, ?)"),
                       {QString::fromUtf8(f[0]), QString::fromUtf8(f[1])});
        // One local holiday on 24 December for each year after inicio's up to hoy's: a start year
        // Y and an end year Y + 30 give 30 rows.
        for (int a = YearOf(inicio) + 1; a <= YearOf(hoy); ++a)
            bd.ExecSQL(QStringLiteral("INSERT INTO FESVariables (FECHA, DESCRI) VALUES (?, ?)"),
                       {EncodeDate(a, 12, 24), QStringLiteral("Fiesta local")});
        tr.Commit();
        // Matches both loops: 9 fixed rows plus one per year from YearOf(inicio) + 1 to
        // YearOf(hoy), e.g. 9 + 30 = 39 over a 30-year span.
        avisar("Festivos", 9 + YearOf(hoy) - YearOf(inicio));
    }
}
