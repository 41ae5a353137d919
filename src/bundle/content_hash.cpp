/*
 * Computes a 64-bit hash of a byte span. Four lanes each absorb 8 bytes of every 32-byte stripe.
 * The lanes are then merged, the total length is added, and the remaining 8-, 4- and 1-byte pieces
 * are folded in before a final mixing of the bits. Inputs shorter than 32 bytes skip the lanes.
 * Hashes also convert to and from 16 hex digits.
 */
#include "content_hash.h"

#include <bit>
#include <cstring>

namespace asrkit {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// Little-endian loads whatever the machine's order; one instruction each on
// the usual machines, where a byte-by-byte loop would halve the speed.
template <typename T>
T ReadLittle(const std::uint8_t* at) {
  T value;
  // memcpy allows unaligned `at`.
  std::memcpy(&value, at, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    T swapped = 0;
    // Reverses the byte order: byte 0 of the loaded value ends up least significant after the
    // loop, as a little-endian read requires.
    for (std::size_t i = 0; i < sizeof value; ++i)
      swapped = (swapped << 8) | ((value >> (8 * i)) & 0xFF);
    value = swapped;
  }
  return value;
}

std::uint64_t Read64(const std::uint8_t* at) { return ReadLittle<std::uint64_t>(at); }
std::uint32_t Read32(const std::uint8_t* at) { return ReadLittle<std::uint32_t>(at); }

std::uint64_t Round(std::uint64_t acc, std::uint64_t lane) {
  // All arithmetic is on uint64_t, so it wraps modulo 2^64 as the hash requires.
  acc += lane * kPrime2;
  acc = std::rotl(acc, 31);
  return acc * kPrime1;
}

std::uint64_t Merge(std::uint64_t acc, std::uint64_t value) {
  acc ^= Round(0, value);
  return acc * kPrime1 + kPrime4;
}

}  // namespace

std::uint64_t ContentHash(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  std::uint64_t hash = 0;
  // For example, 70 bytes take two 32-byte stripes, then one 4-byte step for the 6 bytes left (too
  // few for the 8-byte loop), then two single bytes.
  if (bytes.size() >= 32) {
    std::uint64_t v1 = kPrime1 + kPrime2;
    std::uint64_t v2 = kPrime2;
    std::uint64_t v3 = 0;
    std::uint64_t v4 = 0 - kPrime1;
    for (; end - p >= 32; p += 32) {
      v1 = Round(v1, Read64(p));
      v2 = Round(v2, Read64(p + 8));
      v3 = Round(v3, Read64(p + 16));
      v4 = Round(v4, Read64(p + 24));
    }
    hash = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
    hash = Merge(Merge(Merge(Merge(hash, v1), v2), v3), v4);
  } else {
    hash = kPrime5;
  }
  // The whole input length is added, not the length of the tail.
  hash += bytes.size();
  for (; end - p >= 8; p += 8) {
    hash ^= Round(0, Read64(p));
    hash = std::rotl(hash, 27) * kPrime1 + kPrime4;
  }
  if (end - p >= 4) {
    hash ^= static_cast<std::uint64_t>(Read32(p)) * kPrime1;
    hash = std::rotl(hash, 23) * kPrime2 + kPrime3;
    p += 4;
  }
  for (; p < end; ++p) {
    hash ^= *p * kPrime5;
    hash = std::rotl(hash, 11) * kPrime1;
  }
  // Final mixing, so that every input bit can affect every output bit.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

std::string HashText(std::uint64_t hash) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Digits are filled from the last one back, 4 bits each, so leading zeros stay. For example,
  // 0x1F gives "000000000000001f".
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kDigits[hash & 15];
  return text;
}

bool ParseHashText(const std::string& text, std::uint64_t& hash) {
  if (text.size() != 16) return false;
  // `hash` is overwritten even when the function returns false partway, so callers use it only
  // after true.
  hash = 0;
  for (const char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return false;
    }
    hash = hash << 4 | static_cast<std::uint64_t>(digit);
  }
  return true;
}

}  // namespace asrkit
