/*
 * Parses the fixed DDS header, an optional DX10 extension and the pixel format into a DdsHeader.
 * It also works out where each mip level lies and builds a facts line. ReadDdsHeader first reads
 * the width, height and mip count as far as the bytes allow, so facts exist even for a short
 * payload. Only then does it require the whole 128-byte header and read the pixel format, the caps
 * and any DX10 format. Last it checks the dimensions and that the top level fits. DdsLevels steps
 * through halving sizes using the same LevelSize, and Reader checks the bounds of every 32-bit
 * little-endian read.
 */
#include "dds_header.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <utility>
#include <vector>

namespace asrkit::preview {

namespace {

// Offsets from the start of the payload, magic included.
constexpr std::size_t kFlagsAt = 8;
constexpr std::size_t kHeightAt = 12;
constexpr std::size_t kWidthAt = 16;
constexpr std::size_t kDepthAt = 24;
constexpr std::size_t kMipCountAt = 28;
constexpr std::size_t kPixelFlagsAt = 80;
constexpr std::size_t kFourCcAt = 84;
constexpr std::size_t kBitCountAt = 88;
constexpr std::size_t kMasksAt = 92;  // red, green, blue, alpha
constexpr std::size_t kCaps2At = 112;
// The DXGI format code is the first field after the 128-byte plain header.
constexpr std::size_t kDxgiFormatAt = kDdsHeaderSize;

// Bits of the pixel format flags, read at kPixelFlagsAt.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kFourCc = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;

constexpr std::uint32_t kHasDepth = 0x800000;  // header flags
constexpr std::uint32_t kCubeMap = 0x200;      // caps 2
constexpr std::uint32_t kVolume = 0x200000;    // caps 2

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Written as a comparison against what remains, so offset plus count is never computed and
  // cannot overflow.
  bool Has(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  // Returns nullopt when fewer than 4 bytes remain at the offset; otherwise assembles the value
  // little-endian.
  std::optional<std::uint32_t> U32(std::size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    const std::uint8_t* at = bytes_.data() + offset;
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Puts the first character in the lowest byte, so the result equals a little-endian read of those
// four bytes in file order.
constexpr std::uint32_t FourCc(const char (&code)[5]) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[0])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(code[3])) << 24;
}

// The result is always 10 characters, uppercase and zero-padded; for example, 0x41 becomes
// "0x00000041".
std::string Hex(std::uint32_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex = "0x00000000";
  for (int d = 0; d < 8; ++d) hex[9 - d] = kDigits[(value >> (4 * d)) & 0xF];
  return hex;
}

// Any byte outside printable ASCII turns the whole code into hex. Trailing spaces are trimmed, so
// a code padded with spaces shows without them.
std::string FourCcText(std::uint32_t code) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const auto c = static_cast<char>((code >> (8 * i)) & 0xFF);
    if (c < 0x20 || c > 0x7E) return "FourCC " + Hex(code);
    text += c;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// "A8R8G8B8", "R5G6B5", "X8B8G8R8", "A8L8": channels from the most
// significant bit down, unused bits as X.
std::string MaskName(const DdsHeader& header) {
  struct Channel {
    char letter;
    std::uint32_t mask;
  };
  std::vector<Channel> channels;
  if (header.luminance) {
    channels.push_back({'L', header.masks[0]});
  } else {
    channels.push_back({'R', header.masks[0]});
    channels.push_back({'G', header.masks[1]});
    channels.push_back({'B', header.masks[2]});
  }
  channels.push_back({'A', header.masks[3]});
  // Channels with no bits are dropped. Sorting by mask value puts the highest-placed channel first
  // when the masks do not overlap.
  std::erase_if(channels, [](const Channel& c) { return c.mask == 0; });
  std::sort(channels.begin(), channels.end(),
            [](const Channel& a, const Channel& b) { return a.mask > b.mask; });
  std::string name;
  // The walk goes down from bit_count. For A8R8G8B8 at 32 bits: alpha 0xFF000000 has its high bit
  // at 32, so it adds "A8" and top becomes 24. Red 0xFF0000 then adds "R8", and so on down to top
  // 0. With no alpha, red's high bit is 24, below the top of 32, so "X8" comes first.
  int top = static_cast<int>(header.bit_count);
  for (const Channel& c : channels) {
    const int high = 32 - std::countl_zero(c.mask);
    // A mask reaching above bit_count, or into a channel already named, cannot be spelled this
    // way, so a generic name is given.
    if (high > top) return "masks of " + std::to_string(header.bit_count) + " bits";
    if (high < top) name += "X" + std::to_string(top - high);
    // popcount counts the mask's set bits, so a mask with gaps is still given its count of bits.
    name += c.letter + std::to_string(std::popcount(c.mask));
    top = std::countr_zero(c.mask);
  }
  if (top > 0) name += "X" + std::to_string(top);
  // The name is empty only when every mask is zero.
  return name.empty() ? std::to_string(header.bit_count) + "-bit, no channels" : name;
}

struct Dxgi {
  std::uint32_t code;
  const char* name;
  DdsEncoding encoding;
  std::array<std::uint32_t, 4> masks;  // for kMasks
};

constexpr std::array<std::uint32_t, 4> kRgbaMasks = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
constexpr std::array<std::uint32_t, 4> kBgraMasks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
constexpr std::array<std::uint32_t, 4> kBgrxMasks = {0xFF0000, 0xFF00, 0xFF, 0};

// A code not in this table leaves the encoding as ApplyPixelFormat set it. The "DX10" FourCC
// matches no DXT code, so that encoding is kOther.
constexpr Dxgi kDxgiFormats[] = {
    {28, "R8G8B8A8_UNORM", DdsEncoding::kMasks, kRgbaMasks},
    {29, "R8G8B8A8_UNORM_SRGB", DdsEncoding::kMasks, kRgbaMasks},
    {71, "BC1_UNORM", DdsEncoding::kDxt1, {}},
    {72, "BC1_UNORM_SRGB", DdsEncoding::kDxt1, {}},
    {74, "BC2_UNORM", DdsEncoding::kDxt3, {}},
    {75, "BC2_UNORM_SRGB", DdsEncoding::kDxt3, {}},
    {77, "BC3_UNORM", DdsEncoding::kDxt5, {}},
    {78, "BC3_UNORM_SRGB", DdsEncoding::kDxt5, {}},
    {80, "BC4_UNORM", DdsEncoding::kOther, {}},
    {81, "BC4_SNORM", DdsEncoding::kOther, {}},
    {83, "BC5_UNORM", DdsEncoding::kOther, {}},
    {84, "BC5_SNORM", DdsEncoding::kOther, {}},
    {87, "B8G8R8A8_UNORM", DdsEncoding::kMasks, kBgraMasks},
    {88, "B8G8R8X8_UNORM", DdsEncoding::kMasks, kBgrxMasks},
    {91, "B8G8R8A8_UNORM_SRGB", DdsEncoding::kMasks, kBgraMasks},
    {93, "B8G8R8X8_UNORM_SRGB", DdsEncoding::kMasks, kBgrxMasks},
    {95, "BC6H_UF16", DdsEncoding::kOther, {}},
    {96, "BC6H_SF16", DdsEncoding::kOther, {}},
    {98, "BC7_UNORM", DdsEncoding::kOther, {}},
    {99, "BC7_UNORM_SRGB", DdsEncoding::kOther, {}},
};

// A mask entry replaces the plain header's bit count and masks with 32 bits and the table's masks.
void ApplyDxgi(DdsHeader& header, std::uint32_t code) {
  for (const Dxgi& format : kDxgiFormats) {
    if (format.code != code) continue;
    header.format = std::string("DX10 ") + format.name;
    header.encoding = format.encoding;
    if (format.encoding == DdsEncoding::kMasks) {
      header.bit_count = 32;
      header.masks = format.masks;
    }
    return;
  }
  header.format = "DX10 format " + std::to_string(code);
}

// Called only after the whole 128-byte header is known to be present, so each dereferenced read
// holds a value.
void ApplyPixelFormat(DdsHeader& header, const Reader& in) {
  const std::uint32_t flags = *in.U32(kPixelFlagsAt);
  const std::uint32_t four_cc = *in.U32(kFourCcAt);
  // Only DXT1, DXT3 and DXT5 set an encoding here. Any other FourCC is still named but stays
  // kOther.
  if (flags & kFourCc) {
    if (four_cc == FourCc("DXT1")) header.encoding = DdsEncoding::kDxt1;
    if (four_cc == FourCc("DXT3")) header.encoding = DdsEncoding::kDxt3;
    if (four_cc == FourCc("DXT5")) header.encoding = DdsEncoding::kDxt5;
    header.format = FourCcText(four_cc);
    return;
  }
  header.bit_count = *in.U32(kBitCountAt);
  for (std::size_t i = 0; i < 4; ++i) header.masks[i] = *in.U32(kMasksAt + 4 * i);
  // The alpha mask counts only when an alpha flag is set; otherwise it is cleared.
  if (!(flags & (kAlphaPixels | kAlphaOnly))) header.masks[3] = 0;
  header.luminance = (flags & kLuminance) != 0;
  const bool pixels = (flags & (kRgb | kLuminance | kAlphaOnly)) != 0;
  // Without an RGB, luminance or alpha-only flag, no layout is known: the format is named by its
  // flags and stays kOther.
  if (!pixels) {
    header.format = "pixel format flags " + Hex(flags);
    return;
  }
  // An alpha-only format clears the colour masks, so only the alpha channel is left.
  if (flags & kAlphaOnly && !(flags & (kRgb | kLuminance))) {
    header.masks[0] = header.masks[1] = header.masks[2] = 0;
  }
  header.format = MaskName(header);
  const std::uint32_t bits = header.bit_count;
  // Other bit counts are still named by their masks but stay kOther, since LevelSize works in
  // whole bytes per pixel.
  if (bits == 8 || bits == 16 || bits == 24 || bits == 32) header.encoding = DdsEncoding::kMasks;
}

// Block formats round each side up to a multiple of 4. A 5 x 3 DXT1 level is 2 x 1 blocks, or 16
// bytes; a 5 x 3 level of 16-bit masks is 30 bytes. kOther gives 0.
std::uint64_t LevelSize(const DdsHeader& header, std::uint64_t width, std::uint64_t height) {
  const std::uint64_t blocks = ((width + 3) / 4) * ((height + 3) / 4);
  switch (header.encoding) {
    case DdsEncoding::kDxt1:
      return blocks * 8;
    case DdsEncoding::kDxt3:
    case DdsEncoding::kDxt5:
      return blocks * 16;
    case DdsEncoding::kMasks:
      return width * height * (header.bit_count / 8);
    case DdsEncoding::kOther:
      break;
  }
  return 0;
}

Status Malformed(std::string message) { return {ErrorKind::kMalformed, std::move(message)}; }

std::string Bytes(std::size_t count) { return std::to_string(count) + " bytes"; }

}  // namespace

