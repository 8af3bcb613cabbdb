#!/usr/bin/env bash
# Crash harness of the modules that write: bench/ChoqueModulos performs one module store's
# numbered save actions in a loop on a fresh Data.db and is killed with SIGKILL at a random
# moment, RUNS times per module. After every kill: "PRAGMA integrity_check" must answer ok
# through the sqlcipher shell, and the data must equal a clean replay of the actions the
# driver reported done, or of those and the one under way: every action whole or not at all.
# Usage: bench/choque-modulos.sh [build-rel] [runs per module] [modules...]
# Prints one line per run and a summary; exit status 1 when a run split or corrupted anything,
# or when its check could not be made ("comprobación fallida": a dump or a replay failed).
set -uo pipefail
DRIVER=$(cd "${1:-build-rel}" && pwd)/bench/ChoqueModulos
RUNS=${2:-30}
if [ $# -ge 2 ]; then shift 2; else set --; fi
MODULOS=("$@")
[ ${#MODULOS[@]} -eq 0 ] && MODULOS=(agenda citas tareas contras notas contabilidad)
[ -x "$DRIVER" ] || { echo "Falta $DRIVER (make release)" >&2; exit 2; }
command -v sqlcipher >/dev/null || { echo "Falta sqlcipher: bash scripts/install-deps.sh" >&2; exit 2; }
. "$(dirname "$0")/sqlcipher-datos.sh"
TMP=$(mktemp -d)
DPID=""
limpiar() {
    [ -n "$DPID" ] && kill -9 "$DPID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$TMP"
}
# The driver runs with &, which ignores Ctrl-C: an interrupt must end it here.
trap limpiar EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME"
export ZENTILO_DB_KEY=${ZENTILO_DB_KEY:-00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF}

# The data after n actions on a copy of the fresh folder, as the driver prints it.
replay() {
    rm -rf "$TMP/replay"
    cp -r "$TMP/inicial" "$TMP/replay"
    "$DRIVER" "$TMP/replay" "$1" "$2" >/dev/null && "$DRIVER" "$TMP/replay" "$1" --volcar
}

partidas=0
corruptas=0
fallos=0
comprobaciones=0
for modulo in "${MODULOS[@]}"; do
    rm -rf "$TMP/inicial"
    "$DRIVER" "$TMP/inicial" "$modulo" 0 >/dev/null || { echo "$modulo: no se pudo preparar" >&2; exit 2; }
    # The same actions twice must give the same data, or the comparison means nothing.
    replay "$modulo" 12 >"$TMP/doce" || { echo "$modulo: la repetición falló" >&2; exit 2; }
    if ! cmp -s "$TMP/doce" <(replay "$modulo" 12); then
        echo "$modulo: dos repeticiones de las mismas acciones dan datos distintos" >&2
        exit 2
    fi
    for i in $(seq 1 "$RUNS"); do
        rm -rf "$TMP/run"
        cp -r "$TMP/inicial" "$TMP/run"
        "$DRIVER" "$TMP/run" "$modulo" >"$TMP/hechas" 2>"$TMP/err" &
        DPID=$!
        # From the moment the driver is ready (its "0"), between 0 and 2 s.
        for _ in $(seq 600); do
            [ -s "$TMP/hechas" ] && break
            sleep 0.1
        done
        sleep "$(printf '%d.%03d' $((RANDOM % 2)) $((RANDOM % 1000)))"
        if ! kill -9 "$DPID" 2>/dev/null; then
            echo "$modulo $i: el programa terminó antes de la muerte: $(cat "$TMP/err")"
            fallos=$((fallos + 1))
        fi
        wait "$DPID" 2>/dev/null
        DPID=""
        n=$(tail -1 "$TMP/hechas")
        n=${n:-0}
        integridad=$(sql_datos "$TMP/run/Data.db" "PRAGMA integrity_check;" | head -1)
        # A dump or a replay that fails proves nothing about the data: it is counted apart,
        # never as a half-done action.
        if ! "$DRIVER" "$TMP/run" "$modulo" --volcar >"$TMP/muerto" 2>"$TMP/volcado.err"; then
            estado="COMPROBACIÓN FALLIDA: no se pudo volcar lo que dejó ($(head -c 300 "$TMP/volcado.err"))"
            comprobaciones=$((comprobaciones + 1))
        elif ! replay "$modulo" "$n" >"$TMP/limpia" 2>"$TMP/replay.err"; then
            estado="COMPROBACIÓN FALLIDA: la repetición de $n acciones falló ($(head -c 300 "$TMP/replay.err"))"
            comprobaciones=$((comprobaciones + 1))
        elif cmp -s "$TMP/muerto" "$TMP/limpia"; then
            estado="$n acciones enteras"
        elif ! replay "$modulo" $((n + 1)) >"$TMP/limpia" 2>"$TMP/replay.err"; then
            estado="COMPROBACIÓN FALLIDA: la repetición de $((n + 1)) acciones falló ($(head -c 300 "$TMP/replay.err"))"
            comprobaciones=$((comprobaciones + 1))
        elif cmp -s "$TMP/muerto" "$TMP/limpia"; then
            estado="$n acciones enteras y la $((n + 1)) también"
        else
            estado="A MEDIAS tras la acción $n"
            partidas=$((partidas + 1))
        fi
        [ "$integridad" = ok ] || corruptas=$((corruptas + 1))
        echo "$modulo $i: $estado, integridad $integridad"
    done
done
echo "RESUMEN|módulos ${MODULOS[*]}|ejecuciones $((RUNS * ${#MODULOS[@]}))|a medias $partidas|corrupciones $corruptas|fallos $fallos|comprobación fallida $comprobaciones"
[ $((partidas + corruptas + fallos + comprobaciones)) -eq 0 ]
