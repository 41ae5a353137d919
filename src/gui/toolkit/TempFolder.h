// A private folder of its own under the system's temporary folder, removed
// with everything in it when the object goes.
#pragma once

#include <memory>
#include <string>

namespace toolkit {

class TTempFolder {
 public:
  class Impl;

  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // The folder's path as the file system takes it; empty when the folder
  // could not be made.
  std::string Path() const;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit
