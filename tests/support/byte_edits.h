// Small edits of fixture bytes, for cases that need a file a little out of
// shape: a field set to a lie, a file cut short, pieces put together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "archive_builder.h"

namespace asrkit::testing {

// `chunk`, a resource chunk, with its payload size field (bytes 24..27) set to
// `size` whatever the payload really holds.
Bytes WithPayloadSize(Bytes chunk, std::int32_t size);

// The parts one after another.
Bytes Join(std::initializer_list<Bytes> parts);

// The first `size` bytes.
Bytes Cut(Bytes bytes, std::size_t size);

}  // namespace asrkit::testing
