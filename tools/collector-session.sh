#!/usr/bin/env bash
# Runs the app with its form responses going to a local collector, started for the session:
#   tools/collector-session.sh COLLECTOR_BINARY APP [APP ARGS...]
# The collector listens on a free loopback port and stores into
# ${XDG_DATA_HOME:-~/.local/share}/evacvr/responses.sqlite; it is stopped when the app ends.
# A form URL the user gave (EVACVR_FORM_URL or --form-url) wins: then no collector is started.
# Exits with the app's status.
set -uo pipefail

collector=${1:?usage: collector-session.sh COLLECTOR_BINARY APP [ARGS...]}
shift
[ $# -gt 0 ] || { echo "collector-session: no app to run" >&2; exit 2; }

if [ -n "${EVACVR_FORM_URL:-}" ]; then
  exec "$@"
fi
for arg in "$@"; do
  case "$arg" in --form-url | --form-url=*) exec "$@" ;; esac
done

data_dir=${XDG_DATA_HOME:-$HOME/.local/share}
case "$data_dir" in /*) ;; *) data_dir=$HOME/.local/share ;; esac
data_dir=$data_dir/evacvr
mkdir -p "$data_dir" && chmod 700 "$data_dir" || { echo "collector-session: cannot make $data_dir" >&2; exit 1; }
db=$data_dir/responses.sqlite
log=$data_dir/collector.log

# The startup lines carry the generated form id, so they stay in a private folder.
run_dir=$(mktemp -d) || exit 1
"$collector" serve --listen 127.0.0.1:0 --db "$db" >"$run_dir/startup" 2>>"$log" &
collector_pid=$!
stop_collector() {
  if kill -0 "$collector_pid" 2>/dev/null; then
    kill -TERM "$collector_pid" 2>/dev/null
    wait "$collector_pid" 2>/dev/null
  fi
  rm -rf "$run_dir"
}
trap stop_collector EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

url=
for _ in $(seq 1 100); do
  url=$(sed -n 's/^evacvr-collect: form URL //p' "$run_dir/startup")
  [ -n "$url" ] && break
  kill -0 "$collector_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "collector-session: the collector did not start (see $log)" >&2
  exit 1
fi

research=$(sed -n 's/^evacvr-collect: research-log URL //p' "$run_dir/startup")
EVACVR_FORM_URL=$url EVACVR_RESEARCH_URL=$research "$@"
status=$?
stop_collector
trap - EXIT
echo "Responses are stored in $db"
echo "Export them with: $collector export --db \"$db\" --out responses.csv"
exit $status
