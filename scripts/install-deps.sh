#!/usr/bin/env bash
# Installs the Debian packages HIDROVAL needs to build, run and test, when missing.
# With the argument "package", also the tools that build and check its Debian package
# (scripts/package.sh).
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
  qt6-pdf-dev qt6-webengine-dev qt6-webengine-dev-tools libqt6opengl6-dev libgl1-mesa-dev
  qt6-translations-l10n
  qt6-charts-dev qt6-svg-dev libxlsxwriter-dev
  libsqlite3-dev libcurl4-openssl-dev libssl-dev python3-pyftpdlib python3-openpyxl
  libgtest-dev libgmock-dev libbenchmark-dev
  libqpdf-dev
  xvfb xauth imagemagick fonts-dejavu-core fonts-liberation2
  poppler-utils libreoffice-writer-nogui libreoffice-calc-nogui gdal-bin
  desktop-file-utils appstream
  libgdal-dev python3-gdal libxml2-utils
  libminizip-dev
  clang libclang-rt-14-dev
  postgresql-15 libpq-dev libqt6sql6-psql
)
if [ "${1:-}" = "package" ]; then
  packages+=(dpkg-dev file lintian)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Instalando: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
