#!/usr/bin/env bash
# Every picture of docs/ in one run, offscreen, each made as its window is reached in the
# program (tools/captura-principal; the day note by bench/CapturarVentanaNota).
# Usage: scripts/capturas.sh [build folder] [picture.png...]   (default: build-rel, every picture)
# The folder must be configured with -DZENTILO_BENCH=ON: the long-time user's data comes from
# bench/GenerarDatos and the tasks' from bench_tareas. The default one, make release's, is
# configured here when needed. JOBS: build jobs, default 2.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
shift || true
if [ "$build" = build-rel ]; then
  make -s configure-release
fi
solo=("$@")
herramientas=(captura-principal GenerarDatos bench_tareas CapturarVentanaNota)
# Besides the tools, only what the pictures take from the program folder: the skins and
# resource bundles, the saints' database, and the backup program, whose button opens its
# window only when it is there.
programa=(recursos ZentiloCdb Backup)
if ! cmake --build "$build" -j "${JOBS:-2}" --target "${programa[@]}" "${herramientas[@]}"; then
  echo "Faltan herramientas: configure $build con -DZENTILO_BENCH=ON." >&2
  exit 1
fi
export QT_QPA_PLATFORM=offscreen
captura="$build/tools/captura-principal/captura-principal"
datos=$(mktemp -d)
trap 'rm -rf "$datos"' EXIT
grandes="$datos/grandes"
fallos=()

