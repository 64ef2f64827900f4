#!/usr/bin/env bash
# A throwaway PostgreSQL server for the tests and benchmarks: its own cluster in DIR,
# reached through a Unix socket in DIR (and, when PORT is given, on 127.0.0.1:PORT),
# trusted for local connections only, and no server of the machine's touched.
#   test-postgres.sh start DIR [PORT]   (re)creates the cluster and starts it
#   test-postgres.sh stop DIR           stops it and removes DIR
# initdb refuses to run as root: as root the server runs as the "postgres" system user
# (the Debian package makes it), otherwise as the calling user.
set -euo pipefail
action="${1:?start|stop}"
dir="${2:?folder}"
port="${3:-}"
bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "No se encontró el servidor PostgreSQL (paquete postgresql-15)." >&2
  exit 1
fi
as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}
stop_server() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}
case "$action" in
  start)
    stop_server
    rm -rf "$dir"
    mkdir -p "$dir"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$dir"
    fi
    as_server "$bindir/initdb" -D "$dir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
      || { cat "$dir/initdb.log" >&2; exit 1; }
    listen="''"
    if [ -n "$port" ]; then
      listen="127.0.0.1"
    fi
    options="-c listen_addresses=$listen -c unix_socket_directories=$dir -c port=${port:-5432} \
-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=100 \
-c track_functions=all"
    as_server "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "$options" -w -t 60 start >/dev/null \
      || { cat "$dir/server.log" >&2; exit 1; }
    # The tests connect from this user to the socket in DIR.
    chmod 755 "$dir"
    echo "PostgreSQL de prueba en $dir (puerto ${port:-5432})"
    ;;
  stop)
    stop_server
    rm -rf "$dir"
    ;;
  *)
    echo "uso: $0 start|stop DIR [PORT]" >&2
    exit 2
    ;;
esac
