// Where the file layers ask the test hook whether a step goes on, in each
// platform's own error codes.
#pragma once

#include <string>

#include "file_io.h"

namespace asrkit::file_steps {

// kProceed when no hook is set.
StepOutcome Outcome(FileStep step, const std::string& path);

// 0 to go on with the real call, else the error the step fails with.
template <typename Error>
Error Injected(FileStep step, const std::string& path, Error unsupported, Error failure) {
  switch (Outcome(step, path)) {
    case StepOutcome::kProceed:
      return 0;
    case StepOutcome::kUnsupported:
      return unsupported;
    case StepOutcome::kFail:
      return failure;
  }
  return 0;
}

}  // namespace asrkit::file_steps
