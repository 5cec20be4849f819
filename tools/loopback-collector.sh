# Shared by the page's tests and its bench: collectors on loopback ports of their own, in a
# temporary folder that goes, with every collector started, when the script exits. Sourced.

# evacvr_loopback_begin: sets $tmp; this machine's own outbox and viewer choice are neither read
# nor kept by the runs.
evacvr_loopback_begin() {
  tmp=$(mktemp -d)
  evacvr_loopback_pids=()
  trap evacvr_loopback_end EXIT
  export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
}

evacvr_loopback_end() {
  local p
  for p in "${evacvr_loopback_pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}

# evacvr_start_collector NAME [serve options...]: sets $port; the database is $tmp/NAME.sqlite,
# its output $tmp/NAME.out and its log $tmp/NAME.log.
evacvr_start_collector() {
  local name=$1
  shift
  build/collector/evacvr-collect serve --listen 127.0.0.1:0 --db "$tmp/$name.sqlite" "$@" \
    >"$tmp/$name.out" 2>"$tmp/$name.log" &
  evacvr_loopback_pids+=($!)
  port=
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^evacvr-collect: listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$tmp/$name.out")
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  cat "$tmp/$name.log" >&2
  evacvr_die "the $name collector did not start"
}
