#include "toolkit/TempFolder.h"

#include <QTemporaryDir>

namespace toolkit {

TTempFolder::TTempFolder() : dir_(std::make_unique<QTemporaryDir>()) {}

TTempFolder::~TTempFolder() = default;

QString TTempFolder::Path() const { return dir_->isValid() ? dir_->path() : QString(); }

}  // namespace toolkit
