#!/usr/bin/env bash
# The picture of a texture preview in the README: an archive holding one
# DXT5 texture made with ImageMagick, opened in the window on Xvfb with
# "--preview 2", and the preview window taken once it shows.
#   preview_screenshot.sh ASRKIT_GUI OUT.png
# Exit 77 (skipped) without Xvfb, ImageMagick, xdotool or python3.
set -euo pipefail

gui=$(realpath "$1")
out=$(realpath -m "$2")

# shellcheck source=tests/gui/x11_session.sh
source "$(dirname "$0")/x11_session.sh"
x11_session preview_screenshot 1600x900x24 convert import python3 xdotool -- "$@"

mkdir -p "$(dirname "$out")"

"$(dirname "$0")/texture_archive.sh" "$work/level1.asr"

cd "$work"
"$gui" level1.asr --preview 2 &
pid=$!
# Once the preview shows, a moment for it to paint; then the preview alone.
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Preview: chunk 2' | head -n 1)
sleep 1
import -window "$window" "$out"
echo "preview_screenshot: wrote $out"
