// Replacing a texture from a picture file: the step behind `asrkit
// import-image` and the window's entry for it.
#pragma once

#include <cstdint>
#include <string>

#include "dds_encode.h"
#include "result.h"

namespace asrkit {
struct ArchiveState;
}

namespace asrkit::preview {

struct ImageImport {
  Status status;
  // Refused only because the picture's size is not the texture's (see
  // EncodedTexture): the same import with `resize` would scale it.
  bool size_differs = false;
};

// Replaces the DDS texture that is chunk `index`'s payload with the PNG, TGA
// or BMP file at `image_path`, re-encoded by EncodeTextureLike, as
// ImportPayloadBytes replaces a payload. Refuses, leaving the chunk as it
// was, a chunk that is not a well-formed resource chunk, a payload that is
// not a DDS texture or whose header cannot be read, a layout that cannot be
// encoded, a picture file that cannot be read, and a picture of another size
// unless `options.resize`. The texture is checked before the picture is read.
ImageImport ImportImage(ArchiveState& state, std::int32_t index, const std::string& image_path,
                        const TextureEncodeOptions& options = {});

// Ok when chunk `index` holds a texture ImportImage can replace; otherwise the
// refusal ImportImage gives before it reads any picture. For offering the
// import only where it can succeed.
Status ImageImportStatus(const ArchiveState& state, std::int32_t index);

}  // namespace asrkit::preview
