// Payload files: the embedded file of a resource chunk, exported under the
// resource's base name, and replaced from any file padded to a multiple of four.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "chunk_file.h"
#include "result.h"

namespace asrkit {

struct ArchiveState;
struct ChunkView;
class ExportNames;

// Zero bytes appended to a file of n bytes: PadTable[n mod 4].
inline constexpr std::array<std::int32_t, 4> PadTable{0, 3, 2, 1};

// The resource's base name + the kind's extension.
std::string PayloadFileName(const ChunkView& view);
std::string PayloadFileName(const ArchiveState& state, std::int32_t index);
// ExportFolder + PayloadFileName.
std::string PayloadFilePath(const ArchiveState& state, std::int32_t index);

// Writes chunk i's payload to `path`. Refuses a chunk that is not a
// well-formed resource chunk.
Status WritePayloadFile(const ArchiveState& state, std::int32_t index, const std::string& path);

// Writes chunk i's payload to its payload file in the export folder
// (export_folder.h). Refuses a chunk that is not a well-formed resource chunk.
PathResult ExportPayload(const ArchiveState& state, std::int32_t index);
// The same for a caller that has chunk i's view at hand.
PathResult ExportPayload(const ArchiveState& state, std::int32_t index, const ChunkView& view);
// The same as one payload of an export of several: a file name that this
// export has written already gets a name of its own (rock~2.dds), and the
// name written is added to `names`.
PathResult ExportPayload(const ArchiveState& state, std::int32_t index, const ChunkView& view,
                         ExportNames& names);

// Replaces chunk i's payload with the bytes of `path` and the zero padding,
// keeping every byte before the payload but the chunk length (4..7) and the
// payload size (24..27). Refuses, leaving the chunk as it was, a chunk that is
// not a well-formed resource chunk, a file that cannot be opened (kCannotOpen)
// or read in full, and a file whose new chunk length would not fit 32 bits.
Status ImportPayload(ArchiveState& state, std::int32_t index, const std::string& path);

// The same replacement from bytes in memory, for payloads a program makes
// (a re-encoded texture): the same padding, the same kept header, the same
// refusals but those of reading a file.
Status ImportPayloadBytes(ArchiveState& state, std::int32_t index,
                          std::span<const std::uint8_t> bytes);

}  // namespace asrkit
