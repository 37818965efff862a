#!/usr/bin/env bash
# A private Firebird server for tests and benchmarks, on 127.0.0.1 with its own configuration,
# security database, lock folder and a SYSDBA password chosen per run. Nothing of the system
# instance is used or touched.
#   scripts/fbserver.sh start DIR   -> writes DIR/port and DIR/sysdba.password
#   scripts/fbserver.sh stop DIR        -> ends the server and waits until it is gone
#   scripts/fbserver.sh restart DIR     -> stops it and starts it again on the same port
#   scripts/fbserver.sh leftovers DIR   -> pids of private servers still running under DIR
#   scripts/fbserver.sh stop-under DIR  -> stops each of them
set -euo pipefail

cmd=${1:?start|stop|restart|leftovers|stop-under}
dir=${2:?folder}
[ -d "$dir" ] && dir=$(cd "$dir" && pwd)
fbroot=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$fbroot" ] || fbroot=$(dirname "$(dirname "$(readlink -f "$(command -v isql-fb)")")")/lib/firebird/3.0

# Processes of the private server rooted at a folder (fbguard and the engine it spawned), found by
# the FIREBIRD variable both inherit, so they are found even when a pid file is missing or stale.
# With "under", the servers of every folder below it.
server_pids() {
    local root=$1 under=${2:-} p pattern
    pattern="^FIREBIRD=$root\$"
    [ -n "$under" ] && pattern="^FIREBIRD=$root/"
    for p in $(pgrep -x fbguard; pgrep -x firebird); do
        if tr '\0' '\n' 2>/dev/null < "/proc/$p/environ" | grep -q -- "$pattern"; then echo "$p"; fi
    done
}

# Waits up to $2 seconds for the server's processes to end; true when they did.
wait_gone() {
    local root=$1 deadline=$((SECONDS + $2))
    while [ -n "$(server_pids "$root")" ]; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.1
    done
}

# fbguard stops the engine it started on SIGTERM; on a loaded machine that can take seconds, so
# wait, then end whatever is left by force. The pid files go only once the processes are gone.
stop() {
    local root=$1 pids
    pids=$(server_pids "$root")
    if [ -n "$pids" ]; then
        # The guard first: it brings its engine down; the engine alone when no guard is left.
        # (fbguard's pid file holds the engine's pid, not its own.)
        local guard="" p
        for p in $pids; do
            [ "$(cat "/proc/$p/comm" 2>/dev/null)" = fbguard ] && guard=$p
        done
        if [ -n "$guard" ]; then
            kill -TERM "$guard" 2>/dev/null || true
        else
            # shellcheck disable=SC2086
            kill -TERM $pids 2>/dev/null || true
        fi
        if ! wait_gone "$root" 15; then
            pids=$(server_pids "$root")
            echo "el servidor Firebird privado no terminó; se fuerza el cierre ($pids)" >&2
            # shellcheck disable=SC2086
            kill -KILL $pids 2>/dev/null || true
            if ! wait_gone "$root" 5; then
                echo "no fue posible terminar el servidor Firebird privado: $(server_pids "$root")" >&2
                return 1
            fi
        fi
    fi
    rm -f "$root/fbguard.pid" "$root/server.pids"
}

# Starts the guard (and through it the engine) of a prepared folder and waits for its port.
launch() {
    local port
    port=$(cat "$dir/port")
    export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock"
    /usr/sbin/fbguard -daemon -onetime -pidfile "$dir/fbguard.pid" >> "$dir/setup.log" 2>&1
    for _ in $(seq 100); do
        if (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then
            # Both pids, guard and engine (fbguard's own pid file holds the engine's).
            server_pids "$dir" > "$dir/server.pids"
            echo "servidor Firebird privado en 127.0.0.1/$port"
            return 0
        fi
        sleep 0.1
    done
    echo "el servidor Firebird privado no arrancó; ver $dir/setup.log" >&2
    cat "$dir/setup.log" >&2
    return 1
}

free_port() {
    for _ in $(seq 50); do
        p=$((20000 + RANDOM % 20000))
        if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then echo "$p"; return; fi
    done
    echo "no free port" >&2; exit 1
}

case "$cmd" in
stop)
    stop "$dir"
    ;;
leftovers)
    server_pids "$dir" under
    ;;
restart)
    # The same server going away and coming back: same folder, port and password.
    [ -f "$dir/port" ] || { echo "no hay servidor en $dir" >&2; exit 1; }
    stop "$dir"
    launch
    ;;
stop-under)
    for p in $(server_pids "$dir" under); do
        tr '\0' '\n' 2>/dev/null < "/proc/$p/environ" | sed -n 's/^FIREBIRD=//p'
    done | sort -u | while read -r root; do stop "$root"; done
    ;;
start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    stop "$dir"
    rm -rf "$dir"
    mkdir -p "$dir/intl" "$dir/lock"
    # Real copies: the engine resolves these relative to its configuration root.
    cp "$fbroot/intl/libfbintl.so" "$fbroot/intl/fbintl.conf" "$dir/intl/"
    cp "$fbroot/plugins.conf" "$dir/"
    cp "$fbroot/firebird.msg" "$dir/" 2>/dev/null || cp /usr/share/firebird/3.0/firebird.msg "$dir/" 2>/dev/null || true
    port=$(free_port)
    password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
    cat > "$dir/firebird.conf" <<CONF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
ServerMode = Super
CONF
    cat > "$dir/databases.conf" <<CONF
security.db = $dir/security3.fdb
{
    RemoteAccess = false
}
CONF
    export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock"
    security_sql=/usr/share/firebird/3.0/security.sql
    {
        echo "create database '$dir/security3.fdb' user 'SYSDBA';"
        cat "$security_sql"
    } | isql-fb -q -user SYSDBA > "$dir/setup.log" 2>&1
    echo "create or alter user SYSDBA password '$password' using plugin Srp; commit;" |
        isql-fb -q -user SYSDBA "$dir/security3.fdb" >> "$dir/setup.log" 2>&1
    umask 077
    echo "$password" > "$dir/sysdba.password"
    echo "$port" > "$dir/port"
    launch
    ;;
*)
    echo "uso: $0 start|stop|restart|leftovers|stop-under DIR" >&2; exit 2
    ;;
esac
