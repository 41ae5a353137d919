// The names of the hidden files and folders a write makes beside its target:
// ".NAME.asrkit-XXXXXX", so that a person can tell whose they are, and so
// that a later writer of the same name can find the ones a killed writer
// left behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace asrkit::temporary_names {

// The usual limit of a name in a folder, in bytes (POSIX) or UTF-16 units (Windows).
inline constexpr std::size_t kNameMax = 255;
inline constexpr std::size_t kRandomLength = 6;

// What every temporary name for `base` starts with; `base` is cut so that
// the whole name fits kNameMax, never inside a UTF-8 sequence.
std::string Prefix(const std::string& base);

// kRandomLength letters and digits, different on every call.
std::string RandomSuffix();

// Whether `name` is one of the temporary names that start with `prefix`.
inline bool IsTemporary(std::string_view name, std::string_view prefix) {
  return name.size() == prefix.size() + kRandomLength && name.starts_with(prefix);
}

}  // namespace asrkit::temporary_names
