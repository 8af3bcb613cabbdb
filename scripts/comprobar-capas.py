#!/usr/bin/env python3
"""Fails when a file includes a header of a higher layer: rtl <- platform <- vdb <- app <- tools,
inside app: settings <- core <- calendar <- main window <- the modules, or when a companion
program reaches the main window's or the core application's code.

Usage: comprobar-capas.py [checkout]. Prints one line per offending include."""
import os
import re
import sys

CAPAS = ["rtl", "platform", "vdb", "app", "tools"]
# Folders a program must stay out of although they lie in a lower layer.
VEDADOS = {
    "tools/backup": ("app/core", "app/calendar", "app/principal"),
    "tools/support": ("app/core", "app/calendar", "app/principal"),
}
# Inside app/, by folder; every other folder of app/ (the modules, the program) is above them.
CAPAS_APP = ["app/settings", "app/core", "app/calendar", "app/principal"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def capa(ruta):
    return CAPAS.index(ruta.split("/", 1)[0])


def capa_app(ruta):
    carpeta = os.path.dirname(ruta)
    return CAPAS_APP.index(carpeta) if carpeta in CAPAS_APP else len(CAPAS_APP)


def main():
    raiz = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), ".."))
    ficheros = []
    for c in CAPAS:
        for d, _, nombres in os.walk(os.path.join(raiz, c)):
            for n in nombres:
                if n.endswith((".h", ".cpp", ".in")):
                    ficheros.append(os.path.relpath(os.path.join(d, n), raiz))
    # A header is found by its name, and by a trailing part of its path when included so.
    por_nombre = {}
    for f in ficheros:
        por_nombre.setdefault(os.path.basename(f), []).append(f)
    fallos = []
    for f in ficheros:
        with open(os.path.join(raiz, f), encoding="utf-8", errors="replace") as fh:
            texto = fh.read()
        for inc in INCLUDE.findall(texto):
            if os.path.exists(os.path.join(raiz, os.path.dirname(f), inc)):
                continue
            candidatos = [c for c in por_nombre.get(os.path.basename(inc), [])
                          if c.endswith(inc)]
            if candidatos and all(capa(c) > capa(f) for c in candidatos):
                fallos.append(f'{f}: "{inc}" ({candidatos[0]})')
            elif f.startswith("app/") and candidatos and all(
                    c.startswith("app/") and capa_app(c) > capa_app(f) for c in candidatos):
                fallos.append(f'{f}: "{inc}" ({candidatos[0]}) lies above it in app/')
            for carpeta, vedadas in VEDADOS.items():
                if f.startswith(carpeta + "/") and candidatos and all(
                        c.startswith(vedadas) for c in candidatos):
                    fallos.append(f'{f}: "{inc}" ({candidatos[0]}) is not for {carpeta}')
    for linea in fallos:
        print(linea)
    if fallos:
        print(f"{len(fallos)} includes break the layering ({' <- '.join(CAPAS)})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
