/*
 * Unpacks uncompressed DDS pixels of one to four bytes into RGBA8 by the header's channel masks.
 * Each channel gets a ChannelMask that extracts its bits and scales them to 0..255, through a
 * precomputed table for small bit depths. DecodeMasks builds the four masks, with luminance
 * reusing the red mask for green and blue. It then hands the rows to RunInBands, and each band is
 * decoded from its own row offset.
 */
#include "mask_decode.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

#include "row_bands.h"

namespace asrkit::preview {

namespace {

// Channels of up to this many levels are scaled through a table, which
// spares a division for every pixel.
constexpr std::uint64_t kTableLimit = 4096;

// One channel of a packed pixel, scaled to eight bits.
class ChannelMask {
 public:
  ChannelMask(std::uint32_t mask, std::uint8_t absent)
      : mask_(mask),
        shift_(mask == 0 ? 0 : std::countr_zero(mask)),
        max_(mask == 0 ? 0 : mask >> shift_),
        absent_(absent) {
    // An 8-bit channel needs no table because its value is already in range; a 5-bit mask such as
    // 0x1F gives max_ 31 and a 32-entry table.
    if (mask_ != 0 && max_ != 0xFF && max_ < kTableLimit) {
      for (std::uint64_t value = 0; value <= max_; ++value) table_.push_back(Scale(value));
    }
  }

  std::uint8_t operator()(std::uint32_t pixel) const {
    if (mask_ == 0) return absent_;
    const std::uint64_t value = (pixel & mask_) >> shift_;
    if (max_ == 0xFF) return static_cast<std::uint8_t>(value);
    if (!table_.empty()) return table_[value];
    return Scale(value);
  }

 private:
  std::uint8_t Scale(std::uint64_t value) const {
    // Rounds to the nearest level: a 5-bit value 16 gives (16 * 255 + 15) / 31 = 4095 / 31 = 132.
    return static_cast<std::uint8_t>(std::min<std::uint64_t>(255, (value * 255 + max_ / 2) / max_));
  }

  std::uint32_t mask_;
  int shift_;
  std::uint64_t max_;
  std::uint8_t absent_;
  std::vector<std::uint8_t> table_;  // for max_ below kTableLimit
};

struct Channels {
  ChannelMask red, green, blue, alpha;
};

template <std::size_t kBytes>
void DecodeRows(const Channels& channels, const std::uint8_t* in, std::uint8_t* out,
                std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, in += kBytes, out += 4) {
    std::uint32_t pixel = 0;
    // Bytes are assembled lowest first, so a 3-byte pixel fills the low 24 bits and the masks
    // apply to that little-endian value.
    for (std::size_t b = 0; b < kBytes; ++b) pixel |= std::uint32_t{in[b]} << (8 * b);
    out[0] = channels.red(pixel);
    out[1] = channels.green(pixel);
    out[2] = channels.blue(pixel);
    out[3] = channels.alpha(pixel);
  }
}

}  // namespace

void DecodeMasks(const DdsHeader& header, std::span<const std::uint8_t> data, std::uint32_t width,
                 std::uint32_t height, std::uint8_t* out) {
  const std::size_t bytes_per_pixel = header.bit_count / 8;
  // Luminance formats store one value, so red's mask feeds all three colours and the same grey
  // lands in each.
  const Channels channels{
      ChannelMask(header.masks[0], 0),
      ChannelMask(header.luminance ? header.masks[0] : header.masks[1], 0),
      ChannelMask(header.luminance ? header.masks[0] : header.masks[2], 0),
      ChannelMask(header.masks[3], 255),
  };
  RunInBands(height, std::size_t{width} * 4, [&](std::size_t first, std::size_t end) {
    // Each band starts from its own first row in both buffers, so bands read and write disjoint
    // ranges.
    const std::uint8_t* in = data.data() + first * width * bytes_per_pixel;
    std::uint8_t* to = out + first * width * 4;
    const std::size_t count = (end - first) * width;
    switch (bytes_per_pixel) {
      case 1:
        return DecodeRows<1>(channels, in, to, count);
      case 2:
        return DecodeRows<2>(channels, in, to, count);
      case 3:
        return DecodeRows<3>(channels, in, to, count);
      // Every other byte count is decoded as four bytes.
      default:
        return DecodeRows<4>(channels, in, to, count);
    }
  });
}

}  // namespace asrkit::preview
