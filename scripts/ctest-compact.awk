# Shortens ctest's output for ./test. Passed tests are one progress line that rewrites
# itself on a terminal (tty=1, cols = its width) and a line for every tenth of the run
# elsewhere; a failure keeps its result line and its output; skipped tests are listed at
# the end with the reason each gave, read from ctest's log (logfile=PATH). The rest passes as
# it is, without the dots that pad each name to the longest.
function status(text) {
  if (tty) { printf "\r\033[K%s", substr(text, 1, cols - 1); shown = 1 }
}
function clear() {
  if (shown) { printf "\r\033[K"; shown = 0 }
}
# Why a skipped test was skipped: GoogleTest's message follows its "...: Skipped" line;
# other tests say it in a line of their own.
function reasons(   line, name, inOutput, afterSkip, r) {
  while ((getline line < logfile) > 0) {
    if (line ~ /^[0-9]+\/[0-9]+ Test: /) { name = line; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); continue }
    if (line == "Output:") { inOutput = 1; afterSkip = 0; continue }
    if (line == "<end of output>") { inOutput = 0; continue }
    if (!inOutput || !(name in skipped) || line ~ /^-+$/) continue
    if (afterSkip) { why[name] = line; afterSkip = 0; gave[name] = 1; continue }
    if (line ~ /: Skipped$/) { afterSkip = 1; continue }
    if (!gave[name] && tolower(line) ~ /skip/) why[name] = line
  }
  close(logfile)
}
/^ *Start +[0-9]+: / { next }
match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
  count = $1
  rest = substr($0, RLENGTH + 1)
  name = rest; result = ""
  if (match(rest, / \.\.\.+ */)) { name = substr(rest, 1, RSTART - 1); result = substr(rest, RSTART + RLENGTH) }
  sub(/^\*+/, "", result)
  split(count, part, "/")
  if (result ~ /^(Passed|Skipped)/) {
    if (result ~ /^Skipped/) skipped[name] = ++nskipped
    status(count " " name)
    if (!tty && int(10 * part[1] / part[2]) > tenth) { tenth = int(10 * part[1] / part[2]); print count " tests done" }
    next
  }
  clear()
  print count " " name ": " result
  next
}
# ctest's own list of what did not run; the reasons come at the end instead.
/^The following tests did not run:/ { listing = 1; next }
listing && /^\t/ { next }
{ listing = 0; clear(); print }
END {
  clear()
  if (!nskipped) exit
  reasons()
  print "Skipped (" nskipped "):"
  for (name in skipped) order[skipped[name]] = name
  for (i = 1; i <= nskipped; ++i) print "  " order[i] ": " (order[i] in why ? why[order[i]] : "(no reason given)")
}
