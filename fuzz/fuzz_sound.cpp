// The sound readers behind import-sound: any bytes as a WAV or Ogg Vorbis
// file, and a sound that decodes converted into small sounds of three
// layouts, resampled to their rates, then decoded again. Input: the file's
// bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "resample.h"
#include "sound_convert.h"
#include "sound_file.h"
#include "wav_samples.h"

namespace {

// Enough for every block and packet form.
constexpr std::uint64_t kMaxSamples = 1 << 14;
// The frames converted: few enough that the encoders' search and the
// resampler leave the time to the readers.
constexpr std::size_t kConvertedFrames = 512;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A sound with no samples yet: format tag, channels, rate, block align, bits,
// and the format's extra bytes.
std::vector<std::uint8_t> Layout(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                                 std::uint16_t align, std::uint16_t bits,
                                 const std::vector<std::uint16_t>& extra) {
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F', 0,   0,   0,   0,
                                   'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Put32(out, static_cast<std::uint32_t>(18 + 2 * extra.size()));
  Put16(out, tag);
  Put16(out, channels);
  Put32(out, rate);
  Put32(out, rate * align);
  Put16(out, align);
  Put16(out, bits);
  Put16(out, static_cast<std::uint32_t>(2 * extra.size()));
  for (const std::uint16_t v : extra) Put16(out, v);
  out.insert(out.end(), {'d', 'a', 't', 'a', 0, 0, 0, 0});
  return out;
}

const std::vector<std::uint8_t>& Layouts(int which) {
  static const std::vector<std::uint8_t> layouts[] = {
      Layout(1, 1, 8000, 1, 8, {}),
      Layout(0x11, 2, 11025, 64, 4, {113}),
      Layout(2, 1, 22050, 64, 4,
             {114, 7, 256, 0, 512, 0xFF00, 0, 0, 192, 64, 240, 0, 460, 0xFF30, 392, 0xFF18}),
  };
  return layouts[which];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace asrkit::preview;
  const LoadedSound loaded = DecodeSound(std::span(data, size), "fuzz", kMaxSamples);
  if (!loaded.status.ok()) {
    if (!loaded.sound.samples.empty()) __builtin_trap();  // samples only with an ok status
    return 0;
  }
  DecodedSound sound = loaded.sound;
  if (sound.channels <= 0 || sound.sample_rate <= 0 || sound.samples.empty()) __builtin_trap();
  if (sound.samples.size() > kMaxSamples) __builtin_trap();
  if (sound.samples.size() % static_cast<std::size_t>(sound.channels) != 0) __builtin_trap();
  sound.samples.resize(
      std::min(sound.samples.size(), kConvertedFrames * static_cast<std::size_t>(sound.channels)));
  for (int which = 0; which < 3; ++which) {
    const auto& layout = Layouts(which);
    const std::uint32_t rate = which == 0 ? 8000 : which == 1 ? 11025 : 22050;
    const auto from = static_cast<std::uint32_t>(sound.sample_rate);
    if (from != rate && !CanResample(from, rate)) {
      if (EncodeSoundLike(layout, sound, {.resample = true}).status.ok()) __builtin_trap();
      continue;
    }
    // A sound of a low rate would become many frames: not the readers' concern.
    if (ResampledFrames(sound.frames(), from, rate) > kMaxSamples) continue;
    const ConvertedSound converted = EncodeSoundLike(layout, sound, {.resample = true});
    if (!converted.status.ok()) __builtin_trap();
    if (!WavSamples(converted.bytes).status().ok()) __builtin_trap();
  }
  return 0;
}