DdsHeader ReadDdsHeader(std::span<const std::uint8_t> payload) {
  DdsHeader header;
  const Reader in(payload);
  // A payload shorter than 4 bytes reads nullopt, which is unequal to the magic, so it too is
  // reported as not a DDS texture.
  if (in.U32(0) != FourCc("DDS ")) {
    header.status = Malformed("not a DDS texture: it does not start with \"DDS \"");
    return header;
  }
  // Read before the full-size check, so DdsFactsLine can show them for a header that is cut short.
  // The mip count is set only if it could be read.
  header.height = in.U32(kHeightAt).value_or(0);
  header.width = in.U32(kWidthAt).value_or(0);
  // Writers that make no mipmaps often leave the count at zero.
  if (const auto mips = in.U32(kMipCountAt)) header.mip_count = std::max(*mips, 1u);
  if (!in.Has(0, kDdsHeaderSize)) {
    header.status = Malformed("DDS header cut short: " + Bytes(payload.size()) + " of " +
                              Bytes(kDdsHeaderSize));
    return header;
  }
  header.data_offset = kDdsHeaderSize;
  ApplyPixelFormat(header, in);
  const std::uint32_t caps2 = *in.U32(kCaps2At);
  header.cube_map = (caps2 & kCubeMap) != 0;
  header.volume =
      (caps2 & kVolume) != 0 || (*in.U32(kFlagsAt) & kHasDepth && *in.U32(kDepthAt) > 1);
  // The DX10 extension adds 20 bytes, so the top level then starts at offset 148.
  if (*in.U32(kPixelFlagsAt) & kFourCc && *in.U32(kFourCcAt) == FourCc("DX10")) {
    if (!in.Has(kDxgiFormatAt, kDdsDx10HeaderSize)) {
      header.status = Malformed("DX10 header cut short: " + Bytes(payload.size()) + " of " +
                                Bytes(kDdsHeaderSize + kDdsDx10HeaderSize));
      return header;
    }
    header.data_offset += kDdsDx10HeaderSize;
    ApplyDxgi(header, *in.U32(kDxgiFormatAt));
  }
  // Checked after the cut-short checks, so a short header is reported as short rather than as
  // having a bad size.
  if (header.width == 0 || header.height == 0 || header.width > kDdsMaxDimension ||
      header.height > kDdsMaxDimension) {
    header.status = Malformed("texture size " + std::to_string(header.width) + " x " +
                              std::to_string(header.height) + " is not between 1 and " +
                              std::to_string(kDdsMaxDimension));
    return header;
  }
  // kOther gives 0 here, so an unknown format passes this check with a top_level_size of 0.
  const std::uint64_t needed = LevelSize(header, header.width, header.height);
  // This cannot underflow: the checks above ensured the payload holds at least data_offset bytes.
  const std::size_t available = payload.size() - header.data_offset;
  if (needed > available) {
    header.status = Malformed("texture data cut short: the top level needs " +
                              Bytes(static_cast<std::size_t>(needed)) + ", the payload holds " +
                              Bytes(available));
    return header;
  }
  header.top_level_size = static_cast<std::size_t>(needed);
  return header;
}

