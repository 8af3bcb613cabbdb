// Temporary table: a small binary file of fixed-size records that reports fill, sort and print.
// The file layout is shared with older releases, so every byte below is fixed.
#pragma once

#include "vdbdataset.h"
#include "vdberror.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

// Errors of the table; message text only. Callers of any dataset catch them as EVDBError.
class vdrdbError : public EVDBError {
public:
    using EVDBError::EVDBError;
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

// A name for a new temporary table in carpeta: the clock id plus ".data", never one already
// handed out by this process or present on disk (two tables in one millisecond stay apart).
QString NombreTablaTemporal(const QString& carpeta);

class TBinaryDataSet : public TDataSetVdr {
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
    void Open() override;
    void Close() override;
    bool Active() const override { return estado_ != TEstadoDataSet::dsInactive; }
    TEstadoDataSet State() const override { return estado_; }

    // Navigation over live records; deleted ones are skipped.
    void First() override;
    void Next() override;
    void Prior() override;
    void Last() override;
    bool Eof() const override { return eof_; }
    bool Bof() const override { return bof_; }
    int RecordCount() const override { return vivos_; }
    // Physical position + 1 (1 before the first record), as the file counts records.
    int RecNo() const override;
    void SetRecNo(int n);
    int Bookmark() const { return posicion_; }
    void GotoBookmark(int marca);

    void Append() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Delete() override;

    // Field values: text as QString, integers and words as int, Boolean as bool, float as
    // double, currency as Money (stored as a double in the file), dates and times as
    // TDateTime (double). A null QVariant clears; Money, numbers and QDate are accepted.
    QVariant FieldValue(const QString& nombre) const;
    void SetFieldValue(const QString& nombre, const QVariant& valor);
    QString AsString(const QString& nombre) const;
    int FieldIndex(const QString& nombre) const; // -1 when missing

    QStringList FieldNames() const override;
    bool HasField(const QString& nombre) const override { return FieldIndex(nombre) >= 0; }
    TTipoCampo FieldType(const QString& nombre) const override;
    QVariant GetValue(const QString& nombre) const override { return FieldValue(nombre); }
    void SetValue(const QString& nombre, const QVariant& valor) override {
        SetFieldValue(nombre, valor);
    }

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
    TEstadoDataSet estado_ = TEstadoDataSet::dsInactive;
};

// A report's temporary table: closed and its file removed when this goes, whatever happened.
struct TCierreTemporal {
    TBinaryDataSet& TEMP;
    ~TCierreTemporal() {
        try {
            TEMP.Close();
        } catch (...) {
        }
        QFile::remove(TEMP.TableName);
    }
};
