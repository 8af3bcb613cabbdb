// Address-book properties as the contacts import reads them: a 32-bit tag (identifier in the
// high 16 bits, type in the low 16), the name table that turns a tag into the name of its
// property line, and the text of each kind of value.
#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// Property types of the low 16 bits of a tag.
enum : quint16 {
    PT_I2 = 0x0002,
    PT_LONG = 0x0003,
    PT_R4 = 0x0004,
    PT_DOUBLE = 0x0005,
    PT_ERROR = 0x000A,
    PT_BOOLEAN = 0x000B,
    PT_STRING8 = 0x001E,
    PT_UNICODE = 0x001F,
    PT_SYSTIME = 0x0040,
    PT_BINARY = 0x0102,
};

constexpr quint32 PropTag(quint16 id, quint16 tipo) {
    return (quint32(id) << 16) | tipo;
}
constexpr quint16 PropId(quint32 tag) {
    return quint16(tag >> 16);
}
constexpr quint16 PropType(quint32 tag) {
    return quint16(tag & 0xFFFF);
}

// One value: integers as int, floats as double, Boolean as bool, 8-bit strings as QString,
// system times as a local TDateTime (double), binaries as QByteArray.
struct TSPropValue {
    quint32 ulPropTag = 0;
    QVariant Value;
};

struct TWabPropertyName {
    quint32 Tag;
    const char* Name;
};
constexpr int NumWabPropertyNames = 321;
// The table in its fixed order; the plain row of a string property carries the Spanish key
// where it has one (NOMBRECOMPLETO, CORREO, TELEFONO...).
const TWabPropertyName* WabPropertyNames();

// The name of the first table row with the tag's identifier, whatever its type; "[%x]" for an
// identifier the table lacks.
QString SPropValueToTypeStr(const TSPropValue& valor);
// The value as text, by type; "[Binary - Size: n bytes]" and "[Unknown type %x]" for what
// cannot be shown as text.
QString SPropValueToStr(const TSPropValue& valor);