std::vector<DdsLevel> DdsLevels(const DdsHeader& header) {
  std::vector<DdsLevel> levels;
  if (!header.status.ok() || header.encoding == DdsEncoding::kOther) return levels;
  const auto chain =
      static_cast<std::uint32_t>(std::bit_width(std::max(header.width, header.height)));
  const std::uint32_t count = std::min(header.mip_count, chain);
  std::uint64_t offset = header.data_offset;
  std::uint32_t width = header.width;
  std::uint32_t height = header.height;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t size = LevelSize(header, width, height);
    levels.push_back({width, height, offset, size});
    offset += size;
    // Each side halves, rounding down, and stops at 1: 64 x 32, 32 x 16, and so on to 2 x 1, then
    // 1 x 1.
    width = std::max(width / 2, 1u);
    height = std::max(height / 2, 1u);
  }
  return levels;
}

std::string DdsFactsLine(const DdsHeader& header) {
  // A field that could not be read is 0 and shows as "?"; an unread mip count reads "? mip
  // levels".
  const auto number = [](std::uint32_t n) { return n == 0 ? std::string("?") : std::to_string(n); };
  std::string line = "Texture: " + number(header.width) + " x " + number(header.height) + ", ";
  line += header.format.empty() ? "unknown format" : header.format;
  line += ", " + number(header.mip_count) + (header.mip_count == 1 ? " mip level" : " mip levels");
  return line;
}

}  // namespace asrkit::preview
