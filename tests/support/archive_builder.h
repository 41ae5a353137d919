// Builds archive bytes and chunk bytes for tests, so that every fixture is
// made by the test that needs it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "temporary_folder.h"

namespace asrkit::testing {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text);
void AppendLE32(Bytes& out, std::int32_t value);

// A chunk: 4-byte tag, little-endian length of the whole chunk, then `body`.
Bytes Chunk(std::string_view tag, const Bytes& body);
// A chunk of exactly `length` bytes (>= 8) whose body is a counting pattern.
Bytes PlainChunk(std::string_view tag, std::int32_t length);

// An RSCF chunk: 16 filler bytes (8..23), the payload size, the resource name
// and its NUL, `gap` bytes, then the payload, which ends the chunk.
Bytes ResourceChunk(std::string_view name, const Bytes& payload, const Bytes& gap = {});

// "Asura   " + chunks + (optionally) the four-byte terminator.
Bytes Archive(const std::vector<Bytes>& chunks, bool terminator = true);

// `plain` (an archive's bytes) in the zlib wrappers, compressed here with
// zlib itself, independently of the writer under test. `stream` replaces
// the compressed stream (and its declared size) where a case needs a bad one.
Bytes ZlbWrapped(const Bytes& plain, std::uint32_t unknown = 0);
Bytes ZbbWrapped(const Bytes& plain, std::int32_t block_size = 128 * 1024,
                 std::uint32_t unknown = 0);
// zlib's compress at the default level, and a raw deflate stream.
Bytes ZlibCompress(const Bytes& bytes);
Bytes RawDeflate(const Bytes& bytes);
// The plain content of a wrapped file, inflated with zlib itself: an
// AsuraZlb's stream or an AsuraZbb's blocks; a plain file as it is.
Bytes Unwrapped(const Bytes& file);

// A payload that starts with the given signature ("DDS ", "RIFF", ...).
Bytes Payload(std::string_view signature, std::size_t size);

// Paths in the core are UTF-8 strings on every platform; these cross to and
// from std::filesystem without the ANSI code page Windows would use.
std::filesystem::path PathOf(std::string_view utf8);
std::string Utf8(const std::filesystem::path& path);

// `path` spelt with the platform's separator, as the archive core builds
// paths: every '/' becomes '\\' on Windows.
std::string NativePath(std::string path);

// A fresh folder under the system's temporary folder, removed with the object
// (write access given back first to anything a test took it from). Paths made
// from it use the platform's separator.
class TempDir {
 public:
  TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const {
    return NativePath(Utf8(path_ / PathOf(name)));
  }
  // The folder's path ending in a separator, as the core keeps a folder.
  std::string AsFolder() const { return *this / ""; }

 private:
  TemporaryFolder folder_{"asrkit-test-"};
  std::filesystem::path path_;
};

void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);
Bytes ReadFile(const std::string& path);

}  // namespace asrkit::testing
