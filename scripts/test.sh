#!/usr/bin/env bash
# Sets up, builds and runs every test. Exits non-zero on any failure, and when a private Firebird
# server of the run is still running afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
export BUILD_DIR=$build
"$root/scripts/setup.sh"
mkdir -p "$build"
# Two runs on one build folder would rebuild and reset each other's databases and servers: the
# second waits for the first.
exec 9> "$build/.test.lock"
flock 9
"$root/scripts/build.sh"
cd "$build"
export TZ=America/Bogota
status=0
ctest --output-on-failure -j 2 "$@" || status=$?
left=$("$root/scripts/fbserver.sh" leftovers "$build/testdata")
if [ -n "$left" ]; then
    echo "servidores Firebird de la prueba aún en ejecución: $(echo $left)" >&2
    "$root/scripts/fbserver.sh" stop-under "$build/testdata" || true
    status=1
fi
exit $status
