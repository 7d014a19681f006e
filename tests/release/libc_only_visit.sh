#!/usr/bin/env bash
# Plays a short visit of a release binary in a root folder that holds nothing
# but the binary, the sample data and, for a binary that is not wholly
# static, the C library (the dynamic loader, libc.so.6 and libm.so.6): no
# libtelnet, no C++ runtime, no gconv modules, no locale files, no
# /etc/passwd. A wholly static release binary gets an empty root with only
# itself and the data. The visit runs in UTF-8, so its screens need the
# CP437 table. Needs root, or user namespaces for unshare -r.
#
# Usage: tests/release/libc_only_visit.sh BINARY
set -euo pipefail
binary=$(realpath "${1:?usage: libc_only_visit.sh BINARY}")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
copy_library() {  # copies a shared object to the same path inside the root
  local path
  path=$(realpath "$1")
  mkdir -p "$root$(dirname "$1")"
  cp "$path" "$root$1"
}
loader=$(readelf --program-headers "$binary" | sed -n 's/.*interpreter: \(.*\)\]/\1/p')
[ -z "$loader" ] || copy_library "$loader"
multiarch=$(gcc -print-multiarch 2>/dev/null || echo x86_64-linux-gnu)
for library in $(readelf --dynamic "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  case "$library" in
    libc.so.6 | libm.so.6 | ld-linux*) copy_library "/lib/$multiarch/$library" ;;
    *) echo "libc_only_visit: $binary needs $library" >&2; exit 1 ;;
  esac
done
cp "$binary" "$root/gyrandor"
mkdir "$root/bbs"
cp -R "$source_dir/data/." "$root/bbs/"

echo "libc_only_visit: the root holds only:"
(cd "$root" && find . -type f ! -path './bbs/*' | sort | sed 's/^/  /')
chroot=chroot
[ "$(id -u)" -eq 0 ] || chroot="unshare -r chroot"
"$here/short_visit.py" --chroot "$chroot" --root "$root" /gyrandor /bbs
