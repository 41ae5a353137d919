#!/usr/bin/env python3
"""Writes a small seed corpus for each fuzz target into OUT/<target>/."""
import pathlib
import struct
import sys


def chunk(tag: bytes, body: bytes) -> bytes:
    return tag + struct.pack("<i", len(body) + 8) + body


def resource(name: bytes, payload: bytes, gap: bytes = b"") -> bytes:
    body = bytes(range(16)) + struct.pack("<i", len(payload)) + name + b"\0" + gap + payload
    return chunk(b"RSCF", body)


def archive(*chunks: bytes, terminator: bool = True) -> bytes:
    return b"Asura   " + b"".join(chunks) + (b"\0" * 4 if terminator else b"")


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

SEEDS = {
    "fuzz_open": {
        "good": archive(TEXTURE, SOUND, OTHER, PLAIN),
        "no_terminator": archive(PLAIN, PLAIN, terminator=False),
        "compressed": b"AsuraCmp" + bytes(8),
        "zero_length": archive(b"ABCD\0\0\0\0"),
        "three_zero_stop": archive(PLAIN) + b"\0\0\0\1" + PLAIN,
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
    },
}


def main() -> None:
    out = pathlib.Path(sys.argv[1])
    for target, seeds in SEEDS.items():
        folder = out / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
