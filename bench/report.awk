# The table of a bench/run CSV (messages,measure,value,unit) with one column per packet
# size, then each target as the ratio it is judged by. Run with -F, -v sizes="N ...".
function has(n, m) { return ((n SUBSEP m) in v) }
function cell(n, m) { return has(n, m) ? v[n, m] : "" }
function shown(x) {
  if (x == "") return "-"
  if (x >= 1000) return sprintf("%.0f", x)
  if (x >= 100) return sprintf("%.1f", x)
  if (x >= 1) return sprintf("%.2f", x)
  return sprintf("%.3f", x)
}
function row(m, label,    i) {
  line = sprintf("%-48s", label)
  for (i = 1; i <= ns; i++) line = line sprintf("%11s", shown(cell(size[i], m)))
  print line
}
function ratioRow(label, limit, strict, num, den, factor,    i, r, ok, any, line) {
  line = sprintf("%-48s", label)
  ok = 1; any = 0
  for (i = 1; i <= ns; i++) {
    n = size[i]
    if (!has(n, num) || !has(n, den) || cell(n, den) + 0 == 0) { line = line sprintf("%11s", "-"); continue }
    r = cell(n, num) / (cell(n, den) * factor)
    line = line sprintf("%11.2f", r)
    any = 1
    if (strict ? r >= limit : r > limit) ok = 0
  }
  print line "   " verdict(any, ok)
}
function sumRatioRow(label, limit,    i, n, r, ok, any, line, floor) {
  line = sprintf("%-48s", label)
  ok = 1; any = 0
  for (i = 1; i <= ns; i++) {
    n = size[i]
    if (!has(n, "pass_all_ms") || !has(n, "cat_ms") || !has(n, "write_messages_txt_ms")) {
      line = line sprintf("%11s", "-"); continue
    }
    floor = 3 * cell(n, "cat_ms") + cell(n, "write_messages_txt_ms")
    r = cell(n, "pass_all_ms") / floor
    line = line sprintf("%11.2f", r)
    any = 1
    if (r > limit) ok = 0
  }
  print line "   " verdict(any, ok)
}
function growthRow(label, m,    a, b, r, line) {
  a = size[1]; b = size[ns]
  line = sprintf("%-48s", label)
  if (ns < 2 || !has(a, m) || !has(b, m) || cell(a, m) + 0 == 0) { print line sprintf("%11s", "-") "   n/a"; return }
  r = cell(b, m) / cell(a, m)
  print line sprintf("%11.2f", r) sprintf("%*s", 11 * (ns - 1), "") "   " verdict(1, r < 2)
}
function limitRow(label, m, limit,    i, n, ok, any, line) {
  line = sprintf("%-48s", label)
  ok = 1; any = 0
  for (i = 1; i <= ns; i++) {
    n = size[i]
    if (!has(n, m)) { line = line sprintf("%11s", "-"); continue }
    line = line sprintf("%11s", shown(cell(n, m)))
    any = 1
    if (cell(n, m) + 0 > limit) ok = 0
  }
  print line "   " verdict(any, ok)
}
# A ratio judged where the packet is big enough for the floor to be the cost: 100,000
# messages and more; smaller sizes are shown.
function largeRatioRow(label, m, limit,    i, n, ok, any, line) {
  line = sprintf("%-48s", label)
  ok = 1; any = 0
  for (i = 1; i <= ns; i++) {
    n = size[i]
    if (!has(n, m)) { line = line sprintf("%11s", "-"); continue }
    line = line sprintf("%11.2f", cell(n, m))
    if (n + 0 < 100000) continue
    any = 1
    if (cell(n, m) + 0 > limit) ok = 0
  }
  print line "   " verdict(any, ok)
}
# Time per message at the largest size over time per message at the smallest: a line
# that stays straight on the plot's logarithmic axes is below 2.
function perMessageRow(label, m,    a, b, r, line) {
  a = size[1]; b = size[ns]
  line = sprintf("%-48s", label)
  if (ns < 2 || !has(a, m) || !has(b, m) || cell(a, m) + 0 == 0) { print line sprintf("%11s", "-") "   n/a"; return }
  r = (cell(b, m) / b) / (cell(a, m) / a)
  print line sprintf("%11.2f", r) sprintf("%*s", 11 * (ns - 1), "") "   " verdict(1, r < 2)
}
# A ratio bench/run took run by run (the median of per-run ratios).
function medianRatioRow(label, m, limit, strict,    i, n, r, ok, any, line) {
  line = sprintf("%-48s", label)
  ok = 1; any = 0
  for (i = 1; i <= ns; i++) {
    n = size[i]
    if (!has(n, m)) { line = line sprintf("%11s", "-"); continue }
    r = cell(n, m)
    line = line sprintf("%11.2f", r)
    any = 1
    if (strict ? r >= limit : r > limit) ok = 0
  }
  print line "   " verdict(any, ok)
}
# A figure of the whole run (not of a size) against its upper limit.
function anyLimitRow(label, m, limit,    r) {
  if (!has("any", m)) { print sprintf("%-48s%11s", label, "-") "   n/a"; return }
  r = cell("any", m)
  print sprintf("%-48s%11.2f", label, r) sprintf("%*s", 11 * (ns - 1), "") "   " verdict(1, r + 0 <= limit)
}

