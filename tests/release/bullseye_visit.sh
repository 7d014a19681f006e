#!/usr/bin/env bash
# Installs an amd64 .deb with apt in a Debian 11 (bullseye, glibc 2.31)
# chroot, as a sysop of an older board would, and tries it there: a short
# scripted visit in a system directory filled from the installed sample
# data, --check-puzzles on the shipped puzzles, --scores and --who on that
# directory; then removes the package. The chroot is made once with
# debootstrap from the Debian mirror apt is configured with here and kept in
# build-bullseye-root/ (about a minute of downloads). Needs root.
#
# Usage: tests/release/bullseye_visit.sh gyrandor_VERSION_amd64.deb
set -euo pipefail
deb=$(realpath "${1:?usage: bullseye_visit.sh PACKAGE.deb}")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
root=$source_dir/build-bullseye-root
[ "$(id -u)" -eq 0 ] || { echo "bullseye_visit: needs root (debootstrap and chroot)" >&2; exit 1; }

# The first Debian archive among apt's sources (deb822 or one-line format).
mirror() {
  local uri
  uri=$(sed -n 's/^URIs: *\([^ ]*\).*/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null |
        grep -v -- '-security' | head -1 || true)
  [ -n "$uri" ] || uri=$(sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\).*/\2/p' \
                         /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
                         grep -v -- '-security' | head -1 || true)
  [ -n "$uri" ] || { echo "bullseye_visit: apt names no Debian mirror here" >&2; exit 1; }
  echo "$uri"
}

if [ ! -f "$root/.complete" ]; then
  rm -rf "$root"
  debootstrap --variant=minbase bullseye "$root" "$(mirror)" >/dev/null
  touch "$root/.complete"
fi
echo "bullseye_visit: $(chroot "$root" /usr/bin/ldd --version | head -1)"

in_root() { chroot "$root" "$@"; }
cleanup() {
  in_root dpkg -r gyrandor >/dev/null 2>&1 || true
  rm -rf "$root/bbs" "$root/tmp/gyrandor.deb"
}
trap cleanup EXIT
cleanup
cp "$deb" "$root/tmp/gyrandor.deb"
DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -o Dpkg::Use-Pty=0 /tmp/gyrandor.deb
mkdir "$root/bbs"
in_root sh -c 'cp /usr/share/gyrandor/* /bbs/'

"$here/short_visit.py" --root "$root" /usr/bin/gyrandor /bbs
in_root /usr/bin/gyrandor --check-puzzles /usr/share/gyrandor/GYR.WRD
scores=$(in_root /usr/bin/gyrandor --scores --path /bbs)
grep -q '^ *10\.' <<<"$scores" || { echo "bullseye_visit: --scores printed: $scores" >&2; exit 1; }
who=$(in_root /usr/bin/gyrandor --who --path /bbs)
[ "$who" = "Nobody is in Gyrandor now." ] || { echo "bullseye_visit: --who printed: $who" >&2; exit 1; }
in_root dpkg -r gyrandor >/dev/null
echo "bullseye_visit: $(basename "$deb") installs with apt on Debian 11, plays, checks the puzzles, shows the scores and who is in"
