// What the support tool tells and does without widgets: the configuration report, the size
// and version of Data.db, the log's text, the support page's address, the support mail and
// the compaction of Data.db.
#pragma once

#include "Constantes.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class TMapiControl;
class QWidget;

// The facts the report is made of, gathered once so the text is a plain function of them.
struct TDatosInforme {
    QString SistemaOperativo;
    QSize Pantalla;
    int Ppp = 96;
    QString DirPrograma;
    QString DirDatos;
    QString VersionZentilo; // empty: not known, the line is left out
    bool ExisteBD = false;
    bool ExisteBCO = false;
    QString Skin;
    bool ExisteSkin = false;
    QString WebSoporte;
    TXInicio Inicio;
    std::optional<int> VersionBD;
    std::optional<qint64> TamanoBD;
};

// The facts of this machine and the settings in force (DirPrograma, DirDatos, DirSkins,
// ConfigUsuario); the screen and pixels per inch of ventana (the primary screen when null).
// Reads Data.db's version; failures are logged and leave their fact unknown.
TDatosInforme DatosInforme(const QWidget* ventana);

// The report, one line per element.
QStringList InformeConfiguracion(const TDatosInforme& datos);

// "1,25 MB": bytes in megabytes with two decimals.
QString TextoTamano(qint64 bytes);
// Size of the file; nullopt when it cannot be read.
std::optional<qint64> TamanoFichero(const QString& ruta);

// The data version in table Version of dirDatos + "Data.db", opened shared with the key
// beside dirPrograma; nullopt when the file is missing or cannot be read (logged then).
std::optional<int> LeerVersionBD(const QString& dirDatos, const QString& dirPrograma);

// The log file's text; false when it exists but cannot be read.
bool LeerTextoLog(const QString& ruta, QString& texto);
QString MensajeErrorLog();

// The support page for the [Internet] "Web Soporte" setting: the default address when empty,
// "/" added when missing, then "index.html?opc=sop". Empty unless it is an http or https
// address with a host.
QUrl DireccionSoporte(const QString& web);

// Fills the mail: the log attached when it exists, support as the only recipient, the
// subject and a line end followed by the report as body.
void PrepararCorreoSoporte(TMapiControl& mapi, const QString& informe, const QString& ficheroLog);
QString MensajeErrorCorreo();

// Packs dirDatos + "Data.db" (closed by everyone else: refused while Zentilo runs or another
// program holds the file). A failure changes nothing in the file; it is logged and false.
bool CompactarBD(const QString& dirDatos, const QString& dirPrograma, int esperaBloqueoMs = 2000);
QString MensajeErrorCompactar();
