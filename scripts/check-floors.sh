#!/usr/bin/env bash
# Fails when a folder includes a floor above it. Each line: a folder, then the folders its
# sources may include. The windows call the controller's operations (every window reaches the
# hub through the application object), so they may include it; nothing below them may.
set -euo pipefail
cd "$(dirname "$0")/.."

rules=(
  "platform:platform"
  "core:platform core"
  "media:platform core media"
  "ui:platform core media ui"
  "online/http:platform core online/http"
  "online/service:platform core media online/http online/service"
  "online/web:platform core media ui online/http online/service online/web"
  "updater:platform core online/http updater"
  "windows:platform core media ui online windows controller"
  "controller:platform core media ui online windows controller"
)

status=0
for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  allowed=${rule#*:}
  pattern=$(printf '%s/\\|' $allowed)
  pattern=${pattern%\\|}
  # Project includes are the quoted ones whose first path part is a folder of the tree.
  while IFS= read -r hit; do
    included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$hit")
    [ -e "$included" ] || continue
    if ! grep -q "^\($pattern\)" <<<"$included"; then
      echo "floor broken: $hit" >&2
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include "[^"]+/[^"]+"' "$folder" || true)
done
[ $status -eq 0 ] && echo "floors: every include stands on a floor below"
exit $status
