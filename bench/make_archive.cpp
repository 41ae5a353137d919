#include "make_archive.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace asrkit::bench {

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutLE32(Bytes& out, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

const char* Signature(std::size_t resource) {
  switch (resource % 3) {
    case 0:
      return "DDS ";
    case 1:
      return "RIFF";
    default:
      return "ABCD";
  }
}

void PutResource(Bytes& out, std::size_t at, std::size_t length, const std::string& name,
                 std::size_t resource) {
  std::memcpy(out.data() + at, "RSCF", 4);
  PutLE32(out, at + 4, static_cast<std::uint32_t>(length));
  const std::size_t payload = length - 28 - name.size() - 1;
  PutLE32(out, at + 24, static_cast<std::uint32_t>(payload));
  std::memcpy(out.data() + at + 28, name.c_str(), name.size() + 1);
  std::memcpy(out.data() + at + length - payload, Signature(resource), 4);
}

void PutPlain(Bytes& out, std::size_t at, std::size_t length, const char* tag) {
  std::memcpy(out.data() + at, tag, 4);
  PutLE32(out, at + 4, static_cast<std::uint32_t>(length));
}

Bytes Finish(Bytes out, std::size_t at) {
  out.resize(at + 4);
  std::memset(out.data() + at, 0, 4);
  return out;
}

Bytes MakeLarge(std::size_t total, std::size_t count) {
  std::mt19937 random(42);
  Bytes out(8 + total + 4, 0);
  std::memcpy(out.data(), "Asura   ", 8);
  // Room for the longest name and a payload signature; MakeArchive takes this
  // path only where every chunk can have it.
  constexpr std::size_t kLeast = 96;
  const std::size_t average = total / count;
  const std::size_t end = 8 + total;
  std::size_t at = 8;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length =
        i + 1 == count ? end - at : average - average / 4 + random() % (average / 2);
    length &= ~std::size_t{3};
    length = std::max(length, kLeast);
    // Random lengths can run ahead of the total: leave the chunks still to
    // come their least, so that none is cut short or written past the end.
    length = std::min(length, end - at - (count - i - 1) * kLeast);
    for (std::size_t b = at + 8; b < at + length; b += 64)
      out[b] = static_cast<std::uint8_t>(random());
    if (i % 3 == 0) {
      const std::string name =
          "textures\\set" + std::to_string(i % 97) + "\\item" + std::to_string(i) + ".tga";
      PutResource(out, at, length, name, i / 3);
    } else {
      PutPlain(out, at, length, "DATA");
    }
    at += length;
  }
  return Finish(std::move(out), at);
}

// Four chunks at a time: a 40-byte resource chunk and three plain chunks
// sharing what is left of four means.
Bytes MakeTiny(std::size_t total, std::size_t count) {
  constexpr std::size_t kResource = 40;
  const std::size_t plain = std::max<std::size_t>(8, ((4 * (total / count) - kResource) / 3) & ~3u);
  Bytes out(8 + count * std::max(kResource, plain) + 4, 0);
  std::memcpy(out.data(), "Asura   ", 8);
  std::size_t at = 8;
  char name[8];
  for (std::size_t i = 0; i < count; ++i) {
    if (i % 4 == 0) {
      // Seven characters, so that the chunk is 28 + 8 + a four-byte payload.
      std::snprintf(name, sizeof name, "t%06zx", i % 0x1000000);
      PutResource(out, at, kResource, name, i / 4);
      at += kResource;
    } else {
      PutPlain(out, at, plain, i % 4 == 1 ? "TXST" : i % 4 == 2 ? "NAV1" : "ENTI");
      at += plain;
    }
  }
  return Finish(std::move(out), at);
}

}  // namespace

std::vector<std::uint8_t> MakeArchive(std::size_t total, std::size_t count) {
  count = std::max<std::size_t>(count, 1);
  return total / count >= 128 ? MakeLarge(total, count) : MakeTiny(total, count);
}

void WriteFileOrExit(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

}  // namespace asrkit::bench
