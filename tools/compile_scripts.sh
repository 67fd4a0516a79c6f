#!/usr/bin/env bash
# Compiles the game's TypeScript (game/scripts) into the script bundle layout: one
# "<module id>.bytes" per module under the output folder (default game/build/tsbytes), the
# bootstrap chunk as "rix/inner.bytes".
#
#   tools/compile_scripts.sh [--rixc PATH] [--out DIR]
#
# With --rixc (the dump compiler built with the project, build/<dir>/rix/rixc) modules are
# stored as compiled dumps; without it as source text. The engine runs both.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/game/build/tsbytes"
rixc=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rixc) rixc="$(realpath "$2")"; shift 2 ;;
    --out) out="$(realpath -m "$2")"; shift 2 ;;
    *) echo "usage: $0 [--rixc PATH] [--out DIR]" >&2; exit 2 ;;
  esac
done

cd "$root/game"
if [ ! -x node_modules/.bin/tsc ]; then
  npm ci --no-audit --no-fund
fi
# JavaScript goes to a private folder, so that concurrent builds do not share one.
js="$(mktemp -d)"
trap 'rm -rf "$js"' EXIT
node_modules/.bin/tsc -p tsconfig.json --outDir "$js"

rm -rf "$out"
mkdir -p "$out"
count=0
while IFS= read -r -d '' file; do
  id="${file#"$js"/}"
  id="${id%.js}"
  mkdir -p "$out/$(dirname "$id")"
  if [ -n "$rixc" ]; then
    # The bootstrap chunk runs as plain program code; every other file is a module.
    mode=(--module)
    [ "$id" = "rix/inner" ] && mode=()
    "$rixc" "${mode[@]}" "$file" "$out/$id.bytes" "$id.js"
  else
    cp "$file" "$out/$id.bytes"
  fi
  count=$((count + 1))
done < <(find "$js" -name '*.js' -print0 | sort -z)
echo "compile_scripts: $count modules in $out"
