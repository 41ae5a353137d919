// asrkit-manifest.json: what pack needs to rebuild an archive from an
// unpacked folder, chunk by chunk in archive order. Version 1:
//
//   {"format": "asrkit-manifest", "version": 1, "hash": "xxh64",
//    "chunks": [
//      {"kind": "payload", "tag": "RSCF", "file": "tex/rock.dds",
//       "name": "tex\\rock.tga", "header": "<hex>", "size": 64, "xxh64": "<16 hex>"},
//      {"kind": "chunk", "tag": "TXST", "file": "chunks/000002.TXST.bin",
//       "size": 16, "xxh64": "<16 hex>"}]}
//
// "payload": a well-formed resource chunk; its file holds the payload and
// "header" every byte of the chunk before it. "chunk": any other chunk, whole
// in its file. "tag" is the four tag bytes as text when all are printable
// ASCII, else as 8 hex digits. "size" and "xxh64" describe the file as
// unpacked, so that pack can tell whether it changed. "name" is the
// resource name for people to read; pack does not use it.
//
// A texture unpacked with its PNG (unpack --png) adds "png_size" and
// "png_xxh64", the PNG beside its DDS file as unpacked, and "dds_header", the
// 128 bytes of the DDS header in hex, from which pack encodes an edited PNG
// when the DDS file is gone. Readers that do not know them skip them.
//
// An archive that came in a zlib wrapper adds, beside "chunks",
// "compression" ("zlb" or "zbb"), "wrapper_field" (the wrapper's unknown
// field as read) and for "zbb" "block_size", so that pack writes the same
// wrapper back. Without them the archive was uncompressed.
//
// A sound that pack --convert-sounds can encode again adds "sound_layout",
// in hex: the payload as unpacked with its data chunk emptied, the layout
// (and the other chunks) a changed or replacing sound is converted into.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive_wrapper.h"
#include "result.h"

namespace asrkit {

inline constexpr int kManifestVersion = 1;

struct ManifestEntry {
  enum class Kind { kPayload, kChunk };
  Kind kind = Kind::kChunk;
  std::array<std::uint8_t, 4> tag{};
  std::string file;                  // relative, '/' between folders
  std::string name;                  // payload only: the resource name as UTF-8
  std::vector<std::uint8_t> header;  // payload only: the chunk's bytes before the payload
  std::int64_t size = 0;             // bytes of the file as unpacked
  std::uint64_t hash = 0;            // ContentHash of them

  // A texture's PNG as unpacked beside its DDS file ("tex/rock.png" beside
  // "tex/rock.dds"), and the DDS header it would be encoded under.
  struct Png {
    std::int64_t size = 0;
    std::uint64_t hash = 0;
    std::vector<std::uint8_t> dds_header;  // 128 bytes, "DDS " first
  };
  std::optional<Png> png;

  // A sound's payload without its samples; empty when not recorded.
  std::vector<std::uint8_t> sound_layout;
};

struct Manifest {
  std::vector<ManifestEntry> chunks;
  ArchiveWrapper wrapper;  // the one the unpacked archive came in
};

std::string WriteManifest(const Manifest& manifest);

// Parses and checks a manifest: the format and version, every field of every
// entry, file paths that stay inside the folder, and headers that form the
// resource chunk they claim to (tag, length and payload size fields). Errors
// name `source` and the chunk's number.
Status ReadManifest(std::string_view text, const std::string& source, Manifest& manifest);

}  // namespace asrkit
