// The zlib wrappers an archive may come in, and the one a save writes. Once
// inflated, a wrapper's content is an ordinary archive starting "Asura   ".
//
//   AsuraZlb: "AsuraZlb", u32 unknown, u32 compressed size, u32 uncompressed
//             size, then one zlib stream.
//   AsuraZbb: "AsuraZbb", u32 unknown, u32 total uncompressed size, then
//             blocks until the total is reached, each u32 compressed size,
//             u32 uncompressed size and a zlib stream of its own.
//
// All fields little-endian. The unknown field is 0 in every file seen; it is
// kept as read and written as 0 in a new wrapper.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace asrkit {

inline constexpr std::string_view kZlbHeader = "AsuraZlb";
inline constexpr std::string_view kZbbHeader = "AsuraZbb";
inline constexpr std::int32_t kZlbHeaderSize = 20;
inline constexpr std::int32_t kZbbHeaderSize = 16;
inline constexpr std::int32_t kZbbBlockHeaderSize = 8;
inline constexpr std::int32_t kDefaultZbbBlockSize = 128 * 1024;

// No deflate stream inflates to more than this many times its size: a
// length of 258 costs at least two bits.
inline constexpr std::int64_t kMostInflateRatio = 1032;

enum class WrapperKind { kNone, kZlb, kZbb };

struct ArchiveWrapper {
  WrapperKind kind = WrapperKind::kNone;
  std::uint32_t unknown = 0;  // the field at offset 8, as read
  // AsuraZbb: the uncompressed size of each block but the last.
  std::int32_t block_size = kDefaultZbbBlockSize;

  bool operator==(const ArchiveWrapper&) const = default;
};

// "AsuraZlb", "AsuraZbb", or "uncompressed".
std::string_view WrapperName(WrapperKind kind);

// What a save is asked to write: the wrapper the archive came in, or another.
enum class Compression { kKeep, kNone, kZlb, kZbb };

// The words the command line and the manifest use: "keep", "none", "zlb", "zbb".
std::string_view CompressionWord(Compression compression);
std::optional<Compression> CompressionFromWord(std::string_view word);

// The wrapper to write for `compression` when the archive was opened in
// `opened`. A wrapper of the opened kind keeps its unknown field and block
// size; another kind starts as a new one would.
ArchiveWrapper ChosenWrapper(Compression compression, const ArchiveWrapper& opened);

// The block size a save keeps for an AsuraZbb whose first block inflates to
// `first_block` bytes. A lone block smaller than the default says only that
// the content was smaller than its block size.
std::int32_t KeptBlockSize(std::int32_t first_block, bool only_block);

// 8240911 as "8,240,911": the size texts of compressed archives.
std::string GroupedDigits(std::int64_t value);

}  // namespace asrkit
