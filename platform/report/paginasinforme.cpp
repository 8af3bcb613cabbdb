#include "paginasinforme.h"

#include <QDataStream>
#include <QIODevice>

QByteArray Empaquetar(const QPicture& pagina) {
    return QByteArray(pagina.data(), qsizetype(pagina.size()));
}

QByteArray Empaquetar(const QStringList& textos) {
    QByteArray datos;
    QDataStream s(&datos, QIODevice::WriteOnly);
    s << textos;
    return datos;
}

void Desempaquetar(const QByteArray& datos, QPicture& pagina) {
    if (!datos.isEmpty())
        pagina.setData(datos.constData(), uint(datos.size()));
}

void Desempaquetar(const QByteArray& datos, QStringList& textos) {
    QDataStream s(datos);
    s >> textos;
}
