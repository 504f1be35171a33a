#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Idempotent and quiet when everything is there already.
set -euo pipefail

PACKAGES=(
  cmake g++ clang ninja-build ccache pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libxkbcommon-dev libvulkan-dev libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  poppler-utils
  python3-serial
  libzip-dev libxlsxwriter-dev mdbtools-dev libexpat1-dev
  python3-xlwt python3-xlrd python3-openpyxl python3-pil
  libreoffice-calc-nogui python3-uno gnumeric
  xvfb xdotool x11-xserver-utils openbox
  locales
)
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${SUDO[@]}" apt-get update -q
  "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The file tests run a second time under a comma-decimal locale.
locales=$(locale -a 2>/dev/null || true)
if ! grep -qx 'de_DE.utf8' <<<"$locales"; then
  "${SUDO[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
