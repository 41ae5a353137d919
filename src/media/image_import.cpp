/*
 * Checks that a chunk's payload is a DDS texture the encoder can rebuild, then replaces it with a
 * picture file encoded in the same layout. ImageImportStatus runs every check that needs no
 * picture. ImportImage repeats those checks before it loads the file, encodes it with
 * EncodeTextureLike against the old payload, and hands the new bytes to ImportPayloadBytes.
 */
#include "image_import.h"

#include <span>

#include "archive_state.h"
#include "image_file.h"
#include "payload_file.h"
#include "resource_chunk.h"

namespace asrkit::preview {

namespace {

// The payload of a resource chunk CheckResourceChunk has passed.
std::span<const std::uint8_t> TexturePayload(const ArchiveState& state, std::int32_t index) {
  // The casts and subspan are unchecked here; both callers reach this only after
  // CheckResourceChunk has passed for the same index.
  return ChunkBytes(state, index)
      .subspan(static_cast<std::size_t>(PayloadOffset(state, index)),
               static_cast<std::size_t>(PayloadSize(state, index)));
}

}  // namespace

Status ImageImportStatus(const ArchiveState& state, std::int32_t index) {
  if (Status status = CheckResourceChunk(state, index); !status.ok()) return status;
  // Messages count chunks from one, so index 0 reads as "Chunk 1".
  const std::string chunk = "Chunk " + std::to_string(index + 1);
  if (PayloadKind(state, index) != kDdsPayload) {
    return {ErrorKind::kUnsupported,
            chunk + " holds no DDS texture: its payload does not start with \"DDS \""};
  }
  const DdsHeader header = ReadDdsHeader(TexturePayload(state, index));
  if (!header.status.ok()) {
    return {header.status.kind(), chunk + "'s texture cannot be read: " + header.status.message()};
  }
  if (const Status status = EncodableStatus(header); !status.ok()) {
    return {status.kind(), chunk + ": " + status.message()};
  }
  return {};
}

ImageImport ImportImage(ArchiveState& state, std::int32_t index, const std::string& image_path,
                        const TextureEncodeOptions& options) {
  ImageImport result;
  if (result.status = ImageImportStatus(state, index); !result.status.ok()) return result;
  const std::string chunk = "Chunk " + std::to_string(index + 1);
  const auto payload = TexturePayload(state, index);
  // The picture is read only after the texture has passed every check, so a refused chunk never
  // costs a file read.
  const LoadedImage image = LoadImageFile(image_path);
  if (!image.status.ok()) {
    result.status = image.status;
    return result;
  }
  const EncodedTexture texture = EncodeTextureLike(payload, image.image, options);
  if (!texture.status.ok()) {
    // size_differs is copied only on this path, so the caller can tell a size mismatch apart from
    // other refusals.
    result.size_differs = texture.size_differs;
    result.status = {texture.status.kind(), chunk + ": " + texture.status.message()};
    return result;
  }
  result.status = ImportPayloadBytes(state, index, texture.bytes);
  return result;
}

}  // namespace asrkit::preview
