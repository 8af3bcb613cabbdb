#!/usr/bin/env python3
"""Signs an update package (.Update, or a downloaded updater) for Actualizacion.

A signed package is the package as it is, followed by the 64-byte Ed25519 signature of all of
it and the mark "ZFIRMA01". The private key never enters the repository: it is a file, kept by
whoever publishes the updates, holding the key's 32 bytes as 64 hexadecimal digits (the same
form as Actualizacion.pub, its public half, which ships beside the program).

    firmar-actualizacion.py <clave privada> <paquete> [<paquete firmado>]
        signs <paquete> into <paquete firmado> (default: <paquete> itself, replaced whole)
    firmar-actualizacion.py --generar <clave privada> <clave publica>
        makes a new key pair: the private file (0600, never overwritten) and the public one

Uses the openssl command (3.0 or later) for the Ed25519 arithmetic.
"""
import os
import subprocess
import sys
import tempfile

MARCA = b"ZFIRMA01"
# DER prefixes of an Ed25519 private key (PKCS#8) and public key (SubjectPublicKeyInfo).
PREFIJO_PRIVADA = bytes.fromhex("302e020100300506032b657004220420")
PREFIJO_PUBLICA = bytes.fromhex("302a300506032b6570032100")


def fallo(texto):
    sys.stderr.write("firmar-actualizacion: " + texto + "\n")
    sys.exit(1)


def openssl(argumentos, entrada=None):
    r = subprocess.run(["openssl"] + argumentos, input=entrada, capture_output=True)
    if r.returncode != 0:
        fallo("openssl " + " ".join(argumentos) + ": " + r.stderr.decode(errors="replace"))
    return r.stdout


def leer_privada(ruta):
    try:
        with open(ruta, "rb") as f:
            clave = bytes.fromhex(f.read(256).decode("ascii").strip())
    except (OSError, ValueError) as e:
        fallo("no se puede leer la clave privada %s: %s" % (ruta, e))
    if len(clave) != 32:
        fallo("la clave privada %s no tiene 64 cifras hexadecimales" % ruta)
    return clave


def escribir_nuevo(ruta, datos, modo):
    fd = os.open(ruta, os.O_WRONLY | os.O_CREAT | os.O_EXCL, modo)
    with os.fdopen(fd, "wb") as f:
        f.write(datos)


def generar(privada, publica):
    der = openssl(["genpkey", "-algorithm", "ed25519", "-outform", "DER"])
    if not der.startswith(PREFIJO_PRIVADA) or len(der) != len(PREFIJO_PRIVADA) + 32:
        fallo("openssl devolvió una clave de forma inesperada")
    semilla = der[len(PREFIJO_PRIVADA):]
    pub = openssl(["pkey", "-inform", "DER", "-pubout", "-outform", "DER"], der)
    if not pub.startswith(PREFIJO_PUBLICA) or len(pub) != len(PREFIJO_PUBLICA) + 32:
        fallo("openssl devolvió una clave pública de forma inesperada")
    try:
        escribir_nuevo(privada, semilla.hex().encode() + b"\n", 0o600)
    except FileExistsError:
        fallo("%s ya existe; no se sobrescribe una clave privada" % privada)
    with open(publica, "wb") as f:
        f.write(pub[len(PREFIJO_PUBLICA):].hex().encode() + b"\n")


def firmar(privada, paquete, destino):
    semilla = leer_privada(privada)
    with open(paquete, "rb") as f:
        datos = f.read()
    if datos.endswith(MARCA):
        fallo("%s ya está firmado" % paquete)
    carpeta = tempfile.mkdtemp(prefix="firma-")
    try:
        pem = os.path.join(carpeta, "clave.der")
        escribir_nuevo(pem, PREFIJO_PRIVADA + semilla, 0o600)
        entrada = os.path.join(carpeta, "paquete")
        escribir_nuevo(entrada, datos, 0o600)
        firma = openssl(["pkeyutl", "-sign", "-keyform", "DER", "-inkey", pem, "-rawin",
                         "-in", entrada])
    finally:
        for nombre in os.listdir(carpeta):
            os.remove(os.path.join(carpeta, nombre))
        os.rmdir(carpeta)
    if len(firma) != 64:
        fallo("openssl devolvió una firma de %d bytes" % len(firma))
    # Written beside the target and renamed over it: never half a package.
    temporal = destino + ".firmando"
    with open(temporal, "wb") as f:
        f.write(datos + firma + MARCA)
    os.replace(temporal, destino)


def main(argv):
    if len(argv) == 4 and argv[1] == "--generar":
        generar(argv[2], argv[3])
    elif len(argv) in (3, 4) and not argv[1].startswith("--"):
        firmar(argv[1], argv[2], argv[3] if len(argv) == 4 else argv[2])
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv)
