#include "adpcm_decode.h"

#include <algorithm>
#include <vector>

#include "adpcm_tables.h"

namespace asrkit::preview {

namespace {

std::int16_t Clamp16(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767));
}

std::int16_t LoadI16(const std::uint8_t* at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
}

struct ImaChannel {
  std::int32_t sample;
  std::int32_t index;

  std::int16_t Next(std::uint32_t code) {
    const std::int32_t step = kImaSteps[index];
    std::int32_t diff = step >> 3;
    if (code & 1) diff += step >> 2;
    if (code & 2) diff += step >> 1;
    if (code & 4) diff += step;
    sample = Clamp16(code & 8 ? sample - diff : sample + diff);
    index = std::clamp(index + kImaIndexSteps[code & 7], 0, 88);
    return static_cast<std::int16_t>(sample);
  }
};

}  // namespace

std::size_t ImaFramesIn(std::size_t bytes, std::size_t channels) {
  // A header of four bytes a channel, then groups of four bytes a channel
  // that hold eight codes each.
  const std::size_t group = 4 * channels;
  if (channels == 0 || bytes < group) return 0;
  return 1 + 8 * ((bytes - group) / group);
}

std::size_t MsAdpcmFramesIn(std::size_t bytes, std::size_t channels) {
  // A header of seven bytes a channel that holds two frames, then two codes a byte.
  const std::size_t header = 7 * channels;
  if (channels == 0 || bytes < header) return 0;
  return 2 + (bytes - header) * 2 / channels;
}

std::size_t DecodeImaBlock(std::span<const std::uint8_t> block, std::size_t channels,
                           std::span<std::int16_t> out) {
  const std::size_t frames = ImaFramesIn(block.size(), channels);
  if (frames == 0) return 0;
  std::vector<ImaChannel> state(channels);
  for (std::size_t ch = 0; ch < channels; ++ch) {
    const std::uint8_t* head = block.data() + 4 * ch;
    state[ch] = {LoadI16(head), std::min<std::int32_t>(head[2], 88)};
    out[ch] = static_cast<std::int16_t>(state[ch].sample);
  }
  // Each group gives each channel eight frames, low code of a byte first.
  const std::size_t groups = (frames - 1) / 8;
  const std::uint8_t* at = block.data() + 4 * channels;
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t ch = 0; ch < channels; ++ch) {
      std::int16_t* to = out.data() + (1 + 8 * g) * channels + ch;
      for (int b = 0; b < 4; ++b, ++at) {
        *to = state[ch].Next(*at & 0xF);
        to += channels;
        *to = state[ch].Next(*at >> 4);
        to += channels;
      }
    }
  }
  return frames;
}

std::size_t DecodeMsAdpcmBlock(std::span<const std::uint8_t> block, std::size_t channels,
                               std::span<const std::array<std::int32_t, 2>> coefficients,
                               std::span<std::int16_t> out) {
  const std::size_t frames = MsAdpcmFramesIn(block.size(), channels);
  if (frames == 0) return 0;
  // The header: every channel's predictor, then every channel's step, then
  // the second frame, then the first.
  const std::uint8_t* head = block.data();
  std::vector<std::array<std::int32_t, 2>> predictor(channels);
  std::vector<std::int64_t> delta(channels);
  for (std::size_t ch = 0; ch < channels; ++ch) {
    const std::size_t choice = head[ch];
    if (choice >= coefficients.size()) return 0;
    predictor[ch] = coefficients[choice];
    delta[ch] = LoadI16(head + channels + 2 * ch);
    out[channels + ch] = LoadI16(head + 3 * channels + 2 * ch);
    out[ch] = LoadI16(head + 5 * channels + 2 * ch);
  }
  // Codes follow in frame order, the high half of a byte first.
  const std::uint8_t* codes = head + 7 * channels;
  const std::size_t samples = frames * channels;
  for (std::size_t i = 2 * channels; i < samples; ++i) {
    const std::size_t n = i - 2 * channels;
    const std::uint32_t code = n % 2 == 0 ? codes[n / 2] >> 4 : codes[n / 2] & 0xF;
    const std::size_t ch = i % channels;
    const std::int64_t step = delta[ch];
    const std::int64_t guess = (std::int64_t{out[i - channels]} * predictor[ch][0] +
                                std::int64_t{out[i - 2 * channels]} * predictor[ch][1]) >>
                               8;
    const std::int64_t signed_code = code & 8 ? std::int64_t{code} - 16 : std::int64_t{code};
    out[i] = Clamp16(guess + signed_code * step);
    delta[ch] = std::clamp<std::int64_t>(kMsAdaptation[code] * step >> 8, kMsMinDelta, kMsMaxDelta);
  }
  return frames;
}

}  // namespace asrkit::preview
