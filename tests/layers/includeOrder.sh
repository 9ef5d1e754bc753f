#!/usr/bin/env bash
# The folders of src/ form a stack and every include points down it or stays
# in its own folder. This walks every source under the given folders (src/,
# and the build's generated/ for the units made from assets) and fails with
# the file and line of each include (#include or __has_include) that names a
# folder higher in the stack, or a folder the stack does not list.
#
#   tests/layers/includeOrder.sh [folder...]      (default: src/)
#
# The stack, bottom to top. A new folder goes into this list, and into the
# README's Layout, at the height of what it includes.
set -euo pipefail
stack="engine sprites foundation playServices levelObjects hero playCore boss frontEnd results story devTools morvik game"
(($#)) || set -- "$(dirname "$0")/../../src"

bad=0
for root in "$@"; do
  root=${root%/}
  [ -d "$root" ] || { echo "no such folder: $root" >&2; exit 2; }
  # Every quoted include that names a folder, and every angle include that
  # names one of the stack's folders, as ./file:line:text.
  found=$(cd "$root" && grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inc' \
    -e '#[[:space:]]*include[[:space:]]*"[^"/]+/' \
    -e '__has_include[[:space:]]*\([[:space:]]*"[^"/]+/' \
    -e "#[[:space:]]*include[[:space:]]*<($(echo $stack | tr ' ' '|'))/" . || true)
  [ -n "$found" ] || continue
  out=$(printf '%s\n' "$found" | awk -v stack="$stack" -v root="$root" '
    BEGIN { n = split(stack, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
    {
      split($0, p, ":"); file = p[1]; line = p[2]
      sub(/^\.\//, "", file)
      text = substr($0, length(p[1]) + length(p[2]) + 3)
      from = file; sub(/\/.*/, "", from)
      if (!(from in rank)) { printf "%s/%s:%s: folder %s is not in the stack\n", root, file, line, from; next }
      rest = text
      # Every include the line names (a __has_include test may name several).
      while (match(rest, /(include[ \t]*[<"]|__has_include[ \t]*\([ \t]*")[^">\/]+\//)) {
        target = substr(rest, RSTART, RLENGTH)
        rest = substr(rest, RSTART + RLENGTH)
        sub(/^(include[ \t]*[<"]|__has_include[ \t]*\([ \t]*")/, "", target)
        sub(/\/$/, "", target)
        if (!(target in rank))
          printf "%s/%s:%s: includes %s, a folder not in the stack: %s\n", root, file, line, target, text
        else if (rank[target] > rank[from])
          printf "%s/%s:%s: %s includes %s, which is above it: %s\n", root, file, line, from, target, text
      }
    }')
  if [ -n "$out" ]; then
    printf '%s\n' "$out"
    bad=$((bad + $(printf '%s\n' "$out" | wc -l)))
  fi
done
if ((bad)); then
  echo "$bad include(s) break the stack ($stack, bottom to top)"
  exit 1
fi
