/*
 * Carries out the settings dialog's writes to stored data. Mail settings go to single-row tables
 * through GrabarFilaUnica in one transaction. The start-up and vault passwords are handled by the
 * password helpers and the vault store. The saints' days go to Zentilo.cdb through a writable
 * connection opened here. Skins are listed and previewed from their archives. Weather readings are
 * copied into a TXClima record that the caller passes in and later saves.
 */
#include "AccionesConfigurar.h"

#include "ReglasClima.h"

#include "AlmacenContras.h"
#include "SelloCorreo.h"
#include "UBaseDatos.h"
#include "UPasswordUsuario.h"
#include "vdbmotor.h"
#include "vdrautoarranque.h"
#include "vdrhash.h"
#include "vdrmetar.h"
#include "vdrregistro.h"
#include "vdrzip.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

// Updates the table's single row, or adds it when the table lost it.
void GrabarFilaUnica(TVDBDatabase& bd, const QString& tabla, const QStringList& columnas,
                     const QVariantList& valores) {
    // An empty table gets one INSERT with a "?" for each column, so the values must match the
    // columns in order and number.
    if (bd.ValorSQL(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toInt() == 0) {
        QStringList marcas;
        for (qsizetype i = 0; i < columnas.size(); ++i)
            marcas << QStringLiteral("?");
        bd.ExecSQL(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tabla, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
            valores);
        return;
    }
    // Joining with " = ?, " turns Servidor, Puerto into "Servidor = ?, Puerto = ?". Only the row
    // with the lowest ID is changed; any other rows stay as they are.
    bd.ExecSQL(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = (SELECT MIN(ID) FROM %1)")
                   .arg(tabla, columnas.join(QStringLiteral(" = ?, "))),
               valores);
}

} // namespace

// Both tables are written inside one transaction, and the passwords are sealed before storage.
// Each table's own name is passed to the sealing.
void GrabarCorreo(TVDBDatabase& bd, const TXCorreo& c) {
    TTransaccionVdr t(bd);
    GrabarFilaUnica(bd, QStringLiteral("EmailServidorSMTP"),
                    {QStringLiteral("Servidor"), QStringLiteral("Puerto"),
                     QStringLiteral("Autenticacion"), QStringLiteral("Usuario"),
                     QStringLiteral("Pass"), QStringLiteral("IncluirNombre")},
                    {c.ServidorSMTP, c.PuertoSMTP, c.SMTPAutenticacion, c.UsuarioSMTP,
                     SellarPasswordCorreo(QStringLiteral("EmailServidorSMTP"), c.PasswordSMTP),
                     c.IncluirNombre});
    GrabarFilaUnica(bd, QStringLiteral("EmailCuentasPOP"),
                    {QStringLiteral("Servidor"), QStringLiteral("Puerto"),
                     QStringLiteral("Usuario"), QStringLiteral("Pass"), QStringLiteral("Email")},
                    {c.ServidorPOP3, c.PuertoPOP3, c.UsuarioPOP3,
                     SellarPasswordCorreo(QStringLiteral("EmailCuentasPOP"), c.PasswordPOP3),
                     c.EmailPOP3});
    // Committed only after both rows have been written, so the SMTP and POP rows are kept
    // together.
    t.Commit();
}

void PonerPasswordEntrada(TBasesDatos& bd, const QString& password) {
    GrabarPasswordUsuario(bd, password);
}

bool QuitarPasswordEntrada(TBasesDatos& bd, const QString& escrito) {
    const QString almacenado = LeerPasswordUsuario(bd);
    // Returns false with nothing written when no password is stored or the typed text does not
    // match it.
    if (almacenado.isEmpty() || !ComprobarPassword(almacenado, escrito))
        return false;
    GrabarPasswordUsuario(bd, QString());
    return true;
}

bool HayPasswordEntrada(TBasesDatos& bd) {
    return !LeerPasswordUsuario(bd).trimmed().isEmpty();
}

void PonerPasswordContras(TVDBDatabase& bd, const QString& password, TLimitesArgon limites) {
    TAlmacenContras almacen(bd, limites);
    // Abrir without a password fails when the vault already has one, and that case raises
    // EContrasError.
    if (!almacen.Abrir())
        throw EContrasError(QStringLiteral("El archivo de contraseñas ya tiene password."));
    almacen.PonerPassword(password);
}

bool QuitarPasswordContras(TVDBDatabase& bd, const QString& escrito) {
    TAlmacenContras almacen(bd);
    // Needs both a stored password and the correct typed one; otherwise false, and the vault is
    // not changed.
    if (!almacen.TienePassword() || !almacen.Abrir(escrito))
        return false;
    almacen.PonerPassword(QString());
    return true;
}

bool HayPasswordContras(TVDBDatabase& bd) {
    return TAlmacenContras(bd).TienePassword();
}

void RecrearContras(TVDBDatabase& bd) {
    TAlmacenContras(bd).Recrear();
}

void ImportarSantoral(const QString& dirPrograma, const QList<TLineaSantoral>& lineas) {
    TVDBDatabase bca;
    bca.Directorio = dirPrograma;
    bca.NombreBD = FicheroBCA;
    bca.Clave = ClaveBaseDatos(TClaveBD::BCA, dirPrograma);
    bca.Open();
    TTransaccionVdr t(bca);
    // For each day, an update is tried first; when it changes no row, the day is inserted. A day
    // already in the table takes the new text.
    for (const TLineaSantoral& l : lineas)
        if (bca.ExecSQL(QStringLiteral("UPDATE Santoral SET SANTO = ? WHERE DIA = ?"),
                        {l.Santo, l.Dia}) == 0)
            bca.ExecSQL(QStringLiteral("INSERT INTO Santoral (DIA, SANTO) VALUES (?, ?)"),
                        {l.Dia, l.Santo});
    t.Commit();
}

QStringList ListarSkins(const QString& dirSkins) {
    QStringList nombres;
    const QFileInfoList ficheros = QDir(dirSkins).entryInfoList(
        {QStringLiteral("*.skn")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : ficheros)
        nombres << f.completeBaseName();
    return nombres;
}

QImage VistaPreviaSkin(const QString& archivo) {
    try {
        TZipFile zip;
        zip.LoadFromFile(archivo);
        // Only entry 0 is decoded. An empty archive, like a damaged one, gives a null image.
        if (zip.GetCount() > 0)
            return QImage::fromData(zip.GetUncompressed(0));
    } catch (const std::exception&) {
        // A damaged archive simply has no preview.
    }
    return {};
}

void GuardarLecturaClima(const TWeather& w, const QString& pais, const QString& lugar,
                         const QString& codigo, TXClima& clima) {
    clima.Pais = pais;
    clima.Lugar = lugar;
    clima.METAR = codigo;
    clima.Ubicacion = w.UbicacionEstacion;
    // The place fields are set first, and then the other overload fills in the keys that come from
    // the reading.
    GuardarLecturaClima(w, clima);
}
