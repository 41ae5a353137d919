/*
 * Checks that a chunk's payload is a RIFF WAVE sound that can be encoded again, then reads an
 * audio file, encodes it in the payload's layout and stores the result as the chunk's new payload.
 * ImportSound runs SoundImportStatus first, so the chunk is judged before the file is opened. Each
 * refusal from a deeper step gets a "Chunk N: " prefix. The chunk changes only in the final
 * ImportPayloadBytes call, so every earlier refusal leaves it as it was.
 */
#include "sound_import.h"

#include <span>

#include "archive_state.h"
#include "payload_file.h"
#include "resource_chunk.h"
#include "riff_wave.h"
#include "sound_file.h"

namespace asrkit::preview {

namespace {

// The payload of a resource chunk CheckResourceChunk has passed.
std::span<const std::uint8_t> SoundPayload(const ArchiveState& state, std::int32_t index) {
  // The offset and size come from the chunk itself; the subspan relies on CheckResourceChunk
  // having passed, so that they lie inside the chunk bytes.
  return ChunkBytes(state, index)
      .subspan(static_cast<std::size_t>(PayloadOffset(state, index)),
               static_cast<std::size_t>(PayloadSize(state, index)));
}

}  // namespace

Status SoundImportStatus(const ArchiveState& state, std::int32_t index) {
  if (Status status = CheckResourceChunk(state, index); !status.ok()) return status;
  // Messages count chunks from one: index 0 is "Chunk 1".
  const std::string chunk = "Chunk " + std::to_string(index + 1);
  const auto payload = SoundPayload(state, index);
  if (!IsRiffWave(payload)) {
    return {ErrorKind::kUnsupported, chunk +
                                         " holds no RIFF WAVE sound: its payload does not "
                                         "start with \"RIFF\" and \"WAVE\""};
  }
  const Status status = SoundEncodableStatus(payload);
  if (status.ok()) return status;
  return {status.kind(), chunk + ": " + status.message()};
}

SoundImport ImportSound(ArchiveState& state, std::int32_t index, const std::string& audio_path,
                        const SoundConvertOptions& options) {
  SoundImport result;
  if (result.status = SoundImportStatus(state, index); !result.status.ok()) return result;
  const LoadedSound sound = LoadSoundFile(audio_path);
  if (!sound.status.ok()) {
    result.status = sound.status;
    return result;
  }
  const ConvertedSound converted =
      EncodeSoundLike(SoundPayload(state, index), sound.sound, options);
  // The rates are copied before the status is checked, so a refusal for a differing rate still
  // carries both rates for the caller's question.
  result.rate_differs = converted.rate_differs;
  result.sound_rate = converted.sound_rate;
  result.chunk_rate = converted.payload_rate;
  if (!converted.status.ok()) {
    result.status = {converted.status.kind(),
                     "Chunk " + std::to_string(index + 1) + ": " + converted.status.message()};
    return result;
  }
  result.status = ImportPayloadBytes(state, index, converted.bytes);
  return result;
}

}  // namespace asrkit::preview
