/*
 * Reads RSCF chunks into ChunkView values: the tag and, for resources, the name at 28, the payload
 * size at 24 and a shape saying whether that size fits. Views come from a whole chunk (ViewChunk,
 * ViewResource) or from only its first bytes plus the payload's first bytes (ResourcePayloadStart,
 * ViewChunkHead). ReadFixedFields is shared by these paths, so each applies the same shape rules.
 * The single-fact accessors and ResourceStatus turn views into the kinds, names and refusal
 * messages used by the other commands.
 */
#include "resource_chunk.h"

#include <algorithm>
#include <cstring>

#include "archive_format.h"
#include "archive_state.h"

namespace asrkit {

namespace {

// Only four bytes are compared; the fifth char of the signature is the string literal's
// terminating NUL.
bool StartsWith(std::span<const std::uint8_t> payload, const char (&signature)[5]) {
  return payload.size() >= 4 && std::memcmp(payload.data(), signature, 4) == 0;
}

// `head` holds the chunk's first bytes: all of them, or at least 28 + 256.
std::string_view NameIn(std::span<const std::uint8_t> head, std::int32_t length) {
  // A chunk of 28 bytes or fewer has an empty name.
  if (length <= kResourceNameOffset) return {};
  // A 100-byte chunk offers 72 name bytes; a 1000-byte chunk is capped at 256.
  const auto available = std::min(kResourceNameBound, length - kResourceNameOffset);
  const auto* first = reinterpret_cast<const char*>(head.data() + kResourceNameOffset);
  const auto* end =
      static_cast<const char*>(std::memchr(first, 0, static_cast<std::size_t>(available)));
  // Without a NUL in range, the name runs to the end of the available bytes.
  return {first, static_cast<std::size_t>((end ? end : first + available) - first)};
}

// The fields before the payload, read from the chunk's first bytes; false
// when the payload does not fit.
bool ReadFixedFields(ChunkView& view, std::span<const std::uint8_t> head, std::int32_t length) {
  // The view is marked as a resource before the shape checks, so a misshapen RSCF chunk reports
  // why it is malformed rather than that it is not a resource.
  view.resource = true;
  view.name = NameIn(head, length);
  if (length < kResourceNameOffset) {
    view.shape = ResourceShape::kShorterThan28;
    return false;
  }
  view.payload_size = ReadLE32(head.data() + kPayloadSizeOffset);
  // For a 100-byte chunk the payload size must lie in 0..72, so the payload cannot overlap the
  // fixed fields.
  if (view.payload_size < 0 || view.payload_size > length - kResourceNameOffset) {
    view.shape = ResourceShape::kPayloadMisfit;
    return false;
  }
  return true;
}

std::int32_t KindOf(std::span<const std::uint8_t> payload_start) {
  if (StartsWith(payload_start, "DDS ")) return kDdsPayload;
  if (StartsWith(payload_start, "RIFF")) return kRiffPayload;
  return kOtherPayload;
}

void ReadResourceFields(ChunkView& view) {
  // A whole chunk serves as its own head, with its byte count as the length.
  if (!ReadFixedFields(view, view.bytes, static_cast<std::int32_t>(view.bytes.size()))) return;
  // The payload is the last payload_size bytes of the chunk.
  view.payload = view.bytes.subspan(static_cast<std::size_t>(view.payload_offset()));
  view.kind = KindOf(view.payload);
}

ChunkView ViewWithTag(std::span<const std::uint8_t> chunk, std::int32_t tag) {
  ChunkView view;
  view.bytes = chunk;
  view.tag = tag;
  // Other tags keep resource false and leave the resource fields empty.
  if (tag == TagRSCF) ReadResourceFields(view);
  return view;
}

}  // namespace

ChunkView ViewChunk(const ArchiveState& state, std::int32_t index) {
  return ViewWithTag(ChunkBytes(state, index), state.ChunkTags[static_cast<std::size_t>(index)]);
}

ChunkView ViewChunk(std::span<const std::uint8_t> chunk) {
  return ViewWithTag(chunk, TagCode(chunk));
}

std::int32_t ResourcePayloadStart(std::span<const std::uint8_t> head, std::int32_t length) {
  // A chunk of length 100 with payload size 40 gives 60. Any other tag, or a chunk out of shape,
  // gives -1.
  if (TagCode(head) != TagRSCF) return -1;
  ChunkView view;
  return ReadFixedFields(view, head, length) ? length - view.payload_size : -1;
}

ChunkView ViewChunkHead(std::span<const std::uint8_t> head, std::int32_t length,
                        std::span<const std::uint8_t> payload_start) {
  ChunkView view;
  view.tag = TagCode(head);
  // The kind comes from the separate payload_start bytes, since head may not reach the payload.
  if (view.tag == TagRSCF && ReadFixedFields(view, head, length)) view.kind = KindOf(payload_start);
  return view;
}

ChunkView ViewResource(std::span<const std::uint8_t> chunk) {
  ChunkView view;
  view.bytes = chunk;
  view.tag = TagCode(chunk);
  ReadResourceFields(view);
  return view;
}

Status ResourceStatus(const ChunkView& view, std::int32_t index) {
  // Chunk numbers are shown 1-based, computed in 64 bits so the largest index does not overflow.
  const auto number = std::to_string(static_cast<std::int64_t>(index) + 1);
  if (!view.resource) {
    return {ErrorKind::kNotResource, "Chunk " + number + " is not a resource chunk"};
  }
  switch (view.shape) {
    case ResourceShape::kWellFormed:
      return Status::Ok();
    case ResourceShape::kShorterThan28:
      return {ErrorKind::kMalformed, "Resource chunk " + number +
                                         " is malformed: " + std::to_string(view.bytes.size()) +
                                         " bytes, shorter than 28"};
    case ResourceShape::kPayloadMisfit:
      break;
  }
  return {ErrorKind::kMalformed, "Resource chunk " + number + " is malformed: payload size " +
                                     std::to_string(view.payload_size) +
                                     " does not fit a chunk of " +
                                     std::to_string(view.bytes.size()) + " bytes"};
}

std::int32_t PayloadSize(const ArchiveState& state, std::int32_t index) {
  return ReadLE32(ChunkBytes(state, index).data() + kPayloadSizeOffset);
}

std::int32_t PayloadOffset(const ArchiveState& state, std::int32_t index) {
  // Uses the table's length for the chunk, not the length field stored inside the chunk's bytes.
  return state.ChunkSizes[static_cast<std::size_t>(index)] - PayloadSize(state, index);
}

bool IsWellFormedResource(const ArchiveState& state, std::int32_t index) {
  return ViewResource(ChunkBytes(state, index)).well_formed();
}

Status CheckResourceChunk(const ArchiveState& state, std::int32_t index) {
  return ResourceStatus(ViewChunk(state, index), index);
}

std::int32_t PayloadKind(const ArchiveState& state, std::int32_t index) {
  return ViewResource(ChunkBytes(state, index)).kind;
}

std::string_view ResourceNameView(const ArchiveState& state, std::int32_t index) {
  const auto chunk = ChunkBytes(state, index);
  return NameIn(chunk, static_cast<std::int32_t>(chunk.size()));
}

std::string ResourceName(const ArchiveState& state, std::int32_t index) {
  return std::string(ResourceNameView(state, index));
}

std::string_view KindText(std::int32_t kind) {
  switch (kind) {
    case kDdsPayload:
      return "DDS File";
    case kRiffPayload:
      return "WAV File";
    default:
      // The trailing space is part of the text the chunk list shows.
      return "File ";
  }
}

std::string_view KindExtension(std::int32_t kind) {
  switch (kind) {
    case kDdsPayload:
      return ".dds";
    case kRiffPayload:
      return ".wav";
    default:
      return ".bin";
  }
}

}  // namespace asrkit
