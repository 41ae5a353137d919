/*
 * Byte edits for out-of-shape fixtures: lying payload sizes, joined parts, and files cut short.
 */
#include "byte_edits.h"

#include <algorithm>

namespace asrkit::testing {

// Offset 24 is the 8-byte chunk header plus 16 filler bytes.
Bytes WithPayloadSize(Bytes chunk, std::int32_t size) {
  Bytes field;
  AppendLE32(field, size);
  std::copy(field.begin(), field.end(), chunk.begin() + 24);
  return chunk;
}

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

}  // namespace asrkit::testing
