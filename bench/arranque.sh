#!/bin/sh
# Time from process start to the main window shown and closed (ZENTILO_AUTOEXIT=1), each run
# in a fresh private HOME: an empty data folder, or a copy of DATOS (a folder holding a
# Data.db, as bench GenerarDatos makes it). Prints every run and the median in ms.
# Usage: bench/arranque.sh [build/bin] [runs] [DATOS]
set -eu
BIN=$(cd "${1:-build/bin}" && pwd)
RUNS=${2:-11}
DATOS=${3:-}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
tiempos=""
i=0
while [ "$i" -lt "$RUNS" ]; do
    rm -rf "$TMP/home"
    mkdir -p "$TMP/home/.config/Zentilo" "$TMP/home/Documents" "$TMP/home/run"
    # No backup at exit: it would go on running into the next run.
    printf '[Backup]\r\nDiarios=0\r\n' > "$TMP/home/.config/Zentilo/Zentilo7.ini"
    chmod 700 "$TMP/home/run"
    if [ -n "$DATOS" ]; then
        cp -r "$DATOS" "$TMP/home/Documents/Zentilo 7"
    fi
    inicio=$(date +%s%N)
    HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" XDG_RUNTIME_DIR="$TMP/home/run" \
        XDG_DOCUMENTS_DIR="$TMP/home/Documents" QT_QPA_PLATFORM=offscreen ZENTILO_AUTOEXIT=1 \
        "$BIN/Zentilo" 2>/dev/null
    fin=$(date +%s%N)
    ms=$(((fin - inicio) / 1000000))
    echo "run $i: $ms ms"
    tiempos="$tiempos $ms"
    i=$((i + 1))
done
echo "$tiempos" | tr ' ' '\n' | grep . | sort -n |
    awk '{a[NR] = $1} END {print "median: " a[int((NR + 1) / 2)] " ms"}'
