// A private folder of its own under the system's temporary folder, removed
// with everything in it when the object goes.
#pragma once

#include <QString>
#include <memory>

class QTemporaryDir;

namespace toolkit {

class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // Empty when the folder could not be made.
  QString Path() const;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace toolkit
