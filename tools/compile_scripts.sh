#!/usr/bin/env bash
# Compiles the game's TypeScript (game/scripts) into the script bundle layout: one
# "<module id>.bytes" per module under the output folder (default game/build/tsbytes), the
# bootstrap chunk as "rix/inner.bytes".
#
#   tools/compile_scripts.sh [--rixc PATH] [--out DIR]
#
# With --rixc (the dump compiler built with the project, build/<dir>/rix/rixc) modules are
# stored as compiled dumps, each module's source map beside it as "__maps/<id>.bytes"; without it
# as source text, each carrying its source map inline. The host maps script traces back to the
# .ts file and line with them. The engine runs both.
#
# The output folder may hold other files: the tool records what it wrote in the hidden list
# "<out>/.compile_scripts" and, on the next run, removes only files named there. It refuses to
# overwrite a file it did not make.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/game/build/tsbytes"
rixc=""
usage() { echo "usage: $0 [--rixc PATH] [--out DIR]" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --rixc) [ $# -ge 2 ] || usage; rixc="$(realpath "$2")"; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out="$(realpath -m "$2")"; shift 2 ;;
    *) usage ;;
  esac
done

cd "$root/game"
if [ ! -x node_modules/.bin/tsc ]; then
  npm ci --no-audit --no-fund
fi
# JavaScript goes to a private folder, so that concurrent builds do not share one.
js="$(mktemp -d)"
trap 'rm -rf "$js"' EXIT
# tsconfig.json asks for inline source maps: each module's text carries its map, whose sources
# are named from the scripts root ("sample/main.ts").
node_modules/.bin/tsc -p tsconfig.json --outDir "$js"

if [ -e "$out" ] && [ ! -d "$out" ]; then
  echo "compile_scripts: $out exists and is not a folder" >&2
  exit 1
fi
mkdir -p "$out"
list="$out/.compile_scripts"

# The files a previous run made (paths relative to the output folder).
declare -A made=()
if [ -f "$list" ]; then
  while IFS= read -r rel; do
    [ -n "$rel" ] && made["$rel"]=1
  done <"$list"
fi

# What this run will write; a file already there that no earlier run made is not ours to replace.
declare -A next=()
while IFS= read -r -d '' file; do
  id="${file#"$js"/}"
  rel="${id%.js}.bytes"
  targets=("$rel")
  [ -n "$rixc" ] && [ "$rel" != "rix/inner.bytes" ] && targets+=("__maps/$rel")
  for t in "${targets[@]}"; do
    next["$t"]=1
    if [ -e "$out/$t" ] && [ -z "${made[$t]+x}" ]; then
      echo "compile_scripts: $out/$t exists and was not made by this tool; not overwriting it" >&2
      exit 1
    fi
  done
done < <(find "$js" -name '*.js' -print0)

# Remove what earlier runs made and this one does not (modules whose source went away).
for rel in "${!made[@]}"; do
  case "$rel" in /* | *..*) continue ;; esac # only paths inside the folder
  if [ -z "${next[$rel]+x}" ] && [ -f "$out/$rel" ]; then
    rm -f "$out/$rel"
    # Folders it leaves empty go too, never the output folder itself or anything above it.
    d="$(dirname "$rel")"
    while [ "$d" != "." ] && rmdir "$out/$d" 2>/dev/null; do d="$(dirname "$d")"; done
  fi
done
mkdir -p "$out"

count=0
: >"$list.tmp"
while IFS= read -r -d '' file; do
  id="${file#"$js"/}"
  id="${id%.js}"
  mkdir -p "$out/$(dirname "$id")"
  if [ -n "$rixc" ]; then
    # The bootstrap chunk runs as plain program code; every other file is a module.
    mode=(--module)
    [ "$id" = "rix/inner" ] && mode=()
    "$rixc" "${mode[@]}" "$file" "$out/$id.bytes" "$id.bytes"
    # A dump keeps no text, so its source map goes beside it: "__maps/<id>.bytes" (JSON).
    payload="$(sed -n 's|^//# sourceMappingURL=data:application/json;base64,||p' "$file" | tail -n 1)"
    if [ -n "$payload" ] && [ "$id" != "rix/inner" ]; then
      map="__maps/$id.bytes"
      mkdir -p "$out/$(dirname "$map")"
      printf '%s' "$payload" | base64 -d >"$out/$map"
      printf '%s\n' "$map" >>"$list.tmp"
    fi
  else
    cp "$file" "$out/$id.bytes"
  fi
  printf '%s\n' "$id.bytes" >>"$list.tmp"
  count=$((count + 1))
done < <(find "$js" -name '*.js' -print0 | sort -z)
mv "$list.tmp" "$list"
echo "compile_scripts: $count modules in $out"
