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

# A 32 x 32 texture with half-clear corners and its mip levels: small
# enough that the fitted preview shows its texels as sharp squares.
convert -size 32x32 radial-gradient:'#ffd24a'-'#c0392b' \
  \( -size 32x32 xc:none -fill white -draw 'circle 16,16 16,1' \) \
  -alpha off -compose copy_opacity -composite \
  -fill '#1d4e89' -draw 'rectangle 6,14 25,17' -draw 'rectangle 14,6 17,25' \
  -define dds:compression=dxt5 -define dds:mipmaps=5 "$work/emblem.dds"

python3 - "$work/emblem.dds" "$work/level1.asr" <<'PY'
import struct, sys

def chunk(tag, body):
    return tag + struct.pack("<i", len(body) + 8) + body

def resource(name, payload):
    body = bytes(range(0xA0, 0xB0)) + struct.pack("<i", len(payload)) + name + b"\0"
    body += b"\0" * (-len(body) % 4)
    return chunk(b"RSCF", body + payload)

payload = open(sys.argv[1], "rb").read()
chunks = [chunk(b"TXST", bytes(56)), resource(b"textures\\ui\\emblem.tga", payload),
          chunk(b"SDEV", bytes(120))]
open(sys.argv[2], "wb").write(b"Asura   " + b"".join(chunks) + b"\0\0\0\0")
PY

cd "$work"
"$gui" level1.asr --preview 2 &
pid=$!
# Once the preview shows, a moment for it to paint; then the preview alone.
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Preview: chunk 2' | head -n 1)
sleep 1
import -window "$window" "$out"
echo "preview_screenshot: wrote $out"
