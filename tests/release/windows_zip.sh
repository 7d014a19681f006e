#!/usr/bin/env bash
# Checks a Windows release package (gyrandor-VERSION-windows-x64.zip or
# -x86.zip): the program imports only system DLLs, the README and the
# licence have CRLF line ends and the README every section a sysop needs,
# the sample data is where the program looks for it, and the zipped program
# runs under Wine: its version, and the sample puzzles through its checker.
#
# Usage: tests/release/windows_zip.sh x64|x86 PACKAGE.zip
# GYR_WINEPREFIX: the Wine prefix to run in (default: a fresh one, removed after).
set -euo pipefail
target=${1:?usage: windows_zip.sh x64|x86 PACKAGE.zip}
zip=$(realpath "${2:?usage: windows_zip.sh x64|x86 PACKAGE.zip}")
cd "$(dirname "$0")/../.."
root=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && unzip -q "$zip")
top="$work/$(basename "$zip" .zip)"
status=0

scripts/check-windows-imports "$target" "$top/bin/gyrandor.exe" || status=1
for text in README.txt LICENSE.txt; do
  [ -s "$top/$text" ] || { echo "$zip lacks $text" >&2; status=1; continue; }
  if grep -q $'[^\r]$' "$top/$text" || grep -qx '' "$top/$text"; then
    echo "$zip: $text has lines without CRLF" >&2
    status=1
  fi
done
tr -d '\r' <"$top/README.txt" >"$work/README.md"
tests/release/packaged_readme.sh "$work/README.md" || status=1
for sample in GYR.INI GYR.WRD GYRTITLE.ANS; do
  [ -f "$top/share/gyrandor/$sample" ] || { echo "$zip lacks share/gyrandor/$sample" >&2; status=1; }
done

prefix=${GYR_WINEPREFIX:-$work/wine-prefix}
export GYR_WINEPREFIX=$prefix
run() { "$root/cmake/wine-run" wine "$top/bin/gyrandor.exe" "$@"; }
version=$(run --version | tr -d '\r' | head -n 1)
[ "$version" = "gyrandor $(basename "$zip" .zip | sed 's/^gyrandor-//; s/-windows-.*//')" ] ||
  { echo "$zip: the program says \"$version\"" >&2; status=1; }
run --check-puzzles "Z:$top/share/gyrandor/GYR.WRD" >"$work/check.txt" ||
  { cat "$work/check.txt" >&2; echo "$zip: the sample puzzles fail the checker" >&2; status=1; }
# A prefix of this check's own is stopped before it is removed.
[ "$prefix" != "$work/wine-prefix" ] || "$root/cmake/wine-run" wine --stop
((status == 0)) && echo "$zip: system DLLs only, CRLF texts, the sample data, runs under Wine"
exit "$status"
