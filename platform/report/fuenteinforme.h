// What a report reads from its data: a forward walk over rows and field values by name.
// Temporary tables and table cursors both present it, so one report form can print either.
#pragma once

#include <QString>
#include <QVariant>

class IFuenteInforme {
public:
    virtual ~IFuenteInforme() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual int RecordCount() const = 0;
    // Texts as QString, numbers as int or double, dates as TDateTime (double), blobs as
    // QByteArray; an invalid QVariant when the field does not exist.
    virtual QVariant ValorCampo(const QString& nombre) const = 0;
};
