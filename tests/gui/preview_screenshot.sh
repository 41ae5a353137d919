#!/usr/bin/env bash
# The picture of a texture preview in the README: an archive holding one
# DXT5 texture made with ImageMagick, opened in the window on Xvfb with
# "--preview 2", and the preview window taken once it shows.
#   preview_screenshot.sh ASRKIT_GUI OUT.png
# Exit 77 (skipped) without Xvfb, ImageMagick, xdotool or python3.
set -euo pipefail

gui=$(realpath "$1")
out=$(realpath -m "$2")

for tool in xvfb-run convert import python3 xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "preview_screenshot: $tool is missing; skipped" >&2
    exit 77
  fi
done
if [ -z "${ASRKIT_X11_INNER:-}" ]; then
  export ASRKIT_X11_INNER=1
  exec xvfb-run -a -s "-screen 0 1600x900x24" "$0" "$@"
fi
unset QT_QPA_PLATFORM

mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$(dirname "$0")/texture_archive.sh" "$work/level1.asr"

cd "$work"
"$gui" level1.asr --preview 2 &
pid=$!
# Once the preview shows, a moment for it to paint; then the preview alone.
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Preview: chunk 2' | head -n 1)
sleep 1
import -window "$window" "$out"
echo "preview_screenshot: wrote $out"
