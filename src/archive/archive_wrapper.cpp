/*
 * Names the wrapper kinds and the compression words, picks the wrapper a save writes, and formats
 * sizes with grouped digits. CompressionFromWord inverts CompressionWord by trying each enumerator
 * in turn, so the two can never disagree. ChosenWrapper keeps the opened wrapper's fields only
 * while the kind stays the same.
 */
#include "archive_wrapper.h"

#include <algorithm>

namespace asrkit {

std::string_view WrapperName(WrapperKind kind) {
  switch (kind) {
    case WrapperKind::kZlb:
      return kZlbHeader;
    case WrapperKind::kZbb:
      return kZbbHeader;
    case WrapperKind::kNone:
      break;
  }
  return "uncompressed";
}

std::string_view CompressionWord(Compression compression) {
  switch (compression) {
    case Compression::kNone:
      return "none";
    case Compression::kZlb:
      return "zlb";
    case Compression::kZbb:
      return "zbb";
    case Compression::kKeep:
      break;
  }
  return "keep";
}

std::optional<Compression> CompressionFromWord(std::string_view word) {
  for (const Compression compression :
       {Compression::kKeep, Compression::kNone, Compression::kZlb, Compression::kZbb}) {
    if (word == CompressionWord(compression)) return compression;
  }
  return std::nullopt;
}

ArchiveWrapper ChosenWrapper(Compression compression, const ArchiveWrapper& opened) {
  WrapperKind kind = opened.kind;
  switch (compression) {
    case Compression::kKeep:
      return opened;
    case Compression::kNone:
      kind = WrapperKind::kNone;
      break;
    case Compression::kZlb:
      kind = WrapperKind::kZlb;
      break;
    case Compression::kZbb:
      kind = WrapperKind::kZbb;
      break;
  }
  // Asking for the kind the archive already has, such as kZlb for an opened AsuraZlb, returns
  // `opened`, so its unknown field and block size are kept. Any other kind gets unknown 0 and the
  // default block size.
  if (kind == opened.kind) return opened;
  return ArchiveWrapper{.kind = kind};
}

std::int32_t KeptBlockSize(std::int32_t first_block, bool only_block) {
  // A first block of 0 bytes or fewer has no size worth keeping. A lone block of 40,000 bytes
  // gives 131,072, the default, while a first block of 65,536 followed by more blocks gives
  // 65,536.
  if (first_block <= 0) return kDefaultZbbBlockSize;
  return only_block ? std::max(first_block, kDefaultZbbBlockSize) : first_block;
}

std::string GroupedDigits(std::int64_t value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(negative ? -value : value);
  // Commas are inserted from the right every three digits. For 1234567 the string has 7 digits, so
  // inserts at 4 and then at 1 give "1,234,567", and at -2 the loop stops.
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  }
  return negative ? "-" + digits : digits;
}

}  // namespace asrkit
