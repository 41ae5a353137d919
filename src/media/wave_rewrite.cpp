/*
 * Rebuilds a RIFF WAVE payload around new sample data. MakePlan walks the chunks once and finds
 * the first data chunk and the first whole fact chunk of at least four bytes. It keeps any bytes
 * after the last chunk as a tail. Size and RewriteWave both follow that plan, so the size given
 * beforehand matches the bytes written. Every other chunk is copied byte for byte in its order,
 * and the RIFF size field is set last from the output length.
 */
#include "wave_rewrite.h"

#include <algorithm>

#include "riff_chunks.h"

namespace asrkit::preview {

namespace {

// The RIFF tag, its size field and the WAVE tag.
constexpr std::size_t kHeaderSize = 12;

// Little-endian, low byte first; only the low 32 bits of value are written.
void AppendLE32(std::vector<std::uint8_t>& out, std::uint64_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// How a payload is rebuilt: its walked chunks, which of them are replaced,
// and the bytes kept after them.
struct Plan {
  std::vector<RiffChunk> chunks;
  std::size_t data = 0;  // index of the first data chunk
  std::size_t fact = 0;  // index of the first whole fact chunk, or chunks.size()
  std::span<const std::uint8_t> tail;
};

Plan MakePlan(std::span<const std::uint8_t> payload) {
  Plan plan;
  plan.chunks = WalkRiffChunks(payload);
  // chunks.size() stands for "not found" in both indexes until the walk sets them.
  plan.data = plan.chunks.size();
  plan.fact = plan.chunks.size();
  for (std::size_t i = 0; i < plan.chunks.size(); ++i) {
    const RiffChunk& chunk = plan.chunks[i];
    if (chunk.tag == "data" && plan.data == plan.chunks.size()) plan.data = i;
    if (chunk.tag == "fact" && plan.fact == plan.chunks.size() && chunk.whole() &&
        chunk.declared >= 4) {
      plan.fact = i;
    }
  }
  // With no chunks the tail starts right after the header.
  const std::size_t end = plan.chunks.empty() ? kHeaderSize : plan.chunks.back().end;
  plan.tail = payload.subspan(std::min(end, payload.size()));
  // Fewer than four bytes, all zero, are taken as padding and dropped, such as two zero bytes
  // after the last chunk. A nonzero byte, or four or more bytes, keeps the whole tail.
  if (plan.tail.size() < 4 &&
      std::all_of(plan.tail.begin(), plan.tail.end(), [](std::uint8_t b) { return b == 0; })) {
    plan.tail = {};
  }
  return plan;
}

std::uint64_t Size(const Plan& plan, std::uint64_t data_size) {
  std::uint64_t size = kHeaderSize + plan.tail.size();
  for (std::size_t i = 0; i < plan.chunks.size(); ++i) {
    const RiffChunk& chunk = plan.chunks[i];
    // The data chunk becomes its 8-byte header, the new data and one pad byte when the data is
    // odd: 1001 bytes take 1010. Other chunks keep their span from offset to end.
    size += i == plan.data ? 8 + data_size + (data_size & 1) : chunk.end - chunk.offset;
  }
  return size;
}

}  // namespace

std::uint64_t RewrittenWaveSize(std::span<const std::uint8_t> payload, std::uint64_t data_size) {
  return Size(MakePlan(payload), data_size);
}

std::vector<std::uint8_t> RewriteWave(std::span<const std::uint8_t> payload,
                                      std::span<const std::uint8_t> data, std::uint32_t frames) {
  const Plan plan = MakePlan(payload);
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(Size(plan, data.size())));
  // The size field copied here is overwritten once the length is known.
  out.insert(out.end(), payload.begin(), payload.begin() + kHeaderSize);
  for (std::size_t i = 0; i < plan.chunks.size(); ++i) {
    const RiffChunk& chunk = plan.chunks[i];
    const auto whole = payload.subspan(chunk.offset, chunk.end - chunk.offset);
    if (i == plan.data) {
      // Keeps the chunk's tag and writes the new body size after it.
      out.insert(out.end(), whole.begin(), whole.begin() + 4);
      AppendLE32(out, data.size());
      out.insert(out.end(), data.begin(), data.end());
      if (data.size() % 2 != 0) out.push_back(0);
    } else if (i == plan.fact) {
      // Tag and size are kept, the first four body bytes become the frame count, and the rest of
      // the fact body is kept.
      out.insert(out.end(), whole.begin(), whole.begin() + 8);
      AppendLE32(out, frames);
      out.insert(out.end(), whole.begin() + 12, whole.end());
    } else {
      out.insert(out.end(), whole.begin(), whole.end());
    }
  }
  out.insert(out.end(), plan.tail.begin(), plan.tail.end());
  // The RIFF size counts everything after the tag and the size field itself.
  const std::uint64_t riff_size = out.size() - 8;
  for (int i = 0; i < 4; ++i)
    out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff_size >> (8 * i));
  return out;
}

}  // namespace asrkit::preview
