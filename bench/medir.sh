#!/usr/bin/env bash
# Runs the benchmarks of an optimised build in one go and writes docs/performance.md from
# their "FILA|descripción|nuestra|par|objetivo" lines (par: the peer's figure and what it is).
# The data of a long-time user (GenerarDatos) is made once at scale 1 and at scale 10 and kept
# in the build folder (bench-datos/x1, bench-datos/x10); it is made again only when its
# generator or the schema changes. The rows that grow with the data run at both scales, in
# rounds that alternate the two, and each figure is the median of its rounds; the others run
# once, at scale 1. Every bench_* gets the data folder as its first argument and the scale in
# ZENTILO_ESCALA; what it says on stderr goes to bench-datos/medir.log.
# Usage: RONDAS=3 PAGINAS_PDF= bench/medir.sh [build-rel] [docs/performance.md]
# (SOLO_DATOS=1: only makes the data; INFORME_10=0 and OTRAS=0 leave out the report at 10× and
# the rows that do not depend on the data, for a shorter run on a busy machine.)
# Kept from an existing file: its sections from "## Filas fuera de objetivo" on (the causes of
# the rows that miss their goal, written by hand from the run, and "Fiabilidad").
set -euo pipefail
BUILD=$(cd "${1:-build-rel}" && pwd)
SALIDA=${2:-docs/performance.md}
RONDAS=${RONDAS:-3}
FUENTE=$(cd "$(dirname "$0")/.." && pwd)
DATOS="$BUILD/bench-datos"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export QT_QPA_PLATFORM=offscreen
mkdir -p "$DATOS"
LOG="$DATOS/medir.log"
: > "$LOG"

# The data at one scale, made unless the kept copy comes from the same generator and schema.
datos() {
    local escala=$1 dir="$DATOS/x$1" sello
    sello=$(cat "$FUENTE"/bench/GenerarDatos.cpp "$FUENTE"/bench/datos/DatosGrandes.* \
        "$FUENTE"/app/core/Esquema.cpp <(echo "$escala") | sha256sum | cut -c1-16)
    if [ -f "$dir/sello" ] && [ "$(cat "$dir/sello")" = "$sello" ]; then
        echo "== Datos a escala $escala: los guardados en $dir" >&2
        return
    fi
    echo "== GenerarDatos --escala $escala (una vez; se guardan en $dir)" >&2
    rm -rf "$dir" "$dir.nuevo"
    "$BUILD/bench/GenerarDatos" --escala "$escala" "$dir.nuevo" > "$TMP/generar" 2>&1 || {
        cat "$TMP/generar" >&2
        return 1
    }
    mv "$TMP/generar" "$dir.nuevo/resumen.txt"
    mv "$dir.nuevo" "$dir"
    echo "$sello" > "$dir/sello"
}

: > "$TMP/filas"
fallos=()
faltan=()
# medir <bench> <escala> <"veces [more arguments]", or - for its own> [command before it,
# e.g. taskset -c 3]
medir() {
    local b=$1 escala=$2 veces=()
    [ "$3" = - ] || read -ra veces <<< "$3"
    shift 3
    if [ ! -x "$BUILD/bench/$b" ]; then
        [[ " ${faltan[*]:-} " == *" $b "* ]] || faltan+=("$b")
        return 0
    fi
    echo "== $b a escala $escala" | tee -a "$LOG" >&2
    if ZENTILO_ESCALA=$escala "$@" "$BUILD/bench/$b" "$DATOS/x$escala" "${veces[@]}" \
        > "$TMP/salida" 2>> "$LOG"; then
        grep '^FILA|' "$TMP/salida" | sed "s/^FILA|/FILA|$escala|$b|/" | tee -a "$TMP/filas" >&2 || true
    else
        fallos+=("$b (escala $escala)")
    fi
}

datos 1
datos 10
[ -z "${SOLO_DATOS:-}" ] || exit 0
carga_antes=$(cut -d' ' -f1-3 /proc/loadavg)
inicio=$(date +%s)

# The rows that grow with the data: "bench repetitions-at-1× repetitions-at-10×" each round.
escalados=(
    "bench_citas 9 5"
    "bench_buscarnotas 5 3"
    "bench_arranque 21 11"
    "bench_dia 10 10"
    "bench_contabilidad 5 3"
    "bench_agenda 5 3"
)
for ((r = 1; r <= RONDAS; ++r)); do
    for linea in "${escalados[@]}"; do
        read -r b v1 v10 <<< "$linea"
        medir "$b" 1 "$v1"
        medir "$b" 10 "$v10"
    done
