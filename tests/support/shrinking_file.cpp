#include "shrinking_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace asrkit::testing {

std::string ShrinkingFile() {
  namespace fs = std::filesystem;
  // Files of the kernel's sysfs report a size of a page and hold a few bytes.
  for (const char* path : {"/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state",
                           "/sys/kernel/profiling"}) {
    std::error_code error;
    if (!fs::is_regular_file(path, error) || fs::file_size(path, error) == 0) continue;
    std::ifstream in(path, std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (content.size() < fs::file_size(path, error)) return path;
  }
  return {};
}

}  // namespace asrkit::testing
