// TTempFolder on a QTemporaryDir.
#include "toolkit/TempFolder.h"

#include <QFile>
#include <QTemporaryDir>

namespace toolkit {

class TTempFolder::Impl {
 public:
  // Made when Impl is constructed, and by QTemporaryDir's default removed with its contents when
  // it is destroyed.
  QTemporaryDir dir;
};

TTempFolder::TTempFolder() : impl_(std::make_unique<Impl>()) {}

TTempFolder::~TTempFolder() = default;

std::string TTempFolder::Path() const {
  // Empty when the directory could not be made; otherwise in the local 8-bit file name encoding.
  return impl_->dir.isValid() ? QFile::encodeName(impl_->dir.path()).toStdString() : std::string();
}

}  // namespace toolkit
