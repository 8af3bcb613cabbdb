#!/usr/bin/env bash
# Crash harness: the real program under Xvfb, text typed into today's note with xdotool and
# the process killed with SIGKILL at a random moment, RUNS times over the same data folder.
# After every kill: "PRAGMA integrity_check" must answer ok through the sqlcipher shell, the
# program must start again without a question (ZENTILO_AUTOEXIT=1: every message it would show
# goes to stderr) and every word typed more than 1 s before the kill must be in the note.
# Typing starts only once the program says its window is ready (ZENTILO_LISTO) and its own
# window has the keyboard; a run where it never gets it is counted apart ("sin teclado").
# Usage: bench/choque.sh [build-rel/bin] [runs]        (make crash-test)
# Prints one line per run and a summary; exit status 1 when a run lost or corrupted anything.
set -uo pipefail
BIN=$(cd "${1:-build-rel/bin}" && pwd)
RUNS=${2:-200}
for p in Xvfb xdotool sqlcipher python3; do
    command -v $p >/dev/null || { echo "Falta $p: bash scripts/install-deps.sh" >&2; exit 2; }
done
TMP=$(mktemp -d)
XVFB=""
ZPID=""
APID=""
tecleo=""
# Children started with & ignore Ctrl-C in a script, so an interrupt must end them here.
limpiar() {
    [ -n "$tecleo" ] && kill "$tecleo" 2>/dev/null
    [ -n "$APID" ] && kill "$APID" 2>/dev/null
    [ -n "$ZPID" ] && kill -9 "$ZPID" 2>/dev/null
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$TMP"
}
trap limpiar EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# A private HOME; the data folder is the default one, under Documents.
export HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" XDG_RUNTIME_DIR="$TMP/home/run"
export XDG_DOCUMENTS_DIR="$TMP/home/Documents"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DOCUMENTS_DIR" "$XDG_RUNTIME_DIR" "$TMP/nucleo"
chmod 700 "$XDG_RUNTIME_DIR"
DATOS="$XDG_DOCUMENTS_DIR/Zentilo 7"
# A key of the harness's own, so the sqlcipher shell can open Data.db.
export ZENTILO_DB_KEY=${ZENTILO_DB_KEY:-00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF}
unset ZENTILO_AUTOEXIT

pantalla=99
while [ -e "/tmp/.X11-unix/X$pantalla" ] || [ -e "/tmp/.X$pantalla-lock" ]; do
    pantalla=$((pantalla + 1))
done
Xvfb ":$pantalla" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=":$pantalla"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
unset QT_QPA_PLATFORM

hoy=$(python3 -c 'import datetime; print((datetime.date.today() - datetime.date(1899, 12, 30)).days)')
. "$(dirname "$0")/sqlcipher-datos.sh"
sql() { sql_datos "$DATOS/Data.db" "$1"; }
# Start with ZENTILO_AUTOEXIT=1: what it printed (its messages) and its exit status.
# In the background, so an interrupt is handled at once and not after the start.
arranque_auto() {
    ZENTILO_AUTOEXIT=1 timeout 60 "$BIN/Zentilo" 2>"$TMP/auto.err" >/dev/null &
    APID=$!
    wait "$APID"
    local estado=$?
    APID=""
    return $estado
}

# First start: the data folder and Data.db are created, the first-run questions answered.
arranque_auto || { echo "El primer arranque falló:" >&2; cat "$TMP/auto.err" >&2; exit 2; }
arranque_auto || { echo "El segundo arranque falló:" >&2; cat "$TMP/auto.err" >&2; exit 2; }
# What a clean start prints (platform warnings): anything beyond it is a question or a message.
sort -u "$TMP/auto.err" > "$TMP/base.err"

