#include "CopiaDataDB.h"

#include "AlmacenAgenda.h"
#include "AlmacenContras.h"
#include "Constantes.h"
#include "FilasTraspaso.h"
#include "SelloCorreo.h"
#include "Traspaso.h"
#include "vdrhash.h"
#include "vdrlog.h"

#include <QSet>
#include <future>
#include <optional>

namespace {

enum class TCopiaBloque {
    PrimeraFila,
    Anadir,
    Identificador,
    VaciarYAnadir,
    Sobrescribir,
    Enlaces // append, only rows whose contact (Clave: its table) and address are there
};

struct TBloque {
    bool DeBUA;
    const char* Origen;
    const char* Destino;
    TCopiaBloque Tipo;
    const char* Orden;    // empty: table order
    const char* Columnas; // "A B>C D": source column, or source>target
    const char* Mensaje;
    const char* Contexto;
    const char* Clave = ""; // identifier-keeping: the column whose emptiness marks no row
};

const QString kTablaOrden = QStringLiteral("rowid");

// The blocks in their order. Usuario and Contras are written apart (passwords and the vault
// store), so they are not here.
const TBloque kBloques[] = {
    {true, "EmailCuentasPOP", "EmailCuentasPOP", TCopiaBloque::PrimeraFila, "",
     "Servidor Puerto Usuario Pass Email", "Actualizando estructura tabla correo POP.",
     "Analizando estructura tabla correo POP. 710"},
    {true, "EmailServidorSMTP", "EmailServidorSMTP", TCopiaBloque::PrimeraFila, "",
     "Servidor Puerto Autenticacion Usuario Pass IncluirNombre",
     "Actualizando estructura tabla correo SMTP.", "Analizando estructura tabla correo SMTP. 710"},
    {true, "AGIndicePer", "AGIndicePer", TCopiaBloque::Anadir, "ID", "IDAgenda Grupo Letra Indice",
     "Analizando estructura tabla Indice Agenda Personal.",
     "Analizando estructura tabla Indice Agenda Personal. 710"},
    {true, "AGIndiceEmp", "AGIndiceEmp", TCopiaBloque::Anadir, "ID", "IDAgenda Grupo Letra Indice",
     "Analizando estructura tabla Indice Agenda Empresas.",
     "Analizando estructura tabla Indice Agenda Empresas. 710"},
    {true, "Notas", "Notas", TCopiaBloque::Anadir, "ID", "Fecha Nota Color",
     "Analizando estructura tabla Notas.", "Analizando estructura tabla Notas. 710"},
    {true, "CONTABancos", "CONTABancos", TCopiaBloque::Identificador, "ID",
     "CODBanco CODSucursal DC Numero Alias Entidad", "Analizando estructura tabla Bancos.",
     "Analizando estructura tabla Bancos. 710", "Alias"},
    {true, "CONTATarjetas", "CONTATarjetas", TCopiaBloque::Identificador, "ID",
     "IDBanco Tipo Numero FormaPago SaldoLimite Caduca", "Analizando estructura tabla Tarjetas.",
     "Analizando estructura tabla Tarjetas. 710", "Numero"},
    {true, "CONTACuentas", "CONTACuentas", TCopiaBloque::Identificador, "ID",
     "Tipo Alias AliasCat AliasTot IDx Notas Fecha SICobros SIPagos CapInicial Saldo",
     "Analizando estructura tabla Cuentas.", "Analizando estructura tabla Cuentas. 710",
     "AliasTot"},
    {true, "CONTAMovimientos", "CONTAMovimientos", TCopiaBloque::Identificador, "ID",
     "Fecha CuentaTipo Cuenta CuentaCat CuentaTot Descripcion AliasTipo Alias AliasCat AliasTot "
     "Cobro Pago Saldo PartiNum PartiSaldo FecApunte Apuntado",
     "Analizando estructura tabla Movimientos.", "Analizando estructura tabla Movimientos. 710",
     "Cuenta"},
    {true, "CONTAFondos", "CONTAFondos", TCopiaBloque::Identificador, "ID", "IDBanco CuentaNum",
     "Analizando estructura tabla Fondos.", "Analizando estructura tabla Fondos. 710", "IDBanco"},
    {true, "CONTAPlanes", "CONTAPlanes", TCopiaBloque::Identificador, "ID",
     "IDBanco FecInicial Aportacion Automaticos", "Analizando estructura tabla Planes.",
     "Analizando estructura tabla Planes. 710", "IDBanco"},
    {true, "CONTAApuntesTarjetas", "CONTAApuntesTarjetas", TCopiaBloque::Anadir, "ID",
     "Cuenta tarjeta>Tarjeta Fecha FechaApunte Concepto ConceptoCat ConceptoTot Descripcion Pago",
     "Analizando estructura tabla Apuntes.", "Analizando estructura tabla Apuntes. 710"},
    {false, "TA", "Aniversarios", TCopiaBloque::Anadir, "", "FECHA DESCRI",
     "Analizando estructura tabla Aniversarios.", "Analizando estructura tabla Aniversarios. 710b"},
    {false, "TC", "Cumple", TCopiaBloque::Anadir, "", "FECHA DESCRI EMAIL ENVIADO",
     "Analizando estructura tabla Cumpleaños.", "Analizando estructura tabla Cumpleaños. 710"},
    {false, "TCA", "Caducas", TCopiaBloque::Anadir, "", "FECHA DESCRI",
     "Analizando estructura tabla Caducidad.", "Analizando estructura tabla Caducidad. 710"},
    {false, "TFV", "FESVariables", TCopiaBloque::Anadir, "", "FECHA DESCRI",
     "Analizando estructura tabla Festivos Variables.",
     "Analizando estructura tabla Festivos Variables. 710"},
    {false, "TFF", "FESFijos", TCopiaBloque::Anadir, "", "FECHA DESCRI",
     "Analizando estructura tabla Festivos Fijos.",
     "Analizando estructura tabla Festivos Fijos. 710"},
    {false, "TAGtpg", "AGtpg", TCopiaBloque::VaciarYAnadir, "GRUPO",
     "GRUPO A B C D E F G H I J K L M N O P Q R S T U V W X Y Z",
     "Analizando estructura tabla Grupos Personal.",
     "Analizando estructura tabla Grupos Personal. 710"},
    {false, "TAGteg", "AGteg", TCopiaBloque::VaciarYAnadir, "GRUPO",
     "GRUPO A B C D E F G H I J K L M N O P Q R S T U V W X Y Z",
     "Analizando estructura tabla Grupos Empresas.",
     "Analizando estructura tabla Grupos Empresas. 710"},
    {false, "TCI", "Citas", TCopiaBloque::Anadir, "",
     "CODIGO COMIENZO FIN DIACOMPLETO ESTADO PRIVADO RECURSO NOTAS COLOR AVISADO CITASREP CADUCA "
     "CITASREPCOD",
     "Analizando estructura tabla Citas.", "Analizando estructura tabla Citas. 710b"},
    {false, "TCIClases", "CitasClases", TCopiaBloque::Sobrescribir, "ID", "CLASE",
     "Analizando estructura tabla Citas Clases.", "Analizando estructura tabla Citas Clases. 710b"},
    {false, "Tareas", "Tareas", TCopiaBloque::Anadir, "ID",
     "PROYECTO NOTAS TERMINADO FECHA FECHADUE FECHACOMPLETA PRIORIDAD COMPLETADO",
     "Analizando estructura tabla Tareas.", "Analizando estructura tabla Tareas. 710"},
    {false, "TAGEmpresa", "AGEmpresa", TCopiaBloque::Identificador, "IDx",
     "ID GRUPO ORGANIZACION TIPO CIF DIRECCION POLIGONO POBLACION PROVINCIA CODPOST PAIS EMAIL WEB "
     "TELEFONO1 TEL1DESC TELEFONO2 TEL2DESC MOVIL FAXEMPRESA CONTACTO Nota DIRCOMP IDXLetra "
     "FECHAreg MODIFreg",
     "Analizando estructura tabla Agenda Empresas.",
     "Analizando estructura tabla Agenda Empresas. 710", "ORGANIZACION"},
    {false, "TAGPersonal", "AGPersonal", TCopiaBloque::Identificador, "IDx",
     "ID GRUPO NOMBRE APELLIDOS SOBRENOMBRE DNI DIRECCION POBLACION PROVINCIA CODPOST PAIS "
     "TELEFONO1 TEL1DESC "
     "TELEFONO2 TEL2DESC TELEFONO3 TEL3DESC FAX MOVIL MOVILDESC MOVIL2 MOVIL2DESC BUSCAPER EMAIL "
     "EMAIL2 WEB ORGANIZACION PUESTO DEPARTAMENTO OFICINA TELTRABAJO1 TEL1TRADESC TELTRABAJO2 "
     "TEL2TRADESC FAXTRABAJO MOVILTRABAJO BUSCA EMAILTRABAJO PROFESION Nota FOTO FNAC FOTOTipo "
     "NOMAPEL DIRCOMP IDXLetra FECHAreg MODIFreg",
     "Analizando estructura tabla Agenda Personal.",
     "Analizando estructura tabla Agenda Personal. 710", "NOMAPEL"},
    {false, "AGEmail", "AGEmail", TCopiaBloque::Identificador, "", "Email",
     "Analizando estructura tabla Emails.", "Analizando estructura tabla Emails. 710b", "Email"},
    {false, "GestorNotas", "GestorNotas", TCopiaBloque::Identificador, "ID",
     "Tipo Nombre Superior Nota", "Analizando estructura tabla Gestor Notas.",
     "Analizando estructura tabla Gestor Notas. 710", "Nombre"},
    {false, "Mailings", "Mailings", TCopiaBloque::Anadir, "ID",
     "Agenda GRUPO Sujeto Fecha Enviados Totales Erroneos Tiempo AGT ENT",
     "Analizando estructura tabla Mailings.", "Analizando estructura tabla Mailings. 710"},
    // The links of each contact to its addresses; both ends keep their old identifiers.
    {false, "AGEmailPER", "AGEmailPER", TCopiaBloque::Enlaces, "ID", "IDAgenda IDEmail Posicion",
     "Analizando estructura tabla Emails Agenda Personal.",
     "Analizando estructura tabla Emails Agenda Personal. 710", "AGPersonal"},
    {false, "AGEmailEMP", "AGEmailEMP", TCopiaBloque::Enlaces, "ID", "IDAgenda IDEmail Posicion",
     "Analizando estructura tabla Emails Agenda Empresas.",
     "Analizando estructura tabla Emails Agenda Empresas. 710", "AGEmpresa"},
};

bool Vacio(const QVariant& v);

// A personal contact with a first name or a surname, whatever its display name says.
bool TieneNombre(const QVariantHash& f) {
    return !ValorColumna(f, QStringLiteral("NOMBRE")).toString().trimmed().isEmpty() ||
           !ValorColumna(f, QStringLiteral("APELLIDOS")).toString().trimmed().isEmpty();
}

// The display name and index letter a contact without them gets, as the contact window
// makes them.
void CompletarNombre(QVariantHash& fila) {
    QString mostrado = fila.value(QStringLiteral("NOMAPEL")).toString();
    if (mostrado.trimmed().isEmpty()) {
        mostrado =
            ComponerNombreApellidos(fila.value(QStringLiteral("APELLIDOS")).toString().trimmed(),
                                    fila.value(QStringLiteral("NOMBRE")).toString().trimmed());
        if (mostrado.isEmpty())
            return;
        fila.insert(QStringLiteral("NOMAPEL"), mostrado);
    }
    if (fila.value(QStringLiteral("IDXLetra")).toString().trimmed().isEmpty()) {
        const QChar letra = LetraIndice(mostrado.trimmed());
        if (!letra.isNull())
            fila.insert(QStringLiteral("IDXLetra"), QString(letra));
    }
}

bool Vacio(const QVariant& v) {
    if (v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().isEmpty();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().isEmpty();
    return v.toLongLong() == 0 && v.toDouble() == 0;
}

// The target row a source row makes: the listed columns, empty bytes left out.
QVariantHash FilaDestino(const TBloque& b, const QVariantHash& origen) {
    QVariantHash r;
    for (const QString& par : QString::fromLatin1(b.Columnas).split(QLatin1Char(' '))) {
        const QStringList partes = par.split(QLatin1Char('>'));
        const QVariant v = ValorColumna(origen, partes.first());
        if (v.isNull() || (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty()))
            continue;
        r.insert(partes.last(), v);
    }
    return r;
}

// The identifiers a query's single column holds.
QSet<qint64> Identificadores(TVDBDatabase& bd, const QString& sql) {
    QSet<qint64> r;
    for (const QVariantHash& f : Filas(bd, sql))
        for (const QVariant& v : f)
            if (!v.isNull())
                r.insert(v.toLongLong());
    return r;
}

// A link's end is one of the identifiers; an empty or non-numeric end is none.
bool EstaEn(const QSet<qint64>& ids, const QVariant& v) {
    bool ok = false;
    const qint64 id = v.toLongLong(&ok);
    return !v.isNull() && ok && ids.contains(id);
}

void CopiarBloque(TTraspaso& t, const TBloque& b) {
    TVDBDatabase& bd = t.BDUS();
    TVDBDatabase& origenBD = b.DeBUA ? t.BUA().BD() : t.BUS().BD();
    const QString origen = QString::fromLatin1(b.Origen), destino = QString::fromLatin1(b.Destino);
    const QString contexto = QString::fromUtf8(b.Contexto);
    const QString d = IdentificadorSql(destino);
    const QString orden = *b.Orden ? IdentificadorSql(QString::fromLatin1(b.Orden)) : kTablaOrden;
    QList<QVariantHash> filas =
        Filas(origenBD,
              QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(IdentificadorSql(origen), orden));
    t.FijarPasoMaximo(static_cast<int>(filas.size()));
    const QString id =
        destino.startsWith(QLatin1String("AG")) &&
                (destino == QLatin1String("AGPersonal") || destino == QLatin1String("AGEmpresa"))
            ? QStringLiteral("IDx")
            : QStringLiteral("ID");
    const bool contactos = id == QLatin1String("IDx");

    TTransaccionVdr tr(bd);
    switch (b.Tipo) {
    case TCopiaBloque::PrimeraFila:
        for (const QVariantHash& f : filas) {
            QVariantHash fila = FilaDestino(b, f);
            // The mail passwords are never in Data.db in clear, not even until the next start.
            if (const auto pass = fila.find(QStringLiteral("Pass")); pass != fila.end())
                *pass = SellarPasswordCorreo(destino, pass->toString());
            EscribirPrimeraFila(bd, destino, fila);
            t.AvanzarPaso();
        }
        break;
    case TCopiaBloque::VaciarYAnadir:
        bd.ExecSQL(QStringLiteral("DELETE FROM %1").arg(d));
        [[fallthrough]];
    case TCopiaBloque::Anadir:
        for (const QVariantHash& f : filas) {
            QVariantHash fila = FilaDestino(b, f);
            if (destino == QLatin1String("Notas")) {
                fila.insert(QStringLiteral("Existe"), false);
                fila.insert(QStringLiteral("Crypt"), false);
            }
            InsertarFila(bd, destino, fila);
            t.AvanzarPaso();
        }
        break;
    case TCopiaBloque::Enlaces: {
        // Both ends are read once: the links do not change them.
        const QSet<qint64> contactos =
            Identificadores(bd, QStringLiteral("SELECT IDx FROM %1")
                                    .arg(IdentificadorSql(QString::fromLatin1(b.Clave))));
        const QSet<qint64> direcciones =
            Identificadores(bd, QStringLiteral("SELECT ID FROM AGEmail"));
        for (const QVariantHash& f : filas) {
            const QVariantHash fila = FilaDestino(b, f);
            const bool completo = EstaEn(contactos, fila.value(QStringLiteral("IDAgenda"))) &&
                                  EstaEn(direcciones, fila.value(QStringLiteral("IDEmail")));
            if (completo)
                InsertarFila(bd, destino, fila);
            else
                Registrar(contexto,
                          QStringLiteral("Enlace %1 de %2 sin contacto o sin dirección: no se "
                                         "traspasa.")
                              .arg(ValorColumna(f, QStringLiteral("ID")).toString(), origen));
            t.AvanzarPaso();
        }
        break;
    }
    case TCopiaBloque::Sobrescribir: {
        QList<qint64> ids;
        for (const QVariantHash& f :
             Filas(bd, QStringLiteral("SELECT rowid AS Fila FROM %1 ORDER BY rowid").arg(d)))
            ids << f.value(QStringLiteral("Fila")).toLongLong();
        for (int i = 0; i < filas.size(); ++i) {
            const QVariantHash fila = FilaDestino(b, filas[i]);
            if (ids.isEmpty())
                InsertarFila(bd, destino, fila);
            else
                ActualizarFila(bd, destino, ids[std::min<qsizetype>(i, ids.size() - 1)], fila);
            t.AvanzarPaso();
        }
        break;
    }
    case TCopiaBloque::Identificador: {
        // The old identifier is kept; a row whose identifier was already taken by the rows
        // before it gets the next free one.
        qint64 ultimo = bd.ValorSQL(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2")
                                        .arg(IdentificadorSql(id), d))
                            .toLongLong();
        // The notes manager's old root folder: Data.db has its own.
        if (destino == QLatin1String("GestorNotas") && !filas.isEmpty())
            filas.removeFirst();
        const QString clave = QString::fromLatin1(b.Clave);
        for (const QVariantHash& f : filas) {
            const qint64 viejo =
                ValorColumna(f, *b.Orden ? QString::fromLatin1(b.Orden) : id).toLongLong();
            ultimo = std::max(ultimo + 1, viejo);
            QVariantHash fila = FilaDestino(b, f);
            // A row without its key is no row; the first contact stays all the same, and a
            // contact known by its first name or surname alone keeps its data.
            const bool sinNombre = Vacio(ValorColumna(f, clave)) &&
                                   !(destino == QLatin1String("AGPersonal") && TieneNombre(f));
            if (sinNombre && !(contactos && ultimo == 1)) {
                t.AvanzarPaso();
                continue;
            }
            fila.insert(id, ultimo);
            if (destino == QLatin1String("AGPersonal"))
                CompletarNombre(fila);
            InsertarFila(bd, destino, fila);
            t.AvanzarPaso();
        }
        if (contactos)
            InsertarFila(bd, destino, {{QStringLiteral("ID"), QStringLiteral("VACIO")}});
        break;
    }
    }
    tr.Commit();
}

// The start-up password and the user's first-use flag; the vault password is returned in
// clear for the vault store to seal the vault under it.
QString CopiarUsuario(TTraspaso& t) {
    const QList<QVariantHash> bua =
        Filas(t.BUA().BD(), QStringLiteral("SELECT * FROM Usuario ORDER BY rowid LIMIT 1"));
    QList<QVariantHash> bus;
    if (t.BUS().ExisteTabla(QStringLiteral("TUsuario")))
        bus = Filas(t.BUS().BD(), QStringLiteral("SELECT * FROM TUsuario ORDER BY rowid LIMIT 1"));
    // Older releases kept the passwords in BUS.MDB: without them the upgraded data would
    // lose its protection.
    auto password = [&](const char* columna) {
        QString v = bua.isEmpty()
                        ? QString()
                        : ValorColumna(bua.first(), QString::fromLatin1(columna)).toString();
        if (v.isEmpty() && !bus.isEmpty())
            v = ValorColumna(bus.first(), QString::fromLatin1(columna)).toString();
        return v;
    };
    const QString inicio = password("PASS"), contras = password("PASSCONTRAS");
    // An upgraded user is never a first-time user, whatever the BUA.DB made for releases
    // without one says: the welcome notes would take the place of their own.
    const QVariantHash fila{{QStringLiteral("PASS"), inicio.isEmpty() || EsHashPassword(inicio)
                                                         ? inicio
                                                         : CifrarPassword(inicio)},
                            {QStringLiteral("PASSCONTRAS"), QString()},
                            {QStringLiteral("PrimeraVez"), false}};
    TTransaccionVdr tr(t.BDUS());
    EscribirPrimeraFila(t.BDUS(), QStringLiteral("Usuario"), fila);
    tr.Commit();
    return contras;
}

std::optional<double> Fecha(const QVariant& v) {
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// The old vault into the vault store, sealed; the store is left open for the old password,
// which is worked out meanwhile, to be set once it is ready.
void CopiarContras(TTraspaso& t, std::optional<TAlmacenContras>& almacen) {
    QList<QVariantHash> filas =
        Filas(t.BUA().BD(), QStringLiteral("SELECT * FROM Contras ORDER BY Tipo"));
    t.FijarPasoMaximo(static_cast<int>(filas.size()));
    // The first row in that order is the old root folder.
    if (!filas.isEmpty())
        filas.removeFirst();
    almacen.emplace(t.BDUS(), t.LimitesContras);
    if (!almacen->Abrir())
        throw EContrasError(QStringLiteral("No se puede abrir el archivo de contraseñas."));
    for (const QVariantHash& f : filas) {
        t.AvanzarPaso();
        const QString nombre = ValorColumna(f, QStringLiteral("Nombre")).toString();
        if (nombre == NombreArchivoContras)
            continue;
        TFilaContras c;
        c.Tipo = ValorColumna(f, QStringLiteral("Tipo")).toString();
        c.Nombre = nombre;
        c.Superior = SuperiorImportado(ValorColumna(f, QStringLiteral("Superior")).toString());
        c.Usuario = ValorColumna(f, QStringLiteral("Usuario")).toString();
        c.Pass = ValorColumna(f, QStringLiteral("PASS")).toString();
        c.Web = ValorColumna(f, QStringLiteral("Web")).toString();
        c.XFecha = Fecha(ValorColumna(f, QStringLiteral("XFecha")));
        c.XCaduca = Fecha(ValorColumna(f, QStringLiteral("XCaduca")));
        c.Nota = ValorColumna(f, QStringLiteral("Nota")).toByteArray();
        c.FIC = ValorColumna(f, QStringLiteral("FIC")).toByteArray();
        c.FICNOM = ValorColumna(f, QStringLiteral("FICNOM")).toString();
        try {
            almacen->Anadir(c);
        } catch (const std::exception&) {
            c.Borrar();
            throw;
        }
        c.Borrar();
    }
}

// The vault password's two Argon2id runs take longer than most tables take to copy: they run
// on a worker from the moment the password is read, and the copy goes on meanwhile, moving the
// gauges. No future for no password.
std::future<TPasswordContras> CalcularPasswordContras(const TTraspaso& t, const QString& password) {
    if (password.isEmpty())
        return {};
    return std::async(std::launch::async,
                      [password, limites = t.LimitesContras, aviso = t.AlCalcularPasswordContras] {
                          TPasswordContras r = TAlmacenContras::CalcularPassword(password, limites);
                          if (aviso)
                              aviso();
                          return r;
                      });
}

// Contacts the old index left out (they had no display name then) get their index row, and
// every group's letter flags are made again from the index.
void CompletarIndices(TTraspaso& t) {
    TVDBDatabase& bd = t.BDUS();
    TTransaccionVdr tr(bd);
    TAlmacenAgenda almacen(bd);
    for (const TLibro libro : {TLibro::Personal, TLibro::Empresas}) {
        const TTablasLibro& tl = TablasLibro(libro);
        const QString nombre = IdentificadorSql(tl.CampoNombre);
        const QList<QVariantHash> sinIndice = Filas(
            bd, QStringLiteral("SELECT IDx, GRUPO, IDXLetra, %1 AS Nombre FROM %2 WHERE "
                               "COALESCE(ID, '') <> 'VACIO' AND TRIM(COALESCE(%1, '')) <> '' AND "
                               "IDx NOT IN (SELECT IDAgenda FROM %3 WHERE IDAgenda IS NOT NULL) "
                               "ORDER BY IDx")
                    .arg(nombre, IdentificadorSql(tl.Contactos), IdentificadorSql(tl.Indice)));
        for (const QVariantHash& f : sinIndice)
            InsertarFila(bd, tl.Indice,
                         {{QStringLiteral("IDAgenda"), f.value(QStringLiteral("IDx"))},
                          {QStringLiteral("Grupo"), f.value(QStringLiteral("GRUPO"))},
                          {QStringLiteral("Letra"), f.value(QStringLiteral("IDXLetra"))},
                          {QStringLiteral("Indice"), f.value(QStringLiteral("Nombre"))}});
        for (const QString& g : almacen.Grupos(libro))
            almacen.ActualizarLetrasGrupo(libro, g);
    }
    tr.Commit();
}

} // namespace

void ConvertirVersion17(TTraspaso& t) {
    // A table that cannot be copied whole stops the step: Data.db is not made, the working
    // copies stay as the steps before left them, and the next start copies again.
    auto guardado = [&](const char* contexto, bool deBUA, const char* tabla,
                        const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            if (t.BDUS().InTransaction())
                t.BDUS().Rollback();
            Registrar(e, QString::fromUtf8(contexto));
            TFalloTraspaso fallo;
            fallo.Fichero = deBUA ? QStringLiteral("BUA.DB") : QStringLiteral("BUS.MDB");
            fallo.Tabla = QString::fromLatin1(tabla);
            fallo.Detalle = QString::fromUtf8(e.what());
            fallo.Causa = CausaDelSistema(e);
            throw ETraspasoDetenido(fallo);
        }
    };
    auto bloque = [&](const char* mensaje, const char* contexto, bool deBUA, const char* tabla,
                      const std::function<void()>& f) {
        t.MostrarOperacion(QString::fromUtf8(mensaje));
        guardado(contexto, deBUA, tabla, f);
    };
    QString contras;
    bloque("Actualizando estructura tabla de usuario.",
           "Analizando estructura tabla de usuario. 710", true, "Usuario",
           [&] { contras = CopiarUsuario(t); });
    std::future<TPasswordContras> passwordContras = CalcularPasswordContras(t, contras);
    const auto copiar = [&](const TBloque& b) {
        bloque(b.Mensaje, b.Contexto, b.DeBUA, b.Origen, [&] { CopiarBloque(t, b); });
    };
    for (int i = 0; i < 2; ++i)
        copiar(kBloques[i]);
    const char* const contextoContras = "Analizando estructura tabla Contraseñas. 710";
    std::optional<TAlmacenContras> almacenContras;
    bloque("Analizando estructura tabla Contraseñas.", contextoContras, true, "Contras",
           [&] { CopiarContras(t, almacenContras); });
    for (size_t i = 2; i < std::size(kBloques); ++i)
        copiar(kBloques[i]);
    // A hash that failed stops the run as a vault that cannot be copied does.
    if (passwordContras.valid())
        guardado(contextoContras, true, "Contras",
                 [&] { almacenContras->PonerPassword(passwordContras.get()); });
    try {
        CompletarIndices(t);
    } catch (const std::exception& e) {
        if (t.BDUS().InTransaction())
            t.BDUS().Rollback();
        Registrar(e, QStringLiteral("Reconstruyendo indices de la agenda. 710"));
        if (DetieneTraspaso(e))
            throw;
    }
}