quiere() {
  [ ${#solo[@]} -eq 0 ] && return 0
  local s
  for s in "${solo[@]}"; do [ "$(basename "$s")" = "$1" ] && return 0; done
  return 1
}

# One picture: its file name in docs/ and the capture tool's options.
foto() {
  local nombre=$1
  shift
  quiere "$nombre" || return 0
  echo "== $nombre"
  if ! timeout 120 "$captura" "docs/$nombre" "$@"; then
    fallos+=("$nombre")
  fi
}

# The data of a long-time user (30 years), and 2,000 tasks in 50 projects, only when needed.
if quiere ventana-agenda.png || quiere ventana-agenda-edicion.png ||
   quiere ventana-contabilidad-cuentas.png || quiere ventana-contabilidad-apuntes.png; then
  "$build/bench/GenerarDatos" "$grandes" > /dev/null
fi
if quiere ventana-tareas.png; then
  "$build/bench/bench_tareas" "$datos" 1 > /dev/null
fi

# The main window, with the moon page, and in each skin; its weather page from a fixed report.
foto ventana-principal.png PLuna
for skin in Estandar Oceano Grafito; do
  foto "ventana-principal-${skin,,}.png" --skin "$skin"
done
foto ventana-clima.png --clima "LEMD 141030Z 24012KT 9999 FEW030 12/05 Q1021"
if quiere ventana-nota.png; then
  echo "== ventana-nota.png"
  timeout 120 "$build/bench/CapturarVentanaNota" docs/ventana-nota.png > /dev/null ||
    fallos+=(ventana-nota.png)
fi
foto ventana-reducida.png --pulsar BotonMinimo

# The year calendar, its print dialog, the special dates and the saints.
foto ventana-anual.png --pulsar BotonZentilo
foto ventana-imprimir-anual.png --pulsar BotonZentilo --accion BotonImprimir
foto ventana-fechas.png --ejemplo fechas --pulsar AccionCumpleanos
foto ventana-editar-fecha.png --ejemplo fechas --pulsar AccionCumpleanos --accion BtnAnadirCumple
foto ventana-fechas-aviso.png --ejemplo fechas --pulsar AccionCumpleanos \
  --accion BtnPrevisualizarCumple
foto ventana-envio-felicitacion.png --abrir Felicitacion
foto ventana-busqueda-santoral.png --pulsar AccionBusquedaSantoral

# The day note's menu.
foto ventana-nota-breve.png --pulsar AccionNuevaNotaBreve
foto ventana-busqueda-notas.png --ejemplo notas --pulsar AccionEnTodasLasNotas \
  --accion "=reunion" --accion BotonBuscar --accion Lista
foto ventana-nota-fecha.png --ejemplo notas --pulsar AccionCopiarAOtraFecha
foto ventana-envio-nota.png --ejemplo notas --pulsar AccionEnviarCorreo

# Contacts.
# The window opens on the letter A, which the long-time user's data has none of: the M.
foto ventana-agenda.png --datos "$grandes" --pulsar BotonAgenda --despues BL13
foto ventana-agenda-edicion.png --datos "$grandes" --pulsar BotonAgenda --despues BL13 \
  --accion Arbol --accion BotonModificarRegistro
foto ventana-agenda-buscar.png --pulsar BotonAgenda --mostrar TABBuscar
foto ventana-agenda-informes.png --pulsar BotonAgenda --mostrar TABInformes
foto ventana-mailing.png --pulsar BotonAgenda --accion BotonMailing
foto ventana-mailing-historial.png --ejemplo mailings --pulsar BotonAgenda --accion BotonMailing \
  --accion BotonHistorial

# Appointments.
foto ventana-citas-semana.png --ejemplo citas --pulsar BotonCitas --mostrar TVSemLabCom
foto ventana-citas-mes.png --ejemplo citas --pulsar BotonCitas --mostrar TVMensual
foto ventana-cita.png --pulsar BotonCitas --accion BotonNuevaCita --accion BotonRecurrentes
foto ventana-aviso-cita.png --abrir AvisoCita

# Tasks, the vault and the notes manager.
foto ventana-tareas.png --datos "$datos/tareas" --pulsar BotonTareas
foto ventana-contras.png --pulsar BotonContrasenas
foto ventana-gestor-notas.png --pulsar BotonNotas --accion NuevoElemento --accion Editar \
  --accion "=Lista de la compra: pan, leche y fruta."
foto ventana-previsualizar-documento.png --pulsar BotonNotas --accion NuevoElemento \
  --accion Editar --accion "=Lista de la compra: pan, leche y fruta." --accion Imprimir

# Accounting and the adding machine.
foto ventana-contabilidad-cuentas.png --datos "$grandes" --pulsar BotonConta --mostrar OpcBancos
foto ventana-contabilidad-apuntes.png --datos "$grandes" --pulsar BotonConta \
  --mostrar OpcApuntes1
foto ventana-contabilidad-fondos.png --ejemplo contabilidad --pulsar BotonConta \
  --mostrar OpcApuntes10
foto ventana-contabilidad-situacion.png --ejemplo graficos --pulsar BotonConta \
  --mostrar MenuSituacion
foto ventana-contabilidad-graficos.png --ejemplo graficos --pulsar BotonConta --mostrar Gastos1
foto ventana-contabilidad-informe.png --ejemplo graficos --pulsar BotonConta --accion Grficos2
foto ventana-sumadora.png --abrir Sumadora

# Settings, one picture a page.
configurar() { foto "ventana-configurar-$1.png" --pulsar BotonConfiguracion --mostrar "$2"; }
configurar general TabGeneral
configurar agenda TabAgenda
configurar contras TabContras
configurar citas TabCitas
configurar clima TabTiempo
configurar correo TabSMTP
configurar correo-pop TabPOP
configurar fechas TabAniversarios
configurar fechas-caducas TabCaducas
configurar fechas-cumple TabCumple
configurar fechas-festivos TabFestivos
configurar internet TabInternet
configurar notas TabNotas
configurar passwords TabPasswords
configurar santoral TabSantoral
configurar skins TabTexto
configurar skins-colores TabColores
configurar skins-aspecto TabAspecto
configurar sumadora TABSumadora

# The data windows, the wallpaper calendar, the upgrade of older data and the updater.
foto ventana-backup.png --pulsar BotonBackups
foto ventana-basedatos.png --pulsar BotonBaseDatos
foto ventana-usb.png --pulsar BotonUSB
foto ventana-nueva-ubicacion.png --abrir NuevaUbicacion
foto ventana-fondo.png --ejemplo fondo --pulsar BotonFondo
foto fondo-compuesto.png --ejemplo fondo --abrir FondoCompuesto
foto ventana-traspaso.png --traspaso tests/fixtures/legacy/v5
foto actualizacion-asistente.png --actualizacion PagBienvenido
foto actualizacion-fichero.png --actualizacion PagSelUpdate

if [ ${#fallos[@]} -gt 0 ]; then
  echo "Sin imagen: ${fallos[*]}" >&2
  exit 1
fi