perdidas=0
corruptas=0
preguntas=0
fallos=0
sinfoco=0
for i in $(seq 1 "$RUNS"); do
    # From a folder of its own with core dumps on: a start-up that aborts leaves its stack.
    rm -f "$TMP/listo"
    (cd "$TMP/nucleo" && ulimit -c unlimited && ZENTILO_LISTO="$TMP/listo" exec "$BIN/Zentilo" >/dev/null 2>"$TMP/run.err") &
    ZPID=$!
    ventana=""
    # The program writes ZENTILO_LISTO once its window is shown and its start-up events have
    # run: keys typed earlier may wait in the queue past the kill without the program at fault.
    for _ in $(seq 600); do
        kill -0 "$ZPID" 2>/dev/null || break
        [ -s "$TMP/listo" ] && break
        sleep 0.1
    done
    # The main window by its title, once it has its own size (it is mapped small first).
    for _ in $(seq 300); do
        [ -s "$TMP/listo" ] || break
        kill -0 "$ZPID" 2>/dev/null || break
        ventana=$(xdotool search --onlyvisible --pid "$ZPID" --name '^Zentilo Principal$' 2>/dev/null | head -1)
        if [ -n "$ventana" ]; then
            WIDTH=0
            eval "$(xdotool getwindowgeometry --shell "$ventana" 2>/dev/null)"
            [ "${WIDTH:-0}" -ge 600 ] && break
        fi
        ventana=""
        sleep 0.1
    done
    if [ -z "$ventana" ]; then
        kill -9 "$ZPID" 2>/dev/null; wait "$ZPID" 2>/dev/null
        echo "ejecución $i: la ventana principal no apareció (estado $?); su salida de error:" >&2
        cat "$TMP/run.err" >&2
        nucleo=$(ls "$TMP"/nucleo/core* 2>/dev/null | head -1)
        if [ -n "$nucleo" ] && command -v gdb >/dev/null; then
            gdb -batch -ex "thread apply all bt" "$BIN/Zentilo" "$nucleo" 2>&1 | grep -E '^(#|Thread)' >&2
        fi
        rm -f "$TMP"/nucleo/core*
        fallos=$((fallos + 1))
        ZPID=""
        continue
    fi
    # Into today's note (the editor fills the lower right of the main window) and to its end;
    # the keys go nowhere until the program's own window has the keyboard, so the click is
    # repeated until it has.
    for intento in $(seq 10); do
        xdotool mousemove --window "$ventana" $((WIDTH * ${NOTA_X:-70} / 100)) $((HEIGHT * ${NOTA_Y:-75} / 100)) click 1
        sleep 0.2
        foco=$(xdotool getwindowfocus -f 2>/dev/null)
        [ "$(xdotool getwindowpid "$foco" 2>/dev/null)" = "$ZPID" ] && break
        foco=""
        sleep 0.3
    done
    if [ -z "$foco" ]; then
        kill -9 "$ZPID" 2>/dev/null; wait "$ZPID" 2>/dev/null
        ZPID=""
        echo "ejecución $i: la ventana principal no tomó el teclado tras $intento clics" >&2
        sinfoco=$((sinfoco + 1))
        continue
    fi
    xdotool key ctrl+End
    # Words typed until the kill, each with the moment it was finished.
    : > "$TMP/palabras"
    inicio=$(date +%s%N)
    # The word being typed goes with the loop when it is stopped.
    (
        xd=""
        trap '[ -n "$xd" ] && kill "$xd" 2>/dev/null; exit 0' TERM
        j=0
        while :; do
            palabra="c${i}p${j}x"
            xdotool type --delay 15 "$palabra " 2>/dev/null &
            xd=$!
            wait "$xd"
            xd=""
            echo "$(date +%s%N) $palabra" >> "$TMP/palabras"
            j=$((j + 1))
        done
    ) &
    tecleo=$!
    # A moment between 0.3 and 4 s after the typing began.
    sleep "$(printf '0.%03d' $((300 + RANDOM % 1000)))"
    sleep $((RANDOM % 3))
    muerte=$(date +%s%N)
    espera=$(printf '%d.%03d' $(((muerte - inicio) / 1000000000)) $(((muerte - inicio) / 1000000 % 1000)))
    kill -9 "$ZPID" 2>/dev/null
    wait "$ZPID" 2>/dev/null
    ZPID=""
    kill "$tecleo" 2>/dev/null
    wait "$tecleo" 2>/dev/null
    tecleo=""

    # One shell run: the check's answer on its first line, the note in hexadecimal after it.
    respuesta=$(sql "PRAGMA integrity_check; SELECT hex(Nota) FROM Notas WHERE Fecha = $hoy;")
    integridad=$(echo "$respuesta" | grep -v '^[0-9A-F]*$' | head -1)
    [ -z "$integridad" ] && integridad=$(echo "$respuesta" | head -1)
    texto=$(echo "$respuesta" | tail -1 | xxd -r -p | tr -d '\r\n')
    esperadas=0
    faltan=""
    while read -r t palabra; do
        if [ $((muerte - t)) -gt 1000000000 ]; then
            esperadas=$((esperadas + 1))
            case "$texto" in *"$palabra "*|*"$palabra\\"*|*"$palabra}"*) ;; *) faltan="$faltan $palabra" ;; esac
        fi
    done < "$TMP/palabras"
    arranque_auto
    estado=$?
    nuevas=$(sort -u "$TMP/auto.err" | comm -23 - "$TMP/base.err")
    linea="ejecución $i: muerte a los ${espera}s, $(wc -l < "$TMP/palabras") palabras ($esperadas con más de 1 s), integridad $integridad"
    [ "$integridad" = ok ] || corruptas=$((corruptas + 1))
    if [ -n "$faltan" ]; then
        perdidas=$((perdidas + 1))
        linea="$linea, FALTAN:$faltan (foco en $foco tras $intento clics, ventana $ventana)"
    fi
    if [ $estado -ne 0 ] || [ -n "$nuevas" ]; then
        preguntas=$((preguntas + 1))
        linea="$linea, REARRANQUE (estado $estado): $(echo "$nuevas" | tr '\n' ' ')"
    fi
    echo "$linea"
done
echo "RESUMEN|ejecuciones $RUNS|pérdidas $perdidas|corrupciones $corruptas|rearranques con pregunta o fallo $preguntas|sin ventana $fallos|sin teclado $sinfoco"
[ $((perdidas + corruptas + preguntas + fallos + sinfoco)) -eq 0 ]
