#!/bin/sh
# Unattended play of the first levels from a fresh data folder: the run ends by itself
# with status 0, each finished level leaves its snapshot, and the bot saw every level's
# success screen. Usage: autoplay_run.sh STENCIL_BINARY ASSETS_DIR LEVELS SIZE [SETTINGS_FILE]
bin="$1"; assets="$2"; levels="$3"; size="$4"; settings="$5"
if [ ! -f "$assets/Game/Levels_0/Level_0.json" ]; then
  # CI bakes everything: missing content there is a fault, not a reason to skip.
  case "${CI:-}" in ""|0|false) echo "no baked content: skipped"; exit 77 ;; *) echo "no baked content in CI"; exit 1 ;; esac
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
set -- --headless --autoplay --size "$size" --levels "$levels" --data-dir "$data" --assets "$assets" --fixed-dt 0.0166667
if [ -n "$settings" ]; then set -- "$@" --settings "$settings"; fi
if ! timeout 300 "$bin" "$@" > "$data/log.txt" 2>&1; then tail -n 40 "$data/log.txt"; exit 1; fi
i=0
while [ "$i" -lt "$levels" ]; do
  if [ ! -s "$data/Level_$i.png" ]; then echo "no snapshot of level $i"; exit 1; fi
  i=$((i + 1))
done
grep -q "Autoplay: level finished ($levels)" "$data/log.txt" || { echo "not every level finished"; exit 1; }
echo "played $levels level(s)"
