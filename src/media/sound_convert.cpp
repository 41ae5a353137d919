/*
 * Rewrites a decoded sound in an existing WAVE payload's format. SoundEncodableStatus reads the
 * payload's layout and refuses what the encoders cannot write. EncodeSoundLike then checks the
 * rates, their ratio and the output's size before any sample work. It mixes channels down,
 * resamples if asked, spreads the channels out again, encodes the data, and lets RewriteWave put
 * the data back among the payload's other chunks.
 */
#include "sound_convert.h"

#include <string>

#include "resample.h"
#include "riff_wave.h"
#include "wav_encode.h"
#include "wav_samples.h"
#include "wave_rewrite.h"

namespace asrkit::preview {

namespace {

constexpr std::uint64_t kTwoGiB = std::uint64_t{1} << 31;

// 44100 as "44,100".
std::string Grouped(std::uint64_t n) {
  // Commas go in from the right, each one left of the last, so earlier positions hold: 1234567
  // gets one at 4, then one at 1, giving 1,234,567.
  std::string digits = std::to_string(n);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

// `samples` of `from` channels a frame as `to` channels a frame.
std::vector<float> MatchChannels(std::vector<float> samples, std::size_t from, std::size_t to) {
  // One input channel is copied to every output channel; more are first averaged in double, then
  // copied. Stereo (0.5, 0.25) to mono gives 0.375, and to four channels gives 0.375 four times.
  if (from == to) return samples;
  const std::size_t frames = samples.size() / from;
  std::vector<float> out(frames * to);
  for (std::size_t i = 0; i < frames; ++i) {
    const float* in = samples.data() + i * from;
    float mono = in[0];
    if (from > 1) {
      double sum = 0;
      for (std::size_t ch = 0; ch < from; ++ch) sum += in[ch];
      mono = static_cast<float>(sum / static_cast<double>(from));
    }
    std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(i * to), to, mono);
  }
  return out;
}

}  // namespace

Status SoundEncodableStatus(std::span<const std::uint8_t> payload) {
  // The checks run in this order, so the one reported is the first to fail: the format, an
  // encoding with no encoder, the channel count, then a missing data chunk.
  const WaveLayout layout = ReadWaveLayout(payload);
  if (!layout.status.ok()) return layout.status;
  if (layout.encoding == WaveEncoding::kOther) {
    return {ErrorKind::kUnsupported, "cannot encode " + layout.facts.encoding + " sounds"};
  }
  if (layout.facts.channels > kMaxSoundChannels) {
    return {ErrorKind::kUnsupported,
            "cannot encode sounds of " + std::to_string(layout.facts.channels) + " channels"};
  }
  if (!layout.has_data) return {ErrorKind::kMalformed, "no data chunk: the sound holds no samples"};
  return Status::Ok();
}

ConvertedSound EncodeSoundLike(std::span<const std::uint8_t> payload, const DecodedSound& sound,
                               const SoundConvertOptions& options) {
  ConvertedSound result;
  if (result.status = SoundEncodableStatus(payload); !result.status.ok()) return result;
  // Read again for its fields; SoundEncodableStatus has just accepted the same payload.
  const WaveLayout layout = ReadWaveLayout(payload);
  result.sound_rate = sound.sample_rate;
  result.payload_rate = layout.facts.sample_rate;
  const bool resample = sound.sample_rate != layout.facts.sample_rate;
  // The refusal carries both rates, so a caller can ask the user and retry with `resample`.
  if (resample && !options.resample) {
    result.rate_differs = true;
    result.status = {ErrorKind::kUnsupported, "the sound is " + Grouped(result.sound_rate) +
                                                  " Hz, the chunk's " +
                                                  Grouped(result.payload_rate) + " Hz"};
    return result;
  }
  const auto from_rate = static_cast<std::uint32_t>(sound.sample_rate);
  const auto to_rate = static_cast<std::uint32_t>(layout.facts.sample_rate);
  if (resample && !CanResample(from_rate, to_rate)) {
    result.status = {ErrorKind::kUnsupported,
                     "the sound is " + Grouped(result.sound_rate) + " Hz, the chunk's " +
                         Grouped(result.payload_rate) + " Hz: too far apart to resample (at most " +
                         std::to_string(kMaxRateRatio) + " times)"};
    return result;
  }
  const std::uint64_t frames =
      resample ? ResampledFrames(sound.frames(), from_rate, to_rate) : sound.frames();
  // Size and sample limits are checked from the frame count alone, before any sample is mixed,
  // resampled or encoded.
  const std::uint64_t size = RewrittenWaveSize(payload, EncodedDataSize(layout, frames));
  if (size >= kTwoGiB) {
    result.status = {ErrorKind::kTooLarge, "the sound would take " + Grouped(size) +
                                               " bytes in the chunk's format: 2 GiB or more"};
    return result;
  }
  if (frames * layout.channels > kMaxSoundSamples) {
    result.status = {ErrorKind::kTooLarge, "the sound would have " + Grouped(frames) +
                                               " frames in the chunk's format: more than " +
                                               Grouped(kMaxSoundSamples) + " samples"};
    return result;
  }
  // Mixed down before resampling, copied out after, so that the resampler
  // does the least work.
  const auto from_channels = static_cast<std::size_t>(sound.channels);
  const std::size_t to_channels = layout.channels;
  // Resampling runs at the smaller channel count. Six channels to stereo are averaged into one
  // channel, which fills both; mono to stereo resamples the one channel and copies it afterwards.
  const std::size_t mid_channels = std::min(from_channels, to_channels);
  std::vector<float> samples = MatchChannels(sound.samples, from_channels, mid_channels);
  if (resample) samples = Resample(samples, mid_channels, from_rate, to_rate);
  samples = MatchChannels(std::move(samples), mid_channels, to_channels);
  const std::vector<std::uint8_t> data = EncodeWaveData(layout, samples);
  result.bytes = RewriteWave(payload, data, static_cast<std::uint32_t>(frames));
  return result;
}

}  // namespace asrkit::preview
