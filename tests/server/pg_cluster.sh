#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server tests.
#   pg_cluster.sh start FILE   starts one and writes its address (line 1) and folder (line 2)
#   pg_cluster.sh stop FILE    stops it and removes its folder
# PostgreSQL refuses to run as root; as root the cluster belongs to the user hornsnake-pg.
set -euo pipefail
action=$1
file=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
user=hornsnake-pg

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u "$user" -- "$@"; else "$@"; fi
}

case $action in
start)
  rm -f "$file"
  if [[ -z $bin ]]; then echo "PostgreSQL is not installed" >&2; exit 1; fi
  if [[ $(id -u) -eq 0 ]] && ! id "$user" >/dev/null 2>&1; then
    useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  fi
  dir=$(mktemp -d /tmp/hornsnake-pg.XXXXXX)
  chmod 755 "$dir"
  if [[ $(id -u) -eq 0 ]]; then chown "$user" "$dir"; fi
  as_owner "$bin/initdb" -D "$dir/data" -A trust -U hornsnake -E UTF8 --no-sync >"$dir/initdb.log"
  for port in $(seq 25432 25531); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      if as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
          -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=200" start >/dev/null; then
        printf 'postgresql://hornsnake@127.0.0.1:%s/postgres\n%s\n' "$port" "$dir" >"$file"
        exit 0
      fi
    fi
  done
  cat "$dir/server.log" >&2 || true
  exit 1
  ;;
stop)
  if [[ -f $file ]]; then
    dir=$(sed -n 2p "$file")
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
    rm -rf "$dir" "$file"
  fi
  ;;
*)
  echo "usage: pg_cluster.sh start|stop FILE" >&2
  exit 2
  ;;
esac
