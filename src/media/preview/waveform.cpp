/*
 * Reads a sound through WavSamples a block at a time and keeps the lowest and highest sample of
 * each channel in each column of time. Columns are placed by integer division of frame positions,
 * so each column gets at least one frame and a short sound repeats frames across columns. A decode
 * that stops early keeps what it gathered and returns a kMalformed status.
 */
#include "waveform.h"

#include <algorithm>
#include <limits>
#include <string>

#include "wav_samples.h"

namespace asrkit::preview {

namespace {

constexpr std::uint32_t kMaxColumns = 65536;
constexpr std::size_t kBlockSamples = 1 << 16;

}  // namespace

Waveform SummariseWaveform(std::span<const std::uint8_t> payload, std::uint32_t columns) {
  Waveform result;
  WavSamples sound(payload);
  if (!sound.status().ok()) {
    result.status = sound.status();
    return result;
  }
  const auto channels = static_cast<std::size_t>(sound.facts().channels);
  const std::int64_t frames = sound.facts().frames;
  columns = std::clamp<std::uint32_t>(columns, 1, kMaxColumns);
  // A sound with no frames yields all-zero columns and an ok status.
  if (frames <= 0) {
    result.channels.assign(channels, std::vector<WaveColumn>(columns));
    return result;
  }

  constexpr float kFar = std::numeric_limits<float>::max();
  // Cells start inverted so that the first sample sets both ends, and any left inverted are reset
  // to zero below.
  result.channels.assign(channels, std::vector<WaveColumn>(columns, WaveColumn{kFar, -kFar}));
  // Column c covers frames [start(c), max(start(c) + 1, start(c + 1))): every
  // column has a frame, and with fewer frames than columns a frame fills all
  // the columns that start on it. The cap keeps c * frames within 64 bits.
  const std::int64_t spread = std::min<std::int64_t>(frames, std::int64_t{1} << 40);
  // With 3 frames and 6 columns, start gives 0, 0, 1, 1, 2, 2, so each frame fills two columns.
  const auto start = [&](std::uint32_t c) { return c * spread / columns; };
  const auto end = [&](std::uint32_t c) {
    return c + 1 == columns ? std::numeric_limits<std::int64_t>::max()
                            : std::max(start(c) + 1, start(c + 1));
  };

  // About 65536 samples are read at a time, but never less than one whole frame, whatever the
  // channel count.
  const std::size_t block_frames = std::max<std::size_t>(1, kBlockSamples / channels);
  std::vector<float> block(block_frames * channels);
  std::int64_t frame = 0;
  std::uint32_t column = 0;
  while (frame < frames) {
    const std::size_t got = sound.ReadFrames(block);
    if (got == 0) break;
    for (std::size_t f = 0; f < got && frame < frames; ++f, ++frame) {
      while (end(column) <= frame) ++column;
      const float* samples = block.data() + f * channels;
      // A frame goes into every column from the current one onward whose start is at or before it.
      for (std::uint32_t c = column; c < columns && start(c) <= frame; ++c) {
        for (std::size_t ch = 0; ch < channels; ++ch) {
          WaveColumn& cell = result.channels[ch][c];
          cell.min = std::min(cell.min, samples[ch]);
          cell.max = std::max(cell.max, samples[ch]);
        }
      }
    }
  }
  for (auto& channel : result.channels) {
    for (WaveColumn& cell : channel) {
      if (cell.min > cell.max) cell = {};
    }
  }
  if (frame < frames) {
    result.status = {ErrorKind::kMalformed, "the samples end after " + std::to_string(frame) +
                                                " of " + std::to_string(frames) +
                                                " frames: " + sound.status().message()};
  }
  return result;
}

}  // namespace asrkit::preview
