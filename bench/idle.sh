#!/usr/bin/env bash
# Processor time an idle reader takes: seconds per minute at the main menu and at a
# message's pause (automatic cycle off), from the kernel's count of the time each of the
# process's threads ran (/proc/PID/task/*/schedstat, nanoseconds), beside MultiMail at its
# area list when mm is installed. Prints "MEASURE VALUE" lines.
#
#   bench/idle.sh [BUILD_DIR] [SECONDS]
set -eu
cd "$(dirname "$0")/.."
BUILD=$(cd "${1:-build}" && pwd)
SECONDS_IDLE=${2:-30}
TMP=$(mktemp -d)
SOCKET="zoravel-idle-$$"
cleanup() {
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT

screen_shows() { tmux -L "$SOCKET" capture-pane -p 2>/dev/null | grep -q -- "$1"; }
wait_for() {
  local i
  for ((i = 0; i < 3000; i++)); do
    screen_shows "$1" && return 0
    sleep 0.01
  done
  echo "bench/idle.sh: the screen never showed \"$1\"" >&2
  tmux -L "$SOCKET" capture-pane -p >&2
  return 1
}
keys() { tmux -L "$SOCKET" send-keys "$@"; }

# The nanoseconds every thread of PID has run so far.
ran_ns() {
  cat /proc/"$1"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f", s }'
}

# Processor seconds per minute PID takes over SECONDS_IDLE seconds of waiting.
idle_cpu_per_minute() {
  local before after
  sleep 1  # what the last key started has settled
  before=$(ran_ns "$1")
  sleep "$SECONDS_IDLE"
  after=$(ran_ns "$1")
  awk -v a="$before" -v b="$after" -v s="$SECONDS_IDLE" \
    'BEGIN { printf "%.5f", (b - a) / 1e9 * 60 / s }'
}

pid_of() {  # the process called NAME started in the pane
  local pane
  pane=$(tmux -L "$SOCKET" display -p '#{pane_pid}')
  for pid in "$pane" $(cat /proc/"$pane"/task/*/children 2>/dev/null); do
    [ "$(cat /proc/"$pid"/comm)" = "$1" ] && { echo "$pid"; return; }
  done
  return 1
}

mkdir -p "$TMP/mail/packets"
"$BUILD/tools/mkqwk" --generate 50 --conferences 2 -o "$TMP/mail/packets/IDLE.QWK" >/dev/null
printf 'true\nNONE\nSparky\n./packets/\nF\nL\n1\n0\n5\n5\n5\n' >"$TMP/mail/zoravel.cfg"
mkdir -p "$TMP/home"
# A home of its own: the archive of kept mail is not the user's.
tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$TMP/mail" \
  "HOME='$TMP/home' XDG_DATA_HOME='$TMP/home/.local/share' XDG_STATE_HOME='$TMP/home/.local/state' '$BUILD/src/reader/zoravel' /S"
wait_for "To Select"
keys Enter
wait_for "MAIN MENU"
reader=$(pid_of zoravel)
echo "idle_main_menu_cpu_s_per_min $(idle_cpu_per_minute "$reader")"
keys C
wait_for "Conf # to Scan"
keys Enter
wait_for "(Q)uit"
echo "idle_pause_cpu_s_per_min $(idle_cpu_per_minute "$reader")"
tmux -L "$SOCKET" kill-server

if command -v mm >/dev/null 2>&1; then
  mkdir -p "$TMP/mm-home"
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$TMP" \
    "HOME='$TMP/mm-home' mm '$TMP/mail/packets/IDLE.QWK'"
  wait_for "Edit .mmailrc"
  keys n Enter
  wait_for "Active Areas"
  echo "mm_idle_area_list_cpu_s_per_min $(idle_cpu_per_minute "$(pid_of mm)")"
fi
