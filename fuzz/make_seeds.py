#!/usr/bin/env python3
"""Writes a small seed corpus for each fuzz target into OUT/<target>/."""
import pathlib
import shutil
import struct
import subprocess
import sys
import zlib


def chunk(tag: bytes, body: bytes) -> bytes:
    return tag + struct.pack("<i", len(body) + 8) + body


def resource(name: bytes, payload: bytes, gap: bytes = b"") -> bytes:
    body = bytes(range(16)) + struct.pack("<i", len(payload)) + name + b"\0" + gap + payload
    return chunk(b"RSCF", body)


def archive(*chunks: bytes, terminator: bool = True) -> bytes:
    return b"Asura   " + b"".join(chunks) + (b"\0" * 4 if terminator else b"")


def png(width: int, height: int, colour_type: int, depth: int, rows: bytes, palette: bytes = b"",
        interlace: int = 0) -> bytes:
    def part(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    plte = part(b"PLTE", palette) if palette else b""
    return (b"\x89PNG\r\n\x1a\n" + part(b"IHDR", header) + plte
            + part(b"IDAT", zlib.compress(rows)) + part(b"IEND", b""))


def tga(width: int, height: int, kind: int, bits: int, descriptor: int, data: bytes,
        colour_map: bytes = b"", map_bits: int = 0) -> bytes:
    entries = len(colour_map) * 8 // map_bits if map_bits else 0
    return (struct.pack("<BBBHHBHHHHBB", 0, 1 if colour_map else 0, kind, 0, entries, map_bits, 0, 0,
                        width, height, bits, descriptor) + colour_map + data)


# `palette` is the colour table, or with compression 3 (bit fields) the three masks.
def bmp(width: int, height: int, bits: int, data: bytes, palette: bytes = b"", compression: int = 0) -> bytes:
    offset = 54 + len(palette)
    colours = len(palette) // 4 if compression == 0 else 0
    return (b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(data), 0, 0, colours, 0)
            + palette + data)


def manifest(*entries: str) -> bytes:
    return ('{"format":"asrkit-manifest","version":1,"hash":"xxh64","chunks":[\n'
            + ",\n".join(entries) + "]}\n").encode()


def payload_entry(chunk_bytes: bytes, name: bytes, file: str, size: int) -> str:
    header = chunk_bytes[: len(chunk_bytes) - size].hex()
    return ('{"kind":"payload","tag":"RSCF","file":"%s","name":"%s","header":"%s",'
            '"size":%d,"xxh64":"00000000000000aa"}' % (file, name.decode().replace("\\", "\\\\"), header, size))


def chunk_entry(chunk_bytes: bytes, file: str) -> str:
    return ('{"kind":"chunk","tag":"%s","file":"%s","size":%d,"xxh64":"00000000000000bb"}'
            % (chunk_bytes[:4].decode(), file, len(chunk_bytes)))


DDS = b"DDS " + bytes(range(60))
RIFF = b"RIFF" + struct.pack("<i", 36) + b"WAVEfmt " + bytes(24)
TEXTURE = resource(b"textures\\rock.tga", DDS)
SOUND = resource(b"sounds/step.wav", RIFF, gap=b"\1\2\3")
OTHER = resource(b"", b"abc")
PLAIN = chunk(b"ENVS", bytes(range(32)))

def zlb(plain: bytes, stream: bytes = b"") -> bytes:
    stream = stream or zlib.compress(plain)
    return struct.pack("<III", 0, len(stream), len(plain)) + stream


def zbb(plain: bytes, block: int) -> bytes:
    out = struct.pack("<II", 0, len(plain))
    for at in range(0, len(plain), block):
        part = zlib.compress(plain[at:at + block])
        out += struct.pack("<II", len(part), len(plain[at:at + block])) + part
    return out


def raw_deflate(data: bytes) -> bytes:
    compressor = zlib.compressobj(6, zlib.DEFLATED, -15)
    return compressor.compress(data) + compressor.flush()


