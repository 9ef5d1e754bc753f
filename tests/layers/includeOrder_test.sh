#!/usr/bin/env bash
# includeOrder.sh finds what it is for: data/upward holds includes that point
# up (plain, indented, angled, inside __has_include), a folder the stack does
# not list, and a folder whose includes all point down. Each fault must be
# reported with its file and line, and nothing else.
set -uo pipefail
here=$(dirname "$0")
out=$(bash "$here/includeOrder.sh" "$here/data/upward")
rc=$?
fail=0
[ "$rc" -eq 1 ] || { echo "exit status $rc, not 1"; fail=1; }
for at in levelObjects/kind.cpp:4: levelObjects/kind.cpp:5: engine/game.h:2: extra/unlisted.cpp:1:; do
  grep -qF "upward/$at" <<<"$out" || { echo "not reported: $at"; fail=1; }
done
# Four faults, one summary line; the fine folder and kind.cpp's downward
# includes stay out of it.
lines=$(grep -c . <<<"$out")
[ "$lines" -eq 5 ] || { echo "$lines lines of output, not 5:"; fail=1; }
grep -q 'upward/playCore/' <<<"$out" && { echo "a downward include was reported"; fail=1; }
((fail)) && printf '%s\n' "$out"
exit $fail
