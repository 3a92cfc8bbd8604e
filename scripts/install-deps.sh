#!/usr/bin/env bash
# Installs, from Debian 12's packages, everything the project needs to build and test.
# Only missing packages are fetched; run as root or with sudo rights.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libbenchmark-dev
  nlohmann-json3-dev libhidapi-dev
  clang libclang-rt-14-dev
  qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqt6svg6
  qt6-translations-l10n
  xvfb xauth desktop-file-utils appstream librsvg2-bin fonts-dejavu-core
  umockdev libumockdev-dev util-linux
  libpq-dev postgresql-15
  orca at-spi2-core python3-pyatspi xdotool dbus-daemon
  dpkg-dev fakeroot lintian man-db
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
