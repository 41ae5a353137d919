/*
 * Loads a sound from a file or from bytes as float samples. LoadSoundFile reads the whole file,
 * refusing a size above the int range or a failed allocation, and hands the bytes to DecodeSound.
 * DecodeSound picks the WAV or Ogg Vorbis decoder by the leading bytes and refuses a result with
 * no samples. DecodeWave checks the WAV before allocating, bounds the sample count, and replaces
 * NaN and infinite samples.
 */
#include "sound_file.h"

#include <cmath>
#include <limits>
#include <new>
#include <vector>

#include "file_io.h"
#include "ogg_read.h"
#include "riff_wave.h"
#include "wav_info.h"
#include "wav_samples.h"

namespace asrkit::preview {

namespace {

LoadedSound Refusal(ErrorKind kind, const std::string& message) {
  LoadedSound result;
  result.status = {kind, message};
  return result;
}

LoadedSound DecodeWave(std::span<const std::uint8_t> bytes, const std::string& name,
                       std::uint64_t max_samples) {
  const auto damaged = [&](const Status& status) {
    return Refusal(status.kind(), "Cannot decode the sound (" + status.message() + "): " + name);
  };
  // A data chunk cut short decodes in the preview, but an import would keep
  // only what survived of it.
  if (const WavInfo info = ReadWavInfo(bytes); !info.status.ok()) return damaged(info.status);
  WavSamples reader(bytes);
  if (!reader.status().ok()) return damaged(reader.status());
  const WavFacts& facts = reader.facts();
  const auto frames = static_cast<std::uint64_t>(facts.frames);
  const auto channels = static_cast<std::uint64_t>(facts.channels);
  // Bounded before the resize, so a header that states a huge length is refused instead of
  // allocated.
  if (frames * channels > max_samples) {
    return Refusal(ErrorKind::kTooLarge, "The sound is too long: " + std::to_string(frames) +
                                             " frames of " + std::to_string(channels) +
                                             " channels, more than " + std::to_string(max_samples) +
                                             " samples: " + name);
  }
  LoadedSound result;
  DecodedSound& sound = result.sound;
  sound.channels = facts.channels;
  sound.sample_rate = facts.sample_rate;
  sound.samples.resize(static_cast<std::size_t>(frames * channels));
  // The reader may return fewer frames than stated, so the vector is cut to what was read.
  const std::size_t read = reader.ReadFrames(sound.samples);
  if (!reader.status().ok()) return damaged(reader.status());
  sound.samples.resize(read * channels);
  // NaN becomes silence and infinities become full scale, ±1, so the samples that leave here are
  // finite.
  for (float& x : sound.samples) {
    if (std::isnan(x)) x = 0;
    if (std::isinf(x)) x = x > 0 ? 1.0f : -1.0f;
  }
  return result;
}

}  // namespace

LoadedSound DecodeSound(std::span<const std::uint8_t> bytes, const std::string& name,
                        std::uint64_t max_samples) {
  LoadedSound result;
  if (IsRiffWave(bytes)) {
    result = DecodeWave(bytes, name, max_samples);
  } else if (IsOgg(bytes)) {
    result = DecodeOggVorbis(bytes, name, max_samples);
  } else {
    return Refusal(ErrorKind::kUnsupported, "Not a WAV or Ogg Vorbis file: " + name);
  }
  // Checked after either decoder, so an empty WAV and an empty Ogg Vorbis stream are refused
  // alike.
  if (result.status.ok() && result.sound.samples.empty()) {
    return Refusal(ErrorKind::kMalformed, "The sound holds no samples: " + name);
  }
  return result;
}

LoadedSound LoadSoundFile(const std::string& path) {
  InputFile file;
  if (Status status = file.Open(path); !status.ok())
    return Refusal(status.kind(), status.message());
  const std::int64_t size = file.Size();
  if (size < 0) return Refusal(ErrorKind::kCannotOpen, "Cannot find the size of " + path);
  // Refused as too large before any memory is reserved.
  if (size > std::numeric_limits<int>::max()) {
    return Refusal(ErrorKind::kTooLarge, "The sound file is 2 GiB or more: " + path);
  }
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return Refusal(ErrorKind::kTooLarge, "No memory to read the sound: " + path);
  }
  const std::int64_t read = file.Read(bytes);
  // A short or failed read is refused; a negative count is reported as 0.
  if (read != size) {
    return Refusal(ErrorKind::kShortRead, "Read " + std::to_string(read < 0 ? 0 : read) + " of " +
                                              std::to_string(size) +
                                              " bytes of the sound: " + path);
  }
  // Decoded with DecodeSound's default sample limit; `path` names the sound in any message.
  return DecodeSound(bytes, path);
}

}  // namespace asrkit::preview
