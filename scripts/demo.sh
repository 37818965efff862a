#!/usr/bin/env bash
# Sets up, builds, creates the demo company (embedded Firebird) under demo-data/ when it is not
# there yet, and starts the program on it through the launcher, signed in as ADMIN.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
data=${TALMERA_DEMO_DIR:-$root/demo-data}
company=empresa1

if [ -f "$data/datos/$company/talmera.fdb" ]; then
    echo "Compañía de demostración existente: $data/datos/$company"
    "$build/tools/caja-admin" upgrade "$data" "$company"
else
    "$build/tools/caja-admin" create "$data" "$company" --demo
fi

# The installation directory (error log, printer map, connection file) and the system setting
# that names it, kept inside the demo folder.
install_dir="$data/instalacion"
mkdir -p "$install_dir" "$data/xdg/VTQ"
printf '%s\r\n' "$data" > "$install_dir/conexion.cfg"
printf '[General]\nDirectorio=%s\n' "$install_dir" > "$data/xdg/VTQ/Talmera.conf"
[ -f "$install_dir/impresoras.cfg" ] || printf '1,%s\r\n' "PDF" > "$install_dir/impresoras.cfg"
export XDG_CONFIG_DIRS="$data/xdg"
export FIREBIRD_LOCK="${FIREBIRD_LOCK:-$data/lock}"
mkdir -p "$FIREBIRD_LOCK"

echo "Usuarios de demostración: ADMIN (clave admin), CAJERO (clave cajero)."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No hay pantalla gráfica. Ejecute el programa bajo un servidor X virtual:"
    echo "  xvfb-run -a -s '-screen 0 1280x800x24' $0"
    exit 0
fi
exec "$build/tools/lanzador" ADMIN "$company" admin