SEEDS = {
    "fuzz_open": {
        "good": archive(TEXTURE, SOUND, OTHER, PLAIN),
        "no_terminator": archive(PLAIN, PLAIN, terminator=False),
        "compressed": b"AsuraCmp" + bytes(8),
        "zero_length": archive(b"ABCD\0\0\0\0"),
        "three_zero_stop": archive(PLAIN) + b"\0\0\0\1" + PLAIN,
    },
    # The first byte picks the header the target puts in front: 1 "AsuraZlb", 2 "AsuraZbb".
    "fuzz_wrapped": {
        "zlb": b"\1" + zlb(archive(TEXTURE, PLAIN)),
        "zlb_raw": b"\1" + zlb(archive(SOUND), raw_deflate(archive(SOUND))),
        "zbb": b"\2" + zbb(archive(TEXTURE, SOUND, OTHER, PLAIN), 64),
        "zbb_one_block": b"\2" + zbb(archive(PLAIN), 4096),
        "plain": b"\0" + archive(PLAIN),
    },
    "fuzz_resource": {
        name: struct.pack("<H", len(c)) + c + extra
        for name, c, extra in [
            ("dds", TEXTURE, RIFF),
            ("riff", SOUND, DDS),
            ("empty", OTHER, b""),
            ("short", b"RSCF\x10\0\0\0" + bytes(8), b"12345"),
        ]
    },
    "fuzz_chunk_import": {
        "resource": TEXTURE,
        "plain": PLAIN,
        "lying_length": b"ABCD" + struct.pack("<i", 4000) + bytes(20),
        "tiny": b"AB",
    },
    # One byte picks the signature the target puts in front: 0 "DDS ", 1 "RIFF....WAVE".
    "fuzz_preview": {
        "dxt1": b"\0" + struct.pack("<7I", 124, 0x21007, 8, 8, 0, 0, 1) + bytes(44)
        + struct.pack("<2I4s5I", 32, 4, b"DXT1", 0, 0, 0, 0, 0) + bytes(20) + bytes(32),
        "rgba": b"\0" + struct.pack("<7I", 124, 0x1007, 2, 2, 0, 0, 0) + bytes(44)
        + struct.pack("<2I4s5I", 32, 0x41, b"\0\0\0\0", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
        + bytes(20) + bytes(16),
        "pcm16": b"\1" + b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, 8000, 32000, 4, 16)
        + b"data" + struct.pack("<I", 16) + bytes(range(16)),
        # 12 x 8 DXT5, four levels (12 x 8, 6 x 4, 3 x 2, 1 x 1): 6 + 2 + 1 + 1 blocks.
        "dxt5_levels": b"\0" + struct.pack("<7I", 124, 0x21007, 8, 12, 0, 0, 4) + bytes(44)
        + struct.pack("<2I4s5I", 32, 4, b"DXT5", 0, 0, 0, 0, 0) + bytes(20)
        + bytes((i * 37) & 255 for i in range(10 * 16)),
        "dxt3": b"\0" + struct.pack("<7I", 124, 0x1007, 5, 7, 0, 0, 1) + bytes(44)
        + struct.pack("<2I4s5I", 32, 4, b"DXT3", 0, 0, 0, 0, 0) + bytes(20)
        + bytes((i * 91) & 255 for i in range(4 * 16)),
        "ima_adpcm": b"\1" + b"fmt " + struct.pack("<IHHIIHHHH", 20, 0x11, 2, 8000, 8000, 16, 4, 2, 9)
        + b"data" + struct.pack("<I", 40) + bytes((i * 53) & 255 for i in range(40)),
        "ms_adpcm": b"\1" + b"fmt " + struct.pack("<IHHIIHHHHH", 50, 2, 1, 8000, 4000, 12, 4, 32, 12, 7)
        + struct.pack("<14h", 256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232)
        + b"data" + struct.pack("<I", 30) + bytes([0]) + struct.pack("<hhh", 16, 200, 100)
        + bytes((i * 29) & 255 for i in range(23)),
        "float_extensible": b"\1" + b"fmt " + struct.pack("<IHHIIHHHHI", 40, 0xFFFE, 1, 8000, 32000, 4, 32, 22, 32, 4)
        + struct.pack("<H", 3) + bytes([0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71])
        + b"data" + struct.pack("<I", 16) + struct.pack("<4f", 0.5, -0.25, 1e30, -2.0),
    },
    "fuzz_manifest": {
        "payload_and_chunk": manifest(
            payload_entry(TEXTURE, b"textures\\rock.tga", "textures/rock.dds", 64),
            chunk_entry(PLAIN, "chunks/000002.ENVS.bin"),
            payload_entry(SOUND, b"sounds/step.wav", "sounds/step.wav", len(RIFF)),
        ),
        "hex_tag": manifest('{"kind":"chunk","tag":"00ff1020","file":"chunks/000001.__.bin",'
                            '"size":8,"xxh64":"0123456789abcdef"}'),
        "escaping_path": manifest('{"kind":"chunk","tag":"ABCD","file":"../x.bin",'
                                  '"size":8,"xxh64":"0123456789abcdef"}'),
        "wrong_version": b'{"format":"asrkit-manifest","version":2,"hash":"xxh64","chunks":[]}',
        "texture_with_png": manifest(
            payload_entry(TEXTURE, b"textures\\rock.tga", "textures/rock.dds", 64)[:-1]
            + ',"png_size":90,"png_xxh64":"00000000000000cc","dds_header":"%s"}' % (b"DDS " + bytes(124)).hex()),
    },
    # Picture files: each row of a PNG starts with its filter byte; an
    # interlaced one holds its passes' rows one after another (2 x 2: the
    # pixel at 0,0, then 1,0, then the second row).
    "fuzz_image": {
        "png_rgba": png(3, 2, 6, 8, b"\0" + bytes(range(12)) + b"\1" + bytes(range(100, 112))),
        "png_grey16": png(2, 2, 0, 16, b"\0" + bytes([1, 2, 3, 4]) + b"\2" + bytes([5, 6, 7, 8])),
        "png_palette": png(4, 1, 3, 2, b"\0\x1b", palette=bytes(range(12))),
        "png_interlaced": png(2, 2, 0, 8, b"\0\x10" + b"\0\x20" + b"\0\x30\x40", interlace=1),
        "tga_rgba": tga(2, 2, 2, 32, 8, bytes(range(16))),
        "tga_colour_map": tga(2, 2, 1, 8, 0, bytes([0, 1, 1, 0]), colour_map=bytes(range(6)), map_bits=24),
        "tga_rle": tga(4, 1, 10, 24, 0x20, bytes([0x83, 10, 20, 30])),
        "bmp_rgb": bmp(3, 2, 24, bytes(range(24))),
        "bmp_palette": bmp(4, 2, 8, bytes([0, 1, 2, 3, 3, 2, 1, 0]), palette=bytes(range(16))),
        "bmp_bit_fields": bmp(2, 1, 16, bytes(range(4)), palette=struct.pack("<III", 0x7C00, 0x03E0, 0x001F),
                              compression=3),
    },
    # Sound files: WAVE in the encodings the readers decode; Ogg Vorbis is
    # added by main() when sox can make it.
    "fuzz_sound": {
        "pcm16_stereo": b"RIFF" + struct.pack("<I", 52) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 2, 8000, 32000, 4, 16)
        + b"data" + struct.pack("<I", 16) + bytes(range(16)),
        "ima_adpcm": b"RIFF" + struct.pack("<I", 80) + b"WAVEfmt " + struct.pack("<IHHIIHHHH", 20, 0x11, 2, 8000, 8000, 16, 4, 2, 9)
        + b"data" + struct.pack("<I", 40) + bytes((i * 53) & 255 for i in range(40)),
        "ms_adpcm": b"RIFF" + struct.pack("<I", 100) + b"WAVEfmt " + struct.pack("<IHHIIHHHHH", 50, 2, 1, 8000, 4000, 12, 4, 32, 12, 7)
        + struct.pack("<14h", 256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232)
        + b"data" + struct.pack("<I", 30) + bytes([0]) + struct.pack("<hhh", 16, 200, 100)
        + bytes((i * 29) & 255 for i in range(23)),
        "ulaw_44k": b"RIFF" + struct.pack("<I", 44) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 7, 1, 44100, 44100, 1, 8)
        + b"data" + struct.pack("<I", 8) + bytes(range(0, 256, 32)),
        "ogg_header_only": b"OggS" + bytes(60),
    },
}


def ogg_seed(folder: pathlib.Path) -> None:
    """A short Ogg Vorbis file, made by sox where it is installed."""
    if shutil.which("sox"):
        subprocess.run(["sox", "-n", "-r", "8000", "-c", "1", str(folder / "vorbis.ogg"),
                        "synth", "0.05", "sine", "440"], check=False)


def main() -> None:
    out = pathlib.Path(sys.argv[1])
    for target, seeds in SEEDS.items():
        folder = out / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)
    ogg_seed(out / "fuzz_sound")


if __name__ == "__main__":
    main()
