#!/usr/bin/env bash
# Installs the binary and the assets of the build in BUILD_DIR into a fresh prefix, then plays
# the installed game headless from / and checks that it answered and used the installed assets
# (and that its log went to the state folder it was given).
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
prefix=$work/prefix
for component in runtime assets; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/veyrin" ] || fail "expected $prefix/bin/veyrin"
[ -f "$prefix/share/veyrin/assets/BaseTable.json" ] || fail "expected the table data in $prefix/share/veyrin/assets"

answers=$(cd / && env XDG_STATE_HOME="$work/state" HOME="$work/home" \
  "$prefix/bin/veyrin" --headless --verbose --data-dir "$work/data" --script - \
  <<<$'wait 1\ndump Canvas\nquit' 2>"$work/stderr") || fail "exit status $?: $(cat "$work/stderr")"
lines=$(printf '%s\n' "$answers" | wc -l)
ok=$(printf '%s\n' "$answers" | grep -c '^{"ok":true' || true)
[ "$lines" -eq 3 ] && [ "$ok" -eq 3 ] || fail "expected 3 ok answers, got $ok of $lines: $answers"
grep -qxF "veyrin info: assets: $prefix/share/veyrin/assets" "$work/stderr" ||
  fail "expected the installed assets in use, got: $(cat "$work/stderr")"
grep -qxF "veyrin info: assets: $prefix/share/veyrin/assets" "$work/state/veyrin/veyrin.log" ||
  fail "expected the log in $work/state/veyrin/veyrin.log"
echo "the installed game played from / on $prefix/share/veyrin/assets"
