// A path cut into its folder and its last name, with the separators the
// platform's file system takes.
#pragma once

#include <string>

namespace asrkit::path_split {

#ifdef _WIN32
inline constexpr const char* kSeparators = "/\\:";
#else
inline constexpr const char* kSeparators = "/";
#endif

// Up to and including the last separator; "" when there is none.
inline std::string FolderOf(const std::string& path) {
  const auto cut = path.find_last_of(kSeparators);
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// After the last separator; the whole path when there is none.
inline std::string BaseOf(const std::string& path) {
  const auto cut = path.find_last_of(kSeparators);
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace asrkit::path_split
