#!/usr/bin/env bash
# The memory of the whole tree with speech on, each process on its own and together, for
# the reader (reader, speaking tool, engine, archive job, filling child) and for
# MultiMail beside speech-dispatcher with its eSpeak NG module (what a blind user would
# run instead: the service speaks the same page the reader speaks). Sampled every 2 ms
# by bench/tree_memory.py at the packet list, after a page, and at peak.
#
#   bench/tree_memory.sh BUILD_DIR MESSAGES [OUT_DIR]
# Writes OUT_DIR/ours-N.json and OUT_DIR/peer-N.json and prints a summary.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BIN=$(cd "$1" && pwd)
# The reader measured may be another build's (READER=path), its speaking programs beside.
READER=${READER:-$BIN/src/reader/zoravel}
SPEAKER=${SPEAKER:-$BIN/src/speaker}
N=$2
OUT=${3:-$ROOT/bench/results}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
TMP=$(mktemp -d)
SOCKET="zoravel-tree-$$"
MARK="ZORAVEL_BENCH_TREE=$$-ours"
cleanup() {
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  [ -n "${SAMPLER:-}" ] && kill "$SAMPLER" 2>/dev/null
  [ -n "${SERVICE:-}" ] && kill "$SERVICE" 2>/dev/null
  # What this run started with its marks, the resident engine among them.
  local p
  for p in /proc/[0-9]*; do
    grep -qz "^ZORAVEL_BENCH_TREE=$$-" "$p/environ" 2>/dev/null && kill "${p#/proc/}" 2>/dev/null || true
  done
  [ -n "${KEEP_TMP:-}" ] || rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

screen_shows() { tmux -L "$SOCKET" capture-pane -p 2>/dev/null | grep -q -- "$1"; }
wait_for() {
  local i
  for ((i = 0; i < ${2:-60} * 100; i++)); do
    screen_shows "$1" && return 0
    sleep 0.01
  done
  echo "tree_memory: the screen never showed \"$1\"" >&2
  tmux -L "$SOCKET" capture-pane -p >&2 || true
  return 1
}
# Waits until FILE has grown past SIZE bytes.
wait_growth() {
  local i
  for ((i = 0; i < ${3:-60} * 100; i++)); do
    [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -gt "$2" ] && return 0
    sleep 0.01
  done
  echo "tree_memory: $1 never grew" >&2
  return 1
}
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
# True while a process of the run other than the reader's first is named NAME.
running_named() {
  local p
  for p in /proc/[0-9]*; do
    [ "${p#/proc/}" = "$2" ] && continue
    [ "$(cat "$p/comm" 2>/dev/null)" = "$1" ] &&
      grep -qzx "$MARK" "$p/environ" 2>/dev/null && return 0
  done
  return 1
}
start_sampler() {
  rm -f "$TMP/sampler"
  mkfifo "$TMP/sampler"
  python3 "$ROOT/bench/tree_memory.py" "$MARK" 0.002 <"$TMP/sampler" >"$1" &
  SAMPLER=$!
  exec {TO_SAMPLER}>"$TMP/sampler"
}
mark() {
  echo "mark $1" >&"$TO_SAMPLER"
  echo "tree_memory: $1" >&2
}
end_sampler() {
  echo end >&"$TO_SAMPLER"
  exec {TO_SAMPLER}>&-
  wait "$SAMPLER" 2>/dev/null || true
  SAMPLER=
}

PACKET="$TMP/P$N.QWK"
"$BIN/tools/mkqwk" --generate "$N" --conferences 20 --lines 40 -o "$PACKET" >/dev/null

# --- the reader with speech on: the engine's sound paced into a WAV file as a card plays it
ours() {
  local dir="$TMP/reader" log
  mkdir -p "$dir/packets" "$dir/home" "$dir/run" "$dir/data"
  chmod 700 "$dir/run"
  cp "$PACKET" "$dir/packets/"
  cp "$SPEAKER/CTTS.DRV" "$dir/"
  printf 'true\nNONE\nSparky\n./packets/\nF\nL\n1\n0\n5\n5\n5\n' >"$dir/zoravel.cfg"
  log="$dir/speech.log"
  start_sampler "$OUT/ours-$N.json"
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$dir" \
    "env $MARK PATH=$SPEAKER:$PATH BLASTER='A220 I5 D1 H5 T6' HOME=$dir/home \
XDG_RUNTIME_DIR=$dir/run XDG_DATA_HOME=$dir/data ZORAVEL_SPEECH_LOG=$log \
ZORAVEL_SPEECH_WAV=$dir/speech.wav ZORAVEL_SPEECH_PACED=1 $READER"
  wait_for "To Select" 30
  wait_growth "$log" 0 30  # the packet list is said: the engine is up
  sleep 0.5
  mark packet_list
  tmux -L "$SOCKET" send-keys Enter
  wait_for "EXPERIENCE THE FUTURE" 300
  tmux -L "$SOCKET" send-keys Space  # ends the welcome's pause
  wait_for "MAIN MENU" 60
  tmux -L "$SOCKET" send-keys C
  wait_for "Conf # to Scan" 60
  tmux -L "$SOCKET" send-keys Enter
  # The count of messages to read is said, then a key skips to the first page.
  wait_for "Press Any Key To Skip" 600
  local said
  said=$(size_of "$log")
  tmux -L "$SOCKET" send-keys Space
  wait_for "(Q)uit" 60
  wait_growth "$log" "$said" 30
  sleep 1  # a second of the page spoken
  mark after_page
  # The archive's filling ends before the peak is taken.
  local reader
  reader=$(tmux -L "$SOCKET" display -p '#{pane_pid}')
  while running_named zoravel "$reader"; do sleep 0.05; done
  mark after_fill
  end_sampler
  end_ours
}

# The reader and its resident engine ended, so that nothing of them is left beside the peer.
end_ours() {
  local p
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  for p in /proc/[0-9]*; do
    grep -qzx "$MARK" "$p/environ" 2>/dev/null && kill "${p#/proc/}" 2>/dev/null || true
  done
  sleep 0.5
}

# --- MultiMail, and speech-dispatcher speaking a page through its eSpeak NG module
peer() {
  local home="$TMP/mm-home" sd="$TMP/sd"
  mkdir -p "$home" "$sd/conf/modules" "$sd/run" "$sd/home"
  chmod 700 "$sd/run"
  echo 'pcm.!default { type null }' >"$sd/home/.asoundrc"
  printf 'LogLevel 3\nLogDir "%s"\nAudioOutputMethod "alsa"\nAddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\nDefaultLanguage "en"\n' \
    "$sd" >"$sd/conf/speechd.conf"
  : >"$sd/conf/modules/espeak-ng.conf"
  # MultiMail's first start writes its .mmailrc.
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$TMP" "env HOME=$home mm $PACKET"
  wait_for "Edit .mmailrc" 30
  tmux -L "$SOCKET" send-keys n Enter
  wait_for "Active Areas" 120
  tmux -L "$SOCKET" send-keys C-x
  sleep 0.5
  sed -i 's/^ClockMode:.*/ClockMode: Off/' "$home/.mmailrc"

  MARK="ZORAVEL_BENCH_TREE=$$-peer"
  start_sampler "$OUT/peer-$N.json"
  env "$MARK" HOME="$sd/home" XDG_RUNTIME_DIR="$sd/run" PATH=/usr/bin:/bin \
    speech-dispatcher --run-single --config-dir "$sd/conf" --socket-path "$sd/run/speechd.sock" \
    --timeout 600 >"$sd/out" 2>&1 &
  SERVICE=$!
  local i
  for ((i = 0; i < 2000; i++)); do [ -S "$sd/run/speechd.sock" ] && break; sleep 0.01; done
  say() {
    env "$MARK" SPEECHD_ADDRESS="unix_socket:$sd/run/speechd.sock" spd-say -w "$1" \
      >/dev/null 2>&1
  }
  say "Packet list, 1 packet"
  tmux -L "$SOCKET" kill-server 2>/dev/null || true
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 -c "$TMP" "env $MARK HOME=$home mm $PACKET"
  wait_for "Active Areas" 300
  sleep 0.5
  mark packet_list
  tmux -L "$SOCKET" send-keys Enter
  sleep 1
  tmux -L "$SOCKET" send-keys Enter
  sleep 1
  # A page of a generated message, spoken as the reader speaks one.
  say "$(tmux -L "$SOCKET" capture-pane -p | tr -s ' ' | head -c 1500)" &
  local saying=$!
  sleep 1
  mark after_page
  wait "$saying" || true
  mark after_fill
  tmux -L "$SOCKET" send-keys C-x
  sleep 1
  kill "$SERVICE" 2>/dev/null || true
  wait "$SERVICE" 2>/dev/null || true
  SERVICE=
  end_sampler
}

ours
command -v mm >/dev/null && command -v speech-dispatcher >/dev/null && peer
python3 - "$OUT/ours-$N.json" "$OUT/peer-$N.json" <<'EOF'
import json, os, sys
for path in sys.argv[1:]:
    if not os.path.exists(path):
        continue
    r = json.load(open(path))
    print(os.path.basename(path))
    for name, m in r["marks"].items():
        row = ", ".join(f"{p['name']} {p['Pss']}/{p['Rss']}/{p['Private']}" for p in m["processes"])
        s = m["sum"]
        print(f"  {name:12} sum Pss {s['Pss']} Rss {s['Rss']} Private {s['Private']} KB: {row}")
    print("  peak each (Pss/Rss/Private KB): " + ", ".join(
        f"{n} x{v['processes']} {v['Pss']}/{v['Rss']}/{v['Private']}" for n, v in r["peak"].items()))
    print("  each process at its peak: " + ", ".join(
        f"{e['name']}:{e['pid']} {e['Pss']}/{e['Rss']}/{e['Private']}" for e in r["each_peak"][:8]))
    t = r["tree_peak"]
    print(f"  tree peak: Pss {t['Pss']} Rss {t['Rss']} Private {t['Private']} KB; at its Pss peak: " +
          ", ".join(f"{e['name']} {e['Pss']}/{e['Rss']}/{e['Private']}" for e in r["at_tree_peak"]))
EOF
