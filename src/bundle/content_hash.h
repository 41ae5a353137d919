// The hash by which pack tells whether a file changed since unpack: XXH64
// with seed 0, a published 64-bit hash that runs at memory speed, so that
// hashing every byte of a 256 MiB archive costs little beside writing it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace asrkit {

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes);

// Sixteen lower-case hex digits; read back in either case. False for
// anything that is not sixteen hex digits.
std::string HashText(std::uint64_t hash);
bool ParseHashText(const std::string& text, std::uint64_t& hash);

}  // namespace asrkit
