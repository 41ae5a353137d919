// TTempFolder on the platform layer's temporary folder, the one the tests use too.
#include "toolkit/TempFolder.h"

#include "temporary_folder.h"

namespace toolkit {

class TTempFolder::Impl {
 public:
  asrkit::TemporaryFolder folder;
};

TTempFolder::TTempFolder() : impl_(std::make_unique<Impl>()) {}

TTempFolder::~TTempFolder() = default;

std::string TTempFolder::Path() const { return impl_->folder.path(); }

}  // namespace toolkit
