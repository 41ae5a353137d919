#!/usr/bin/env bash
# The window on Windows, seen from outside: asrkit-gui.exe opens a generated
# archive given on its command line under Wine, on the X server the caller
# gives (DISPLAY), in the caller's Wine prefix (WINEPREFIX). A probe finds
# the window as another program would and lists its controls; the test
# checks the client area's size and where the grid and the buttons are,
# then takes a screenshot of the screen and of the client area. Then the
# preview of a texture (the archive of the Linux picture, chunk 2), taken
# with its frame as windows-texture-preview.png.
#
#   windows_screenshot.sh ASRKIT_GUI_EXE PROBE_EXE OUT_DIR SOURCE_DIR
set -euo pipefail
gui=$1 probe=$2 out=$3 src=$4
if [ -z "${DISPLAY:-}" ] || ! command -v wine >/dev/null || ! command -v import >/dev/null; then
  echo "skipped: needs DISPLAY, wine and ImageMagick's import"
  exit 77
fi
mkdir -p "$out"
work=$(mktemp -d)
cleanup() {
  wine "$probe" --close >/dev/null 2>&1 || true
  [ -n "${pid:-}" ] && { sleep 1; kill "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT

python3 "$src/scripts/make-archive.py" "$work/level1.asr" 0.25 60 >/dev/null
wine "$gui" "$work/level1.asr" >"$work/gui.log" 2>&1 &
pid=$!
wine "$probe" level1.asr 60000 | tr -d '\r' >"$work/layout.txt"
sleep 1  # the list drawn

status=0
read -r _ x y w h < <(grep '^client ' "$work/layout.txt")
if [ "$w" != 722 ] || [ "$h" != 502 ]; then
  echo "client area ${w}x${h}, not 722x502"
  status=1
fi
# Where the window description puts them, in the client area (the group
# boxes' buttons in the window's coordinates).
expect() {
  local class=$1 want=$2 text=$3
  local line
  line=$(grep -F "control $class " "$work/layout.txt" | grep -F -- " $want " | grep -F -x -e "control $class $want $text" || true)
  if [ -z "$line" ]; then
    echo "missing: $class at $want \"$text\"; have:"
    grep -F -- "$text" "$work/layout.txt" || echo "  (nothing with that text)"
    status=1
  fi
}
expect SysListView32 "167 8 547 402" ""
expect Edit "167 432 547 62" ""
expect msctls_progress32 "167 416 547 10" ""
expect Button "8 8 145 105" "FILE"
expect Button "8 134 145 146" "CHUNK"
expect Button "8 294 145 139" "MATERIALS"
expect Button "23 40 116 25" "Open"
expect Button "23 71 117 25" "Save As"
expect Button "23 158 116 25" "Import Chunk"
expect Button "23 198 116 25" "Export Chunk"
expect Button "24 238 115 25" "Export All"
expect Button "24 318 116 25" "Load from File"
expect Button "24 357 116 25" "Edit "
expect Button "24 396 116 25" "Save to File"

import -window root "$out/windows-screen.png"
convert "$out/windows-screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$out/windows-client.png"
# The title bar and frame too, as a user sees the window.
convert "$out/windows-screen.png" -crop "$((w + 8))x$((h + 31))+$((x - 4))+$((y - 27))" +repage \
  "$out/windows-window.png"
size=$(identify -format '%wx%h' "$out/windows-client.png")
[ "$size" = 722x502 ] || { echo "client screenshot $size"; status=1; }
# The grid shows the archive's rows: more than one colour in its area.
colours=$(convert "$out/windows-client.png" -crop 500x300+180+40 +repage -format '%k' info:)
[ "$colours" -gt 2 ] || { echo "the grid shows nothing ($colours colours)"; status=1; }
cp "$work/layout.txt" "$out/windows-layout.txt"

# The preview, by the program started anew on the texture's archive.
wine "$probe" --close >/dev/null 2>&1 || true
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
"$src/tests/gui/texture_archive.sh" "$work/emblem.asr"
(cd "$work" && exec wine "$gui" emblem.asr --preview 2 >"$work/preview.log" 2>&1) &
pid=$!
wine "$probe" "Preview: chunk 2" 60000 | tr -d '\r' >"$work/preview-layout.txt"
sleep 1  # the picture drawn
import -window root "$out/windows-preview-screen.png"
read -r _ x y w h < <(grep '^client ' "$work/preview-layout.txt")
convert "$out/windows-preview-screen.png" -crop "$((w + 8))x$((h + 31))+$((x - 4))+$((y - 27))" +repage \
  "$out/windows-texture-preview.png"
# The texture over its checkerboard: many colours where the view is.
read -r _ _ vx vy vw vh < <(grep '^control AsrkitImageView ' "$work/preview-layout.txt")
colours=$(convert "$out/windows-preview-screen.png" -crop "${vw}x${vh}+$((x + vx))+$((y + vy))" +repage \
  -format '%k' info:)
[ "$colours" -gt 20 ] || { echo "the preview shows no texture ($colours colours)"; status=1; }
cp "$work/preview-layout.txt" "$out/windows-preview-layout.txt"
echo "screenshots in $out"
exit $status
