#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL 15 cluster on 127.0.0.1 for the storage tests.
#   scripts/pg-test-server.sh start   -> prints "export FB_TEST_PG_..." lines to eval
# Connections over TCP are checked with SCRAM passwords, as on a real server (the accounts'
# roles log in with their own passwords); the superuser's random password is exported as
# PGPASSWORD, which libpq and psql take when no password is given.
#   scripts/pg-test-server.sh stop DIR
set -euo pipefail
PGBIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
FIRST_PORT=${FB_TEST_PG_PORT:-55432}

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-}" in
  start)
    [ -x "$PGBIN/initdb" ] || { echo "pg-test-server: PostgreSQL binaries not found" >&2; exit 1; }
    dir=$(mktemp -d /tmp/fbpg.XXXXXX)
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir"; fi
    password=$(head -c 18 /dev/urandom | base64 | tr '+/' '-_')
    printf '%s\n' "$password" >"$dir.pw"
    if [ "$(id -u)" -eq 0 ]; then chown postgres: "$dir.pw"; fi
    as_pg "$PGBIN/initdb" -D "$dir" -U postgres --auth-local=trust --auth-host=scram-sha-256 \
      --pwfile="$dir.pw" -E UTF8 --locale=C.UTF-8 >"$dir.initdb.log" 2>&1
    rm -f "$dir.pw"
    # The first free port from FIRST_PORT on: another cluster may hold the usual one.
    for port in $(seq "$FIRST_PORT" $((FIRST_PORT + 20))); do
      if as_pg "$PGBIN/pg_ctl" -D "$dir" -l "$dir/log" -w \
          -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null 2>&1; then
        echo "export FB_TEST_PG_DIR=$dir FB_TEST_PG_HOST=127.0.0.1 FB_TEST_PG_PORT=$port FB_TEST_PG_USER=postgres PGPASSWORD=$password"
        exit 0
      fi
    done
    echo "pg-test-server: could not start PostgreSQL (see $dir/log)" >&2
    exit 1
    ;;
  stop)
    dir=${2:?directory}
    as_pg "$PGBIN/pg_ctl" -D "$dir" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$dir" "$dir.initdb.log"
    ;;
  *)
    echo "usage: $0 start | stop DIR" >&2; exit 2;;
esac
