/*
 * Recognises an archive's eight-byte header and extracts a chunk's tag as text. The tag view
 * points into the caller's bytes, so it lives only as long as they do.
 */
#include "archive_format.h"

#include <algorithm>
#include <cstring>

namespace asrkit {

namespace {

bool StartsWith(std::span<const std::uint8_t> image, std::string_view text) {
  return image.size() >= text.size() && std::memcmp(image.data(), text.data(), text.size()) == 0;
}

}  // namespace

HeaderKind RecogniseHeader(std::span<const std::uint8_t> image) {
  // An image shorter than the header is refused before either signature is matched.
  if (image.size() < static_cast<std::size_t>(kHeaderSize)) return HeaderKind::kUnrecognised;
  if (StartsWith(image, kCompressedHeader)) return HeaderKind::kCompressed;
  if (StartsWith(image, kUncompressedHeader)) return HeaderKind::kUncompressed;
  return HeaderKind::kUnrecognised;
}

std::string_view TagTextView(std::span<const std::uint8_t> chunk) {
  const auto limit = std::min<std::size_t>(4, chunk.size());
  std::size_t length = 0;
  while (length < limit && chunk[length] != 0) ++length;
  return {reinterpret_cast<const char*>(chunk.data()), length};
}

std::string TagText(std::span<const std::uint8_t> chunk) { return std::string(TagTextView(chunk)); }

}  // namespace asrkit
