// Replacing a sound from a WAV or Ogg Vorbis file: the step behind `asrkit
// import-sound` and the window's entry for it.
#pragma once

#include <cstdint>
#include <string>

#include "result.h"
#include "sound_convert.h"

namespace asrkit {
struct ArchiveState;
}

namespace asrkit::preview {

struct SoundImport {
  Status status;
  // Refused only because the file's sample rate is not the chunk's: the same
  // import with `resample` would convert it. Both rates, for the question.
  bool rate_differs = false;
  std::int32_t sound_rate = 0;
  std::int32_t chunk_rate = 0;
};

// Replaces the RIFF WAVE sound that is chunk `index`'s payload with the WAV
// or Ogg Vorbis file at `audio_path`, converted by EncodeSoundLike, as
// ImportPayloadBytes replaces a payload. Refuses, leaving the chunk as it
// was, a chunk that is not a well-formed resource chunk, a payload that is
// not a sound we can encode again, a file that cannot be read or decoded or
// holds no samples, a sound of another rate unless `options.resample`, and a
// result of 2 GiB or more. The chunk is checked before the file is read.
SoundImport ImportSound(ArchiveState& state, std::int32_t index, const std::string& audio_path,
                        const SoundConvertOptions& options = {});

// Ok when chunk `index` holds a sound ImportSound can replace; otherwise the
// refusal ImportSound gives before it reads any file. For offering the
// import only where it can succeed.
Status SoundImportStatus(const ArchiveState& state, std::int32_t index);

}  // namespace asrkit::preview
