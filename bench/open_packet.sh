#!/bin/sh
# Opening a big packet: unpack plus index build, beside "unzip -o" of the same packet
# alone, and the peak memory of the opening at two packet sizes (it must not grow with
# the packet). Usage: bench/open_packet.sh [BUILD_DIR] [MESSAGES]
set -e
cd "$(dirname "$0")/.."
BUILD=${1:-build}
MESSAGES=${2:-50000}
cmake --build "$BUILD" --target bench_open_packet mkqwk >/dev/null
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

best_of() {  # best_of RUNS command...: the shortest wall time in seconds
  runs=$1; shift
  best=""
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" = 1 ]; then best=$t; fi
    i=$((i + 1))
  done
  printf '%.3f' "$best"
}

"$BUILD/tools/mkqwk" --generate "$MESSAGES" --conferences 20 -o "$TMP/BIG.QWK"
echo "packet: $MESSAGES messages, $(stat -c %s "$TMP/BIG.QWK") bytes"
echo "unzip -o alone:            $(best_of 5 unzip -o -qq "$TMP/BIG.QWK" -d "$TMP/unzip") s (best of 5)"
"$BUILD/bench/bench_open_packet" "$TMP/BIG.QWK" "$TMP/ZORAVEL\$" 5

if [ -x /usr/bin/time ]; then
  for n in $((MESSAGES / 5)) "$MESSAGES"; do
    "$BUILD/tools/mkqwk" --generate "$n" --conferences 20 -o "$TMP/N.QWK"
    rss=$(/usr/bin/time -f %M "$BUILD/bench/bench_open_packet" "$TMP/N.QWK" "$TMP/W" 1 2>&1 >/dev/null)
    echo "peak memory opening $n messages: $rss KB"
  done
fi