done
# Start-up on a single core, at scale 1.
medir bench_arranque 1 21 taskset -c "$(($(nproc) - 1))"
# The long report: once at each scale (at 10× only its preparation). PAGINAS_PDF=n exports
# only its first n pages (the same work per page) when the whole would take too long.
medir bench_informe 1 "1 ${PAGINAS_PDF:-}"
if [ "${INFORME_10:-1}" = 0 ]; then
    faltan+=("bench_informe a 10× (INFORME_10=0)")
else
    medir bench_informe 10 1
fi
# The rest do not depend on the size of the data, or bring their own (OTRAS=0: left out).
if [ "${OTRAS:-1}" != 0 ]; then
    for b in bench_copia bench_gestornotas bench_tareas bench_traspaso bench_rtf bench_pdf; do
        medir "$b" 1 -
    done
else
    faltan+=("bench_copia bench_gestornotas bench_tareas bench_traspaso bench_rtf bench_pdf (OTRAS=0)")
fi
carga_despues=$(cut -d' ' -f1-3 /proc/loadavg)
minutos=$((($(date +%s) - inicio + 59) / 60))

python3 - "$TMP/filas" "$SALIDA" "$(nproc)" "$carga_antes" "$carga_despues" \
    "$(git -C "$FUENTE" rev-parse --short HEAD 2>/dev/null || echo -)" "$minutos" "$RONDAS" \
    "$DATOS/x1/resumen.txt" "$DATOS/x10/resumen.txt" "${fallos[*]:-}" "${faltan[*]:-}" <<'PY'
import datetime, re, statistics, sys
(filas, salida, nucleos, antes, despues, commit, minutos, rondas, resumen1, resumen10,
 fallos, faltan) = sys.argv[1:13]

def numero(cifra):
    m = re.match(r"\s*(-?[0-9]+(?:[.,][0-9]+)?)\s*(\S*)", cifra)
    return (float(m.group(1).replace(",", ".")), m.group(2)) if m else (None, "")

def coma(x, dec=2):
    return f"{x:,.{dec}f}".replace(",", " ").replace(".", ",").replace(" ", ".")

def cifra(x, unidad):
    return f"{coma(x, 2 if x < 10 else 1)} {unidad}".strip()

A_MS = {"ms": 1, "s": 1000}

# Rows in the order they first come, each scale with the figures of its rounds.
orden, medidas = [], {}
for linea in open(filas, encoding="utf-8"):
    partes = linea.rstrip("\n").split("|")
    if len(partes) != 7 or partes[0] != "FILA":
        continue
    _, escala, bench, desc, nuestra, par, objetivo = partes
    if desc not in orden:
        orden.append(desc)
    m = medidas.setdefault((desc, int(escala)), {"nuestra": [], "par": [], "que": "",
                                                  "objetivo": objetivo})
    valor, unidad = numero(nuestra)
    m["unidad"] = unidad
    if valor is not None:
        m["nuestra"].append(valor)
    pv, pu = numero(par)
    if pv is not None:
        m["par"].append(pv)
        m["par_unidad"] = pu
        q = re.search(r"\((.*)\)\s*$", par)
        m["que"] = q.group(1) if q else ""
    m["objetivo"] = objetivo

def cumple(objetivo, m, relacion, crecimiento):
    o = objetivo.strip()
    if o in ("", "-"):
        return "-"
    r = re.match(r"([<≤])\s*([0-9]+(?:[.,][0-9]+)?)\s*(.*)", o)
    if not r:
        return "?"
    op, limite, resto = r.group(1), float(r.group(2).replace(",", ".")), r.group(3)
    unidad = re.match(r"(ms|s|MB)\b", resto)
    if "a 1×" in resto:
        valor = crecimiento
    elif unidad:
        valor = statistics.median(m["nuestra"]) if m["nuestra"] else None
        u, lu = m.get("unidad", ""), unidad.group(1)
        if valor is not None and u != lu:
            valor = valor * A_MS[u] / A_MS[lu] if u in A_MS and lu in A_MS else None
    else:
        valor = relacion
    if valor is None:
        return "?"
    return "sí" if (valor < limite if op == "<" else valor <= limite) else "**no**"

