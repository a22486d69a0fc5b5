# An SVG plot of a bench/run CSV: time against packet size for opening, the reading pass,
# the message screen and the message index, on logarithmic axes, so that a line that
# climbs with the packet shows at a glance. Run with -F, -v sizes="N ...".
function lg(x) { return log(x) / log(10) }
function px(n) { return left + (lg(n) - x0) / (x1 - x0) * (right - left) }
function py(t) { return bottom - (lg(t) - y0) / (y1 - y0) * (bottom - top) }
function label(t) { return t >= 1 ? sprintf("%d ms", t) : sprintf("%g ms", t) }

NR > 1 { v[$1, $2] = $3 }
END {
  ns = split(sizes, size, " ")
  nm = split("reader_open_tmux_ms mm_open_tmux_ms open_ms unzip_ms cat_ms pass_all_ms " \
             "pass_conference_ms page_turn_ms next_message_ms browser_page_turn_ms " \
             "browser_after_reading_ms", m, " ")
  split("opening in tmux, to main menu|MultiMail in tmux, to area list|" \
        "opening in process: unpack + index|unzip -o alone|cat MESSAGES.DAT|" \
        "reading pass, all|reading pass, one conference|page turn|next message, marked read|" \
        "index page turn|index call after reading", name, "|")
  split("#1f77b4 #d62728 #17becf #7f7f7f #bcbd22 #2ca02c #98df8a #9467bd #c5b0d5 #ff7f0e #ffbb78",
        colour, " ")
  lo = 1e30; hi = 0
  for (i = 1; i <= nm; i++)
    for (j = 1; j <= ns; j++)
      if ((size[j] SUBSEP m[i]) in v && v[size[j], m[i]] > 0) {
        t = v[size[j], m[i]]
        if (t < lo) lo = t
        if (t > hi) hi = t
      }
  if (hi == 0) { lo = 1; hi = 10 }
  y0 = int(lg(lo)); if (lg(lo) < y0) y0--
  y1 = int(lg(hi)); if (lg(hi) > y1) y1++
  if (y1 == y0) y1++
  x0 = lg(size[1]) - 0.1; x1 = lg(size[ns]) + 0.1
  if (ns == 1) { x0 -= 0.5; x1 += 0.5 }
  left = 80; right = 560; top = 40; bottom = 440
  print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"860\" height=\"500\" font-family=\"sans-serif\" font-size=\"12\">"
  print "<rect width=\"860\" height=\"500\" fill=\"white\"/>"
  print "<text x=\"" left "\" y=\"24\" font-size=\"15\">Time against packet size (logarithmic axes)</text>"
  for (e = y0; e <= y1; e++) {
    y = py(10 ^ e)
    printf "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", left, y, right, y
    printf "<text x=\"%d\" y=\"%.1f\" text-anchor=\"end\">%s</text>\n", left - 6, y + 4, label(10 ^ e)
  }
  for (j = 1; j <= ns; j++) {
    x = px(size[j])
    printf "<line x1=\"%.1f\" y1=\"%d\" x2=\"%.1f\" y2=\"%d\" stroke=\"#ddd\"/>\n", x, top, x, bottom
    printf "<text x=\"%.1f\" y=\"%d\" text-anchor=\"middle\">%s</text>\n", x, bottom + 18, size[j]
  }
  printf "<text x=\"%d\" y=\"%d\" text-anchor=\"middle\">messages in the packet</text>\n", (left + right) / 2, bottom + 40
  printf "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"none\" stroke=\"#444\"/>\n", left, top, right - left, bottom - top
  ly = top + 10
  for (i = 1; i <= nm; i++) {
    points = ""
    for (j = 1; j <= ns; j++)
      if ((size[j] SUBSEP m[i]) in v && v[size[j], m[i]] > 0)
        points = points sprintf("%.1f,%.1f ", px(size[j]), py(v[size[j], m[i]]))
    if (points == "") continue
    printf "<polyline points=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\"/>\n", points, colour[i]
    n = split(points, p, " ")
    for (k = 1; k <= n; k++) {
      split(p[k], xy, ",")
      printf "<circle cx=\"%s\" cy=\"%s\" r=\"3\" fill=\"%s\"/>\n", xy[1], xy[2], colour[i]
    }
    printf "<line x1=\"580\" y1=\"%d\" x2=\"604\" y2=\"%d\" stroke=\"%s\" stroke-width=\"2\"/>\n", ly, ly, colour[i]
    printf "<text x=\"610\" y=\"%d\">%s</text>\n", ly + 4, name[i]
    ly += 20
  }
  print "</svg>"
}
