#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need.
# Idempotent: the package lists are refreshed only when something is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang-format
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-svg-dev qt6-multimedia-dev
  libqt6svg6 libqt6opengl6-dev libgl-dev libvulkan-dev
  libsqlcipher-dev sqlcipher mdbtools mdbtools-dev libcurl4-openssl-dev zlib1g-dev
  liblhasa-dev libcrypto++-dev libnova-dev libsodium-dev libssl-dev libfontconfig-dev
  # Qt's own dialogs in Spanish
  qt6-translations-l10n
  # tests, and every outside program they call (mdb-*, sqlcipher, zip/unzip/zipinfo, qpdf,
  # pdfinfo/pdfimages, unrtf, xmllint, desktop-file-validate, compare, openssl, python3, flock)
  libgtest-dev libgmock-dev googletest
  unzip zip qpdf poppler-utils unrtf python3 python3-aiosmtpd dovecot-pop3d desktop-file-utils
  fonts-dejavu-core xdg-utils adwaita-icon-theme openssl imagemagick
  python3-ephem libxml2-utils coreutils util-linux
  # what a Spanish desktop has: its locale (generated below) and Arial's metrics (Liberation),
  # which the reports ask for by name
  locales fonts-liberation2
  # the wallpaper test: gsettings and the schema of the GNOME desktop background
  libglib2.0-bin gsettings-desktop-schemas
  # by-hand harnesses: the crash test under a real X server, the fuzz targets (clang), the
  # benchmarks' peers (zip, unzip, unrtf above) and their peak memory (time)
  xvfb xdotool xxd clang time
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The suite runs as the program's users do, in Spanish; number tests also run in English.
LOCALES=(es_ES.UTF-8 en_US.UTF-8)
generar=()
for l in "${LOCALES[@]}"; do
  # locale -a names them "es_ES.utf8".
  if ! locale -a 2>/dev/null | grep -qix "${l%%.*}.utf8"; then generar+=("$l"); fi
done
if [ ${#generar[@]} -gt 0 ]; then
  echo "Generando: ${generar[*]}"
  for l in "${generar[@]}"; do
    # Uncommented in /etc/locale.gen, so a later locale-gen keeps it.
    if grep -q "^# *$l UTF-8" /etc/locale.gen; then
      $SUDO sed -i "s/^# *$l UTF-8/$l UTF-8/" /etc/locale.gen
    elif ! grep -q "^$l UTF-8" /etc/locale.gen; then
      echo "$l UTF-8" | $SUDO tee -a /etc/locale.gen > /dev/null
    fi
  done
  $SUDO locale-gen > /dev/null
fi
