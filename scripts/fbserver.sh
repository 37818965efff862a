#!/usr/bin/env bash
# A private Firebird server for tests and benchmarks, on 127.0.0.1 with its own configuration,
# security database, lock folder and a SYSDBA password chosen per run. Nothing of the system
# instance is used or touched.
#   scripts/fbserver.sh start DIR   -> writes DIR/port and DIR/sysdba.password
#   scripts/fbserver.sh stop DIR
#   scripts/fbserver.sh restart DIR -> stops it and starts it again on the same port
set -euo pipefail

cmd=${1:?start|stop|restart}
dir=${2:?folder}
fbroot=/usr/lib/x86_64-linux-gnu/firebird/3.0
[ -d "$fbroot" ] || fbroot=$(dirname "$(dirname "$(readlink -f "$(command -v isql-fb)")")")/lib/firebird/3.0

stop() {
    if [ -f "$dir/fbguard.pid" ]; then
        pid=$(cat "$dir/fbguard.pid")
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid"
            for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            # A server still closing its attachments can take longer: it is ended outright, so
            # that "stopped" holds when this returns.
            if kill -0 "$pid" 2>/dev/null; then
                kill -9 "$pid" 2>/dev/null || true
                for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
            fi
        fi
        rm -f "$dir/fbguard.pid"
    fi
    # fbguard ends the server it started; make sure of it.
    if [ -f "$dir/firebird.pid" ]; then
        pid=$(cat "$dir/firebird.pid")
        kill "$pid" 2>/dev/null || true
        rm -f "$dir/firebird.pid"
    fi
}

free_port() {
    for _ in $(seq 50); do
        p=$((20000 + RANDOM % 20000))
        if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then echo "$p"; return; fi
    done
    echo "no free port" >&2; exit 1
}

launch() {
    port=$(cat "$dir/port")
    /usr/sbin/fbguard -daemon -onetime -pidfile "$dir/fbguard.pid" >> "$dir/setup.log" 2>&1
    for _ in $(seq 100); do
        if (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null; then
            pgrep -P "$(cat "$dir/fbguard.pid")" > "$dir/firebird.pid" || true
            echo "servidor Firebird privado en 127.0.0.1/$port"
            exit 0
        fi
        sleep 0.1
    done
    echo "el servidor Firebird privado no arrancó; ver $dir/setup.log" >&2
    cat "$dir/setup.log" >&2
    exit 1
}

case "$cmd" in
stop)
    stop
    ;;
start)
    [ -d "$dir" ] && stop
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
restart)
    # The same server going away and coming back: same folder, port and password.
    [ -f "$dir/port" ] || { echo "no hay servidor en $dir" >&2; exit 1; }
    stop
    export FIREBIRD="$dir" FIREBIRD_LOCK="$dir/lock"
    launch
    ;;
*)
    echo "uso: $0 start|stop|restart DIR" >&2; exit 2
    ;;
esac
