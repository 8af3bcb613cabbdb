// Temporary table: a small binary file of fixed-size records that reports fill, sort and print.
// The file layout is shared with older releases, so every byte below is fixed.
#pragma once

#include "fuenteinforme.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

// Errors of the table; message text only.
class vdrdbError : public std::runtime_error {
public:
    explicit vdrdbError(const QString& mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
    const QString& Mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// Field type codes as stored in the descriptors.
enum class TFieldType : quint8 {
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
};

struct TFieldDef {
    QString Nombre;
    TFieldType Tipo = TFieldType::ftString;
    int Tamano = 0; // declared length of a text field, 0 for the others
    int Precision = 0;
};

enum class TStoreType { stFile, stMemory };
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// A name for a new temporary table in carpeta: the clock id plus ".data", never one already
// handed out by this process or present on disk (two tables in one millisecond stay apart).
QString NombreTablaTemporal(const QString& carpeta);

class TBinaryDataSet : public IFuenteInforme {
public:
    static constexpr int TamanoCabecera = 44;
    static constexpr int TamanoDescriptor = 64;

    TBinaryDataSet() = default;
    ~TBinaryDataSet() override;
    TBinaryDataSet(const TBinaryDataSet&) = delete;
    TBinaryDataSet& operator=(const TBinaryDataSet&) = delete;

    QString TableName;
    bool ReadOnly = false;
    TStoreType StoreType = TStoreType::stFile;

    // Field definitions used by CreateTable; rebuilt from the file by Open.
    QList<TFieldDef> FieldDefs;
    void AddFieldDef(const QString& nombre, TFieldType tipo, int tamano = 0);

    void CreateTable();
    void Open();
    void Close();
    bool Active() const { return estado_ != TDataSetState::dsInactive; }
    TDataSetState State() const { return estado_; }

    // Navigation over live records; deleted ones are skipped.
    void First() override;
    void Next() override;
    void Prior();
    void Last();
    bool Eof() const override { return eof_; }
    bool Bof() const { return bof_; }
    int RecordCount() const override { return vivos_; }
    int RecNo() const;
    void SetRecNo(int n);
    int Bookmark() const { return posicion_; }
    void GotoBookmark(int marca);

    void Append();
    void Insert() { Append(); }
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // Field values: text as QString, integers and words as int, Boolean as bool, float and
    // currency as double, dates and times as TDateTime (double). A null QVariant clears.
    QVariant FieldValue(const QString& nombre) const;
    void SetFieldValue(const QString& nombre, const QVariant& valor);
    QVariant ValorCampo(const QString& nombre) const override;
    QString AsString(const QString& nombre) const;
    int FieldIndex(const QString& nombre) const; // -1 when missing

    void Sort(const QStringList& campos);

private:
    struct TCampo {
        TFieldDef Def;
        int Desplazamiento = 0;
        int Anchura = 0;
    };

    int CampoObligatorio(const QString& nombre) const;
    QVariant LeerCampo(const QByteArray& registro, int indice) const;
    void EscribirCampo(QByteArray& registro, int indice, const QVariant& valor) const;
    int CompararRegistros(const QByteArray& a, const QByteArray& b, const QList<int>& campos) const;
    void LeerCabecera(QByteArray& cabecera);
    void EscribirCabecera();
    QByteArray LeerRegistro(qint64 posicion);
    void EscribirRegistro(qint64 posicion, const QByteArray& registro);
    bool RegistroVivo(qint64 posicion);
    qint64 Fisicos() const { return qint64(vivos_) + borrados_; }
    // Moves to the first live record at or after desde (paso 1) or at or before it (paso -1).
    bool Buscar(qint64 desde, int paso);
    void ComprobarAbierta() const;
    void ComprobarNavegable();

    QFile fichero_;
    QByteArray cabecera_;
    QList<TCampo> campos_;
    int tamanoRegistro_ = 0;
    qint64 inicioDatos_ = 0;
    int vivos_ = 0;
    int borrados_ = 0;
    int cadena_ = -1;
    qint64 posicion_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    QByteArray buffer_;
    TDataSetState estado_ = TDataSetState::dsInactive;
};
