/*
 * Decodes a WAVE payload's samples to floats in order, keeping the position in a private State.
 * The constructor reads the layout and refuses what cannot be decoded. ReadFrames then either
 * converts sample encodings straight from the data bytes or, for ADPCM, decodes one block at a
 * time into an int16 buffer and copies frames from it. frames_left, taken from the facts, caps the
 * total delivered. Once a damaged block sets the status, ReadFrames returns 0.
 */
#include "wav_samples.h"

#include <algorithm>
#include <string>
#include <vector>

#include "adpcm_decode.h"
#include "riff_wave.h"
#include "sample_convert.h"

namespace asrkit::preview {

struct WavSamples::State {
  WaveLayout layout;
  Status status;
  // Counts down from facts.frames; ReadFrames never asks for more than remain.
  std::uint64_t frames_left = 0;
  std::size_t next_byte = 0;  // in the data: the next sample, or the next block
  // The ADPCM codecs: the block decoded last and how far it has been read.
  std::vector<std::int16_t> block;
  // Frames the current block holds and how many have been copied out; equal values mean the block
  // is used up.
  std::size_t block_frames = 0;
  std::size_t block_read = 0;
  std::size_t blocks_decoded = 0;

  bool DecodeNextBlock();
  std::size_t ReadBlockFrames(float* out, std::size_t frames);
};

bool WavSamples::State::DecodeNextBlock() {
  const auto& data = layout.data;
  const std::size_t channels = layout.channels;
  if (next_byte >= data.size()) return false;
  // The last block may be shorter than block_bytes; it is decoded from the bytes that are there.
  const auto bytes =
      data.subspan(next_byte, std::min<std::size_t>(layout.block_bytes, data.size() - next_byte));
  block_frames = layout.encoding == WaveEncoding::kImaAdpcm
                     ? DecodeImaBlock(bytes, channels, block)
                     : DecodeMsAdpcmBlock(bytes, channels, layout.coefficients, block);
  block_read = 0;
  next_byte += bytes.size();
  ++blocks_decoded;
  // Only for MS ADPCM is a block that yields no frames taken as naming a bad predictor. For IMA
  // ADPCM zero frames simply ends the reading without setting a status.
  if (block_frames == 0 && layout.encoding == WaveEncoding::kMsAdpcm) {
    status = {ErrorKind::kMalformed, "MS ADPCM block " + std::to_string(blocks_decoded) +
                                         " names a predictor the format does not have (it has " +
                                         std::to_string(layout.coefficients.size()) + ")"};
  }
  return block_frames != 0;
}

std::size_t WavSamples::State::ReadBlockFrames(float* out, std::size_t frames) {
  const std::size_t channels = layout.channels;
  std::size_t done = 0;
  while (done < frames) {
    // block_read and block_frames both start at 0, so the first pass decodes the first block; a
    // failed decode stops with the frames gathered so far.
    if (block_read == block_frames && !DecodeNextBlock()) break;
    const std::size_t take = std::min(frames - done, block_frames - block_read);
    // The block is interleaved, channels samples a frame.
    const std::int16_t* from = block.data() + block_read * channels;
    std::transform(from, from + take * channels, out + done * channels, ScaleSample16);
    block_read += take;
    done += take;
  }
  return done;
}

WavSamples::WavSamples(std::span<const std::uint8_t> payload) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.layout = ReadWaveLayout(payload);
  s.status = s.layout.status;
  if (!s.status.ok()) return;
  const WavFacts& facts = s.layout.facts;
  if (!s.layout.has_data) {
    s.status = {ErrorKind::kMalformed, "no data chunk: the sound holds no samples"};
  } else if (s.layout.encoding == WaveEncoding::kOther) {
    s.status = {ErrorKind::kUnsupported, "cannot decode the samples of " + facts.encoding};
  } else if (facts.channels > kMaxSoundChannels) {
    s.status = {ErrorKind::kUnsupported, "cannot decode " + std::to_string(facts.channels) +
                                             " channels: at most " +
                                             std::to_string(kMaxSoundChannels)};
  }
  if (!s.status.ok()) return;
  s.frames_left = static_cast<std::uint64_t>(facts.frames);
  // A nonzero block size marks the block codecs; the buffer holds one decoded block of
  // samples_per_block frames.
  if (s.layout.block_bytes > 0) {
    s.block.resize(std::size_t{s.layout.samples_per_block} * s.layout.channels);
  }
}

WavSamples::~WavSamples() = default;
WavSamples::WavSamples(WavSamples&&) noexcept = default;
WavSamples& WavSamples::operator=(WavSamples&&) noexcept = default;

const WavFacts& WavSamples::facts() const { return state_->layout.facts; }

const Status& WavSamples::status() const { return state_->status; }

std::size_t WavSamples::ReadFrames(std::span<float> out) {
  State& s = *state_;
  if (!s.status.ok()) return 0;
  const std::size_t channels = s.layout.channels;
  // Only whole frames that fit in out and are still left: 7 floats in stereo with 10 frames left
  // give 3 frames.
  const auto frames =
      static_cast<std::size_t>(std::min<std::uint64_t>(out.size() / channels, s.frames_left));
  std::size_t done = 0;
  if (s.layout.block_bytes > 0) {
    done = s.ReadBlockFrames(out.data(), frames);
  } else {
    ConvertSamples(s.layout.encoding, s.layout.sample_bytes, s.layout.data.data() + s.next_byte,
                   frames * channels, out.data());
    // The data position moves past the converted bytes, so the next call continues after them.
    s.next_byte += frames * channels * s.layout.sample_bytes;
    done = frames;
  }
  s.frames_left -= done;
  return done;
}

}  // namespace asrkit::preview
