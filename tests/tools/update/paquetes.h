// Builds update packages for the tests: LH5 body, sections, records and the signature.
#pragma once

#include <QByteArray>
#include <QList>

namespace paquetes {

// LH5 data that expands to datos (literals only: every byte an 8-bit code).
QByteArray ComprimirLH5(const QByteArray& datos);
// A difference stream that writes nuevo with literal blocks only, then the end marker.
QByteArray DiferenciaLiteral(const QByteArray& nuevo);
quint32 FechaDos(int anio, int mes, int dia, int hora, int minuto, int segundo);

struct TRegistro {
    QByteArray Ruta;
    quint8 Tipo = 2;
    QByteArray FirmaAntes, FirmaDespues;
    quint32 Tamano = 0;
    quint32 FechaDos = 0;
    QByteArray Datos; // what follows the record
};

class TPaquete {
public:
    bool Deshacer = true;
    bool NombreAlterno = false;

    TPaquete& Seccion(const QByteArray& desde, const QByteArray& hasta);
    TPaquete& Parche(const QByteArray& ruta, const QByteArray& viejo, const QByteArray& nuevo);
    // A patch record with its own difference stream.
    TPaquete& ParcheCon(const QByteArray& ruta, const QByteArray& viejo, const QByteArray& nuevo,
                        const QByteArray& diferencias);
    TPaquete& Anadir(const QByteArray& ruta, const QByteArray& nuevo, quint8 tipo = 2);
    TPaquete& Borrar(const QByteArray& ruta);
    TPaquete& Registro(const TRegistro& r);

    QByteArray Cuerpo() const;
    QByteArray SinFirma() const;
    QByteArray Firmado(const QByteArray& privada) const;

    quint32 Fecha = FechaDos(2024, 3, 15, 10, 30, 20);

private:
    struct TSeccion {
        QByteArray Desde, Hasta, Registros;
    };
    QList<TSeccion> Secciones_;
};

// The program file "Zentilo" of a release ("7.3.5"): its build's release marker, build 1, as
// the installed version is read from it, then some bytes of its own.
QByteArray Zentilo(const char* version, const QByteArray& resto = {});

// Appends the signature of the bytes and the mark of a signed package.
QByteArray Firmar(const QByteArray& paquete, const QByteArray& privada);

} // namespace paquetes

#include <QStringList>
#include <ostream>
// Readable lists of messages in test failures.
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << l.join(QStringLiteral(" | ")).toStdString();
}
