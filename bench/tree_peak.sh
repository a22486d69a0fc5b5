#!/usr/bin/env bash
# The memory of whole process trees at their peak, sampled every 10 ms until STOP_FILE
# appears. Each GROUP names a file of root process ids, one a line, read again at every
# sample (so a process started later, such as a client, can be added); a line
# "lock:PATH" means the process holding the flock on PATH (a resident engine, whose parent
# is init). A root counts with all its descendants; the benchmark's own wrappers (bash,
# time) are left out. Prints, for each group and for all groups together:
#   NAME_pss_peak_kb   the highest sum of Pss over the group's processes in one sample
#   NAME_rss_peak_kb   the same with Rss (shared pages counted in each process)
#   NAME_hwm_sum_kb    each process's own peak resident (VmHWM, last seen) summed: an
#                      upper bound, as the peaks need not come at once
# and "process NAME COMM HWM_KB PSS_MAX_KB" for each process seen.
#
#   bench/tree_peak.sh OUT STOP_FILE NAME=ROOTS_FILE...
# Only bash builtins run in the loop, so sampling forks nothing beside what it measures.
set -u
out=$1 stop=$2
shift 2
names=() files=()
for g in "$@"; do names+=("${g%%=*}") files+=("${g#*=}"); done

declare -A hwm pss_max comm_of group_of lock_pid
declare -A peak_pss peak_rss
total_peak_pss=0 total_peak_rss=0

tick="$out.tick"
rm -f "$tick"
mkfifo "$tick"
exec {tickfd}<>"$tick"

# The pid holding a flock on the file with this inode ("MAJ:MIN:INODE" in /proc/locks).
lock_holder() {
  local key=$1 n kind adv mode pid dev rest
  while read -r n kind adv mode pid dev rest; do
    [ "$kind" = "->" ] && continue
    [ "${dev##*:}" = "$key" ] && { echo "$pid"; return; }
  done </proc/locks
}

# Descendants of the roots in the group's file, roots included, into the array `found`.
collect() {
  local file=$1 line queue=() p kids k
  found=()
  [ -f "$file" ] || return 0
  while read -r line; do
    case $line in
      lock:*)
        if [ -z "${lock_pid[$line]:-}" ] || [ ! -d "/proc/${lock_pid[$line]}" ]; then
          lock_pid[$line]=""
          if [ -e "${line#lock:}" ]; then
            local inode
            inode=$(stat -c %i "${line#lock:}" 2>/dev/null) || inode=""
            [ -n "$inode" ] && lock_pid[$line]=$(lock_holder "$inode")
          fi
        fi
        [ -n "${lock_pid[$line]}" ] && queue+=("${lock_pid[$line]}")
        ;;
      '') ;;
      *) queue+=("$line") ;;
    esac
  done <"$file"
  while [ ${#queue[@]} -gt 0 ]; do
    p=${queue[0]}
    queue=("${queue[@]:1}")
    [ -d "/proc/$p" ] || continue
    found+=("$p")
    for k in /proc/"$p"/task/*/children; do
      kids=()
      # The file has no newline at its end: read fills the array and still says "end".
      read -r -a kids 2>/dev/null <"$k"
      [ ${#kids[@]} -gt 0 ] && queue+=("${kids[@]}")
    done
  done
}

sample() {
  local i p key value rest rss pss name sum_pss sum_rss all_pss=0 all_rss=0 parent
  for ((i = 0; i < ${#names[@]}; i++)); do
    collect "${files[i]}"
    sum_pss=0 sum_rss=0
    for p in "${found[@]}"; do
      read -r name 2>/dev/null <"/proc/$p/comm" || continue
      case $name in bash | time) continue ;; esac
      rss="" pss=""
      while read -r key value rest; do
        case $key in Rss:) rss=$value ;; Pss:) pss=$value ;; esac
      done 2>/dev/null <"/proc/$p/smaps_rollup"
      [ -n "$pss" ] || continue
      parent=""
      while read -r key value rest; do
        case $key in PPid:) parent=$value ;; VmHWM:) hwm[$p]=$value; break ;; esac
      done 2>/dev/null <"/proc/$p/status"
      # A fork keeps its parent's name: it is told apart as NAME-fork (the reader's
      # filling child).
      [ -z "${comm_of[$p]:-}" ] && [ "${comm_of[$parent]:-}" = "$name" ] && name="$name-fork"
      [ -n "${comm_of[$p]:-}" ] && name=${comm_of[$p]}
      comm_of[$p]=$name group_of[$p]=${names[i]}
      [ "$pss" -gt "${pss_max[$p]:-0}" ] && pss_max[$p]=$pss
      sum_pss=$((sum_pss + pss)) sum_rss=$((sum_rss + rss))
    done
    [ "$sum_pss" -gt "${peak_pss[${names[i]}]:-0}" ] && peak_pss[${names[i]}]=$sum_pss
    [ "$sum_rss" -gt "${peak_rss[${names[i]}]:-0}" ] && peak_rss[${names[i]}]=$sum_rss
    all_pss=$((all_pss + sum_pss)) all_rss=$((all_rss + sum_rss))
  done
  [ "$all_pss" -gt "$total_peak_pss" ] && total_peak_pss=$all_pss
  [ "$all_rss" -gt "$total_peak_rss" ] && total_peak_rss=$all_rss
}

samples=0
until [ -e "$stop" ]; do
  sample
  samples=$((samples + 1))
  read -r -t 0.01 -u "$tickfd" _ 2>/dev/null || true
done

{
  total_hwm=0
  for n in "${names[@]}"; do
    sum=0
    for p in "${!group_of[@]}"; do
      [ "${group_of[$p]}" = "$n" ] && sum=$((sum + ${hwm[$p]:-0}))
    done
    total_hwm=$((total_hwm + sum))
    echo "${n}_pss_peak_kb ${peak_pss[$n]:-0}"
    echo "${n}_rss_peak_kb ${peak_rss[$n]:-0}"
    echo "${n}_hwm_sum_kb $sum"
  done
  echo "all_pss_peak_kb $total_peak_pss"
  echo "all_rss_peak_kb $total_peak_rss"
  echo "all_hwm_sum_kb $total_hwm"
  echo "samples $samples"
  for p in "${!group_of[@]}"; do
    echo "process ${group_of[$p]} ${comm_of[$p]} ${hwm[$p]:-0} ${pss_max[$p]:-0}"
  done
} >"$out"
exec {tickfd}>&-
rm -f "$tick"
