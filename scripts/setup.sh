#!/usr/bin/env bash
# Installs the Debian packages the project needs. A second run does nothing slow.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev libgl-dev qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev
    firebird-dev libfbclient2 firebird3.0-common firebird3.0-server-core firebird3.0-utils
    firebird3.0-server
    libgtest-dev libgmock-dev libbenchmark-dev
    libxlsxwriter-dev
    fonts-liberation2 poppler-utils
    xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
# The server package may start the system instance; the project never uses it.
