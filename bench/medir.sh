#!/usr/bin/env bash
# Runs every benchmark of an optimised build in one go and writes docs/performance.md from
# their "FILA|descripción|nuestra|par|objetivo" lines (par: the peer's figure and what it is).
# The large data (GenerarDatos) is made once, in a temporary folder, and handed to every bench_*
# as its first argument.
# Usage: bench/medir.sh [build-rel] [docs/performance.md]
# The "Fiabilidad" section of an existing file (crash harness and fuzz runs) is kept.
set -euo pipefail
BUILD=$(cd "${1:-build-rel}" && pwd)
SALIDA=${2:-docs/performance.md}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export QT_QPA_PLATFORM=offscreen

carga_antes=$(cut -d' ' -f1-3 /proc/loadavg)
echo "== GenerarDatos (una vez para todas las medidas)" >&2
"$BUILD/bench/GenerarDatos" "$TMP/datos" >&2
: > "$TMP/filas"
fallos=()
for b in "$BUILD"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue  # not the build folders beside them
    echo "== $(basename "$b")" >&2
    if ! "$b" "$TMP/datos" | tee -a "$TMP/filas" | grep '^FILA|' >&2; then
        fallos+=("$(basename "$b")")
    fi
done
carga_despues=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$TMP/filas" "$SALIDA" "$(nproc)" "$carga_antes" "$carga_despues" \
    "$(git rev-parse --short HEAD 2>/dev/null || echo -)" "${fallos[*]:-}" <<'PY'
import datetime, re, sys
filas, salida, nucleos, antes, despues, commit, fallos = sys.argv[1:8]

def numero(cifra):
    m = re.match(r"\s*([0-9]+(?:[.,][0-9]+)?)", cifra)
    return float(m.group(1).replace(",", ".")) if m else None

def coma(x):
    return f"{x:.2f}".replace(".", ",")

tabla = ["| Medida | Zentilo | Referencia | Relación (Zentilo ÷ referencia) | Objetivo |",
         "|---|---|---|---|---|"]
for linea in open(filas, encoding="utf-8"):
    if not linea.startswith("FILA|"):
        continue
    partes = linea.rstrip("\n").split("|")[1:]
    if len(partes) != 4:
        continue
    desc, nuestra, par, objetivo = partes
    a, b = numero(nuestra), numero(par)
    relacion = coma(a / b) if a is not None and b else "-"
    tabla.append(f"| {desc} | {nuestra.replace('.', ',')} | {par.replace('.', ',')} "
                 f"| {relacion} | {objetivo} |")

fiabilidad = ""
try:
    previo = open(salida, encoding="utf-8").read()
    i = previo.find("\n## Fiabilidad")
    if i >= 0:
        fiabilidad = previo[i:]
except FileNotFoundError:
    pass

texto = [
    "# Rendimiento",
    "",
    "Escrito por `make bench` (bench/medir.sh): todas las filas salen de una sola ejecución, "
    "con el programa optimizado (-O2) y cada cifra junto a la de su referencia medida en la "
    "misma ejecución sobre el mismo trabajo.",
    "",
    f"- Fecha: {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC; commit {commit}",
    f"- Núcleos: {nucleos}; carga media (1, 5, 15 min) al empezar: {antes}; al terminar: {despues}",
]
if fallos:
    texto.append(f"- Medidas que fallaron (sin filas): {fallos}")
texto += ["", *tabla, "",
          "La columna Referencia dice entre paréntesis qué se midió para comparar, en la misma "
          "ejecución y sobre el mismo trabajo, para que cualquiera pueda repetirlo; la relación "
          "se calcula con la primera cifra. «-»: la fila no tiene referencia y su objetivo es "
          "un valor absoluto.", ""]
open(salida, "w", encoding="utf-8").write("\n".join(texto) + fiabilidad)
PY
echo "Escrito $SALIDA" >&2
[ ${#fallos[@]} -eq 0 ]
