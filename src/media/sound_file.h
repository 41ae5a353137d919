// Sounds from WAV and Ogg Vorbis files, read whole into floating point, for
// replacing a sound. The readers are our WAVE decoder, the one the preview
// plays, and stb_vorbis, compiled in: every platform reads the same samples.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "decoded_sound.h"

namespace asrkit::preview {

// Decodes a WAV file (every encoding WavSamples decodes) or an Ogg Vorbis
// file held in memory. Refuses bytes that are neither, a file that is damaged
// or cut short or whose samples we cannot decode, one with no samples, and
// one of more than `max_samples` samples, before they are read. `name` is
// what the messages call it.
LoadedSound DecodeSound(std::span<const std::uint8_t> bytes, const std::string& name,
                        std::uint64_t max_samples = kMaxSoundSamples);

// Reads the file at `path` (UTF-8, as every path in the core) and decodes it.
LoadedSound LoadSoundFile(const std::string& path);

}  // namespace asrkit::preview