tabla = ["| Medida | Datos | Zentilo | Referencia | Relación (Zentilo ÷ referencia) "
         "| Crecimiento (10× ÷ 1×) | Objetivo | ¿Cumple? |",
         "|---|---|---|---|---|---|---|---|"]
fuera = []
for desc in orden:
    for escala in (1, 10):
        m = medidas.get((desc, escala))
        if not m or not m["nuestra"]:
            continue
        nuestra = statistics.median(m["nuestra"])
        par = statistics.median(m["par"]) if m["par"] else None
        relacion = nuestra / par if par else None
        uno = medidas.get((desc, 1))
        crecimiento = None
        if escala == 10 and uno and uno["nuestra"] and uno.get("unidad") == m.get("unidad"):
            base = statistics.median(uno["nuestra"])
            crecimiento = nuestra / base if base else None
        ok = cumple(m["objetivo"], m, relacion, crecimiento)
        if ok == "**no**":
            fuera.append(f"{desc} ({escala}×)")
        referencia = (cifra(par, m.get("par_unidad", "")) + (f" ({m['que']})" if m["que"] else "")
                      if par is not None else "-")
        tabla.append(f"| {desc} | {escala}× | {cifra(nuestra, m['unidad'])} | {referencia} "
                     f"| {coma(relacion) if relacion else '-'} "
                     f"| {coma(crecimiento) if crecimiento else '-'} "
                     f"| {m['objetivo']} | {ok} |")

def resumen(fichero):
    try:
        partes = []
        for l in open(fichero, encoding="utf-8"):
            r = re.match(r"(\S.*?)\s+(\d+) filas", l)
            if r and r.group(2) != "0":
                partes.append(f"{r.group(1).lower()}: {coma(int(r.group(2)), 0)}")
        return "; ".join(partes)
    except FileNotFoundError:
        return "-"

resto = ""
try:
    previo = open(salida, encoding="utf-8").read()
    i = previo.find("\n## Filas fuera de objetivo")
    if i < 0:
        i = previo.find("\n## Fiabilidad")
    if i >= 0:
        resto = previo[i:]
except FileNotFoundError:
    pass

texto = [
    "# Rendimiento",
    "",
    "Escrito por `make bench` (bench/medir.sh): todas las filas de la tabla salen de una sola "
    "ejecución, con el programa optimizado (-O2) y cada cifra junto a la de su referencia, "
    "medida en la misma ejecución sobre el mismo trabajo.",
    "",
    f"- Fecha: {datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC; commit {commit}; "
    f"duración de las medidas: {minutos} min",
    f"- Núcleos: {nucleos}; carga media (1, 5, 15 min) al empezar: {antes}; al terminar: {despues}",
    f"- Datos (bench/GenerarDatos, hechos una vez y guardados en la carpeta de compilación): "
    f"1× = {resumen(resumen1)}; 10× (`--escala 10`, 300 años) = {resumen(resumen10)}",
    f"- Las filas que crecen con los datos se miden a 1× y a 10× en {rondas} rondas que "
    "alternan las dos escalas; cada cifra es la mediana de las medianas de sus rondas. Las "
    "demás, una vez a 1×.",
]
if fallos:
    texto.append(f"- Medidas que fallaron (sin filas): {fallos}")
if faltan:
    texto.append(f"- Medidas sin compilar o dejadas fuera en esta ejecución (sin filas): {faltan}")
texto += ["", *tabla, "",
          "Referencia: entre paréntesis, qué se midió para comparar, alternado con lo nuestro en "
          "la misma ejecución y sobre el mismo trabajo; la relación se calcula con la primera "
          "cifra. Crecimiento: la cifra a 10× dividida por la misma fila a 1× de esta ejecución. "
          "Objetivo: un tiempo o una memoria es un máximo de la cifra; un número solo, de la "
          "relación; «× a 1×», del crecimiento. «-»: sin referencia o sin objetivo.", ""]
if fuera:
    texto += ["Filas que no alcanzan su objetivo en esta ejecución (su causa, en «Filas fuera de "
              "objetivo»): " + "; ".join(fuera) + ".", ""]
open(salida, "w", encoding="utf-8").write("\n".join(texto) + resto)
PY
echo "Escrito $SALIDA (detalles en $LOG)" >&2
[ ${#fallos[@]} -eq 0 ]
