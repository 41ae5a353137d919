// Makes chosen steps of a file write fail for one test.
#pragma once

#include <utility>

#include "file_io.h"

namespace asrkit::testing {

// Sets the hook for as long as it lives, so that a failing test cannot leave
// it behind for the next one.
class ScopedHook {
 public:
  explicit ScopedHook(FileStepHook hook) { SetFileStepHookForTesting(std::move(hook)); }
  ~ScopedHook() { SetFileStepHookForTesting(nullptr); }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;
};

}  // namespace asrkit::testing
