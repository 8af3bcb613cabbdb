// TVDBTable: a cursor over one table of a TVDBDatabase, in the order of the chosen index
// (or the order rows were added), with an optional filter. Find/FindKey/Locate leave the
// cursor on the row found; a failed look-up leaves it where it was. After Post the posted
// row is current; after Delete the row that followed.
#pragma once

#include "vdbdatabase.h"
#include "vdbdataset.h"

#include <QHash>
#include <QVector>
#include <memory>
#include <vector>

class TSentenciaVdr;

// One condition of a filter: field, operator ("=", "<>", "<", "<=", ">", ">=", or "LIKE",
// which compares folded Spanish text with the usual % and _ wildcards) and value.
struct TCondicionVdr {
    QString campo;
    QString operador;
    QVariant valor;
};

class TVDBTable : public TDataSetVdr {
public:
    TVDBTable() = default;
    explicit TVDBTable(TVDBDatabase* bd, const QString& tabla = QString());
    ~TVDBTable() override;
    TVDBTable(const TVDBTable&) = delete;
    TVDBTable& operator=(const TVDBTable&) = delete;

    TVDBDatabase* Database() const { return bd_; }
    void SetDatabase(TVDBDatabase* bd);
    const QString& TableName() const { return tabla_; }
    void SetTableName(const QString& tabla);
    const QString& IndexName() const { return indice_; }
    // Empty: the order rows were added. Raises EVDBError for an index the table lacks.
    void SetIndexName(const QString& indice);

    // The first row, in index order, whose leading index columns equal `valores`.
    bool FindKey(const QVariantList& valores);
    bool Find(const QString& indice, const QVariantList& valores);
    // The first row, in the current order, whose field equals the value; sinMayusculas
    // compares folded Spanish text.
    bool Locate(const QString& campo, const QVariant& valor, bool sinMayusculas = false);

    // An empty list removes the filter. Moves to the first row of the new set.
    void SetFiltro(const QVector<TCondicionVdr>& condiciones);
    void QuitarFiltro() { SetFiltro({}); }
    bool Filtered() const { return !filtro_.isEmpty(); }

    // The identity of the current row (its rowid), 0 with none; going back finds it again.
    qint64 Bookmark() const;
    bool GotoBookmark(qint64 marca);
    // Reads the rows again (after changes made by other cursors or SQL), keeping the row.
    void Refresh();
    void EmptyTable();
    const TTablaDef& Definicion() const { return def_; }

    void Open() override;
    void Close() override;
    bool Active() const override { return estado_ != TEstadoDataSet::dsInactive; }
    TEstadoDataSet State() const override { return estado_; }
    void First() override;
    void Last() override;
    void Next() override;
    void Prior() override;
    bool Eof() const override;
    bool Bof() const override;
    int RecordCount() const override;
    int RecNo() const override;
    void Append() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Delete() override;
    QStringList FieldNames() const override;
    bool HasField(const QString& nombre) const override;
    TTipoCampo FieldType(const QString& nombre) const override;
    QVariant GetValue(const QString& nombre) const override;
    void SetValue(const QString& nombre, const QVariant& valor) override;

private:
    void ComprobarActiva() const;
    void ComprobarCerrada() const;
    void ComprobarNavegacion();
    int Columna(const QString& nombre) const;
    QString Where(QVariantList& valores, const QString& extra = QString()) const;
    QString OrderBy() const;
    void Cargar() const;
    // The rows are read again only when a position is asked for: appending many rows
    // costs one read, not one per row.
    void Asegurar() const;
    bool CumpleFiltro(qint64 rowid) const;
    // Makes the row with this rowid current.
    bool IrAFila(qint64 rowid) const;
    // After the set changed: the same place, or the last row when the set got shorter.
    void QuedarseEn(int antes) const;
    void LeerActual() const;
    qint64 BuscarPrimera(const QString& condicion, const QVariantList& valores);

    TVDBDatabase* bd_ = nullptr;
    QString tabla_;
    QString indice_;
    TTablaDef def_;
    QStringList ordenIndice_;
    QVector<TCondicionVdr> filtro_;
    TEstadoDataSet estado_ = TEstadoDataSet::dsInactive;
    mutable std::vector<qint64> filas_;
    mutable QHash<qint64, int> posDe_;
    mutable int pos_ = -1;
    mutable bool eof_ = true;
    mutable bool bof_ = true;
    // Rows changed since they were read: after Asegurar, filaTras_ (or place posAntes_).
    mutable bool sucio_ = false;
    qint64 filaTras_ = 0;
    int posAntes_ = -1;
    // Rows not read yet and the table on its first one, as First leaves it: opening a table
    // or changing its index reads the row ids only when a position is first asked for.
    mutable bool alPrincipio_ = false;
    void LeerAlNecesitar(qint64 fila);
    // Rows this cursor added or moved since filas_ was read, put in their place at the next
    // position asked for by a look-up each (Colocar), not by reading every row id again; only
    // while nothing else wrote to the file: not this connection (cambiosVistos_, its
    // total_changes then) nor another one (versionVista_, the file's data_version then).
    mutable std::vector<qint64> pendientes_;
    mutable bool colocar_ = false;
    mutable qint64 cambiosVistos_ = -1;
    mutable qint64 versionVista_ = -1;
    bool Colocar() const;
    qint64 CambiosConexion() const;
    qint64 VersionFichero() const;
    mutable qint64 filaLeida_ = 0;
    mutable QVector<QVariant> actual_;
    QHash<int, QVariant> cambios_;
    std::unique_ptr<TSentenciaVdr> leerFila_;
};
