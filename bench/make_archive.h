// Generated archives for the benchmarks: the same arguments give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace asrkit::bench {

// An archive of `count` chunks whose bodies add up to about `total` bytes,
// with header and terminator. With room for it (128 bytes a chunk or more),
// every third chunk is a resource chunk whose payload is a DDS, a RIFF or
// other data in turn, and lengths vary around the mean; with less, every
// fourth is a 40-byte resource chunk and the rest are as long as the mean
// allows, at least 8 bytes: the shape of an archive of many tiny chunks.
std::vector<std::uint8_t> MakeArchive(std::size_t total, std::size_t count);

// Writes `bytes` to `path` or exits with a message.
void WriteFileOrExit(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace asrkit::bench
