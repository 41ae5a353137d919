#!/usr/bin/env bash
# The archive the preview's pictures show: a 32 x 32 DXT5 texture with
# half-clear corners and its mip levels, made with ImageMagick, as chunk 2
# between two plain chunks. Small enough that the fitted preview shows its
# texels as sharp squares.
#   texture_archive.sh OUT.asr
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 32x32 radial-gradient:'#ffd24a'-'#c0392b' \
  \( -size 32x32 xc:none -fill white -draw 'circle 16,16 16,1' \) \
  -alpha off -compose copy_opacity -composite \
  -fill '#1d4e89' -draw 'rectangle 6,14 25,17' -draw 'rectangle 14,6 17,25' \
  -define dds:compression=dxt5 -define dds:mipmaps=5 "$work/emblem.dds"

python3 - "$work/emblem.dds" "$out" <<'PY'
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
