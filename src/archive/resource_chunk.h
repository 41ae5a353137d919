// The inner layout of RSCF chunks: payload size at 24, resource name at 28,
// payload at the chunk's end; and the payload kinds by their signatures.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "result.h"

namespace asrkit {

struct ArchiveState;

inline constexpr std::int32_t kPayloadSizeOffset = 24;
inline constexpr std::int32_t kResourceNameOffset = 28;
inline constexpr std::int32_t kResourceNameBound = 256;

enum PayloadKindCode : std::int32_t { kOtherPayload = 0, kDdsPayload = 1, kRiffPayload = 2 };

enum class ResourceShape : std::uint8_t {
  kWellFormed,
  kShorterThan28,  // no room for the fixed fields
  kPayloadMisfit,  // payload size negative or larger than length - 28
};

// What the list, the exports, the info and the preview show of a chunk, read
// from its bytes once. The views point into the chunk's block and live as
// long as it does.
struct ChunkView {
  std::span<const std::uint8_t> bytes;  // as many as the table length says
  std::int32_t tag = 0;                 // tag code
  // RSCF: the fields below describe the resource; otherwise they are empty.
  bool resource = false;
  ResourceShape shape = ResourceShape::kWellFormed;
  std::int32_t payload_size = 0;  // bytes 24..27; 0 when the chunk is shorter than 28
  std::string_view name;          // raw 8-bit bytes, see ResourceNameView
  std::int32_t kind = kOtherPayload;
  std::span<const std::uint8_t> payload;  // empty unless well formed

  bool well_formed() const { return resource && shape == ResourceShape::kWellFormed; }
  // Where the payload starts, and the length of the kept header.
  std::int32_t payload_offset() const {
    return static_cast<std::int32_t>(bytes.size()) - payload_size;
  }
};

// Chunk i as the table holds it.
ChunkView ViewChunk(const ArchiveState& state, std::int32_t index);
// A chunk's bytes, its tag code read from them.
ChunkView ViewChunk(std::span<const std::uint8_t> chunk);
// The bytes read as a resource chunk whatever their tag, for callers that
// have checked it.
ChunkView ViewResource(std::span<const std::uint8_t> chunk);

// For a chunk not held whole, `length` bytes long: where its payload starts,
// from its first bytes `head` (all of them, or at least the first 28 + 256),
// or -1 when it is not a well-formed resource chunk.
std::int32_t ResourcePayloadStart(std::span<const std::uint8_t> head, std::int32_t length);
// What ViewChunk gives of such a chunk from `head` and the first bytes of its
// payload (up to four): its `bytes` and `payload` are left empty, and the
// name views `head`.
ChunkView ViewChunkHead(std::span<const std::uint8_t> head, std::int32_t length,
                        std::span<const std::uint8_t> payload_start);

// Ok for a well-formed resource chunk; otherwise why the payload commands
// refuse chunk i (not a resource chunk, or which rule it breaks).
Status ResourceStatus(const ChunkView& view, std::int32_t index);

// The single facts, for callers that need one. Bytes 24..27 of chunk i,
// little-endian; callers make sure the chunk holds them.
std::int32_t PayloadSize(const ArchiveState& state, std::int32_t index);
// ChunkSizes[i] - PayloadSize(i): where the payload starts, and the length of the kept header.
std::int32_t PayloadOffset(const ArchiveState& state, std::int32_t index);

// At least 28 bytes, and a payload size from 0 to length - 28.
bool IsWellFormedResource(const ArchiveState& state, std::int32_t index);
// Says why chunk i is not a resource chunk the payload commands can work on.
Status CheckResourceChunk(const ArchiveState& state, std::int32_t index);

// 1 for "DDS ", 2 for "RIFF", 0 otherwise; 0 too for a chunk out of shape,
// so that nothing outside the chunk is read.
std::int32_t PayloadKind(const ArchiveState& state, std::int32_t index);

// The bytes from offset 28 up to the first NUL, at most 256 of them and never
// past the chunk's end.
std::string ResourceName(const ArchiveState& state, std::int32_t index);
// The same bytes as a view into the chunk's block, valid while the block is.
std::string_view ResourceNameView(const ArchiveState& state, std::int32_t index);

// "DDS File", "WAV File" or "File ", as the chunk list shows them.
std::string_view KindText(std::int32_t kind);
// ".dds", ".wav" or ".bin".
std::string_view KindExtension(std::int32_t kind);

}  // namespace asrkit
