#!/usr/bin/env bash
# Sets up, builds and creates the demo company (embedded Firebird) under demo-data/ when it is
# not there yet.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build=${BUILD_DIR:-$root/build}
data=${TALMERA_DEMO_DIR:-$root/demo-data}
company=empresa1

if [ -f "$data/datos/$company/talmera.fdb" ]; then
    echo "Compañía de demostración existente: $data/datos/$company"
else
    "$build/tools/caja-admin" create "$data" "$company" --demo
fi
echo "Usuarios de demostración: ADMIN (clave admin), CAJERO (clave cajero)."
echo "El programa de caja todavía no está construido: la compañía queda lista para él."
