#include "resource_chunk.h"

#include <algorithm>
#include <cstring>

#include "archive_format.h"
#include "archive_state.h"

namespace asrkit {

namespace {

bool StartsWith(std::span<const std::uint8_t> payload, const char (&signature)[5]) {
  return payload.size() >= 4 && std::memcmp(payload.data(), signature, 4) == 0;
}

std::string_view NameIn(std::span<const std::uint8_t> chunk) {
  const auto length = static_cast<std::int32_t>(chunk.size());
  if (length <= kResourceNameOffset) return {};
  const auto available = std::min(kResourceNameBound, length - kResourceNameOffset);
  const auto* first = reinterpret_cast<const char*>(chunk.data() + kResourceNameOffset);
  const auto* end =
      static_cast<const char*>(std::memchr(first, 0, static_cast<std::size_t>(available)));
  return {first, static_cast<std::size_t>((end ? end : first + available) - first)};
}

void ReadResourceFields(ChunkView& view) {
  view.resource = true;
  view.name = NameIn(view.bytes);
  const auto length = static_cast<std::int32_t>(view.bytes.size());
  if (length < kResourceNameOffset) {
    view.shape = ResourceShape::kShorterThan28;
    return;
  }
  view.payload_size = ReadLE32(view.bytes.data() + kPayloadSizeOffset);
  if (view.payload_size < 0 || view.payload_size > length - kResourceNameOffset) {
    view.shape = ResourceShape::kPayloadMisfit;
    return;
  }
  view.payload = view.bytes.subspan(static_cast<std::size_t>(view.payload_offset()));
  if (StartsWith(view.payload, "DDS ")) {
    view.kind = kDdsPayload;
  } else if (StartsWith(view.payload, "RIFF")) {
    view.kind = kRiffPayload;
  }
}

ChunkView ViewWithTag(std::span<const std::uint8_t> chunk, std::int32_t tag) {
  ChunkView view;
  view.bytes = chunk;
  view.tag = tag;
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

ChunkView ViewResource(std::span<const std::uint8_t> chunk) {
  ChunkView view;
  view.bytes = chunk;
  view.tag = TagCode(chunk);
  ReadResourceFields(view);
  return view;
}

Status ResourceStatus(const ChunkView& view, std::int32_t index) {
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
  return NameIn(ChunkBytes(state, index));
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
