#!/usr/bin/env bash
# Runs the load client against hornsnake-server on two cores, first on SQLite, then on a
# throwaway PostgreSQL cluster pinned to the same two cores. Loopback only.
#   server/bench/run-load.sh [SECONDS] [PLAYERS] [READS PER POST] [FILL]   (release build)
# FILL made-up entries are put on the best-score board before the players start.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
players=${2:-32}
reads=${3:-4}
fill=${4:-0}
bin=build/release/server
work=$(mktemp -d /tmp/hs-load.XXXXXX)
title=1A2B3
stats=(--statistic rating_worms_best_score=max --statistic rating_worms_total_mass=sum
  --statistic snake_tournaments=max)
server_cores=0,1
client_cores=2-$(($(nproc) - 1))
server_pid=""
# Whatever way the run ends, its server and cluster stop and its folder goes.
cleanup() {
  if [[ -n $server_pid ]]; then kill -TERM "$server_pid" 2>/dev/null || true; fi
  if [[ -f $work/pg.url ]]; then tests/server/pg_cluster.sh stop "$work/pg.url"; fi
  rm -rf "$work"
}
trap cleanup EXIT

run() {
  local name=$1 db=$2
  echo "== $name: server on cores $server_cores, $players players for ${seconds}s"
  taskset -c "$server_cores" "$bin/hornsnake-server" --title-id "$title" --port 0 --db "$db" \
    --threads $((players + 4)) --access-log - "${stats[@]}" 2>"$work/$name.err" &
  local pid=$!
  server_pid=$pid
  local port=""
  for _ in $(seq 300); do
    port=$(sed -n 's/.* port \([0-9]*\)$/\1/p' "$work/$name.err")
    [[ -n $port ]] && break
    sleep 0.1
  done
  if [[ -z $port ]]; then cat "$work/$name.err"; kill "$pid" || true; return 1; fi
  taskset -c "$client_cores" "$bin/hornsnake-server-load" --title-id "$title" --port "$port" \
    --players "$players" --seconds "$seconds" --reads-per-post "$reads" --server-pid "$pid" \
    --fill "$fill" --db "$db" || true
  kill -TERM "$pid"
  wait "$pid" || true
  server_pid=""
}

run sqlite "$work/load.sqlite"
if tests/server/pg_cluster.sh start "$work/pg.url"; then
  url=$(head -1 "$work/pg.url")
  pgdir=$(sed -n 2p "$work/pg.url")
  taskset -a -cp "$server_cores" "$(head -1 "$pgdir/data/postmaster.pid")" >/dev/null
  psql "$url" -qc "CREATE DATABASE load" >/dev/null
  run postgresql "${url%/*}/load"
fi
