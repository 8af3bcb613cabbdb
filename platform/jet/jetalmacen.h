// TBUS and TBUA: the legacy databases BUS.MDB and BUA.DB as the program works on them. The
// Jet file is imported once into its working copy (jetimportador.h); every read and every
// change of the upgrade happens in that copy, and the Jet file is never written.
#pragma once

#include "jetimportador.h"
#include "vdbmotor.h"

#include <QString>
#include <memory>

// A column in the legacy files' own type words: COUNTER, INTEGER, TEXT(n), LOGICAL, BIT,
// DATE, DATETIME, CURRENCY, FLOAT, MEMO, IMAGE, LONGBINARY. Raises EJetError otherwise.
struct TColumnaJet {
    QString Nombre;
    QString Tipo;
};
// The file or subfolder of that name in the folder in any letter case (legacy names came from
// Windows); the name as given when there is none.
QString BuscarSinCaso(const QString& carpeta, const QString& nombre);

// The 16 appointment classes a new BUS.MDB starts with.
QStringList ClasesCitasIniciales();

// "ID COUNTER; Version INTEGER" -> the columns.
QList<TColumnaJet> ColumnasJet(const QString& lista);

class TAlmacenLegado {
public:
    TAlmacenLegado(QString carpeta, QString fichero, QByteArray clave);
    virtual ~TAlmacenLegado();

    // The Jet file (any letter case) or its working copy is in the folder.
    bool ExisteBaseDatos() const;
    QString RutaJet() const;
    QString RutaCopia() const;
    // The working copy was made from the Jet file now in the folder (same size and bytes),
    // or was created while the folder had none and still has none. False without a copy.
    bool CopiaVigente() const;
    // Opens the working copy, importing the Jet file first when the copy is missing or was
    // made from another file than the one now in the folder.
    // EJetDanado when the Jet file cannot be read whole.
    void AbrirBaseDatos();
    // The tables the import reads (all when empty).
    TTablasALeer TablasALeer;
    void CerrarBaseDatos();
    bool Abierta() const { return bd_ && bd_->Connected(); }
    TVDBDatabase& BD();

    virtual int LeerVersion() = 0;
    // A new store of data version 18 with its tables and seed rows; refuses an existing one.
    virtual void CrearBaseDatos() = 0;

    // The shapes of change the upgrade makes, each one whole or not at all.
    void CrearTabla(const QString& tabla, const QString& columnas);
    void BorrarTabla(const QString& tabla);
    void AgregarColumna(const QString& tabla, const TColumnaJet& columna);
    void BorrarColumna(const QString& tabla, const QString& columna);
    void CambiarColumna(const QString& tabla, const TColumnaJet& columna);
    void CrearIndiceUnico(const QString& indice, const QString& tabla, const QStringList& columnas);
    bool ExisteTabla(const QString& tabla);
    bool ExisteColumna(const QString& tabla, const QString& columna);
    // Rebuilds tabla with a new layout ("FECHA DATETIME; DESCRI TEXT(50)"): each pair is
    // (new column, old column) whose values move across untouched (nulls and long texts
    // included); rows keep their table order, or follow the old column orden when given.
    void ReconstruirTabla(const QString& tabla, const QString& columnas,
                          const QList<QPair<QString, QString>>& copia,
                          const QString& orden = QString());
    // Runs cambio inside a savepoint: an error leaves every table as it was.
    void EnPuntoSeguro(const std::function<void()>& cambio);

protected:
    void CrearVacia();
    // Writes the rows of a new table: each list is one row of column=value pairs.
    void Insertar(const QString& tabla, const QVariantHash& fila);
    bool Vacia(const QString& tabla);

private:
    void Reconstruir(const QString& tabla, const QList<TColumnaJet>& nuevas,
                     const QStringList& origen, const QStringList& destino, bool numerar,
                     const QString& orden = QString());
    QList<TColumnaJet> ColumnasActuales(const QString& tabla);
    void AnotarColumnas(const QString& tabla, const QList<TColumnaJet>& columnas);

    QString carpeta_;
    QString fichero_;
    QByteArray clave_;
    std::unique_ptr<TVDBDatabase> bd_;
};

// Tables of BUS.MDB that the upgrade drops: the import leaves them out.
const QStringList& TablasDescartadasBUS();

class TBUS : public TAlmacenLegado {
public:
    TBUS(const QString& carpeta, const QByteArray& clave);
    int LeerVersion() override;
    void CrearBaseDatos() override;
};

class TBUA : public TAlmacenLegado {
public:
    TBUA(const QString& carpeta, const QByteArray& clave);
    int LeerVersion() override;
    void CrearBaseDatos() override;
};
