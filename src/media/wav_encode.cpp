/*
 * Turns interleaved float samples into the data bytes of a WAVE layout taken from another sound.
 * Sample encodings go out in one EncodeSamples call. ADPCM is cut into blocks of samples_per_block
 * frames, each encoded on its own by the IMA or Microsoft block encoder and shared among threads
 * by RunInBands. Each block reads only its own samples and writes only its own slice, so the bytes
 * do not depend on how blocks are shared out. EncodedDataSize sizes the buffer both paths fill.
 */
#include "wav_encode.h"

#include <algorithm>

#include "adpcm_encode.h"
#include "pcm_encode.h"
#include "row_bands.h"

namespace asrkit::preview {

namespace {

bool IsAdpcm(const WaveLayout& layout) {
  return layout.encoding == WaveEncoding::kImaAdpcm || layout.encoding == WaveEncoding::kMsAdpcm;
}

// What a thread's share of blocks is weighed by: the search behind each code
// costs about as much as writing a few hundred bytes.
constexpr std::size_t kAdpcmWorkPerSample = 256;

}  // namespace

std::uint64_t EncodedDataSize(const WaveLayout& layout, std::uint64_t frames) {
  if (IsAdpcm(layout)) {
    // Rounds up to whole blocks: 250 frames at 100 frames a block give 3 blocks, 3 * block_bytes
    // bytes.
    const std::uint64_t blocks = (frames + layout.samples_per_block - 1) / layout.samples_per_block;
    return blocks * layout.block_bytes;
  }
  // For example, 100 stereo frames of 2-byte samples take 400 bytes.
  return frames * layout.channels * layout.sample_bytes;
}

std::vector<std::uint8_t> EncodeWaveData(const WaveLayout& layout, std::span<const float> samples) {
  const std::size_t channels = layout.channels;
  // A trailing partial frame is dropped: 5 samples in stereo give 2 frames, and only the first 4
  // samples are encoded.
  const std::size_t frames = samples.size() / channels;
  std::vector<std::uint8_t> data(static_cast<std::size_t>(EncodedDataSize(layout, frames)));
  if (!IsAdpcm(layout)) {
    EncodeSamples(layout.encoding, layout.sample_bytes,
                  static_cast<std::uint32_t>(layout.facts.bits), samples.first(frames * channels),
                  data.data());
    return data;
  }
  const std::size_t block_frames = layout.samples_per_block;
  const std::size_t block_bytes = layout.block_bytes;
  // EncodedDataSize made data a whole number of blocks, so this count is exact.
  const std::size_t blocks = data.size() / block_bytes;
  RunInBands(blocks, block_frames * channels * kAdpcmWorkPerSample,
             [&](std::size_t first, std::size_t end) {
               // One buffer per band, reused for every block in it.
               std::vector<float> piece(block_frames * channels);
               for (std::size_t b = first; b < end; ++b) {
                 const std::size_t from = b * block_frames * channels;
                 // The last block may reach past the samples: only what is left is copied and the
                 // rest is zeroed, so 250 frames in blocks of 100 leave 50 frames of silence in
                 // the third block.
                 const std::size_t take = std::min(piece.size(), samples.size() - from);
                 std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(from), take,
                             piece.begin());
                 std::fill(piece.begin() + static_cast<std::ptrdiff_t>(take), piece.end(), 0.0f);
                 // Each block writes only its own slice of data, so bands never touch the same
                 // bytes.
                 const auto block = std::span(data).subspan(b * block_bytes, block_bytes);
                 if (layout.encoding == WaveEncoding::kImaAdpcm) {
                   EncodeImaBlock(piece, channels, block);
                 } else {
                   EncodeMsAdpcmBlock(piece, channels, layout.coefficients, block);
                 }
               }
             });
  return data;
}

}  // namespace asrkit::preview
