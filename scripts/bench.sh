#!/usr/bin/env bash
# Builds and runs every benchmark, embedded and against a private server, and ends with one
# "name: value" line per headline figure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
BUILD_DIR=${BUILD_DIR:-$root/build-bench}
export BUILD_DIR
"$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DTALMERA_BENCH=ON
work=$(mktemp -d)
server="$work/fbserver"
trap '"$root/scripts/fbserver.sh" stop "$server"; rm -rf "$work"' EXIT
"$root/scripts/fbserver.sh" start "$server" >/dev/null
export TALMERA_BENCH_DIR="$work" TALMERA_SERVER_DIR="$server"
out="$work/results.txt"
for b in "$BUILD_DIR"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue # skips the *_autogen folders of AUTOMOC
    "$b" --benchmark_counters_tabular=true | tee -a "$out"
done
echo
grep -E '^HEADLINE ' "$out" | sed 's/^HEADLINE //' || true
