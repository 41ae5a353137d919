#include "temporary_folder.h"

#include <filesystem>
#include <system_error>

#include "temporary_names.h"

namespace asrkit {

namespace {

namespace fs = std::filesystem;

// UTF-8 both ways, never the ANSI code page Windows would use for char.
fs::path PathOf(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) return;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate = base / PathOf(std::string(prefix) + temporary_names::RandomSuffix());
    if (fs::create_directory(candidate, error)) {
      // Private before anything is put in it.
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, error);
      path_ = Utf8(candidate);
      return;
    }
    if (error) return;
  }
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  const fs::path path = PathOf(path_);
  // Something in it may have lost its write access (a test's read-only
  // folder): given back first, or the removal would stop there.
  for (auto it = fs::recursive_directory_iterator(path, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path, ignored);
}

}  // namespace asrkit
