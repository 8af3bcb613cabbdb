/*
 * Builds the Data.db schema once from compact text. Each table is described by a name, an identity
 * column, a semicolon-separated list of typed columns with ENCRYPTED/COMPRESSED flags, a
 * space-separated list of indexes, the rows it starts with and the creation step it belongs to.
 * EsquemaDataDB keeps the result in a function-local static, so every caller shares one copy, and
 * the pointers TablaEsquemaDataDB hands out stay valid for the life of the program.
 * ContextoPasoCreacion supplies the progress text for each creation step other than the main one.
 */
#include "Esquema.h"

#include "Constantes.h"
#include "vdberror.h"

namespace {

// "Nombre TIPO [ENCRYPTED] [COMPRESSED]; ..." as the schema lists them.
QVector<TColumnaDef> Columnas(const QString& texto) {
    // Example: "Nombre VARCHAR(35) ENCRYPTED" splits into Nombre, VARCHAR(35) and ENCRYPTED. The
    // first word is the name, the second goes to TipoCampoDesdeNombre to fill tipo and longitud,
    // and a flag counts wherever it appears after those. Empty parts are skipped, so a trailing
    // ";" is harmless and an empty text gives no columns.
    QVector<TColumnaDef> columnas;
    for (const QString& parte : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // simplified() turns runs of spaces into one, so the space after each ";" does not produce
        // an empty name.
        const QStringList p = parte.simplified().split(QLatin1Char(' '));
        TColumnaDef c;
        c.nombre = p.value(0);
        // An unknown type throws out of the schema build. Because the build runs while the static
        // in EsquemaDataDB is being initialised, that first call fails, and by C++ rules the next
        // call tries again.
        if (!TipoCampoDesdeNombre(p.value(1), c.tipo, c.longitud))
            throw EVDBError(QStringLiteral("Tipo desconocido en el esquema: %1.").arg(parte));
        c.cifrado = p.contains(QStringLiteral("ENCRYPTED"));
        c.comprimido = p.contains(QStringLiteral("COMPRESSED"));
        columnas << c;
    }
    return columnas;
}

// "IDXNombre:Col1,Col2 IDXOtro:Col" as the schema lists them.
QVector<TIndiceDef> Indices(const QString& texto) {
    // Example: "IDXNotasColor:Fecha,Color" gives index IDXNotasColor over Fecha then Color. Spaces
    // separate indexes and commas separate columns, so neither may contain a space.
    QVector<TIndiceDef> indices;
    for (const QString& parte : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int dos = parte.indexOf(QLatin1Char(':'));
        indices << TIndiceDef{parte.left(dos), parte.mid(dos + 1).split(QLatin1Char(','))};
    }
    return indices;
}

// The identity text goes through the same column parser; only its first column is kept, marked as
// identity and placed before the others. In AGEmpresa and AGPersonal the identity is IDx, and ID
// is an ordinary VARCHAR(20) column.
TTablaEsquema Tabla(const QString& nombre, const QString& identidad, const QString& columnas,
                    const QString& indices = QString(), QVector<QVariantHash> filas = {},
                    TPasoCreacion paso = TPasoCreacion::Principal) {
    TTablaEsquema t;
    t.def.nombre = nombre;
    TColumnaDef id = Columnas(identidad).value(0);
    id.identidad = true;
    t.def.columnas << id << Columnas(columnas);
    t.def.indices = Indices(indices);
    t.filas = std::move(filas);
    t.paso = paso;
    return t;
}

// Gives "; A BOOLEAN; B BOOLEAN" and so on through Z, which is 26 columns. The leading ";" lets it
// follow "GRUPO VARCHAR(25)" directly.
QString Letras() {
    QString s;
    for (char c = 'A'; c <= 'Z'; ++c)
        s += QStringLiteral("; %1 BOOLEAN").arg(QLatin1Char(c));
    return s;
}

// A starting row as a column-to-value map; if a column is named twice, QHash::insert keeps the
// later value.
QVariantHash Fila(std::initializer_list<std::pair<QString, QVariant>> valores) {
    QVariantHash f;
    for (const auto& [columna, valor] : valores)
        f.insert(columna, valor);
    return f;
}

// One column list shared by Tareas, TareasCompletadas and TareasArchivoCompletadas, so a task row
// has the same columns in all three.
const QString Tarea = QStringLiteral(
    "PROYECTO VARCHAR(30); NOTAS MEMO COMPRESSED; TERMINADO BOOLEAN; FECHA DATETIME; "
    "FECHADUE DATETIME; FECHACOMPLETA DATETIME; PRIORIDAD INT32; COMPLETADO INT32");

QVector<TTablaEsquema> Construir() {
    const QString vacio;
    // The same two starting groups go into both AGtpg and AGteg.
    const QVector<QVariantHash> grupos = {Fila({{"GRUPO", "_TODOS"}}),
                                          Fila({{"GRUPO", "_VARIOS"}})};
    QVector<QVariantHash> clases;
    // fromUtf8 keeps the accents in names such as "Reunión". The six names are then padded with
    // "..." rows to 16 in all: 6 named plus 10 "...".
    for (const char* c :
         {"Sin Clasificar", "Trabajo", "Reunión", "Viaje de negocios", "Vacaciones", "Familiar"})
        clases << Fila({{"CLASE", QString::fromUtf8(c)}});
    while (clases.size() < 16)
        clases << Fila({{"CLASE", "..."}});
    // One "_VARIOS" project row is shared by TareasProyecto and TareasArchivoProyecto.
    const QVector<QVariantHash> varios = {Fila({{"PROYECTO", "_VARIOS"}})};

    // The list order is the order EsquemaDataDB returns and the order of the table names
    // ComprobarDataDB checks. Version, Usuario, MRUContras and MRUTareas each carry their own
    // creation step and every other table is Principal. Usuario starts with PrimeraVez true and
    // empty PASS and PASSCONTRAS. Contras and GestorNotas each start with one "C" row whose
    // Superior is empty, named NombreArchivoContras and NombreRaizNotas respectively. Letras gives
    // AGtpg and AGteg a GRUPO column plus the 26 letter columns.
    return {
        // The Version row's Codigo (a clock identifier) is stamped when it is written.
        Tabla("Version", "ID INT32", "Codigo VARCHAR(30) ENCRYPTED; Version INT32", {},
              {Fila({{"Version", VersionBDUS}})}, TPasoCreacion::Version),
        Tabla("Usuario", "ID INT32",
              "PrimeraVez BOOLEAN; PASS VARCHAR(120) ENCRYPTED; PASSCONTRAS VARCHAR(120) ENCRYPTED",
              {}, {Fila({{"PrimeraVez", true}, {"PASS", vacio}, {"PASSCONTRAS", vacio}})},
              TPasoCreacion::Usuario),
        Tabla("EmailServidorSMTP", "ID INT32",
              "Servidor VARCHAR(50) ENCRYPTED; Puerto INT32; Autenticacion BOOLEAN; "
              "Usuario VARCHAR(50) ENCRYPTED; Pass VARCHAR(50) ENCRYPTED; IncluirNombre BOOLEAN",
              {},
              {Fila({{"Autenticacion", false},
                     {"Servidor", vacio},
                     {"Usuario", vacio},
                     {"Pass", vacio}})}),
        Tabla("EmailCuentasPOP", "ID INT32",
              "Servidor VARCHAR(50) ENCRYPTED; Puerto INT32; Usuario VARCHAR(50) ENCRYPTED; "
              "Pass VARCHAR(50) ENCRYPTED; Email VARCHAR(100) COMPRESSED",
              {},
              {Fila({{"Puerto", 0},
                     {"Servidor", vacio},
                     {"Usuario", vacio},
                     {"Pass", vacio},
                     {"Email", vacio}})}),
        Tabla("Contras", "ID INT64",
              "Tipo VARCHAR(3); Nombre VARCHAR(35) ENCRYPTED; Superior VARCHAR(35) ENCRYPTED; "
              "Usuario VARCHAR(35) ENCRYPTED; PASS VARCHAR(60) ENCRYPTED; "
              "Web VARCHAR(100) COMPRESSED ENCRYPTED; XFecha DATETIME; XCaduca DATETIME; "
              "Nota PICTURE COMPRESSED ENCRYPTED; FIC PICTURE COMPRESSED; "
              "FICNOM VARCHAR(255) COMPRESSED",
              "IDXContras_Nombre:Nombre",
              {Fila({{"Tipo", "C"}, {"Nombre", NombreArchivoContras}, {"Superior", vacio}})}),
        Tabla("AGIndicePer", "ID INT64",
              "IDAgenda INT64; Grupo VARCHAR(25); Letra VARCHAR(1); Indice VARCHAR(100) COMPRESSED",
              "IDXAGIndicePer_Indice:Indice IDXAGIndicePer_Letra:Letra"),
        Tabla("AGIndiceEmp", "ID INT64",
              "IDAgenda INT64; Grupo VARCHAR(25); Letra VARCHAR(1); Indice VARCHAR(100) COMPRESSED",
              "IDXAGIndiceEmp_Indice:Indice IDXAGIndiceEmp_Letra:Letra"),
        Tabla("AGMruPer", "ID INT64", "Texto VARCHAR(100) COMPRESSED"),
        Tabla("AGMruEmp", "ID INT64", "Texto VARCHAR(100) COMPRESSED"),
        Tabla("Notas", "ID INT64",
              "Fecha DATE; Existe BOOLEAN; Nota PICTURE COMPRESSED ENCRYPTED; Color INT32; "
              "Crypt BOOLEAN",
              "IDXNotas:Fecha IDXNotasColor:Fecha,Color"),
        Tabla("CONTABancos", "ID INT64",
              "CODBanco VARCHAR(4); CODSucursal VARCHAR(4); DC VARCHAR(2); "
              "Numero VARCHAR(10) ENCRYPTED; Alias VARCHAR(50); Entidad VARCHAR(100) COMPRESSED",
              "IDXBancos:ID IDXBancosAlias:Alias"),
        Tabla("CONTATarjetas", "ID INT64",
              "IDBanco INT64; Tipo VARCHAR(50); Numero VARCHAR(20) ENCRYPTED; FormaPago INT32; "
              "SaldoLimite CURRENCY; Caduca DATE",
              "IDXTarjetas:ID"),
        Tabla("CONTACuentas", "ID INT64",
              "Tipo VARCHAR(3); Alias VARCHAR(25); AliasCat VARCHAR(25); AliasTot VARCHAR(50); "
              "IDx INT64; Notas MEMO COMPRESSED; Fecha DATETIME; SICobros BOOLEAN; "
              "SIPagos BOOLEAN; CapInicial CURRENCY; Saldo CURRENCY",
              "IDXCuentas:ID IDXCuentas_AliasTot:AliasTot"),
        Tabla("CONTAMovimientos", "ID INT64",
              "Fecha DATETIME; CuentaTipo VARCHAR(3); Cuenta VARCHAR(25); CuentaCat VARCHAR(25); "
              "CuentaTot VARCHAR(50); Descripcion VARCHAR(255) COMPRESSED; AliasTipo VARCHAR(3); "
              "Alias VARCHAR(25); AliasCat VARCHAR(25); AliasTot VARCHAR(50); Cobro CURRENCY; "
              "Pago CURRENCY; Saldo CURRENCY; PartiNum DOUBLE; PartiSaldo DOUBLE; "
              "FecApunte DATETIME; Apuntado BOOLEAN",
              "IDXMovimientos:ID IDXMovimientos_Fecha:Fecha IDXMovimientos_FecApunte:FecApunte "
              "IDXMovimientos_CuentaTot:CuentaTot IDXMovimientos_AliasTot:AliasTot "
              "IDXMovimientos_Cuenta:CuentaTipo,CuentaTot,Fecha "
              "IDXMovimientos_Sumas:AliasTipo,FecApunte,AliasTot,Alias,Cobro,Pago"),
        Tabla("CONTAFondos", "ID INT64", "IDBanco INT64; CuentaNum VARCHAR(30) ENCRYPTED",
              "IDXFondos:ID"),
        Tabla("CONTAPlanes", "ID INT64",
              "IDBanco INT64; FecInicial DATETIME; Aportacion CURRENCY; Automaticos BOOLEAN",
              "IDXPlanes:ID"),
        Tabla("CONTAApuntesTarjetas", "ID INT64",
              "Cuenta VARCHAR(25); tarjeta VARCHAR(25); Fecha DATETIME; FechaApunte DATETIME; "
              "Concepto VARCHAR(25); ConceptoCat VARCHAR(25); ConceptoTot VARCHAR(50); "
              "Descripcion VARCHAR(255) COMPRESSED; Pago CURRENCY",
              "IDXApuntesTarjetas:ID"),
        Tabla("Aniversarios", "ID INT64", "FECHA DATETIME; DESCRI VARCHAR(50) ENCRYPTED",
              "IDXAniversarios_Fecha:FECHA IDXAniversarios_Descri:DESCRI"),
        Tabla("Cumple", "ID INT64",
              "FECHA DATE; DESCRI VARCHAR(50) ENCRYPTED; EMAIL VARCHAR(100) COMPRESSED; "
              "ENVIADO INT32",
              "IDXCumple_Fecha:FECHA IDXCumple_Descri:DESCRI IDXCumple_Email:EMAIL"),
        Tabla("Caducas", "ID INT64", "FECHA DATETIME; DESCRI VARCHAR(50) ENCRYPTED",
              "IDXCaducas_Fecha:FECHA IDXCaducas_Descri:DESCRI"),
        Tabla("FESVariables", "ID INT64", "FECHA DATETIME; DESCRI VARCHAR(50)",
              "IDXFESVariables_Fecha:FECHA IDXFESVariables_Descri:DESCRI"),
        Tabla("FESFijos", "ID INT64", "FECHA VARCHAR(5); DESCRI VARCHAR(50)",
              "IDXFESFijos_Fecha:FECHA IDXFESFijos_Descri:DESCRI"),
        Tabla("AGtpg", "ID INT64", "GRUPO VARCHAR(25)" + Letras(), "IDXAGtpg:GRUPO", grupos),
        Tabla("AGteg", "ID INT64", "GRUPO VARCHAR(25)" + Letras(), "IDXAGteg:GRUPO", grupos),
        Tabla("Citas", "ID INT64",
              "CODIGO VARCHAR(20); COMIENZO DATETIME; FIN DATETIME; DIACOMPLETO BOOLEAN; "
              "ESTADO INT32; PRIVADO BOOLEAN; RECURSO VARCHAR(30); NOTAS MEMO COMPRESSED; "
              "COLOR INT32; AVISADO BOOLEAN; CITASREP BOOLEAN; CADUCA BOOLEAN; "
              "CITASREPCOD VARCHAR(15)",
              "IDXCitas_Comienzo:Comienzo IDXCitasDiaCompleto:DIACOMPLETO "
              "IDXCitas_Caduca:CADUCA,COMIENZO"),
        Tabla("CitasClases", "ID INT64", "CLASE VARCHAR(25)", {}, clases),
        Tabla("Tareas", "ID INT64", Tarea,
              "IDXTareas:Proyecto,Prioridad,Fecha IDXTareas_Fecha:Fecha "
              "IDXTareas_Proyecto:Proyecto IDXTareas_Terminado:Terminado IDXTareas_ID:ID"),
        Tabla("TareasProyecto", "ID INT64", "PROYECTO VARCHAR(30); COMPLETADO INT32",
              "IDXTareasProyecto_Proyecto:Proyecto", varios),
        Tabla("TareasCompletadas", "ID INT64", Tarea,
              "IDXTareasCompletadas:PROYECTO,FECHA IDXTareasCompletadas_ID:ID"),
        Tabla("TareasArchivoProyecto", "ID INT64",
              "PROYECTO VARCHAR(30); FECHACOMPLETA DATETIME; COMPLETADO INT32",
              "IDXTareasArchivoProyecto:Proyecto", varios),
        Tabla("TareasArchivoCompletadas", "ID INT64", Tarea,
              "IDXTareasArchivoCompletadas:PROYECTO,FECHA IDXTareasArchivoCompletadas_ID:ID"),
        Tabla("AGEmpresa", "IDx INT64",
              "ID VARCHAR(20); GRUPO VARCHAR(25); ORGANIZACION VARCHAR(55) ENCRYPTED; "
              "TIPO VARCHAR(40); CIF VARCHAR(15) ENCRYPTED; DIRECCION VARCHAR(55) ENCRYPTED; "
              "POLIGONO VARCHAR(50) ENCRYPTED; POBLACION VARCHAR(45) ENCRYPTED; "
              "PROVINCIA VARCHAR(30) ENCRYPTED; CODPOST VARCHAR(10); PAIS VARCHAR(25); "
              "EMAIL VARCHAR(50) ENCRYPTED; WEB VARCHAR(50) ENCRYPTED; TELEFONO1 VARCHAR(15); "
              "TEL1DESC VARCHAR(50); TELEFONO2 VARCHAR(15); TEL2DESC VARCHAR(50); "
              "MOVIL VARCHAR(15); FAXEMPRESA VARCHAR(15); CONTACTO VARCHAR(60) ENCRYPTED; "
              "Nota PICTURE COMPRESSED; DIRCOMP VARCHAR(60); IDXLetra VARCHAR(1); "
              "FECHAreg DATETIME; MODIFreg DATETIME"),
        Tabla("AGPersonal", "IDx INT64",
              "ID VARCHAR(20); GRUPO VARCHAR(25); NOMBRE VARCHAR(30) ENCRYPTED; "
              "APELLIDOS VARCHAR(50) ENCRYPTED; SOBRENOMBRE VARCHAR(40) ENCRYPTED; "
              "DNI VARCHAR(12) ENCRYPTED; DIRECCION VARCHAR(55) ENCRYPTED; "
              "POBLACION VARCHAR(45) ENCRYPTED; PROVINCIA VARCHAR(30); CODPOST VARCHAR(10); "
              "PAIS VARCHAR(25); TELEFONO1 VARCHAR(15); TEL1DESC VARCHAR(50); "
              "TELEFONO2 VARCHAR(15); TEL2DESC VARCHAR(50); TELEFONO3 VARCHAR(15); "
              "TEL3DESC VARCHAR(50); FAX VARCHAR(15); MOVIL VARCHAR(15); MOVILDESC VARCHAR(50); "
              "MOVIL2 VARCHAR(15); MOVIL2DESC VARCHAR(50); BUSCAPER VARCHAR(15); "
              "EMAIL VARCHAR(50) ENCRYPTED; EMAIL2 VARCHAR(50) ENCRYPTED; "
              "WEB VARCHAR(50) ENCRYPTED; ORGANIZACION VARCHAR(55) ENCRYPTED; "
              "PUESTO VARCHAR(35); DEPARTAMENTO VARCHAR(35); OFICINA VARCHAR(35); "
              "TELTRABAJO1 VARCHAR(15); TEL1TRADESC VARCHAR(50); TELTRABAJO2 VARCHAR(15); "
              "TEL2TRADESC VARCHAR(50); FAXTRABAJO VARCHAR(15); MOVILTRABAJO VARCHAR(15); "
              "BUSCA VARCHAR(15); EMAILTRABAJO VARCHAR(50); PROFESION VARCHAR(40); "
              "Nota PICTURE COMPRESSED; FNAC DATETIME; FOTO PICTURE COMPRESSED; "
              "FOTOTipo VARCHAR(5); NOMAPEL VARCHAR(90) ENCRYPTED; "
              "DIRCOMP VARCHAR(60) ENCRYPTED; IDXLetra VARCHAR(1); FECHAreg DATETIME; "
              "MODIFreg DATETIME"),
        Tabla("AGEmail", "ID INT64", "Email VARCHAR(255) COMPRESSED",
              "IDXAGEmail:Email IDXAGEmailID:ID"),
        Tabla("AGEmailPER", "ID INT64", "IDAgenda INT64; IDEmail INT64; Posicion INT32"),
        Tabla("AGEmailEMP", "ID INT64", "IDAgenda INT64; IDEmail INT64; Posicion INT32"),
        Tabla("GestorNotas", "ID INT64",
              "Tipo VARCHAR(3); Nombre VARCHAR(50); Superior VARCHAR(50); Nota PICTURE COMPRESSED",
              {}, {Fila({{"Tipo", "C"}, {"Nombre", NombreRaizNotas}, {"Superior", vacio}})}),
        Tabla("Mailings", "ID INT64",
              "Agenda VARCHAR(20); GRUPO VARCHAR(25); Sujeto VARCHAR(250) COMPRESSED; "
              "Fecha DATETIME; Enviados INT32; Totales INT32; Erroneos INT32; "
              "Tiempo VARCHAR(20); AGT VARCHAR(40); ENT VARCHAR(40)"),
        Tabla("NotasRapidas", "ID INT64",
              "FechaDesde DATETIME; FechaHasta DATETIME; Imagen INT32; Texto VARCHAR(255)",
              "IDXNotasRapidas:FechaDesde,FechaHasta"),
        Tabla("MRUContras", "ID INT64", "Texto VARCHAR(100) COMPRESSED", {}, {},
              TPasoCreacion::MRUContras),
        Tabla("MRUTareas", "ID INT64", "Texto VARCHAR(100) COMPRESSED", {}, {},
              TPasoCreacion::MRUTareas),
    };
}

} // namespace

// A function-local static is built on the first call only, and C++ makes that first initialisation
// thread-safe; later calls return the same vector.
const QVector<TTablaEsquema>& EsquemaDataDB() {
    static const QVector<TTablaEsquema> esquema = Construir();
    return esquema;
}

// A linear, case-insensitive search by table name, so "contras" finds Contras. Returns null when
// no table matches, and otherwise a pointer into the shared static list.
const TTablaEsquema* TablaEsquemaDataDB(const QString& nombre) {
    for (const TTablaEsquema& t : EsquemaDataDB())
        if (t.def.nombre.compare(nombre, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Principal gets an empty string and no message; only the four tables with a step of their own
// have a text.
QString ContextoPasoCreacion(TPasoCreacion paso) {
    switch (paso) {
    case TPasoCreacion::Version:
        return QStringLiteral("Creando tabla Versión.");
    case TPasoCreacion::Usuario:
        return QStringLiteral("Creando tabla Usuario.");
    case TPasoCreacion::MRUContras:
        return QStringLiteral("Creando tabla MRUContras.");
    case TPasoCreacion::MRUTareas:
        return QStringLiteral("Creando tabla MRUTareas.");
    case TPasoCreacion::Principal:
        break;
    }
    return QString();
}
