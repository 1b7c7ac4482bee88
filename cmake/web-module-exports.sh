#!/bin/sh
# Run by sonvia_web_module_exports (WebModule.cmake):
#   web-module-exports.sh NM SCRIPT LIST 'OBJECT|OBJECT...' 'ARCHIVE|ARCHIVE...'
# Writes SCRIPT, an implicit linker script whose EXTERN() holds what the module's objects use
# (U) of what the archives define, and LIST, a dynamic list of those and of the module's
# vague-linkage objects (V, u) that the archives define too.
set -eu
nm=$1 script=$2 list=$3
objects=$(printf '%s' "$4" | tr '|' ' ')
archives=$(printf '%s' "$5" | tr '|' ' ')
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2086
"$nm" -P -g --defined-only $archives 2>/dev/null | awk 'NF >= 2 && $2 != "U" { print $1 }' | sort -u >"$tmp/defined"
# shellcheck disable=SC2086
"$nm" -P -g $objects | awk 'NF >= 2 && $2 == "U" { print $1 }' | sort -u >"$tmp/needed"
# shellcheck disable=SC2086
"$nm" -P -g $objects | awk 'NF >= 2 && ($2 == "V" || $2 == "u") { print $1 }' | sort -u >"$tmp/shared"
comm -12 "$tmp/needed" "$tmp/defined" >"$tmp/imports"
comm -12 "$tmp/shared" "$tmp/defined" >"$tmp/common"
{
  echo "/* What the web views' module needs of the player's own libraries. */"
  echo "EXTERN("
  sed 's/^/  /' "$tmp/imports"
  echo ")"
} >"$script.new"
{
  echo "{"
  sort -u "$tmp/imports" "$tmp/common" | sed 's/^/  /; s/$/;/'
  echo "};"
} >"$list.new"
mv "$script.new" "$script"
mv "$list.new" "$list"
