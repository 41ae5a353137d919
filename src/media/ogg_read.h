// Ogg Vorbis streams decoded whole by stb_vorbis, compiled in, so that every
// platform reads the same samples. Internal to the preview library.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "decoded_sound.h"

namespace asrkit::preview {

// The memory the decoder may take for the stream's setup and its work,
// besides the samples: real streams take well under 1 MiB; a hostile one
// that asks for more is refused (ogg_memory.h).
inline constexpr std::size_t kOggDecoderMemory = std::size_t{16} << 20;

// True for bytes that start as an Ogg stream does.
bool IsOgg(std::span<const std::uint8_t> bytes);

// Decodes the first Vorbis stream of an Ogg file held in memory. Refuses a
// stream that cannot be opened or is damaged, and one of more than
// `max_samples` samples, before they are all held. `name` is what the
// messages call it.
LoadedSound DecodeOggVorbis(std::span<const std::uint8_t> bytes, const std::string& name,
                            std::uint64_t max_samples);

}  // namespace asrkit::preview
