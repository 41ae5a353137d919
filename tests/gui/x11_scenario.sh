#!/usr/bin/env bash
# The window on a real X server, driven with real keys and mouse clicks:
#   x11_scenario.sh ASRKIT_GUI OUT_DIR [SOURCE_DIR]
# 1. Tab leaves the log for the grid, then Open, which Space presses: the
#    open dialog shows and the log holds the two lines of a cancelled open,
#    with no tab in it.
# 2. "asrkit-gui FILE" with a relative FILE opens it: the title is its full path.
# 3. End goes to the last row without sliding the grid sideways.
# 4. After an import the title starts with "*"; closing asks, Escape keeps
#    the window, Discard closes it.
# Screenshots go to OUT_DIR. Exit 77 (skipped) without Xvfb, xdotool, xclip
# or ImageMagick.
set -euo pipefail

gui=$(realpath "$1")
out=$(realpath -m "$2")
src=$(realpath "${3:-$(dirname "$0")/../..}")

# shellcheck source=tests/gui/x11_session.sh
source "$(dirname "$0")/x11_session.sh"
x11_session x11_scenario 1280x1024x24 xdotool xclip import compare python3 -- "$@"

mkdir -p "$out"

failures=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1"
    echo "  expected: $(printf '%q' "$2")"
    echo "  actual:   $(printf '%q' "$3")"
    failures=$((failures + 1))
  fi
}

# The window system's close button: WM_DELETE_WINDOW, as a window manager sends it.
close_window() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_char * 96)]
d = x.XOpenDisplay(None)
e = ClientMessage()
e.type = 33  # ClientMessage
e.window = int(sys.argv[1])
e.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.format = 32
e.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSendEvent(d, e.window, 0, 0, ctypes.byref(e))
x.XFlush.argtypes = [ctypes.c_void_p]
x.XFlush(d)
PY
}

# The window's client area in screen coordinates.
origin() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y"
}

click_at() {  # click_at WINDOW X Y (client coordinates)
  read -r wx wy < <(origin "$1")
  xdotool mousemove --sync $((wx + $2)) $((wy + $3)) click 1
  sleep 0.3
}

# The log pane's text, copied as a user would: click in it, Ctrl+A, Ctrl+C.
log_text() {
  click_at "$1" 400 460
  xdotool key ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard
}

wait_window() {  # wait_window NAME_REGEX: the visible window's id
  xdotool search --sync --onlyvisible --name "$1" | head -n 1
}

count_windows() {
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l
}

shot() { import -window root "$out/$1.png"; }

# A sanitizer build of the window: libdbus's own leak is not ours.
export LSAN_OPTIONS="suppressions=$(dirname "$(realpath "$0")")/x11_lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# ---- 1. the focus path from the start focus --------------------------------
"$gui" &
pid=$!
win=$(wait_window '^asrkit$')
xdotool windowfocus --sync "$win"
sleep 0.5
shot 1-start
before=$(count_windows)
xdotool key Tab Tab space
sleep 1
shot 1-open-dialog
check "Tab, Tab, Space opens the open dialog" "$((before + 1))" "$(count_windows)"
xdotool key Escape
sleep 0.5
check "the log holds a cancelled open and no tab" \
  "$(printf 'Opening file...\nCancelled! ')" "$(log_text "$win")"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

# ---- 2. a file named on the command line ------------------------------------
python3 "$src/scripts/make-archive.py" "$work/level1.asr" 1 300 >/dev/null
printf 'NEWC\020\000\000\000ABCDEFGH' >"$work/new.bin"
(cd "$work" && exec "$gui" level1.asr) &
pid=$!
win=$(wait_window 'level1\.asr$')
xdotool windowfocus --sync "$win"
sleep 0.5
check "the title is the full path of the file" "$work/level1.asr" "$(xdotool getwindowname "$win")"
shot 2-opened
import -window "$win" "$out/main-window.png"  # the README's picture of the window

# ---- 3. End goes down, never sideways ---------------------------------------
click_at "$win" 300 60  # row 3
read -r wx wy < <(origin "$win")
header="500x17+$((wx + 167))+$((wy + 8))"
import -window root -crop "$header" "$work/header-before.png"
xdotool key End
sleep 0.5
shot 3-end
import -window root -crop "$header" "$work/header-after.png"
check "the header row stays where it was after End" "0" \
  "$(compare -metric AE "$work/header-before.png" "$work/header-after.png" null: 2>&1 || true)"
xdotool key ctrl+End
sleep 0.3
import -window root -crop "$header" "$work/header-after.png"
check "the header row stays where it was after Ctrl+End" "0" \
  "$(compare -metric AE "$work/header-before.png" "$work/header-after.png" null: 2>&1 || true)"

# ---- 4. unsaved changes ------------------------------------------------------
click_at "$win" 81 170  # Import Chunk, on the last row
sleep 0.5
xdotool type --delay 20 "$work/new.bin"
xdotool key Return
sleep 0.8
check "an import marks the title" "*$work/level1.asr" "$(xdotool getwindowname "$win")"
check "the import's last log line" "Chunk loaded: 300   chunks $work/new.bin" \
  "$(log_text "$win" | tail -n 1)"
close_window "$win"
box=$(wait_window '^asrkit$')
sleep 0.5
shot 4-question
check "closing asks about the unsaved changes" "asrkit" "$(xdotool getwindowname "$box")"
xdotool key Escape
sleep 0.5
check "Escape keeps the window and the changes" "*$work/level1.asr" \
  "$(xdotool getwindowname "$win")"
close_window "$win"
box=$(wait_window '^asrkit$')
sleep 0.3
xdotool key alt+d
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  check "Discard closes the window" "exited" "running"
else
  wait "$pid" && status=0 || status=$?
  check "Discard closes the window, exit code 0" "0" "$status"
  pid=
fi

echo "screenshots in $out"
[ "$failures" -eq 0 ]