# A ratio shown beside the targets but not judged.
function shownRatioRow(label, m,    i, line) {
  line = sprintf("%-48s", label)
  for (i = 1; i <= ns; i++) line = line (has(size[i], m) ? sprintf("%11.2f", cell(size[i], m)) : sprintf("%11s", "-"))
  print line "   shown"
}

function verdict(any, ok) { if (any && !ok) unmet++; return !any ? "n/a" : ok ? "met" : "NOT met" }

NR > 1 { v[$1, $2] = $3 }
NR > 1 && $2 ~ /^proc_.*_hwm_kb$/ { k = $2; sub(/^proc_/, "", k); sub(/_hwm_kb$/, "", k); procs[k] = 1 }
END {
  ns = split(sizes, size, " ")
  head = sprintf("%-48s", "messages")
  for (i = 1; i <= ns; i++) head = head sprintf("%11s", size[i])
  print ""
  if (has("any", "load_at_start"))
    print "load average (1 minute) at the start / at the end: " cell("any", "load_at_start") " / " cell("any", "load_at_end")
  print head
  row("messages_dat_bytes", "MESSAGES.DAT (bytes)")
  print "1. opening (ms)"
  row("open_ms", "   unpack + index build")
  row("unpack_ms", "     of it the unpacking")
  row("inflate_floor_ms", "   floor: read the packet + fastest inflate")
  row("open_job_peak_kb", "   the archive job's peak resident (KB)")
  row("unzip_ms", "   unzip -o alone")
  row("cat_ms", "   cat MESSAGES.DAT > /dev/null")
  row("mm_open_ms", "   MultiMail, start to area list")
  print "1a. opening like for like, in tmux (ms)"
  row("reader_open_tmux_ms", "   reader: start to main menu, packet named")
  row("mm_open_tmux_ms", "   MultiMail: start to area list, beside it")
  print "1b. start-up like for like, in tmux (ms)"
  row("reader_start_ms", "   reader: start to its packet list")
  row("mm_start_ms", "   MultiMail: start to its packet list")
  print "2. reading pass (ms)"
  row("pass_all_ms", "   all messages")
  row("pass_all_cpu_ms", "     of it processor time")
  row("read_messages_dat_ms", "   reading MESSAGES.DAT as cat does, beside it")
  row("write_messages_txt_ms", "   writing as many bytes as messages.txt")
  row("pass_floor_cpu_ms", "     the two, processor time")
  row("pass_conference_ms", "   one conference (a twentieth)")
  print "3. message screen, Enter to the next page drawn (ms)"
  row("page_turn_ms", "   next page of a message")
  row("page_turn_cpu_ms", "     of it processor time")
  row("next_message_ms", "   next message, marked read")
  row("next_message_cpu_ms", "     of it processor time")
  row("first_message_ms", "   first message after opening")
  print "4. message index (ms)"
  row("browser_page_turn_ms", "   page turn (PgDn)")
  row("browser_after_reading_ms", "   call after reading a message")
  print "5. pronunciation filter"
  row("filter_lines_per_s", "   lines per second")
  print "6. speech, key to first audible sample (ms; as the reader starts the tool, paced)"
  line = sprintf("%-48s%11s", "   median over the pages' openings", shown(cell("any", "speech_audible_ms"))); print line
  line = sprintf("%-48s%11s", "   worst", shown(cell("any", "speech_audible_worst_ms"))); print line
  print "6'. speech in the terminal: Enter (tmux asked) to the page's first sound (ms)"
  row("key_sound_tmux_ms", "   median over ten pages of the speaking run")
  row("key_sound_tmux_worst_ms", "   worst")
  print "6a. speech, start of the tool to its first bytes (ms)"
  line = sprintf("%-48s%11s", "   engine resident", shown(cell("any", "speech_resident_ms"))); print line
  line = sprintf("%-48s%11s", "   cold espeak-ng", shown(cell("any", "speech_cold_ms"))); print line
  line = sprintf("%-48s%11s", "   the synthesiser's own first sample", shown(cell("any", "speech_engine_ms"))); print line
  # The same pause with the tool started as the reader starts it.
  if (has("any", "speech_reader_ms")) print sprintf("%-48s%11s", "   started as the reader starts it", shown(cell("any", "speech_reader_ms")))
  if (has("any", "speech_reader_to_main_ms")) print sprintf("%-48s%11s", "     of it, to the tool's main", shown(cell("any", "speech_reader_to_main_ms")))
  # The trace of the resident runs, from the start of the speaking tool.
  nt = split("tool_started driver_ready request request_received first_chunk first_write", trace, " ")
  for (i = 1; i <= nt; i++) {
    m = "speech_trace_" trace[i] "_ms"
    label = trace[i]; gsub("_", " ", label)
    if (has("any", m)) print sprintf("%-48s%11s", "     trace: " label, shown(cell("any", m)))
  }
  print "6b. speech, key to silence (ms; HISPAMSX's longest body)"
  line = sprintf("%-48s%11s", "   to the stop obeyed (the tool's end), median", shown(cell("any", "stop_obeyed_ms"))); print line
  line = sprintf("%-48s%11s", "   to the stop obeyed, worst", shown(cell("any", "stop_obeyed_worst_ms"))); print line
  line = sprintf("%-48s%11s", "   to the last sample written, median", shown(cell("any", "stop_sample_ms"))); print line
  line = sprintf("%-48s%11s", "   to the last sample written, worst", shown(cell("any", "stop_sample_worst_ms"))); print line
  print "6c. idle, processor seconds per minute"
  line = sprintf("%-48s%11s", "   reader at the main menu", shown(cell("any", "idle_main_menu_cpu_s_per_min"))); print line
  line = sprintf("%-48s%11s", "   reader at a message's pause", shown(cell("any", "idle_pause_cpu_s_per_min"))); print line
  line = sprintf("%-48s%11s", "   MultiMail at its area list", shown(cell("any", "mm_idle_area_list_cpu_s_per_min"))); print line
  print "6d. speech, key to the first text handed over (ms; as the reader starts the tool)"
  line = sprintf("%-48s%11s", "   own engine, the driver's request", shown(cell("any", "speech_own_request_ms"))); print line
  line = sprintf("%-48s%11s", "   speech-dispatcher, queued by the service", shown(cell("any", "speech_dispatcher_handover_ms"))); print line
  print "7. finding mail (ms)"
  row("chain_build_ms", "   reply chains' share of opening")
  row("chain_first_ms", "   the first < or >: chains read, links followed")
  row("search_floor_ms", "   search floor: MESSAGES.DAT read once")
  row("search_none_ms", "   search: a phrase no message holds")
  row("search_one_ms", "   search: a line of one message")
  row("search_first_page_ms", "   search: first page of hits (1 in 4)")
  row("search_many_ms", "   search: a pick, then read on through all hits")
  row("search_many_hits", "     hits")
  row("search_listed_ms", "   search: every hit put together whole")
  row("search_every_ms", "   search: pick and read on, a phrase most hold")
  row("search_every_hits", "     hits")
  print "8. peak memory (KB)"
  row("reader_peak_kb", "   reader: open, read all, ten pages, quit")
  row("mm_peak_kb", "   MultiMail: open, quit")
  row("reader_pss_kb", "   reader, proportional at the last page")
  row("reader_rss_kb", "   reader, resident at the last page")
  row("reader_start_pss_kb", "   reader, proportional at the packet list")
  row("reader_start_rss_kb", "   reader, resident at the packet list")
  row("mm_pss_kb", "   MultiMail, proportional at its area list")
  row("mm_rss_kb", "   MultiMail, resident at its area list")
  row("reader_libraries", "   reader, shared libraries mapped at start")
  row("mm_libraries", "   MultiMail, shared libraries mapped")
  print "8a. whole trees at their peak (KB; summed Pss sampled every 10 ms)"
  row("tree_on_pss_peak_kb", "   reader speaking: reader, jobs, tool, engine")
  row("tree_off_pss_peak_kb", "   reader silent (/S)")
  row("tree_mmsd_pss_peak_kb", "   MultiMail + speech-dispatcher speaking")
  row("tree_mm_pss_peak_kb", "     of it MultiMail (and its unzip)")
  row("tree_speechd_pss_peak_kb", "     of it speech-dispatcher, module, spd-say")
  print "8b. the same, each process's own peak resident summed (KB)"
  row("tree_on_hwm_sum_kb", "   reader speaking")
  row("tree_off_hwm_sum_kb", "   reader silent (/S)")
  row("tree_mmsd_hwm_sum_kb", "   MultiMail + speech-dispatcher")
  row("tree_mm_hwm_sum_kb", "     of it MultiMail")
  row("tree_speechd_hwm_sum_kb", "     of it speech-dispatcher")
  print "8c. what each program held at most (MB: peak resident / highest Pss)"
  np = 0
  for (k in procs) { np++; pk = k; for (j = np; j > 1 && order[j - 1] > pk; j--) order[j] = order[j - 1]; order[j] = pk }
  for (j = 1; j <= np; j++) {
    k = order[j]
    line = sprintf("%-48s", "   " k)
    for (i = 1; i <= ns; i++) {
      hk = "proc_" k "_hwm_kb"; pk = "proc_" k "_pss_kb"
      line = line sprintf("%11s", has(size[i], hk) ? sprintf("%.1f/%.1f", cell(size[i], hk) / 1024, cell(size[i], pk) / 1024) : "-")
    }
    print line
  }

  print ""
  print sprintf("%-48s", "targets (ratios)") substr(head, 49)
  if (has(size[1], "open_unzip_ratio")) {
    medianRatioRow("open / unzip -o (at most 1.15)", "open_unzip_ratio", 1.15, 0)
    shownRatioRow("in-process open / MultiMail's (shown)", "open_mm_ratio")
    medianRatioRow("open in tmux / MultiMail's (below 1)", "open_tmux_mm_ratio", 1, 1)
    medianRatioRow("start-up to packet lists / MM's (below 1)", "start_mm_ratio", 1, 1)
    medianRatioRow("pass / (read + write beside it) (at most 2)", "pass_floor_ratio", 2, 0)
  } else {
    ratioRow("open / unzip -o (at most 1.15)", 1.15, 0, "open_ms", "unzip_ms", 1)
    ratioRow("open / MultiMail's open (below 1)", 1, 1, "open_ms", "mm_open_ms", 1)
    sumRatioRow("pass / (3 x cat + write) (at most 1)", 1)
  }
  largeRatioRow("unpacking / floor (at most 1.25, >= 100k)", "unpack_floor_ratio", 1.25)
  largeRatioRow("open / floor (shown)", "open_floor_ratio", 1e9)
  perMessageRow("opening per message, largest / smallest (< 2)", "open_ms")
  perMessageRow("pass per message, largest / smallest (< 2)", "pass_all_ms")
  growthRow("page turn, largest / smallest (below 2)", "page_turn_ms")
  growthRow("next message + mark, largest / smallest (< 2)", "next_message_ms")
  growthRow("index page turn, largest / smallest (< 2)", "browser_page_turn_ms")
  growthRow("index call after reading, largest / smallest (< 2)", "browser_after_reading_ms")
  if (has("any", "speech_resident_ms") && cell("any", "speech_cold_ms") + 0 > 0) {
    r = has("any", "speech_cold_ratio") ? cell("any", "speech_cold_ratio") : \
        cell("any", "speech_resident_ms") / cell("any", "speech_cold_ms")
    print sprintf("%-48s%11.2f", "speech / cold espeak-ng (at most 0.25)", r) sprintf("%*s", 11 * (ns - 1), "") "   " verdict(1, r <= 0.25)
  } else print sprintf("%-48s%11s", "speech / cold espeak-ng (at most 0.25)", "-") "   n/a"
  if (has("any", "speech_engine_ms")) {
    r = cell("any", "speech_resident_ms") - cell("any", "speech_engine_ms")
    print sprintf("%-48s%11.2f", "speech - synthesiser's own (ms, at most 3)", r) sprintf("%*s", 11 * (ns - 1), "") "   " verdict(1, r <= 3)
  }
  nt = split("idle_main_menu_cpu_s_per_min idle_pause_cpu_s_per_min", idle, " ")
  for (i = 1; i <= nt; i++) {
    label = idle[i] == "idle_pause_cpu_s_per_min" ? "idle at a pause (s/min, below 0.01)" : "idle at the main menu (s/min, below 0.01)"
    if (!has("any", idle[i])) { print sprintf("%-48s%11s", label, "-") "   n/a"; continue }
    r = cell("any", idle[i])
    print sprintf("%-48s%11.3f", label, r) sprintf("%*s", 11 * (ns - 1), "") "   " verdict(1, r < 0.01)
  }
  anyLimitRow("speech, key to first audible, median (ms, <= 8)", "speech_audible_ms", 8)
  limitRow("  in the terminal, Enter to sound, median (<= 8)", "key_sound_tmux_ms", 8)
  if (has("any", "speech_dispatcher_handover_ms")) {
    r = cell("any", "speech_dispatcher_handover_ms") - cell("any", "speech_own_request_ms")
    print sprintf("%-48s%11.2f", "speech-dispatcher - own request (ms, at most 5)", r) sprintf("%*s", 11 * (ns - 1), "") "   " verdict(1, r <= 5)
  } else print sprintf("%-48s%11s", "speech-dispatcher - own request (ms, at most 5)", "-") "   n/a"
  anyLimitRow("stop, key to stop obeyed, median (ms, <= 25)", "stop_obeyed_ms", 25)
  anyLimitRow("stop, key to stop obeyed, worst (ms, <= 40)", "stop_obeyed_worst_ms", 40)
  anyLimitRow("stop, key to last sample, worst (ms, 0: none)", "stop_sample_worst_ms", 0)
  if (has(size[1], "peak_mm_ratio")) {
    medianRatioRow("reader peak memory / MultiMail's (below 1)", "peak_mm_ratio", 1, 1)
    medianRatioRow("reader proportional / MultiMail's (below 1)", "pss_mm_ratio", 1, 1)
  } else
    ratioRow("reader memory / MultiMail's (below 1)", 1, 1, "reader_peak_kb", "mm_peak_kb", 1)
  medianRatioRow("speaking tree / MM + speech-dispatcher (< 1)", "tree_on_mmsd_ratio", 1, 1)
  shownRatioRow("  the same, per-process peaks summed (shown)", "tree_on_mmsd_hwm_ratio")
  shownRatioRow("speaking tree / MultiMail alone (shown)", "tree_on_mm_ratio")
  medianRatioRow("silent tree / MultiMail alone (below 1)", "tree_off_mm_ratio", 1, 1)
  growthRow("reader memory, largest / smallest (below 2)", "reader_peak_kb")
  limitRow("search, first page of hits (ms, at most 200)", "search_first_page_ms", 200)
  largeRatioRow("search, no hit / floor (at most 2, >= 100k)", "search_none_ratio", 2)
  largeRatioRow("search, one hit / floor (at most 2, >= 100k)", "search_one_ratio", 2)
  largeRatioRow("search, pick + read on / floor (<= 2, >= 100k)", "search_many_ratio", 2)
  largeRatioRow("  the same, a phrase most hold (<= 2, >= 100k)", "search_every_ratio", 2)
  shownRatioRow("search, every hit whole / floor (shown)", "search_listed_ratio")
  limitRow("first < or > (ms, at most 50)", "chain_first_ms", 50)
  print ""
  print "targets NOT met: " unmet + 0
}
