#!/usr/bin/env bash
# Loads the machine as the timing-sensitive tests must bear it: twice the cores in busy loops,
# a loop starting processes and a loop of synced writes, until stopped (Ctrl-C or a signal to
# this script's process). Usage: scripts/load.sh [busy loops, default twice the cores]
set -uo pipefail
loops=${1:-$(( 2 * $(nproc) ))}
scratch=$(mktemp -d /tmp/zv-load.XXXXXX)
pids=()
stop() {
  kill "${pids[@]}" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
  exit 0
}
trap stop INT TERM
for _ in $(seq "$loops"); do (while :; do :; done) & pids+=($!); done
(while :; do /bin/true; done) & pids+=($!)
(while :; do dd if=/dev/zero of="$scratch/sync" bs=64k count=16 conv=fsync status=none; done) & pids+=($!)
wait
