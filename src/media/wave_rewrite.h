// A RIFF WAVE sound written again around new samples: its chunks in their
// order, the data and the frame count replaced, everything else kept byte
// for byte, so that loop points, cue marks and tags survive a replacement.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace asrkit::preview {

// `payload` with the body of its first data chunk replaced by `data` and the
// frame count of its first fact chunk by `frames`; the format chunk and every
// other chunk as they are, and the RIFF size made right. Zero bytes after the
// last chunk that only pad the payload to a multiple of four are dropped
// (they come back when the payload is stored). `payload` must have a data
// chunk.
std::vector<std::uint8_t> RewriteWave(std::span<const std::uint8_t> payload,
                                      std::span<const std::uint8_t> data, std::uint32_t frames);

// The size RewriteWave gives for data of `data_size` bytes, without making it.
std::uint64_t RewrittenWaveSize(std::span<const std::uint8_t> payload, std::uint64_t data_size);

}  // namespace asrkit::preview
