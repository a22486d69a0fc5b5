#!/bin/sh
# Reading a big packet: the reading pass over all its messages and the message screen's
# time from Enter to the next page, beside "cat MESSAGES.DAT > /dev/null" of the same
# packet. Usage: bench/reading.sh [BUILD_DIR] [MESSAGES]
set -e
cd "$(dirname "$0")/.."
BUILD=${1:-build}
MESSAGES=${2:-50000}
cmake --build "$BUILD" --target bench_reading mkqwk >/dev/null
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

"$BUILD/tools/mkqwk" --generate "$MESSAGES" --conferences 20 -o "$TMP/BIG.QWK"
"$BUILD/bench/bench_reading" "$TMP/BIG.QWK" "$TMP/run"
start=$(date +%s.%N)
cat "$TMP/run/ZORAVEL\$/MESSAGES.DAT" > /dev/null
end=$(date +%s.%N)
echo "cat MESSAGES.DAT > /dev/null ($(stat -c %s "$TMP/run/ZORAVEL\$/MESSAGES.DAT") bytes): $(echo "$end - $start" | bc) s"
