#!/bin/bash
# Runs the UI demonstration in a real window on a virtual X display, clicks its button
# with a real X pointer event (XTest, through ctypes: no extra packages) and writes a
# screenshot taken after the click. The text on it reads "Pressed 1 time".
#   examples/ui/xvfb-click-check.sh [path/to/stencil_examples] [out.png]
set -euo pipefail
STENCIL=${1:-build/stencil_examples}
OUT=${2:-ui-demo-clicked.png}
if [ -z "${DISPLAY:-}" ] || [ "${XVFB_CHILD:-}" != 1 ]; then
  exec env XVFB_CHILD=1 xvfb-run -a -s "-screen 0 1080x1920x24" "$0" "$STENCIL" "$OUT"
fi
"$STENCIL" --demo ui --size 1080x1920 --frames 260 --screenshot "$OUT" --at-frame 240 --log-level warning &
pid=$!
python3 - <<'PY'
import ctypes, time
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
d = ctypes.c_void_p(x11.XOpenDisplay(None))
time.sleep(2.0)                              # the window is up and drawing
xtst.XTestFakeMotionEvent(d, -1, 540, 1350, 0)  # over the button
x11.XFlush(d); time.sleep(0.2)
xtst.XTestFakeButtonEvent(d, 1, 1, 0); x11.XFlush(d); time.sleep(0.15)
xtst.XTestFakeButtonEvent(d, 1, 0, 0); x11.XFlush(d)
PY
wait $pid
echo "screenshot: $OUT"
