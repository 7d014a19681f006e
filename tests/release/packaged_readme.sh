#!/usr/bin/env bash
# Checks the sysop README a package ships (README.sysop.md of the build): it
# has every section a sysop needs to run what the package holds, and it
# sends the reader to nothing the package does not hold (the source tree's
# scripts, tools, puzzle list and benchmarks, a build folder). With a
# .tar.gz, also that the README in it is that file.
#
# Usage: tests/release/packaged_readme.sh README.sysop.md [PACKAGE.tar.gz]
set -euo pipefail
readme=${1:?usage: packaged_readme.sh README.sysop.md [PACKAGE.tar.gz]}
status=0
for heading in "## Playing in a terminal" "## Playing over the network without a BBS" \
               "## Sysop tools" "## For sysops: running Gyrandor on your BBS" \
               "### Files in the system directory" "### Your own puzzles" \
               "### Several nodes, one folder" "### What the log tells" "## Licence"; do
  grep -qxF "$heading" "$readme" || { echo "$readme lacks the section \"$heading\"" >&2; status=1; }
done
# What only the source tree has.
while read -r pattern; do
  if grep -nE "$pattern" "$readme" >&2; then
    echo "$readme names something the package does not hold (above: $pattern)" >&2
    status=1
  fi
done <<'PATTERNS'
scripts/
tools/
bench/
puzzles/
tests/
docs/
cmake -S|cmake --build|cmake --install
build-[a-z]
\(docs/screenshots
Benchmarks and measurements
PATTERNS
if [ -n "${2:-}" ]; then
  packed=$(tar -xzOf "$2" --wildcards '*/share/doc/gyrandor/README.md')
  [ "$packed" = "$(cat "$readme")" ] || { echo "$2 holds another README than $readme" >&2; status=1; }
fi
((status == 0)) && echo "$readme: every section a sysop needs, nothing the package lacks"
exit $status
