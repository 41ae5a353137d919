// A private folder of its own under the system's temporary folder, removed
// with everything in it when the object goes: for files handed to other
// programs (a drag out of the window) and for tests.
#pragma once

#include <string>
#include <string_view>

namespace asrkit {

class TemporaryFolder {
 public:
  // The folder's name starts with `prefix`, so that a person can tell whose it is.
  explicit TemporaryFolder(std::string_view prefix = "asrkit-");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The folder's path in UTF-8, without a separator at the end; empty when
  // the folder could not be made.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace asrkit
