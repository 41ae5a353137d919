// The byte layout of an archive: the eight-byte header, the chunk header
// (tag + little-endian length) and the tag code by which chunks are told apart.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace asrkit {

inline constexpr std::string_view kUncompressedHeader = "Asura   ";
inline constexpr std::string_view kCompressedHeader = "AsuraCmp";
inline constexpr std::int32_t kHeaderSize = 8;
inline constexpr std::int32_t kChunkHeaderSize = 8;
inline constexpr std::int32_t kTerminatorSize = 4;

// "RSCF" with its first byte most significant.
inline constexpr std::int32_t TagRSCF = 0x52534346;

enum class HeaderKind { kUncompressed, kCompressed, kUnrecognised };

HeaderKind RecogniseHeader(std::span<const std::uint8_t> image);

// The tag code reads big-endian although the length beside it is
// little-endian, so that the number's hex digits spell the tag ("RSCF" is
// 0x52534346) and tags compare as the text does.
inline std::int32_t TagCode(std::span<const std::uint8_t> chunk) {
  if (chunk.size() >= 4) {
    return static_cast<std::int32_t>(std::uint32_t{chunk[0]} << 24 | std::uint32_t{chunk[1]} << 16 |
                                     std::uint32_t{chunk[2]} << 8 | std::uint32_t{chunk[3]});
  }
  // Fewer than four bytes: the missing ones count as zero.
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    code = (code << 8) | (i < chunk.size() ? chunk[i] : 0u);
  }
  return static_cast<std::int32_t>(code);
}

// The tag as shown to people: up to four bytes, ending at the first NUL and
// never past the chunk's end.
std::string TagText(std::span<const std::uint8_t> chunk);
// The same text as a view into the chunk's bytes, for listings that show
// every chunk and should not copy each tag.
std::string_view TagTextView(std::span<const std::uint8_t> chunk);

// Inline: the walk reads one a chunk, a million times for some archives.
inline std::int32_t ReadLE32(const std::uint8_t* at) {
  const std::uint32_t value = std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                              std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24;
  return static_cast<std::int32_t>(value);
}

inline void WriteLE32(std::uint8_t* at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  at[0] = static_cast<std::uint8_t>(bits);
  at[1] = static_cast<std::uint8_t>(bits >> 8);
  at[2] = static_cast<std::uint8_t>(bits >> 16);
  at[3] = static_cast<std::uint8_t>(bits >> 24);
}

}  // namespace asrkit
