/*
 * Builds fixture bytes independently of the code under test and reads them back. Chunks carry a
 * 4-byte tag and a little-endian length that counts their 8-byte header. Archives put an 8-byte
 * signature before the chunks, and AsuraZlb and AsuraZbb wrap an archive in zlib streams.
 * Unwrapped undoes either wrapper with zlib, so tests can compare a writer's output with plain
 * bytes. The rest converts paths to and from UTF-8, makes temporary folders and reads or writes
 * whole files.
 */
#include "archive_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace asrkit::testing {

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Writes the least significant byte first, so 0x01020304 becomes 04 03 02 01; a negative value
// goes out as its two's-complement bits.
void AppendLE32(Bytes& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// A tag shorter than four bytes is padded with zeros and a longer one is cut. The length counts
// the header, so a 5-byte body gives 13.
Bytes Chunk(std::string_view tag, const Bytes& body) {
  Bytes out = ToBytes(tag.substr(0, 4));
  out.resize(4, 0);
  AppendLE32(out, static_cast<std::int32_t>(body.size() + 8));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// `length` must be at least 8, since it includes the header. The pattern wraps at 256: byte 37 is
// 37*7+1 = 260, stored as 4.
Bytes PlainChunk(std::string_view tag, std::int32_t length) {
  Bytes body(static_cast<std::size_t>(length - 8));
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return Chunk(tag, body);
}

// The 16 filler bytes follow the 8-byte chunk header, which puts the payload size field at bytes
// 24..27 of the chunk.
Bytes ResourceChunk(std::string_view name, const Bytes& payload, const Bytes& gap) {
  Bytes body;
  for (std::uint8_t i = 0; i < 16; ++i) body.push_back(static_cast<std::uint8_t>(0xA0 + i));
  AppendLE32(body, static_cast<std::int32_t>(payload.size()));
  body.insert(body.end(), name.begin(), name.end());
  body.push_back(0);
  body.insert(body.end(), gap.begin(), gap.end());
  body.insert(body.end(), payload.begin(), payload.end());
  return Chunk("RSCF", body);
}

// The chunks follow the signature unchanged and in order; the terminator is four zero bytes.
Bytes Archive(const std::vector<Bytes>& chunks, bool terminator) {
  Bytes out = ToBytes("Asura   ");
  for (const auto& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  if (terminator) out.insert(out.end(), 4, 0);
  return out;
}

// compressBound gives the worst-case size; compress2 lowers `size` to the bytes it really wrote,
// and the buffer is trimmed to that.
Bytes ZlibCompress(const Bytes& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

// Negative window bits (-15) give a raw deflate stream with no zlib header or checksum. The output
// is sized by deflateBound, so a single Z_FINISH call is expected to emit the whole stream.
Bytes RawDeflate(const Bytes& bytes) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  Bytes out(deflateBound(&z, static_cast<uLong>(bytes.size())));
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Layout: signature, `unknown` at 8, compressed size at 12, plain size at 16, stream from 20;
// Unwrapped reads these same offsets.
Bytes ZlbWrapped(const Bytes& plain, std::uint32_t unknown) {
  const Bytes stream = ZlibCompress(plain);
  Bytes out = ToBytes("AsuraZlb");
  AppendLE32(out, static_cast<std::int32_t>(unknown));
  AppendLE32(out, static_cast<std::int32_t>(stream.size()));
  AppendLE32(out, static_cast<std::int32_t>(plain.size()));
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

// Each block is compressed on its own and preceded by its compressed and plain sizes. With 300
// bytes and a block size of 128, the blocks hold 128, 128 and 44 bytes. An empty `plain` gives no
// blocks at all.
Bytes ZbbWrapped(const Bytes& plain, std::int32_t block_size, std::uint32_t unknown) {
  Bytes out = ToBytes("AsuraZbb");
  AppendLE32(out, static_cast<std::int32_t>(unknown));
  AppendLE32(out, static_cast<std::int32_t>(plain.size()));
  for (std::size_t at = 0; at < plain.size(); at += static_cast<std::size_t>(block_size)) {
    const Bytes block(
        plain.begin() + static_cast<std::ptrdiff_t>(at),
        plain.begin() + static_cast<std::ptrdiff_t>(
                            std::min(plain.size(), at + static_cast<std::size_t>(block_size))));
    const Bytes stream = ZlibCompress(block);
    AppendLE32(out, static_cast<std::int32_t>(stream.size()));
    AppendLE32(out, static_cast<std::int32_t>(block.size()));
    out.insert(out.end(), stream.begin(), stream.end());
  }
  return out;
}

namespace {

// Reads four little-endian bytes; bytes.at throws std::out_of_range when the field runs past the
// end.
std::uint32_t FieldAt(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
  return value;
}

// The output buffer is exactly `inflated` bytes long, so a stream that inflates to any other size
// throws rather than being accepted.
Bytes Inflate(const std::uint8_t* stream, std::size_t size, std::size_t inflated) {
  Bytes out(inflated);
  uLongf made = static_cast<uLongf>(inflated);
  if (uncompress(out.data(), &made, stream, static_cast<uLong>(size)) != Z_OK || made != inflated) {
    throw std::runtime_error("not a zlib stream of the declared size");
  }
  return out;
}

}  // namespace

Bytes Unwrapped(const Bytes& file) {
  if (file.size() >= 8 && std::memcmp(file.data(), "AsuraZlb", 8) == 0) {
    return Inflate(file.data() + 20, FieldAt(file, 12), FieldAt(file, 16));
  }
  if (file.size() >= 8 && std::memcmp(file.data(), "AsuraZbb", 8) == 0) {
    Bytes out;
    const std::size_t total = FieldAt(file, 12);
    // Blocks are read until the declared total is reached. A block starts with an 8-byte size
    // header, so the next one begins at at + 8 + compressed. A total of 0 reads no blocks.
    for (std::size_t at = 16; out.size() < total;) {
      const std::size_t compressed = FieldAt(file, at);
      const Bytes block = Inflate(file.data() + at + 8, compressed, FieldAt(file, at + 4));
      out.insert(out.end(), block.begin(), block.end());
      at += 8 + compressed;
    }
    return out;
  }
  // Bytes with neither signature are returned unchanged.
  return file;
}

// After the signature, byte i holds i mod 256. A size shorter than the signature cuts the
// signature: "RIFF" with size 6 gives R I F F 4 5.
Bytes Payload(std::string_view signature, std::size_t size) {
  Bytes out = ToBytes(signature);
  out.resize(std::max(size, out.size()));
  for (std::size_t i = signature.size(); i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i);
  out.resize(size);
  return out;
}

// Building from a u8string makes std::filesystem read the bytes as UTF-8 instead of the narrow
// encoding.
std::filesystem::path PathOf(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string NativePath(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

// The folder reports an empty path when it could not be created, so construction fails at once.
TempDir::TempDir() {
  if (folder_.path().empty()) throw std::runtime_error("cannot make a temporary folder");
  path_ = PathOf(folder_.path());
}

// Truncates any existing file; a failed open or write leaves the stream failed and throws.
void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(PathOf(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

Bytes ReadFile(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace asrkit::testing
