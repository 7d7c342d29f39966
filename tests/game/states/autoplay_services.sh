#!/bin/sh
# The bot plays the first levels against the studio's local services server through
# scripts/autoplay: the configuration and content come over HTTP, so rewarded adverts
# really pay, the daily gift is taken on a simulated next day half-way, and the run's
# summary line says so. Fails on any error line.
# Played at a small phone's screen, a third of the canvases' reference size, so every
# button the bot taps sits on a scaled canvas.
# Usage: autoplay_services.sh SOURCE_DIR BUILD_DIR ASSETS_DIR LEVELS [SIZE]
src="$1"; build="$2"; assets="$3"; levels="$4"; size="${5:-360x640}"
if [ ! -f "$assets/Game/Levels_0/Level_0.json" ]; then
  # CI bakes everything: missing content there is a fault, not a reason to skip.
  case "${CI:-}" in ""|0|false) echo "no baked content: skipped"; exit 77 ;; *) echo "no baked content in CI"; exit 1 ;; esac
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! timeout 300 sh "$src/scripts/autoplay" --build "$build" --levels "$levels" --log "$work/log.txt" \
     --assets "$assets" --size "$size" > "$work/out.txt" 2>&1; then
  cat "$work/out.txt"; tail -n 40 "$work/log.txt"; exit 1
fi
cat "$work/out.txt"
summary=$(grep -o 'Autoplay summary: .*' "$work/log.txt" | tail -n 1)
[ -n "$summary" ] || { echo "no summary line"; exit 1; }
count() { echo "$summary" | sed -n "s/.*$1[= ]\([0-9][0-9]*\).*/\1/p"; }
[ "$(count 'levels')" = "$levels" ] || { echo "not every level finished"; exit 1; }
[ "$(count 'completed')" -ge 1 ] || { echo "no rewarded advert was watched to its reward"; exit 1; }
[ "$(count 'closed early')" -eq 0 ] || { echo "a rewarded advert was closed early"; exit 1; }
[ $(( $(count 'interstitials') + $(count 'banners') )) -ge 1 ] || { echo "no interstitial or banner was shown"; exit 1; }
[ "$levels" -lt 2 ] || [ "$(count 'daily gifts')" -eq 1 ] || { echo "no daily gift on the simulated next day"; exit 1; }
grep -q 'vantor</color>: successfully initialized' "$work/log.txt" || { echo "the services SDK never initialised"; exit 1; }
if grep -q '^\[error\]' "$work/log.txt"; then grep '^\[error\]' "$work/log.txt" | head; exit 1; fi
echo "ok"
