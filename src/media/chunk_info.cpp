/*
 * Builds the text lines that describe one archive chunk, shared by the command line and the
 * preview window. DescribeChunk checks the index, looks at the chunk through ViewChunk and adds
 * header lines. For a resource chunk it then adds the name, kind, payload placement and a texture
 * or sound facts line. It stops at the first problem it finds, ends with an "Error: " line and
 * leaves the status ok. ResourcePayload returns the payload from the same view.
 */
#include "chunk_info.h"

#include "archive_format.h"
#include "archive_state.h"
#include "dds_decode.h"
#include "dds_header.h"
#include "display_text.h"
#include "resource_chunk.h"
#include "wav_info.h"

namespace asrkit::preview {

namespace {

std::string ErrorLine(const Status& status) { return "Error: " + status.message(); }

// Only DDS and RIFF payloads get a facts line; any other kind adds nothing. The facts line comes
// before any error line, so a texture or sound that cannot be decoded still shows what its header
// says.
void DescribePayload(const ChunkView& view, std::vector<std::string>& lines) {
  switch (view.kind) {
    case kDdsPayload: {
      const DdsHeader header = ReadDdsHeader(view.payload);
      lines.push_back(DdsFactsLine(header));
      if (const Status status = DecodableStatus(header); !status.ok()) {
        lines.push_back(ErrorLine(status));
      }
      break;
    }
    case kRiffPayload: {
      const WavInfo info = ReadWavInfo(view.payload);
      lines.push_back(WavFactsLine(info.facts));
      if (!info.status.ok()) lines.push_back(ErrorLine(info.status));
      break;
    }
    default:
      break;
  }
}

}  // namespace

// A negative or too-large index returns an empty span before ViewChunk is called.
std::span<const std::uint8_t> ResourcePayload(const ArchiveState& state, std::int32_t index) {
  if (index < 0 || index >= state.ChunkCount) return {};
  return ViewChunk(state, index).payload;
}

ChunkInfo DescribeChunk(const ArchiveState& state, std::int32_t index) {
  ChunkInfo info;
  // The message counts from 1, so index 10 in a 10-chunk archive reads "Chunk 11 is out of range:
  // the archive has 10 chunks". No lines are added in this case.
  if (!state.TableBuilt || index < 0 || index >= state.ChunkCount) {
    info.status = {ErrorKind::kOutOfRange, "Chunk " + std::to_string(index + 1) +
                                               " is out of range: the archive has " +
                                               std::to_string(state.ChunkCount) + " chunks"};
    return info;
  }
  const ChunkView view = ViewChunk(state, index);
  const auto chunk = view.bytes;
  auto& lines = info.lines;
  lines.push_back("Chunk " + std::to_string(index + 1) + " of " + std::to_string(state.ChunkCount));
  lines.push_back("Tag: " + DisplayText(TagTextView(chunk)));
  // A chunk loaded from a file may hold only its tag.
  lines.push_back("Length field: " + (chunk.size() >= kChunkHeaderSize
                                          ? std::to_string(ReadLE32(chunk.data() + 4))
                                          : std::string("none")));
  lines.push_back("Size: " + std::to_string(chunk.size()) + " bytes");
  // A chunk that is not a resource ends after its four header lines.
  if (!view.resource) return info;

  lines.push_back("Resource name: " + DisplayText(view.name));
  lines.push_back("Kind: " + std::string(KindText(view.kind)));
  // A resource that fails this check gets no payload lines, because its payload placement cannot
  // be relied on.
  if (const Status status = ResourceStatus(view, index); !status.ok()) {
    lines.push_back(ErrorLine(status));
    return info;
  }
  lines.push_back("Payload: " + std::to_string(view.payload_size) + " bytes at offset " +
                  std::to_string(view.payload_offset()));
  DescribePayload(view, lines);
  return info;
}

}  // namespace asrkit::preview
