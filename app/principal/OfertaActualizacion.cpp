/*
 * Builds the texts the update offer needs and reads the support site's update list to decide
 * whether it offers anything.
 */
#include "OfertaActualizacion.h"

#include "Constantes.h"
#include "vdrlistaactualizacion.h"

QString MsgActualizacionAusente(const QString& webSoporte) {
    return QStringLiteral("No se encuentra la utilidad Actualizacion.exe\r\n\nPuede descargar la "
                          "utilidad desde la página de soporte:\r\n") +
           webSoporte;
}

QStringList ArgumentosActualizacion(const QString& webSoporte, const QString& dirPrograma) {
    // The list's address is plain concatenation of the site, the updates path and the list's file
    // name.
    return {QStringLiteral("0"), QStringLiteral("Zentilo"),
            webSoporte + RutaActualizaciones + FicheroListaActualizaciones, dirPrograma};
}

bool ListaOfreceActualizacion(const QString& texto) {
    const QStringList lista = DividirTextoDelimitado(texto);
    static const QStringList tipos = {QStringLiteral("BIN"), QStringLiteral("EXE"),
                                      QStringLiteral("UPD")};
    // Only the first item is checked, case-sensitively; an empty list offers nothing.
    return !lista.isEmpty() && tipos.contains(lista.first());
}
