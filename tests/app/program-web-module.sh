#!/bin/sh
# program-web-module.sh PROGRAM_FOLDER: the player program does not link Qt WebEngine, and every
# symbol that its web views' module leaves undefined is defined by the libraries the module
# links or exported by the program, so that the module loads into it (a symbol missing here
# would leave the windows without pages).
set -eu
folder=$1
program="$folder/sonviaplayer"
module="$folder/libsonvia-web.so"
status=0
if readelf -d "$program" | grep NEEDED | grep -Eq 'Qt6(WebEngine|WebChannel|Quick|Qml)'; then
  echo "sonviaplayer links the web engine:"
  readelf -d "$program" | grep NEEDED | grep -E 'Qt6(WebEngine|WebChannel|Quick|Qml)'
  status=1
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nm -D --undefined-only "$module" | awk '$1 == "U" { print $2 }' | sed 's/@.*//' | sort -u >"$tmp/undefined"
{
  nm -D --defined-only "$program"
  ldd "$module" | awk '$3 ~ /^\// { print $3 }' | while read -r library; do nm -D --defined-only "$library"; done
} | awk 'NF >= 3 && $2 != "U" && $2 != "w" && $2 != "v" { print $3 }' | sed 's/@.*//' | sort -u >"$tmp/defined"
missing=$(comm -23 "$tmp/undefined" "$tmp/defined")
if [ -n "$missing" ]; then
  echo "the web views' module needs what neither the program nor its libraries give:"
  echo "$missing" | c++filt
  status=1
fi
exit $status
