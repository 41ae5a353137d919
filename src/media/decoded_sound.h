// A sound read whole into floating point, as the sound readers give it.
#pragma once

#include <cstdint>
#include <vector>

#include "result.h"

namespace asrkit::preview {

// The most samples (frames times channels) a sound file is read into: 1 GiB
// of floats, some fifty minutes of 44,100 Hz stereo.
inline constexpr std::uint64_t kMaxSoundSamples = std::uint64_t{1} << 28;

struct DecodedSound {
  std::int32_t channels = 0;
  std::int32_t sample_rate = 0;
  std::vector<float> samples;  // interleaved, scaled to -1..1, always finite

  std::uint64_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
};

struct LoadedSound {
  DecodedSound sound;  // empty unless status is ok
  Status status;
};

}  // namespace asrkit::preview
