/*
 * Packs RGBA8 pixels into the uncompressed layout a DDS header describes, the reverse of
 * DecodeMasks. Channels lists the masked channels in RGBA order, with luminance standing in for
 * red, green and blue. CheckMasks refuses masks that cannot be packed, while EncodeMasks does no
 * checking itself. For each pixel, EncodeMasks ORs together one ChannelPacker per channel and
 * writes the low bytes of the result, band by band.
 */
#include "mask_encode.h"

#include <bit>
#include <string>
#include <vector>

#include "row_bands.h"

namespace asrkit::preview {

namespace {

std::string Hex(std::uint32_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex = "0x00000000";
  // Digit d goes d places from the end, so 0x1F0 reads "0x000001F0".
  for (int d = 0; d < 8; ++d) hex[9 - d] = kDigits[(value >> (4 * d)) & 0xF];
  return hex;
}

// The channels a pixel holds, in RGBA order; luminance's one mask stands for
// all three colours, and the header's green and blue masks mean nothing then.
struct Channel {
  std::uint32_t mask;
  int source;  // 0..2 a colour, 3 alpha, -1 luminance
};

std::vector<Channel> Channels(const DdsHeader& header) {
  std::vector<Channel> channels;
  if (header.luminance) {
    // A luminance header with no red mask gives no colour channel at all, leaving only alpha if it
    // has one.
    if (header.masks[0] != 0) channels.push_back({header.masks[0], -1});
  } else {
    for (int c = 0; c < 3; ++c) {
      if (header.masks[static_cast<std::size_t>(c)] != 0) {
        channels.push_back({header.masks[static_cast<std::size_t>(c)], c});
      }
    }
  }
  // Zero masks are never listed, so every Channel has at least one bit set and countr_zero on it
  // stays below 32.
  if (header.masks[3] != 0) channels.push_back({header.masks[3], 3});
  return channels;
}

// A channel's value in eight bits, scaled to the mask's levels and shifted into place.
class ChannelPacker {
 public:
  explicit ChannelPacker(const Channel& channel)
      : source_(channel.source),
        shift_(std::countr_zero(channel.mask)),
        max_(std::uint64_t{channel.mask} >> shift_) {
    for (std::uint64_t v = 0; v < 256; ++v) {
      // Scales each 8-bit value to the mask's levels with rounding, then shifts it into place: for
      // a 5-bit mask at bit 11, v = 200 gives (200 * 31 + 127) / 255 = 6327 / 255 = 24, stored as
      // 24 << 11.
      table_[v] = static_cast<std::uint32_t>((v * max_ + 127) / 255) << shift_;
    }
  }
  std::uint32_t operator()(const std::uint8_t* rgba) const {
    // source_ indexes the RGBA bytes directly: 0 red, 1 green, 2 blue, 3 alpha.
    if (source_ >= 0) return table_[rgba[source_]];
    // Rec. 709 luma in 8-bit steps; the weights sum to 256, so grey stays grey.
    const std::uint32_t luma = (54u * rgba[0] + 183u * rgba[1] + 19u * rgba[2] + 128u) >> 8;
    return table_[luma];
  }

 private:
  int source_;
  int shift_;
  std::uint64_t max_;
  std::uint32_t table_[256];
};

}  // namespace

Status CheckMasks(const DdsHeader& header) {
  const std::vector<Channel> channels = Channels(header);
  const auto refuse = [&](const std::string& why) {
    return Status{ErrorKind::kUnsupported, "cannot encode " + header.format + " pixels: " + why};
  };
  if (channels.empty()) return refuse("no channel has a mask");
  std::uint32_t taken = 0;
  // A bit_count of 32 gives 2^32, so every 32-bit mask fits; a bit_count of 16 refuses 0x10000 and
  // above.
  const std::uint64_t bits = std::uint64_t{1} << header.bit_count;
  for (const Channel& channel : channels) {
    // A single run shifted down is all low ones, so run & (run + 1) is zero only then: 0x7E0 gives
    // run 0x3F and 0x3F & 0x40 = 0, while 0x5 gives 0x5 & 0x6 = 4, a gap.
    const std::uint32_t run = channel.mask >> std::countr_zero(channel.mask);
    if ((run & (run + 1)) != 0) return refuse("mask " + Hex(channel.mask) + " has gaps");
    if (channel.mask >= bits) {
      return refuse("mask " + Hex(channel.mask) + " lies outside the " +
                    std::to_string(header.bit_count) + "-bit pixel");
    }
    // taken collects every mask seen so far, so any bit shared with an earlier channel is caught.
    if ((taken & channel.mask) != 0)
      return refuse("mask " + Hex(channel.mask) + " overlaps another");
    taken |= channel.mask;
  }
  return Status::Ok();
}

void EncodeMasks(const DdsHeader& header, const RgbaImage& image, std::span<std::uint8_t> out) {
  std::vector<ChannelPacker> packers;
  for (const Channel& channel : Channels(header)) packers.emplace_back(channel);
  const std::size_t bytes_per_pixel = header.bit_count / 8;
  RunInBands(image.height, std::size_t{image.width} * 4, [&](std::size_t first, std::size_t end) {
    const std::uint8_t* in = image.pixels.data() + first * image.width * 4;
    std::uint8_t* to = out.data() + first * image.width * bytes_per_pixel;
    for (std::size_t i = 0, count = (end - first) * image.width; i < count; ++i) {
      std::uint32_t pixel = 0;
      // pixel starts at zero for each pixel, so bits outside every mask stay 0.
      for (const ChannelPacker& pack : packers) pixel |= pack(in);
      // Only the low bytes_per_pixel bytes are written, lowest first.
      for (std::size_t b = 0; b < bytes_per_pixel; ++b)
        to[b] = static_cast<std::uint8_t>(pixel >> (8 * b));
      in += 4;
      to += bytes_per_pixel;
    }
  });
}

}  // namespace asrkit::preview
