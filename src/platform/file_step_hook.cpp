/*
 * Keeps one process-wide test hook, set by SetFileStepHookForTesting, that decides for each file
 * step and path whether it proceeds; without a hook every step proceeds.
 */
#include <utility>

#include "file_step_injection.h"

namespace asrkit {

namespace {

FileStepHook& Hook() {
  static FileStepHook hook;
  return hook;
}

}  // namespace

void SetFileStepHookForTesting(FileStepHook hook) { Hook() = std::move(hook); }

StepOutcome file_steps::Outcome(FileStep step, const std::string& path) {
  const FileStepHook& hook = Hook();
  return hook ? hook(step, path) : StepOutcome::kProceed;
}

}  // namespace asrkit
